#pragma once

#include "tarvos/game/Animation.h"

namespace tarvos::data
{
	class FrameAnimation;
}

namespace tarvos::game
{
	// A running frame animation: its clock picks the frame a map object's image name shows.
	class FrameAnimation : public Animation
	{
	public:
		// Not owned; the same definition as animationData.
		data::FrameAnimation* frameAnimationData = nullptr;

		FrameAnimation() = default;
		~FrameAnimation() override;

		dstr getClassName() const override { return "tarvos::game::FrameAnimation"; }
		dstr getTypeName() const override { return "tarvos::game::FrameAnimation"; }

		// Binds a newly started animation (draws its random values) and advances it by 0.
		void bind(data::FrameAnimation* definition);
		// Points at the definition found again after loading; draws nothing.
		void rebind(data::FrameAnimation* definition);

		// The frame to show; 0 without a definition.
		int getFrame() const;
		dstr getImageBaseName() const;
	};
} // namespace tarvos::game
