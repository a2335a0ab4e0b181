/*
 * Collects errors and shows them together in one label, which each new error rebuilds and brings
 * up. addError() sizes the label and its scroll area to the text; a mouse press, confirm key or
 * cancel key hides the overlay and empties the list, so the next error starts a new one.
 */
#include "tarvos/menu/overlay/LuaError.h"

#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "menu/overlay/RawText.h"
#include "tarvos/tarvos.h"
#include "vantor/Global.h"
#include "vantor/Input.h"
#include "vantor/vantor.h"
#include "vessaui/Label.h"
#include "vessaui/ScrollArea.h"

namespace tarvos::menu::overlay
{
	LuaError::LuaError(const dstr& name) : vantor::menu::Overlay(name), separator(std::string(111, '-')) {}

	LuaError::~LuaError()
	{
		// The framework does not own its overlays: a pointer left behind would dangle.
		if (tarvos::errorOverlay == this)
		{
			tarvos::errorOverlay = nullptr;
		}
	}

	void LuaError::addError(const dstr& text)
	{
		// Stored even if the label is missing, so a later call can still show it.
		errors.add(text);
		vessaui::Label* label = dynamic_cast<vessaui::Label*>(getObject(labelName));
		if (label != nullptr)
		{
			// Error texts quote scripts and file names: each is shown as written.
			dstr joinedText;
			for (int i = 0; i < errors.size(); ++i)
			{
				if (i > 0)
				{
					// The raw span ends before the separator and starts again after it; inside the
					// span the color tag would appear as text.
					joinedText += "[/-]\n[c:FF0000]" + separator + "[/c]\n[-]";
				}
				joinedText += escapeRawText(errors[i]);
			}
			label->setText("[-]" + joinedText + "[/-]");
			const float height =
			    (lettra::renderer != nullptr ? lettra::renderer->getTextHeight(label->getFont(), label->getText(), label->getWidth())
			                                 : 0.0f) +
			    20.0f;
			vessaui::Object* area = getObject(scrollAreaName);
			if (area != nullptr)
			{
				area->setHeight(height);
				// Back to the top, where the oldest error stands.
				area->setY(0.0f);
				vessaui::ScrollArea* scrollArea = dynamic_cast<vessaui::ScrollArea*>(area);
				if (scrollArea != nullptr)
				{
					scrollArea->_updateOobChildren();
				}
			}
			label->setHeight(height);
		}
		show();
	}

	void LuaError::_updateInput()
	{
		bool dismissed = false;
		if (vantor::input != nullptr)
		{
			dismissed = vantor::input->isMouseTriggered();
			for (const vessa::Key& key : vantor::input->getConfirmKeys())
			{
				dismissed = dismissed || vantor::input->isKeyTriggered(key);
			}
			for (const vessa::Key& key : vantor::input->getCancelKeys())
			{
				dismissed = dismissed || vantor::input->isKeyTriggered(key);
			}
		}
		// The input that dismisses the overlay does not reach the base handling as well.
		if (!dismissed)
		{
			vantor::menu::Overlay::_updateInput();
			return;
		}
		errors.clear();
		if (vantor::global != nullptr)
		{
			vantor::global->playSound("");
		}
		hide();
	}
} // namespace tarvos::menu::overlay
