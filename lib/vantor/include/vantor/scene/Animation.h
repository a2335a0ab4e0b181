#pragma once

#include "dorvik/Map.h"
#include "vantor/scene/Base.h"

namespace vantor::scene
{
	// A timed sequence with sound cues that ends after its duration or when the player skips it (the
	// credits, for example). Concrete animations fill duration, sound_cues and skip_button_name.
	class Animation : public Base
	{
	public:
		using Handler = bool (Animation::*)(vessaui::Object* object);

		explicit Animation(const dstr& name = "", const dstr& playlistName = "");

		dstr getLuaClassName() const override { return "vantor.scene.Animation"; }
		dstr getLuaMetatableName() const override { return "vantor.scene.Animation.__class_metatable"; }

		// Return or Escape ends the animation.
		bool skippable = true;
		bool done = false;
		// Seconds of scene time after which the animation ends by itself; 0 or less: never.
		float duration = 0.0f;
		// Scene time in seconds to sound name; each plays in the frame whose time step passes it.
		dmap<float, dstr> sound_cues;
		// A dataset object whose click ends the animation.
		dstr skip_button_name;

	protected:
		dmap<vessaui::Object*, Handler> animationButtons;

		void _registerButtons() override;
		void _startUpdate() override;
		void _updateInput() override;
		void _updateMenus() override;
		bool _onButtonClick(vessaui::Object* object) override;
		// skipped: the player ended it, else the duration elapsed. Sets done; scenes override it to leave.
		virtual void _onAnimationEnd(bool skipped);

		void _registerAnimationButton(vessaui::Object* object, Handler handler);
		bool _onSkipButton(vessaui::Object* object);
	};
} // namespace vantor::scene
