/*
 * Converts points between a layer's own space and the map view. Points are scaled around the
 * pivot, and then the layer position and the map offset are added; transformToLocalSpace undoes
 * these steps in the opposite order.
 */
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
	} // namespace

	MapLayer::~MapLayer() = default;

	mvec2 MapLayer::_getMapOffset() const
	{
		return this->holder != nullptr ? this->holder->getMapOffset() : mvec2();
	}

	darray<strova::Variable*> MapLayer::getVariables()
	{
		darray<strova::Variable*> members = Viewable::getVariables();
		members.add(STROVA_VARIABLE(index));
		return members;
	}

	mvec2 MapLayer::getDerivedPoint(const mvec2& point) const
	{
		return this->getDerivedPoint(point, this->_getMapOffset());
	}

	mvec2 MapLayer::getDerivedPoint(const mvec2& point, const mvec2& mapOffset) const
	{
		mvec2 result = point;
		if (this->getScaleX() != 1.0f || this->getScaleY() != 1.0f)
		{
			// With pivot 100, scale 2, layer position 10 and map offset 5, 150 becomes 200 and
			// then 215.
			result = (result - this->pivot) * this->scale + this->pivot;
		}
		return result + mvec2(this->getX(), this->getY()) + mapOffset;
	}

	mvec2 MapLayer::transformToLocalSpace(const mvec2& point) const
	{
		mvec2 result = point - mvec2(this->getX(), this->getY()) - this->_getMapOffset();
		if (this->getScaleX() != 1.0f || this->getScaleY() != 1.0f)
		{
			// Neither scale component may be zero here.
			result = (result - this->pivot) / this->scale + this->pivot;
		}
		return result;
	}
} // namespace tarvos::game
