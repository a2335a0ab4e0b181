/*
 * Runs the screen where completed level tasks are spent on gifts. The balance is not stored: it is
 * the number of entries in the profile's "LevelsTaskCompleted" less spentDiamonds, which
 * createDataset() adds up from "UnlockedGifts" and the prices. A click on a locked gift puts its
 * name in selectedGift and shows the price; the unlock button then checks the balance, extends the
 * profile's list and calls refresh() to swap the buttons. An empty selectedGift means there is
 * nothing to buy.
 */
#include "Menu/Gifts.h"

#include "Menu/SelectionFrame.h"
#include "System/Achievements.h"
#include "System/DataManager.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

namespace Menu
{
	namespace
	{
		dmap<dstr, int> gamePrices()
		{
			System::DataManager* data = System::getDataManager();
			return (data != nullptr ? data->giftPrices : dmap<dstr, int>());
		}

		// Without a profile the list is empty, so no task counts as completed and no gift as
		// unlocked.
		darray<dstr> profileArray(const dstr& key)
		{
			return (ludra::profile != nullptr ? ludra::profile->getArray(key) : darray<dstr>());
		}
	} // namespace

	Gifts::Gifts(vantor::Context* owner) : Gifts(owner, gamePrices()) {}

	Gifts::Gifts(vantor::Context* owner, const dmap<dstr, int>& prices) : vantor::menu::Base(owner, "menu/gifts"), prices(prices)
	{
		this->cancelButtonName = "button_back";
	}

	Gifts::~Gifts() = default;

	int Gifts::getDiamonds() const
	{
		// With seven completed tasks and gifts for 2 and 3 unlocked, 7 - 5 = 2 diamonds are left.
		return profileArray("LevelsTaskCompleted").size() - this->spentDiamonds;
	}

	void Gifts::_registerButtons()
	{
		this->_registerButton(this->getObject("button_back"),
		                      [](vessaui::Object*)
		                      {
			                      vantor::sceneManager->switchScene("Scene::Levels");
			                      if (vantor::transitionManager != nullptr)
			                      {
				                      vantor::transitionManager->activate(1, 4.0f, 4.0f, false);
			                      }
			                      return true;
		                      });
		this->_registerButton(this->getObject("button_clear"), [this](vessaui::Object* object) { return this->_onClearClicked(object); });
		// The price list decides which gifts can be clicked. The click handlers cut the gift's
		// name back out of these button names, so both sides must keep the same pattern.
		for (const dstr& gift : this->prices.keys())
		{
			this->_registerButton(this->getObject("button_" + gift + "_locked"),
			                      [this](vessaui::Object* object) { return this->_onLockedGiftClicked(object); });
			this->_registerButton(this->getObject("button_" + gift + "_unlocked"),
			                      [this](vessaui::Object* object) { return this->_onUnlockedGiftClicked(object); });
		}
		this->_registerButton(this->getObject("button_unlock"), [this](vessaui::Object* object) { return this->_onUnlockClicked(object); });
	}

	vessaui::Object* Gifts::createDataset()
	{
		vessaui::Object* result = vantor::menu::Base::createDataset();
		// Counted from zero, so that creating the dataset again does not add the same gifts twice.
		this->spentDiamonds = 0;
		for (const dstr& gift : profileArray("UnlockedGifts"))
		{
			// An unlocked gift that has no price adds 0.
			this->spentDiamonds += this->prices.tryGet(gift, 0);
		}
		this->selectedGift = "";
		// Comes after the sum because refresh() writes the balance to its label.
		this->refresh();
		return result;
	}

	bool Gifts::refresh()
	{
		bool result = vantor::menu::Base::refresh();
		this->clearPreselection();
		if (this->dataset == nullptr)
		{
			return result;
		}
		this->dataset->getObject<vessaui::LabelBase>("value_diamonds")->setText(dstr(this->getDiamonds()));
		for (const dstr& gift : profileArray("UnlockedGifts"))
		{
			// A gift in the profile may have no tile in the dataset; the locked button stands for
			// all four objects of the tile.
			if (!this->dataset->hasObject("button_" + gift + "_locked"))
			{
				continue;
			}
			this->getObject("button_" + gift + "_locked")->setVisible(false);
			this->getObject("shadow_" + gift + "_locked")->setVisible(false);
			this->getObject("button_" + gift + "_unlocked")->setVisible(true);
			this->getObject("shadow_" + gift + "_unlocked")->setVisible(true);
		}
		return result;
	}

	// Leaves the frame and the gift's name alone; callers set those themselves.
	void Gifts::_clearSelection()
	{
		this->getObject("button_unlock")->setVisible(false);
		this->getObject("container_price")->setVisible(false);
		this->getObject("label_description")->setVisible(true);
		this->selectedGift = "";
	}

	void Gifts::_describe(const dstr& gift)
	{
		this->dataset->getObject<vessaui::LabelBase>("label_gift_name")
		    ->setTextKey(gift != "" ? "texts.GiftName_" + gift : dstr("texts.GiftsTitle"));
		this->dataset->getObject<vessaui::LabelBase>("label_description")
		    ->setTextKey(gift != "" ? "texts.Gift_" + gift : dstr("texts.GiftsDescription"));
	}

	bool Gifts::_onClearClicked(vessaui::Object*)
	{
		this->getObject("frame_selected")->setVisible(false);
		this->_describe("");
		this->_clearSelection();
		return true;
	}

	bool Gifts::_onLockedGiftClicked(vessaui::Object* button)
	{
		// "button_lamp_locked" gives "lamp", the key used for the price, the texts and the
		// profile.
		dstr gift = button->getName().replace("button_", "").replace("_locked", "");
		frameTile(this->getObject("frame_selected"), button);
		// What the gift is shows before it is bought, beside its price.
		this->_describe(gift);
		this->getObject("container_price")->setVisible(true);
		this->getObject("button_unlock")->setVisible(true);
		this->dataset->getObject<vessaui::LabelBase>("label_price")->setText("x " + dstr(this->prices.tryGet(gift, 0)));
		this->selectedGift = gift;
		return true;
	}

	bool Gifts::_onUnlockedGiftClicked(vessaui::Object* button)
	{
		// Drops a locked gift picked earlier, so the unlock button cannot stay up beside a gift
		// already bought.
		this->_clearSelection();
		this->_describe(button->getName().replace("button_", "").replace("_unlocked", ""));
		frameTile(this->getObject("frame_selected"), button);
		return true;
	}

	bool Gifts::_onUnlockClicked(vessaui::Object*)
	{
		if (this->selectedGift == "" || ludra::profile == nullptr)
		{
			return true;
		}
		int price = this->prices.tryGet(this->selectedGift, 0);
		// A balance equal to the price is enough: 3 diamonds buy a gift for 3.
		if (this->getDiamonds() < price)
		{
			vantor::sceneManager->showDialog("menu/dialog/ok", this, this, dstr("texts.GiftsNotEnoughDiamonds"), "Menu:NotEnoughDiamonds");
			return true;
		}
		darray<dstr> unlocked = ludra::profile->getArray("UnlockedGifts");
		if (!unlocked.has(this->selectedGift))
		{
			unlocked.add(this->selectedGift);
			ludra::profile->setArray("UnlockedGifts", unlocked);
		}
		if (ludra::profileManager != nullptr)
		{
			ludra::ProfileManager::save();
		}
		// refresh() does not add up the gifts again, so the price has to be in the sum before it
		// shows the balance.
		this->spentDiamonds += price;
		// Must come before _clearSelection(), which empties selectedGift.
		this->_describe(this->selectedGift);
		this->_clearSelection();
		this->refresh();
		System::checkAchievements(true);
		return true;
	}
} // namespace Menu
