#pragma once

#include "tarvos/game/Animation.h"

namespace tarvos::data
{
	class ParticleAnimation;
}

namespace tarvos::game
{
	// A running particle animation: the map observer shows its particle system.
	class ParticleAnimation : public Animation
	{
	public:
		// Not owned; the same definition as animationData.
		data::ParticleAnimation* particleAnimationData = nullptr;
		// Set by the map observer once it has made the particle view; never saved.
		bool viewCreated = false;

		ParticleAnimation() = default;
		~ParticleAnimation() override;

		dstr getClassName() const override { return "tarvos::game::ParticleAnimation"; }
		dstr getTypeName() const override { return "tarvos::game::ParticleAnimation"; }

		// Binds a newly started animation (draws its random values) and advances it by 0.
		void bind(data::ParticleAnimation* definition);
		// Points at the definition found again after loading; draws nothing.
		void rebind(data::ParticleAnimation* definition);

		// "" without a definition.
		dstr getParticleFilename() const;
	};
} // namespace tarvos::game
