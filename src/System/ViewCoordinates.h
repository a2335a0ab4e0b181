#pragma once

#include "dorvik/Rectangle.h"
#include "dorvik/Vector2.h"

namespace tarvos::game
{
	class MapLayer;
}

// Points of the running level's map in the coordinates of the in-level GUI.
namespace System
{
	// The mobile GUI's viewport height against the desktop one (864 / 1024), and its inverse.
	extern const float mobileViewScale;
	extern const float mobileViewScaleInverse;

	// A map layer's point in the coordinates of the in-level GUI.
	mvec2 convertScreenToView(tarvos::game::MapLayer* layer, const mvec2& point);
	mrect convertScreenRectToView(tarvos::game::MapLayer* layer, const mrect& rect);
} // namespace System
