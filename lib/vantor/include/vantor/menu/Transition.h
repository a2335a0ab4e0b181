#pragma once

#include "vantor/menu/Base.h"

namespace vessaui
{
	class Object;
}

namespace vantor::menu
{
	// The menu that covers the screen while the scene manager switches scenes.
	class Transition : public Base
	{
	public:
		using Base::Base;

		virtual vessaui::Object* getTransitionObject() { return nullptr; }
		virtual void onTransitionStart(int mode, float speed);
	};
} // namespace vantor::menu
