/*
 * Runs the panel that leads on to the help, settings and partner menus, the credits and the quit
 * prompt. _createMenus() builds three child menus, and the button handlers show one of them
 * without hiding the panel. The credits are the exception: they hide the panel and its owner and
 * replace the scene. The column of buttons is fitted in createDataset(), once the dataset is there
 * to measure.
 */
#include "Menu/Navigation.h"

#include "Menu/HowToPlay.h"
#include "Menu/MoreGames.h"
#include "Menu/PanelColumn.h"
#include "Menu/Settings.h"
#include "Menu/Title.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Overlay.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessaui/Object.h"

namespace Menu
{
	const float Navigation::creditsDelay = 0.33333334f;

	namespace
	{
		const float buttonGap = 20.0f;
		// The button that closes the panel stands apart from the ones that lead on.
		const float closeGap = 44.0f;
	} // namespace

	Navigation::Navigation(vantor::Context* owner) : Bound<vantor::menu::Base>(owner, "menu/navigation")
	{
		always_modal = true;
		visible_on_setup = false;
		use_show_animation = true;
		use_hide_animation = true;
		// Confirm closes the panel, while cancel stands for button_exit, whose handler brings up
		// the quit overlay and leaves the panel open.
		confirmButtonName = "button_ok";
		cancelButtonName = "button_exit";
	}

	Navigation::~Navigation() = default;

	void Navigation::_createMenus()
	{
		// Each child also goes into menus, the list refresh() walks; the typed pointers serve the
		// handlers and getters.
		howToPlay = new HowToPlay(this);
		menus.add(howToPlay);
		moreGames = new MoreGames(this);
		menus.add(moreGames);
		settings = new Settings(this);
		menus.add(settings);
	}

	vessaui::Object* Navigation::createDataset()
	{
		vessaui::Object* result = Bound<vantor::menu::Base>::createDataset();
		getObject("button_exit")->setVisible(true);
		// Has to come before the fit, which closes the gap of a hidden button.
		if (isSystemKeyOff("MoreGamesEnabled"))
		{
			getObject("button_more_games")->setVisible(false);
		}
		// The credits take the place of a hidden More Games, Quit and OK close up under them: the panel keeps
		// no gap and ends under its last button.
		PanelColumn::fit(*dataset, {{"button_how_to_play", 0.0f}, {"button_settings", buttonGap}, {"button_more_games", buttonGap},
		                            {"button_credits", buttonGap}, {"button_exit", buttonGap}, {"button_ok", closeGap}},
		                 130.0f, 50.0f);
		return result;
	}

	bool Navigation::refresh()
	{
		clearPreselection();
		for (vantor::Context* menu : menus)
		{
			menu->refresh();
		}
		return true;
	}

	void Navigation::_registerButtons()
	{
		Bound<vantor::menu::Base>::_registerButtons();
		auto hideThis = [this](vessaui::Object*)
		{
			hide();
			return true;
		};
		_bindButton("button_ok", hideThis);
		_bindButton("button_back", hideThis);
		_bindButton("button_how_to_play",
		            [this](vessaui::Object*)
		            {
			            howToPlay->show();
			            return true;
		            });
		_bindButton("button_more_games",
		            [this](vessaui::Object*)
		            {
			            moreGames->show();
			            return true;
		            });
		_bindButton("button_settings",
		            [this](vessaui::Object*)
		            {
			            settings->show();
			            return true;
		            });
		_bindButton("button_exit",
		            [](vessaui::Object*)
		            {
			            vantor::menu::Overlay* quit = vantor::sceneManager->findOverlay("menu/overlay/quit");
			            // Without a quit overlay the click still counts as handled and nothing
			            // happens.
			            if (quit != nullptr)
			            {
				            quit->show();
			            }
			            return true;
		            });
		_bindButton("button_credits", [this](vessaui::Object*) { return _showCredits(); });
	}

	bool Navigation::_showCredits()
	{
		hide();
		if (owner != nullptr)
		{
			owner->hide();
		}
		// The wait is set on the scene still running, before the switch is requested; with no
		// scene the switch is requested without a wait.
		if (vantor::sceneManager->getScene() != nullptr)
		{
			vantor::sceneManager->getScene()->waitFor(creditsDelay);
		}
		vantor::sceneManager->switchScene("Scene::Credits");
		return true;
	}
} // namespace Menu
