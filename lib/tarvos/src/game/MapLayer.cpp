#include "tarvos/game/MapLayer.h"

#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"

namespace tarvos::game
{
	namespace
	{
		strova::Registration<MapLayer> registration("tarvos::game::MapLayer");

		// Map objects save their layer through this unit, where the layer class is complete.
		const bool layerSlotInstalled = (
		    mapObjectHooks::mapLayerSlot = [](MapLayer** member) -> strova::ObjectSlot* { return new strova::VPtr<MapLayer*>(member); },
		    true);

		mvec2 mapOffset()
		{
			return mapHooks::mapOffset != nullptr ? mapHooks::mapOffset() : mvec2();
		}
	} // namespace

	MapLayer::~MapLayer() = default;

	darray<strova::Variable*> MapLayer::getVariables()
	{
		darray<strova::Variable*> members = Viewable::getVariables();
		members.add(STROVA_VARIABLE(index));
		return members;
	}

	mvec2 MapLayer::getDerivedPoint(const mvec2& point) const
	{
		mvec2 result = point;
		if (this->getScaleX() != 1.0f || this->getScaleY() != 1.0f)
		{
			result = (result - this->pivot) * this->scale + this->pivot;
		}
		return result + mvec2(this->getX(), this->getY()) + mapOffset();
	}

	mvec2 MapLayer::transformToLocalSpace(const mvec2& point) const
	{
		mvec2 result = point - mvec2(this->getX(), this->getY()) - mapOffset();
		if (this->getScaleX() != 1.0f || this->getScaleY() != 1.0f)
		{
			result = (result - this->pivot) / this->scale + this->pivot;
		}
		return result;
	}
} // namespace tarvos::game
