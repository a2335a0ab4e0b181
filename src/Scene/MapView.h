#pragma once

#include "dorvik/Array.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"

namespace kelda::game
{
	class Map;
}

namespace tarvos::game
{
	class MapObject;
}

namespace tarvos::scene
{
	class Map;
}

namespace vessaui
{
	class Dataset;
}

namespace Scene
{
	// Where the running map is drawn: a map point p shows at p × scale + shift in the scene's main object.
	struct MapFit
	{
		float scale = 1.0f;
		mvec2 shift;
	};

	// The part of the kitchen a player must see and reach: its stations, registers and upgradables, the
	// mouse where the day's script hid it, the further objects given, and with guests the tables and every
	// place a guest stands at, a guest's height above it. orderReach: half the width, in map units, of what
	// is drawn over a guest who orders (the bubble and its hearts), kept in the box either side of each
	// place a guest is served at and of each table, where a seated group's bubble stands.
	mrect kitchenBounds(kelda::game::Map* map, bool guests, const darray<tarvos::game::MapObject*>& more = {}, float orderReach = 0.0f);

	// The kitchen is laid out for the widest window. The box keeps its full size where it fits the area and
	// is scaled down only as far as it must; it is centred in the area, then moved as little as needed for
	// the map's picture to cover the view's width and its height down to the area's bottom.
	MapFit fitBox(const mrect& box, const mrect& area, const mvec2& mapSize, float viewWidth);

	// The running map fitted with its box between top and bottom of the scene's main object, and shown so:
	// a smaller map through its scale and pivot, a full-size one by moving the layers, with the map offset
	// that input, bubbles and score texts add. Where the map leaves a band uncovered the kitchen's own
	// backdrop, its dining room's floor colour, shows.
	MapFit fitRunningMap(tarvos::scene::Map* scene, const mrect& box, float top, float bottom);
	// What a map drawn at drawn leaves uncovered of the view, as one rectangle: the band below it, the band
	// right of it, or the whole view where it leaves more; empty where it covers the view (fitBox keeps the
	// map to the view's top and left). The band reaches a little under the map's edge, whose last row of
	// pixels the texture's filtering may blend with what lies below it.
	mrect uncoveredBand(const mrect& view, const mrect& drawn);
	// The dataset's "backdrop_<map name>" shown over the band given (in the scene's main object), hidden
	// where the band is empty, the other backdrops hidden: an opaque fill under the whole kitchen's floor
	// would write every pixel of the window once more for nothing.
	void showMapBackdrop(vessaui::Dataset* dataset, const dstr& mapName, const mrect& band);
	// Where the map's opaque layers (its floor) and the backdrop band under them write every pixel of the
	// window between them, the frame's clear is needless: the render system is told so. Run right before the
	// scene draws, under the projection it draws with.
	void coverWindowWithKitchen(tarvos::scene::Map* scene);
} // namespace Scene
