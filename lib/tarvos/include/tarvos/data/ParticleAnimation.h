/*
 * Adds a particle file name to the timing inherited from Animation, and overrides the class names
 * and variable list to present itself as its own type.
 */
#pragma once

#include "tarvos/data/Animation.h"

namespace tarvos::data
{
	// A particle system shown while the animation runs.
	class ParticleAnimation : public Animation
	{
	public:
		dstr particleFilename;

		ParticleAnimation() = default;
		~ParticleAnimation() override;

		dstr getClassName() const override { return "tarvos::data::ParticleAnimation"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "tarvos.data.ParticleAnimation"; }
		dstr getLuaMetatableName() const override { return "tarvos.data.ParticleAnimation.__class_metatable"; }

		// Static, so it hides the base's function rather than overriding it: a call must name this
		// class.
		static void _registerLuaMethods();
	};
} // namespace tarvos::data
