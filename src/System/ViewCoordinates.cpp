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

	namespace
	{
		// The map offset as the mobile GUI sees it, served through the map's offset hook for the
		// duration of one conversion (main thread only).
		mvec2 scaledMapOffset;
		mvec2 readScaledMapOffset()
		{
			return scaledMapOffset;
		}
	} // namespace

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
		mvec2 (*savedOffsetHook)() = tarvos::mapHooks::mapOffset;
		if (mobile)
		{
			const mvec2 offset = savedOffsetHook != nullptr ? savedOffsetHook() : mvec2();
			scaledMapOffset = mvec2(offset.x * mobileViewScaleInverse, offset.y * mobileViewScaleInverse);
			tarvos::mapHooks::mapOffset = &readScaledMapOffset;
			if (map != nullptr)
			{
				savedPivot = map->pivot;
				savedScale = map->scale;
				map->pivot = mvec2();
				map->scale *= mobileViewScale;
			}
		}
		mvec2 result = layer->getDerivedPoint(point);
		if (map != nullptr && map->scale != 1.0f)
		{
			result = map->pivot + (result - map->pivot) * map->scale;
		}
		if (mobile)
		{
			tarvos::mapHooks::mapOffset = savedOffsetHook;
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
