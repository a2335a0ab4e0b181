/*
 * Asks a question with numbered buttons and reports the choice to a caller. show stores owner and
 * caller, fills the labels, opens the menu and adds an input state; _onDialogButton reverses this
 * by hiding the menu and removing the state, then hands number and state to onDialogResult. Labels
 * and buttons are found by prefix and index, counted from 0.
 */
#include "vantor/menu/Dialog.h"

#include "dorvik/Log.h"
#include "vantor/Input.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

namespace vantor::menu
{
	namespace
	{
		const dstr buttonPrefix = "button_dialog_";
		const dstr textPrefix = "text_dialog_";

		dstr nameOf(const Context* context)
		{
			return (context != nullptr ? context->getName() : dstr(""));
		}
	} // namespace

	Dialog::Dialog(const dstr& name, int buttonCount) : Base(nullptr, name), buttonCount(buttonCount)
	{
		always_modal = true;
		visible_on_setup = false;
	}

	void Dialog::_registerButtons()
	{
		for (int i = 0; i < buttonCount; ++i)
		{
			// With a buttonCount of 2 these are "button_dialog_0" and "button_dialog_1"; an absent
			// one is skipped.
			vessaui::Object* object = getObject(buttonPrefix + dstr(i));
			if (object != nullptr)
			{
				_registerDialogButton(object, [this](vessaui::Object* clicked) { return _onDialogButton(clicked); });
			}
		}
	}

	void Dialog::_registerDialogButton(vessaui::Object* object, ButtonCallback handler)
	{
		_registerMapButton(dialogButtons, object, std::move(handler));
	}

	bool Dialog::_onButtonClick(vessaui::Object* object)
	{
		return _onMapButtonClick(dialogButtons, object);
	}

	void Dialog::show(Context* caller, Context* owner, const darray<dstr>& texts, const dstr& inputStateName)
	{
		dstr callerName = nameOf(caller);
		dstr ownerName = nameOf(owner);
		dlog::debugf(logTag, "Show dialog: context '%s', caller: '%s', owner '%s'", inputStateName.c_str(), callerName.c_str(),
		             ownerName.c_str());
		// Set before Base::show, whose animated path writes this menu into owner->modalMenu.
		this->owner = owner;
		this->caller = caller;
		// Without a dataset the loop ends before its first label.
		for (int i = 0; i < texts.size() && dataset != nullptr; ++i)
		{
			// The typed lookup throws for a missing object or one that is no label.
			dataset->getObject<vessaui::LabelBase>(textPrefix + dstr(i))->setText(texts[i]);
		}
		for (int i = 0; i < buttonCount; ++i)
		{
			vessaui::Object* button = getObject(buttonPrefix + dstr(i));
			if (button != nullptr)
			{
				// Done on each show, so a button hidden or disabled during an earlier use is
				// available again.
				button->setVisible(true);
				// Notifies "EnabledChanged" only when the flag changes.
				button->setEnabled(true);
			}
		}
		Base::show();
		if (input != nullptr)
		{
			input->addState(inputStateName);
		}
	}

	bool Dialog::_onDialogButton(vessaui::Object* object)
	{
		dstr objectName = object->getName();
		// The number is the rest of the name: "button_dialog_2" gives 2, which needs a buttonCount
		// of at least 3.
		int number = objectName.replace(buttonPrefix.c_str(), "").toInt();
		if (number < 0 || number >= buttonCount)
		{
			dlog::warnf(logTag, "Button '%s' is not properly named to be assigned as a dialog button in: %s", objectName.c_str(),
			            getName().c_str());
			return true;
		}
		hide();
		// Taken off before the caller is told, so onDialogResult runs with the dialog's input
		// state already removed; without an input object the default state is reported.
		dstr state = (input != nullptr ? input->removeState() : Input::DefaultState);
		if (caller != nullptr)
		{
			caller->onDialogResult(getName(), number, state);
		}
		return true;
	}
} // namespace vantor::menu
