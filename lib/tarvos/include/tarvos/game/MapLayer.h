#pragma once

#include "dorvik/Vector2.h"
#include "tarvos/game/Viewable.h"

namespace tarvos::game
{
	class Map;

	// One layer of a map, back to front by index: named and identified by its dataName, placed by the raw
	// position (no definition offset, no centring), drawn at its index.
	class MapLayer : public Viewable
	{
	public:
		// Its place in the map's layer list; set again by the map's after-load repair.
		int index = 0;

		MapLayer() = default;
		~MapLayer() override;

		dstr getClassName() const override { return "tarvos::game::MapLayer"; }
		dstr getTypeName() const override { return "tarvos::game::MapLayer"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "tarvos.game.MapLayer"; }
		dstr getLuaMetatableName() const override { return "tarvos.game.MapLayer.__class_metatable"; }

		float getBaseScale() const override { return 1.0f; }
		dstr getId() const override { return this->dataName; }
		void setId(const dstr& value) override { this->dataName = value; }
		float getX() const override { return this->positionCenter.x; }
		void setX(float value) override { this->positionCenter.x = value; }
		float getY() const override { return this->positionCenter.y; }
		void setY(float value) override { this->positionCenter.y = value; }
		int getZOrder() const override { return this->index; }
		void setZOrder(int) override {}
		dstr getImageName() const override { return this->imageName; }

		// The map that holds the layer, null while it is on none; set by the map.
		Map* map() const { return this->holder; }
		void _setMap(Map* value) { this->holder = value; }

		// Layer point -> screen point, and back: the layer's scale about its pivot, its position and the map offset.
		mvec2 getDerivedPoint(const mvec2& point) const;
		// The same with the map shown at mapOffset.
		mvec2 getDerivedPoint(const mvec2& point, const mvec2& mapOffset) const;
		mvec2 transformToLocalSpace(const mvec2& point) const;

	protected:
		Map* holder = nullptr;

		mvec2 _getMapOffset() const;
	};
} // namespace tarvos::game
