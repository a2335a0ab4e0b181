/*
 * Runs the title menu and the steps that lead from it into the game. The menu creates three child
 * panels, binds its buttons to them, and adapts its objects to the "System" configuration keys,
 * the input mode and the current profile. Play either opens the level map or prepares the first
 * level, depending on the profile's unlocked levels and the save files. The free functions work on
 * the global temporary state, game state and profile, and skip the parts whose globals are null.
 */
#include "Menu/Title.h"

#include "Menu/Levels.h"
#include "Menu/Localization.h"
#include "Menu/Navigation.h"
#include "Menu/Profiles.h"
#include "System/Configuration.h"
#include "System/TempState.h"
#include "System/Texts.h"
#include "dorvik/Log.h"
#include "kelda/GameState.h"
#include "ludra/CfgCategory.h"
#include "ludra/Profile.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessa/Platform.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageButton.h"
#include "vessaui/Label.h"
#include "vessaui/TextImageButton.h"

namespace Menu
{
	const dstr Title::socialPageUrl = "https://example.org/olvena-kitchen/social";

	namespace
	{
		// Shared by the new player's start and by the fallback for a profile with no unlocked
		// levels, so both lead to the same level.
		const dstr firstLevelName = "bertin_restaurant_1";
	}

	std::function<bool(const dstr&)> openWebPage = [](const dstr& url) { return vessa::openUrl(url); };

	bool isSystemKeyOn(const dstr& key)
	{
		return System::isTrue(ludra::findCfgCategory("System"), key);
	}

	bool isSystemKeyOff(const dstr& key)
	{
		ludra::CfgCategory* system = ludra::findCfgCategory("System");
		return (system != nullptr && system->has(key) && !System::isTrueText(system->get(key)));
	}

	dstr makeGreetingKey(const dstr& playerName)
	{
		// For example, the name "Al[ex}" becomes "Alex" and gives the key "{%f} texts.HelloPlayer
		// {[-]Alex[/-]}".
		dstr name = playerName.replace("{").replace("}").replace("[").replace("]");
		return "{%f} texts.HelloPlayer {[-]" + name + "[/-]}";
	}

	void startFirstLevel()
	{
		System::TempState* temp = dynamic_cast<System::TempState*>(vantor::tempState);
		if (temp != nullptr)
		{
			// The level name is set after the reset, so neither clear nor setup can overwrite it.
			temp->clear();
			temp->setup();
			temp->selectedLevelName = firstLevelName;
		}
		kelda::GameState* state = dynamic_cast<kelda::GameState*>(vantor::gameState);
		if (state != nullptr)
		{
			state->_clear();
			state->levelName = firstLevelName;
			state->_clear();
			// The level name must already be in place here, since load takes no argument that
			// tells it which level is meant.
			state->load();
		}
		if (vantor::sceneManager != nullptr)
		{
			vantor::sceneManager->activateDataset("game", false);
			vantor::sceneManager->switchScene("Scene::Game");
		}
		if (vantor::transitionManager != nullptr)
		{
			vantor::transitionManager->activate(0, 2.0f, 2.0f, false);
		}
	}

	void followAchievementsProfile()
	{
		// The two kinds of profile are matched by name alone. Without a manager or a current
		// player profile nothing changes.
		trofel::Manager* manager = trofel::getManager();
		if (manager == nullptr || ludra::profile == nullptr)
		{
			return;
		}
		dstr name = ludra::profile->getName();
		if (manager->hasProfile(name))
		{
			manager->selectProfile(name);
		}
		else
		{
			manager->createProfile(name);
		}
	}

	void selectLastUnlockedLevel()
	{
		System::TempState* temp = dynamic_cast<System::TempState*>(vantor::tempState);
		if (temp == nullptr || ludra::profile == nullptr)
		{
			return;
		}
		// The order of the array matters: its last entry is taken, so a, b, c selects c.
		darray<dstr> unlocked = ludra::profile->getArray("LevelsUnlocked");
		// A profile without unlocked levels still starts at the first one.
		temp->selectedLevelName = (unlocked.size() > 0 ? unlocked[unlocked.size() - 1] : firstLevelName);
	}

	Title::Title(vantor::Context* owner) : Bound<vantor::menu::Base>(owner, "menu/title")
	{
		// Both names are those of buttons bound in _registerButtons, so they have to change
		// together with the bindings there.
		confirmButtonName = "button_play_now";
		cancelButtonName = "button_navigation";
		fade_object_name = "root";
		use_show_animation = true;
		use_hide_animation = true;
	}

	Title::~Title() = default;

	// Each panel is kept twice: in a typed member for the button handlers and getters, and in
	// menus, which refresh walks. The members are used without a null check, so this has to run
	// before any handler or refresh.
	void Title::_createMenus()
	{
		navigation = new Navigation(this);
		menus.add(navigation);
		profiles = new Profiles(this);
		menus.add(profiles);
		localization = new Localization(this);
		menus.add(localization);
	}

	vessaui::Object* Title::createDataset()
	{
		// The base builds the objects that are looked up below, so it goes first.
		vessaui::Object* result = Bound<vantor::menu::Base>::createDataset();
		getObject("button_social_invite")->setVisible(false);
		_updateTapText();
		// The edition images are only switched on here; without a true key they keep the
		// visibility the dataset gave them.
		if (isSystemKeyOn("CollectorsEditionEnabled"))
		{
			getObject("image_collectors_edition")->setVisible(true);
		}
		if (isSystemKeyOn("PlatinumEditionEnabled"))
		{
			getObject("image_premium_edition")->setVisible(true);
		}
		if (isSystemKeyOff("SocialLikeEnabled"))
		{
			getObject("button_social_like")->setVisible(false);
			getObject("balloon_social")->setVisible(false);
		}
		return result;
	}

	void Title::onInputModeChanged(const vessa::InputMode& mode)
	{
		Bound<vantor::menu::Base>::onInputModeChanged(mode);
		// The wording set in createDataset is renewed here, because the mode can change while the
		// title is open.
		_updateTapText();
	}

	void Title::_updateTapText()
	{
		System::updateTapTextKey(dataset->getObject<vessaui::TextImageButton>("button_change_player"));
	}

	void Title::_registerButtons()
	{
		Bound<vantor::menu::Base>::_registerButtons();
		_bindButton("button_play_now", [this](vessaui::Object*) { return _playNow(); });
		_bindButton("button_navigation",
		            [this](vessaui::Object*)
		            {
			            navigation->show();
			            return true;
		            });
		_bindButton("button_change_player",
		            [this](vessaui::Object*)
		            {
			            profiles->show();
			            return true;
		            });
		_bindButton("button_social_like",
		            [](vessaui::Object*)
		            {
			            // The function object is read at the press, not at binding, so a
			            // replacement put in later still takes effect.
			            openWebPage(socialPageUrl);
			            return true;
		            });
		// The button is shown and bound under the same key that refresh tests before setting its
		// picture; keep the two conditions alike.
		if (isSystemKeyOn("LocalizationSwitcher"))
		{
			getObject("button_localization")->setVisible(true);
			_bindButton("button_localization",
			            [this](vessaui::Object*)
			            {
				            localization->show();
				            return true;
			            });
		}
	}

	bool Title::refresh()
	{
		clearPreselection();
		vessaui::Label* hello = dataset->getObject<vessaui::Label>("label_hello");
		if (ludra::profile != nullptr)
		{
			hello->trySetTextKey(makeGreetingKey(ludra::profile->getName()));
		}
		else
		{
			hello->setText("");
		}
		if (isSystemKeyOn("LocalizationSwitcher"))
		{
			dataset->getObject<vessaui::ImageButton>("button_localization")->setImageByName(localization->getCurrentLanguageImage());
		}
		for (vantor::Context* menu : menus)
		{
			menu->refresh();
		}
		return true;
	}

	bool Title::_playNow()
	{
		darray<dstr> unlocked;
		// Without a profile the list stays empty, and only existing save files can then lead to
		// the level map.
		if (ludra::profile != nullptr)
		{
			unlocked = ludra::profile->getArray("LevelsUnlocked");
		}
		// A level left mid-way is offered on the level map before a new first level could overwrite its save;
		// a damaged save goes there too, to be kept aside with the player told.
		if (unlocked.size() >= 2 || hasSaveFiles())
		{
			vantor::sceneManager->switchScene("Scene::Levels");
			vantor::transitionManager->activate(1, 4.0f, 4.0f, false);
		}
		else
		{
			// Reached with no unlocked level or just one, and no save files; a second unlocked
			// level is enough to open the map instead.
			startFirstLevel();
		}
		return true;
	}
} // namespace Menu
