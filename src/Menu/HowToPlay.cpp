/*
 * Shows the help panel and stacks its sections by the height of their texts. refresh() does the
 * layout from top to bottom, while the first section's text is set apart from it, on creation and
 * on each change of input mode.
 */
#include "Menu/HowToPlay.h"

#include "System/Texts.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "vessaui/Dataset.h"
#include "vessaui/Label.h"

namespace Menu
{
	HowToPlay::HowToPlay(vantor::Context* owner) : Bound<vantor::menu::Base>(owner, "menu/how_to_play")
	{
		always_modal = true;
		visible_on_setup = false;
		use_show_animation = true;
		use_hide_animation = true;
		// One button answers both confirm and cancel, as closing is the only outcome.
		confirmButtonName = "button_ok";
		cancelButtonName = "button_ok";
	}

	HowToPlay::~HowToPlay() = default;

	vessaui::Object* HowToPlay::createDataset()
	{
		vessaui::Object* result = Bound<vantor::menu::Base>::createDataset();
		_updateTapText();
		return result;
	}

	void HowToPlay::onInputModeChanged(const vessa::InputMode& mode)
	{
		Bound<vantor::menu::Base>::onInputModeChanged(mode);
		_updateTapText();
	}

	// Reads the dataset, so createDataset() calls it after the base has run.
	void HowToPlay::_updateTapText()
	{
		System::updateTapTextKey(dataset->getObject<vessaui::Label>("label_how_to_play_0"));
	}

	void HowToPlay::_registerButtons()
	{
		Bound<vantor::menu::Base>::_registerButtons();
		auto hideThis = [this](vessaui::Object*)
		{
			hide();
			return true;
		};
		_bindButton("button_ok", hideThis);
		_bindButton("button_back", hideThis);
	}

	bool HowToPlay::refresh()
	{
		clearPreselection();
		float y = 0.0f;
		for (int i = 0; i < sectionCount; ++i)
		{
			dstr index(i);
			vessaui::Object* container = getObject("container_how_to_play_" + index);
			container->setY(y);
			vessaui::Label* label = dataset->getObject<vessaui::Label>("label_how_to_play_" + index);
			float height =
			    (lettra::renderer != nullptr ? lettra::renderer->getTextHeight(label->getFont(), label->getText(), label->getWidth())
			                                 : label->getHeight());
			// A text 100 high gives a label of 120, a container of 430, a divider at 420 and a
			// next section starting 460 further down.
			label->setHeight(height + 20.0f);
			container->setHeight(height + 330.0f);
			getObject("divider_how_to_play_" + index)->setY(container->getHeight() - 10.0f);
			y += container->getHeight() + 30.0f;
		}
		// The sum of all sections, including the gap of 30 after the last.
		getObject("scroll_area")->setHeight(y);
		for (vantor::Context* menu : menus)
		{
			menu->refresh();
		}
		return true;
	}
} // namespace Menu
