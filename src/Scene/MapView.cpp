#include "Scene/MapView.h"

#include <algorithm>

#include "tarvos/GameState.h"
#include "tarvos/game/Map.h"
#include "tarvos/tarvos.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

namespace Scene
{
	void fitMapToView(tarvos::game::Map* map, float viewWidth)
	{
		if (map == nullptr || map->size.x <= 0 || viewWidth <= 0.0f)
		{
			return;
		}
		const float scale = std::min(1.0f, viewWidth / (float)map->size.x);
		if (scale < 1.0f)
		{
			map->pivot = mvec2();
		}
		map->scale = scale;
	}

	void fitRunningMapToView(vessaui::Dataset* dataset, const dstr& mainObjectName)
	{
		tarvos::game::Map* map = (tarvos::gameState != nullptr ? tarvos::gameState->map : nullptr);
		if (map != nullptr && dataset != nullptr && dataset->hasObject(mainObjectName))
		{
			fitMapToView(map, dataset->getObject(mainObjectName)->getWidth());
			showMapBackdrop(dataset, map->name);
		}
	}

	void showMapBackdrop(vessaui::Dataset* dataset, const dstr& mapName)
	{
		if (dataset == nullptr)
		{
			return;
		}
		const dstr own = "backdrop_" + mapName;
		for (const auto& [name, object] : dataset->getObjects())
		{
			if (name.startsWith("backdrop_"))
			{
				object->setVisible(name == own);
			}
		}
	}
} // namespace Scene
