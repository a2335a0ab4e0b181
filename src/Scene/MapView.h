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
	// the price tags read them back. The band the smaller map leaves uncovered shows the kitchen's own
	// backdrop, its dining room's floor colour: the dataset's "backdrop_<map name>", the others hidden.
	void fitMapToView(tarvos::game::Map* map, float viewWidth);
	// The running map fitted to the scene's main object, which is as wide as the window's view, over its backdrop.
	void fitRunningMapToView(vessaui::Dataset* dataset, const dstr& mainObjectName);
	void showMapBackdrop(vessaui::Dataset* dataset, const dstr& mapName);
} // namespace Scene
