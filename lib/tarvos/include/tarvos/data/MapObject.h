#pragma once

#include "ludra/Direction.h"
#include "ludra/Position2.h"
#include "tarvos/data/Viewable.h"

namespace tarvos::data
{
	// The definition of a map object: its images, size, facing, speed and animations.
	class MapObject : public Viewable
	{
	public:
		dstr imageBaseName;
		dstr pose;
		dstr expression;
		// Whole width and height; the object's position is the bottom centre of this box.
		ludra::Position2 size{50, 50};
		ludra::Direction direction = ludra::Direction::None;
		float moveSpeed = 1.0f;
		bool supportedDir8 = false;
		int offsetZ = 0;
		bool idleAnimationEnabled = true;
		bool moveAnimationEnabled = true;
		dstr idleFrameAnimationName;
		dstr idleParticleAnimationName;
		dstr moveFrameAnimationName;
		dstr moveParticleAnimationName;
		bool useBorder = false;
		bool useShadow = false;
		bool awake = true;

		MapObject() = default;
		~MapObject() override;

		dstr getClassName() const override { return "tarvos::data::MapObject"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "tarvos.data.MapObject"; }
		dstr getLuaMetatableName() const override { return "tarvos.data.MapObject.__class_metatable"; }

		static void _registerLuaMethods();
	};
} // namespace tarvos::data
