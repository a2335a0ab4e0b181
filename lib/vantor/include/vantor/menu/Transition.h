#pragma once

#include "vantor/menu/Base.h"

namespace vessaui
{
	class Object;
}

namespace vantor::menu
{
	// The menu that covers the screen while the scene manager switches scenes. The transition manager
	// calls the hooks and waits, after the start, until the root has no dynamic animation left; this
	// class's hooks do nothing, so its transitions finish in the frame after they start.
	class Transition : public Base
	{
	public:
		explicit Transition(const dstr& name = "");

		dstr getLuaClassName() const override { return "vantor.menu.Transition"; }
		dstr getLuaMetatableName() const override { return "vantor.menu.Transition.__class_metatable"; }

		virtual void onTransitionStart(int mode, float speed);
		virtual void onTransitionFinish(int mode, float speed);
		virtual void onWaitForInputStart();
		virtual void onWaitForInputConfirm();
		// An object whose animations the start stops; null for none.
		virtual vessaui::Object* getTransitionObject();
	};
} // namespace vantor::menu
