/*
 * Shows the inventory tray, the score and the time progress, and removes an item when its button
 * is clicked. _updateMenus rebuilds the whole display from the current game state, so the other
 * methods change the state first and then call it. Buttons and inventory entries are tied together
 * by index: the name made from an index leads to the button, and a click is traced back by
 * comparing names.
 */
#include "kelda/menu/game/Gui.h"

#include <algorithm>

#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "kelda/GameState.h"
#include "kelda/data/Level.h"
#include "kelda/game/Item.h"
#include "kelda/kelda.h"
#include "observer/Images.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageButton.h"
#include "vessaui/Label.h"
#include "vessaui/ProgressBase.h"

namespace kelda::menu::game
{
	Gui::Gui(vantor::Context* owner, const dstr& name) : vantor::menu::Base(owner, name)
	{
		this->tutorialFilterEnabled = true;
	}

	Gui::~Gui() = default;

	void Gui::setup()
	{
		vantor::menu::Base::setup();
		// Fills the tray at once, so it is not left in its layout state until the next regular
		// pass.
		this->_updateMenus();
	}

	dstr Gui::_getItemHoverImageName(kelda::game::Item*)
	{
		return "";
	}

	void Gui::_registerButtons()
	{
		for (int index = 0; index < this->itemSlotCount; ++index)
		{
			vessaui::Object* button = this->dataset->getObject(this->_getItemButtonName(index));
			this->_registerMapButton(this->buttonCallbacks, button,
			                         [this](vessaui::Object* object) { return this->_onItemClicked(object); });
		}
	}

	bool Gui::_onButtonClick(vessaui::Object* object)
	{
		return this->_onMapButtonClick(this->buttonCallbacks, object);
	}

	bool Gui::_onItemClicked(vessaui::Object* object)
	{
		GameState* state = currentGameState();
		if (state == nullptr)
		{
			return true;
		}
		int count = state->items.size();
		// The search runs over the items held, not over the slots, so the button of an empty slot
		// matches nothing and the click is just consumed.
		for (int index = 0; index < count; ++index)
		{
			if (object->getName() == this->_getItemButtonName(index))
			{
				this->deleteInventoryItem(index);
				this->_updateMenus();
				// The count was taken before the deletion and no longer holds, so the loop has to
				// end here.
				break;
			}
		}
		return true;
	}

	void Gui::deleteInventoryItem(int index)
	{
		GameState* state = currentGameState();
		if (state == nullptr)
		{
			return;
		}
		darray<kelda::game::Item*> items = state->items;
		// Throws for an index outside the inventory before anything changes.
		kelda::game::Item* item = items[index];
		state->deleteInventoryItem(item);
	}

	void Gui::_updateMenus()
	{
		vantor::menu::Base::_updateMenus();
		GameState* state = currentGameState();
		if (state == nullptr || this->dataset == nullptr)
		{
			return;
		}
		// A missing level gives 0, which the check further down treats as no limit; that also
		// keeps the division from having a zero divisor.
		int timeLimit = (state->level != nullptr ? state->level->timeLimit : 0);
		darray<kelda::game::Item*> items = state->items;
		darray<kelda::game::Item*> ingredients = state->ingredients;
		// A negative slot count becomes 0, so the limits below stay valid.
		int slots = std::max(this->itemSlotCount, 0);
		// A level may allow more items than the tray has slots: the first ones are shown.
		if (items.size() > slots)
		{
			// This method runs again and again, so the flag keeps the warning to one line per
			// menu.
			if (!this->overflowReported)
			{
				dorvik::Log::warnf(logTag, "The inventory holds %d items, the tray shows only %d.", items.size(), slots);
				this->overflowReported = true;
			}
			// Only the local list is shortened; the items beyond the tray stay in the inventory.
			items = items.first(slots);
		}
		int itemCount = items.size();
		vessaui::Dataset* dataset = this->dataset;
		if (this->useIngredientImages)
		{
			// Ingredients follow the items in the same boxes. With 5 slots, 3 items and 4
			// ingredients, min(7, 5) = 5 boxes show the 3 items and the first 2 ingredients.
			int shown = std::min(itemCount + ingredients.size(), slots);
			darray<kelda::game::Item*> combined = items;
			combined.add(ingredients);
			for (int index = 0; index < shown; ++index)
			{
				vessaui::ImageBox* box = dataset->getObject<vessaui::ImageBox>(this->_getIngredientBoxName(index));
				box->setVisible(true);
				detail::trySetImage(box, this->_getItemImageName(combined[index]));
			}
			for (int index = shown; index < slots; ++index)
			{
				dataset->getObject<vessaui::ImageBox>(this->_getIngredientBoxName(index))->setVisible(false);
			}
		}
		for (int index = 0; index < itemCount; ++index)
		{
			kelda::game::Item* item = items[index];
			auto* button = dataset->getObject<vessaui::ImageButton>(this->_getItemButtonName(index));
			button->setVisible(true);
			auto* border = dataset->getObject<vessaui::ImageBox>(this->_getItemBorderBoxName(index));
			border->setVisible(true);
			// Hover and border images are touched only when this call reports true; the colour
			// below is set in either case.
			if (detail::trySetImage(button, this->_getItemImageName(item)))
			{
				dstr hover = this->_getItemHoverImageName(item);
				if (hover != "" && hover != button->getHoverImageName())
				{
					button->setHoverImageByName(hover);
				}
				// A border image that cannot be set costs the item its border, with a warning, but
				// does not stop the rest of the tray.
				try
				{
					detail::trySetImage(border, this->_getItemBorderImageName(item));
				}
				catch (const dorvik::_Exception& e)
				{
					dorvik::Log::warn(logTag, e.getMessage());
					border->setImage(nullptr);
				}
			}
			button->setColor(item->getColor());
		}
		// itemCount was cut to the slots above, so this loop hides exactly the rest.
		for (int index = itemCount; index < slots; ++index)
		{
			dataset->getObject(this->_getItemButtonName(index))->setVisible(false);
			dataset->getObject(this->_getItemBorderBoxName(index))->setVisible(false);
		}
		dataset->getObject<vessaui::Label>(this->scoreLabelName)->setText(dstr(state->score));
		if (this->timeProgressName != "" && timeLimit > 0)
		{
			auto* progress = dynamic_cast<vessaui::ProgressBase*>(dataset->getObject(this->timeProgressName));
			if (progress == nullptr)
			{
				DORVIK_THROW("'" + this->timeProgressName + "' is not a progress object");
			}
			// The casts keep the fraction: a time of 30 with a limit of 120 gives 0.25.
			progress->setProgress((float)state->time / (float)timeLimit);
		}
	}
} // namespace kelda::menu::game
