/*
 * Turns a point of a map layer into in-level GUI coordinates: the layer derives it from the map
 * offset, then the map's scale is applied about its pivot. The mobile GUI passes an enlarged
 * offset and changes the map's pivot and scale for the length of the call. Rectangles take the
 * same path corner by corner.
 */
#include "System/ViewCoordinates.h"

#include "System/GuiMode.h"
#include "tarvos/GameState.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/tarvos.h"

namespace System
{
	const float mobileViewScale = 0.84375f;
	const float mobileViewScaleInverse = 1.1851852f;

	mvec2 convertScreenToView(tarvos::game::MapLayer* layer, const mvec2& point)
	{
		if (layer == nullptr)
		{
			return mvec2();
		}
		tarvos::game::Map* map = tarvos::gameState != nullptr ? tarvos::gameState->map : nullptr;
		const bool mobile = isMobileGuiMode();
		mvec2 savedPivot;
		float savedScale = 1.0f;
		tarvos::game::Map* layerMap = layer->map();
		// The offset comes from the layer's own map, pivot and scale from the running game's map;
		// each is checked for null separately.
		mvec2 offset = (layerMap != nullptr ? layerMap->getMapOffset() : mvec2());
		if (mobile)
		{
			// The mobile GUI sees the map offset scaled.
			offset = mvec2(offset.x * mobileViewScaleInverse, offset.y * mobileViewScaleInverse);
			if (map != nullptr)
			{
				savedPivot = map->pivot;
				savedScale = map->scale;
				map->pivot = mvec2();
				map->scale *= mobileViewScale;
			}
		}
		mvec2 result = layer->getDerivedPoint(point, offset);
		if (map != nullptr && map->scale != 1.0f)
		{
			result = map->pivot + (result - map->pivot) * map->scale;
		}
		if (mobile)
		{
			if (map != nullptr)
			{
				map->pivot = savedPivot;
				map->scale = savedScale;
			}
		}
		return result;
	}

	mrect convertScreenRectToView(tarvos::game::MapLayer* layer, const mrect& rect)
	{
		const mvec2 first = convertScreenToView(layer, mvec2(rect.x, rect.y));
		const mvec2 second = convertScreenToView(layer, mvec2(rect.x + rect.w, rect.y + rect.h));
		return mrect(first.x, first.y, second.x - first.x, second.y - first.y);
	}
} // namespace System
