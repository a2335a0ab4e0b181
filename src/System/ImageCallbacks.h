#pragma once

#include "dorvik/String.h"

namespace vessaui
{
	class BaseImage;
	class EventArgs;
} // namespace vessaui

namespace System
{
	// "DatasetLoaded" handlers that rewrite images of the dataset that raised the event.
	// The shared interface images: nine-patches, the order bubble's halves, the tiled menu
	// background, additive glows and copies, then the extra texture definitions.
	void onGuiDatasetLoaded(vessaui::EventArgs* args);
	// The oven flames blend additively.
	void onGameDatasetLoaded(vessaui::EventArgs* args);
	// Every composite item image gets a "_hover" twin with a half-transparent additive copy over
	// each plain part.
	void onMapDatasetLoaded(vessaui::EventArgs* args);
	// An item image that is not one of the game framework's generated border images.
	bool isItemImagePath(vessaui::BaseImage* image);
} // namespace System
