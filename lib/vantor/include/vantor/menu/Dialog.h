#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vantor/menu/Base.h"

namespace vantor::menu
{
	// A modal question: texts in the labels "text_dialog_<i>", buttons "button_dialog_<i>". The scene
	// manager shows it for a caller; a button click hides it, pops the input state it pushed and gives
	// the button's number to the caller's onDialogResult.
	class Dialog : public Base
	{
	public:
		explicit Dialog(const dstr& name = "", int buttonCount = 1);

		dstr getLuaClassName() const override { return "vantor.menu.Dialog"; }
		dstr getLuaMetatableName() const override { return "vantor.menu.Dialog.__class_metatable"; }

		int getButtonCount() const { return buttonCount; }
		Context* getCaller() const { return caller; }

		// Over owner, for caller; the input state is on top while the dialog is open.
		virtual void show(Context* caller, Context* owner, const darray<dstr>& texts, const dstr& inputStateName);
		using Base::show;

	protected:
		ButtonMap dialogButtons;
		// Not owned.
		Context* caller = nullptr;
		int buttonCount = 1;

		void _registerButtons() override;
		bool _onButtonClick(vessaui::Object* object) override;
		void _registerDialogButton(vessaui::Object* object, ButtonCallback handler);
		// The handler of every numbered button.
		virtual bool _onDialogButton(vessaui::Object* object);
	};
} // namespace vantor::menu
