#include "Scene/MapView.h"

#include <algorithm>
#include <cmath>

#include "kelda/game/Checkout.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerQueue.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "tarvos/GameState.h"
#include "tarvos/TempState.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/scene/Map.h"
#include "tarvos/tarvos.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

namespace Scene
{
	namespace
	{
		// A guest standing at a place, as tall and wide as the figures are drawn.
		const mvec2 guestSize(48.0f, 88.0f);

		// Grows the box to hold the rectangle; an empty box (zero size) takes it whole.
		void include(mrect& box, const mrect& rect)
		{
			if (box.w <= 0.0f || box.h <= 0.0f)
			{
				box = rect;
				return;
			}
			const float left = std::min(box.left(), rect.left());
			const float top = std::min(box.top(), rect.top());
			const float right = std::max(box.right(), rect.right());
			const float bottom = std::max(box.bottom(), rect.bottom());
			box = mrect(left, top, right - left, bottom - top);
		}

		void includeObject(mrect& box, tarvos::game::MapObject* object)
		{
			if (object == nullptr)
			{
				return;
			}
			const ludra::Position2 size = object->getMapSize();
			if (size.x > 0 && size.y > 0)
			{
				const ludra::Position2 topLeft = object->getMapPositionTopLeft();
				include(box, mrect((float)topLeft.x, (float)topLeft.y, (float)size.x, (float)size.y));
			}
		}

		void includeGuestAt(mrect& box, const ludra::Position2& at)
		{
			include(box, mrect((float)at.x - guestSize.x * 0.5f, (float)at.y - guestSize.y, guestSize.x, guestSize.y));
		}

		// Half a bubble's width either side of a middle.
		void includeReach(mrect& box, float middle, float y, float reach)
		{
			if (reach > 0.0f)
			{
				include(box, mrect(middle - reach, y, reach * 2.0f, 1.0f));
			}
		}

		// Keeps the shift within [low, high]; when the range is empty (the map is smaller than the view) the
		// map keeps to the view's top and left, and the backdrop in its floor's colour goes on below it.
		float clampShift(float shift, float low, float high)
		{
			return (low <= high ? std::clamp(shift, low, high) : high);
		}
	} // namespace

	mrect kitchenBounds(kelda::game::Map* map, bool guests, const darray<tarvos::game::MapObject*>& more, float orderReach)
	{
		mrect box;
		if (map == nullptr)
		{
			return box;
		}
		for (tarvos::game::MapObject* object : more)
		{
			includeObject(box, object);
		}
		for (kelda::game::MapItem* item : map->getMapItems())
		{
			includeObject(box, item);
		}
		for (kelda::game::MapItemGenerator* generator : map->getMapItemGenerators())
		{
			includeObject(box, generator);
		}
		for (kelda::game::MapItemProcessor* processor : map->getMapItemProcessors())
		{
			includeObject(box, processor);
		}
		for (kelda::game::Checkout* checkout : map->getCheckouts())
		{
			includeObject(box, checkout);
		}
		for (kelda::game::Upgradable* upgradable : map->getUpgradables())
		{
			includeObject(box, upgradable);
		}
		// Where the day's script hid it, found or not: the view does not jump when it runs off.
		includeObject(box, map->getMapObject("mouse"));
		if (!guests)
		{
			return box;
		}
		for (kelda::game::CustomerMultiQueue* table : map->getCustomerMultiQueues())
		{
			tarvos::game::MapObject* object = (table != nullptr ? table->activationObject : nullptr);
			includeObject(box, object);
			if (object != nullptr)
			{
				const ludra::Position2 topLeft = object->getMapPositionTopLeft();
				includeReach(box, (float)topLeft.x + (float)object->getMapSize().x * 0.5f, (float)topLeft.y, orderReach);
			}
		}
		for (kelda::game::CustomerQueue* queue : map->getCustomerQueues())
		{
			const bool seats = (dynamic_cast<kelda::game::CustomerMultiQueue*>(queue) != nullptr);
			for (const kelda::game::CustomerQueue::Position* place : queue->getPositions())
			{
				const ludra::Position2 at = place->getMapPosition();
				includeGuestAt(box, at);
				if (!seats && place->activationNode != nullptr)
				{
					includeReach(box, (float)at.x, (float)at.y - guestSize.y, orderReach);
				}
			}
		}
		return box;
	}

	MapFit fitBox(const mrect& box, const mrect& area, const mvec2& mapSize, float viewWidth)
	{
		MapFit fit;
		if (box.w <= 0.0f || box.h <= 0.0f || area.w <= 0.0f || area.h <= 0.0f)
		{
			return fit;
		}
		fit.scale = std::min({1.0f, area.w / box.w, area.h / box.h});
		fit.shift = area.getCenter() - box.getCenter() * fit.scale;
		// The map's picture over the whole width and from the top to the area's bottom where it is large enough.
		const mvec2 drawn = mapSize * fit.scale;
		fit.shift.x = clampShift(fit.shift.x, viewWidth - drawn.x, 0.0f);
		fit.shift.y = clampShift(fit.shift.y, area.bottom() - drawn.y, 0.0f);
		// Whole view units: the map offset is one, and pictures stay on the pixel grid.
		fit.shift = mvec2(std::round(fit.shift.x), std::round(fit.shift.y));
		return fit;
	}

	MapFit fitRunningMap(tarvos::scene::Map* scene, const mrect& box, float top, float bottom)
	{
		MapFit fit;
		tarvos::game::Map* map = (tarvos::gameState != nullptr ? tarvos::gameState->map : nullptr);
		vessaui::Dataset* dataset = (scene != nullptr ? scene->getDataset() : nullptr);
		if (map == nullptr || dataset == nullptr || !dataset->hasObject(scene->mainObjectName))
		{
			return fit;
		}
		vessaui::Object* main = dataset->getObject(scene->mainObjectName);
		const float width = main->getWidth();
		fit = fitBox(box, mrect(0.0f, top, width, bottom - top), mvec2((float)map->size.x, (float)map->size.y), width);
		// A scaled map moves through its pivot: p × s + P × (1 − s). At full size the pivot moves nothing,
		// so the layers move, and the map offset with them.
		mvec2 layers;
		if (fit.scale < 1.0f)
		{
			map->pivot = fit.shift / (1.0f - fit.scale);
		}
		else
		{
			layers = fit.shift;
		}
		map->scale = fit.scale;
		for (const dstr& name : {scene->mapLayersObjectName, scene->overlaysObjectName})
		{
			if (dataset->hasObject(name))
			{
				dataset->getObject(name)->setPosition(layers);
			}
		}
		if (tarvos::tempState != nullptr)
		{
			tarvos::tempState->mapOffset = mvec2(std::trunc(main->getX()), std::trunc(main->getY())) + layers;
		}
		const mvec2 drawn = mvec2((float)map->size.x, (float)map->size.y) * fit.scale;
		showMapBackdrop(dataset, map->name,
		                uncoveredBand(mrect(0.0f, 0.0f, width, main->getHeight()), mrect(fit.shift.x, fit.shift.y, drawn.x, drawn.y)));
		return fit;
	}

	mrect uncoveredBand(const mrect& view, const mrect& drawn)
	{
		// Two view units: a row of pixels even where the window shows the view smaller than its units.
		const float under = 2.0f;
		if (drawn.left() > view.left() || drawn.top() > view.top())
		{
			return view;
		}
		const bool across = (drawn.right() >= view.right());
		const bool down = (drawn.bottom() >= view.bottom());
		if (across && down)
		{
			return mrect();
		}
		if (across)
		{
			const float top = std::max(view.top(), drawn.bottom() - under);
			return mrect(view.x, top, view.w, view.bottom() - top);
		}
		if (down)
		{
			const float left = std::max(view.left(), drawn.right() - under);
			return mrect(left, view.y, view.right() - left, view.h);
		}
		return view;
	}

	void showMapBackdrop(vessaui::Dataset* dataset, const dstr& mapName, const mrect& band)
	{
		if (dataset == nullptr)
		{
			return;
		}
		const dstr own = "backdrop_" + mapName;
		const bool shown = (band.w > 0.0f && band.h > 0.0f);
		for (const auto& [name, object] : dataset->getObjects())
		{
			if (name.startsWith("backdrop_"))
			{
				object->setVisible(shown && name == own);
				if (shown && name == own)
				{
					object->setRect(band);
				}
			}
		}
	}

	void coverWindowWithKitchen(tarvos::scene::Map* scene)
	{
		tarvos::game::Map* map = (tarvos::gameState != nullptr ? tarvos::gameState->map : nullptr);
		vessaui::Dataset* dataset = (scene != nullptr ? scene->getDataset() : nullptr);
		if (map == nullptr || dataset == nullptr || vessa::renderSystem == nullptr || !vessa::renderSystem->isFrameClearHeld() ||
		    !dataset->hasObject(scene->mapLayersObjectName))
		{
			return;
		}
		darray<vessaui::Object*> pictures = dataset->getObject(scene->mapLayersObjectName)->getChildObjects();
		const dstr backdrop = "backdrop_" + map->name;
		if (dataset->hasObject(backdrop))
		{
			pictures.add(dataset->getObject(backdrop));
		}
		if (vessaui::coversViewport(pictures))
		{
			vessa::renderSystem->coverViewport();
		}
	}
} // namespace Scene
