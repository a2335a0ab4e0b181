#pragma once

#include "dorvik/String.h"

namespace tarvos::game
{
	class Map;
}

namespace vessaui
{
	class Dataset;
}

namespace Scene
{
	// The kitchen is laid out for a wide window. A narrower one sees the whole of it, smaller and from its
	// top-left corner, instead of losing the right side with the waiting line and the door. The map's own
	// scale and pivot carry it: the map scene applies them to its layers, and the input, the bubbles and
	// the price tags read them back. The dataset's backdrop fills what the smaller map leaves uncovered.
	void fitMapToView(tarvos::game::Map* map, float viewWidth);
	// The running map fitted to the scene's main object, which is as wide as the window's view.
	void fitRunningMapToView(vessaui::Dataset* dataset, const dstr& mainObjectName);
} // namespace Scene
