/*
 * Lets the player pick one of eleven games and opens a web page for it. _selectGame() turns the
 * clicked button's name into an index, which picks the texts, the thumbnail and the id kept in
 * selectedGameId; _openRedirect() builds the address from that id, the language, the partner and
 * the game version. The two rows of tiles part on the first pick, and show() closes them again, so
 * each opening starts with nothing chosen.
 */
#include "Menu/MoreGames.h"

#include "Menu/SelectionFrame.h"
#include "Menu/Title.h"
#include "System/GuiMode.h"
#include "dorvik/Version.h"
#include "ludra/CfgCategory.h"
#include "ludra/ludra.h"
#include "vessa/Platform.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"
#include "vessaui/vessaui.h"

namespace Menu
{
	const dstr MoreGames::serverUrl = "https://games.example.org";
	const dstr MoreGames::defaultPartner = "pentora";

	namespace
	{
		const dstr gameButtonPrefix = "button_game_";
		const int gameCount = 11;
	} // namespace

	MoreGames::MoreGames(vantor::Context* owner) : Bound<vantor::menu::Base>(owner, "menu/more_games")
	{
		always_modal = true;
		visible_on_setup = false;
		use_show_animation = true;
		use_hide_animation = true;
		confirmButtonName = "button_ok";
		cancelButtonName = "button_ok";
		// Ids count from 1 while buttons and texts count from 0: button_game_0 stands for
		// gameIds[0], which is "game01", and button_game_10 for "game11".
		for (int i = 1; i <= gameCount; ++i)
		{
			gameIds.add(dorvik::format("game%02d", i));
		}
	}

	MoreGames::~MoreGames() = default;

	dstr MoreGames::makeLanguageCode(const dstr& localization)
	{
		if (localization == "en")
		{
			return "en-US";
		}
		if (localization == "sv")
		{
			return "sv-SE";
		}
		// A code that already has a region, such as "pt-BR", passes unchanged; a bare one is
		// doubled, "de" to "de-DE". English and Swedish are caught above because doubling would
		// give "en-EN" and "sv-SV".
		if (localization.contains('-'))
		{
			return localization;
		}
		return localization + "-" + localization.uppered();
	}

	dstr MoreGames::percentEncode(const dstr& value)
	{
		std::string result;
		// Works byte by byte: a space becomes %20, and a character of several bytes gets one
		// escape for each. The bytes must be unsigned, or one above 0x7F could be widened as a
		// negative number and print more than two digits.
		for (unsigned char c : std::string(value.c_str()))
		{
			if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~')
			{
				result += (char)c;
			}
			else
			{
				result += dorvik::format("%%%02X", c).c_str();
			}
		}
		return dstr(result);
	}

	dstr MoreGames::makeRedirectUrl(const dstr& gameId, const dstr& localization, const dstr& partner, const dversion& version)
	{
		return serverUrl + "/redirect?ac=up&game=olvena" + "&subject=" + percentEncode(gameId) +
		       "&lang=" + percentEncode(makeLanguageCode(localization)) + "&partner=" + percentEncode(partner) + "&pf=win" +
		       "&version=" + percentEncode(dorvik::format("%u.%u.%u", version.major, version.minor, version.revision));
	}

	vessaui::Object* MoreGames::createDataset()
	{
		// The base builds the dataset that getObject() searches, so it goes first. The positions
		// are read here, before a pick has moved the rows.
		vessaui::Object* result = Bound<vantor::menu::Base>::createDataset();
		topHome = getObject("container_games_top")->getY();
		bottomHome = getObject("container_games_bottom")->getY();
		return result;
	}

	bool MoreGames::refresh()
	{
		clearPreselection();
		for (vantor::Context* menu : menus)
		{
			menu->refresh();
		}
		return true;
	}

	void MoreGames::show()
	{
		Bound<vantor::menu::Base>::show();
		getObject("container_games_top")->setY(topHome);
		getObject("container_games_bottom")->setY(bottomHome);
		vessaui::Object* description = getObject("container_description");
		// Hidden and at alpha 0, the description makes the next _selectGame() part the rows again;
		// play stays disabled until that call sets an id.
		description->setVisible(false);
		description->setAlpha(0);
		getObject("label_pick")->setVisible(true);
		getObject("button_play")->setEnabled(false);
		getObject("frame_selected_top")->setVisible(false);
		getObject("frame_selected_bottom")->setVisible(false);
		selectedGameId = "";
	}

	void MoreGames::_registerButtons()
	{
		Bound<vantor::menu::Base>::_registerButtons();
		auto hideThis = [this](vessaui::Object*)
		{
			hide();
			return true;
		};
		_bindButton("button_ok", hideThis);
		_bindButton("button_back", hideThis);
		for (int i = 0; i < gameCount; ++i)
		{
			_bindButton(gameButtonPrefix + dstr(i), [this](vessaui::Object* object) { return _selectGame(object); });
		}
		_bindButton("button_play", [this](vessaui::Object*) { return _openRedirect(); });
	}

	bool MoreGames::_selectGame(vessaui::Object* object)
	{
		int index = object->getName().replace(gameButtonPrefix.c_str()).toInt();
		dstr prefix = "texts.MoreGames" + dstr(index);
		dataset->getObject<vessaui::LabelBase>("label_game_title")->setTextKey(prefix + "TitleFull");
		dataset->getObject<vessaui::LabelBase>("label_game_description")->setTextKey(prefix + "Description");
		dataset->getObject<vessaui::ImageBox>("image_game")->setImageByName("gui.gui/game_thumbnail_" + dstr(index));
		selectedGameId = gameIds[index];
		// Each row has its own frame, so the frame moves with the row that holds the chosen game.
		for (const char* name : {"frame_selected_top", "frame_selected_bottom"})
		{
			vessaui::Object* frame = getObject(name);
			frame->setVisible(false);
			if (frame->getParent() == object->getParent())
			{
				frameTile(frame, object);
			}
		}
		getObject("label_pick")->setVisible(false);
		getObject("button_play")->setEnabled(true);
		vessaui::Object* description = getObject("container_description");
		// Only the first pick after show() parts the rows; a later one just swaps the contents,
		// since restarting the slides would make the rows jump back to their home positions.
		if (!description->isVisible() || description->getAlpha() == 0)
		{
			// The upper rows rise and the last one falls just far enough for the name, picture and description between.
			float d = (System::isMobileGuiMode() ? 146.0f : 150.0f);
			description->setVisible(true);
			using Function = vessaui::Animator::AnimationFunction;
			// A quarter of a sine wave from phase 0 runs from the home position to home plus
			// amplitude: with d at 150, topHome to topHome - 150 and bottomHome to bottomHome +
			// 150. The fade has a delay, so the rows are already under way when it starts.
			getObject("container_games_top")->animateY(topHome, -d, 2.0f, Function::Sine, 0.0f, 0.25f, 0.0f);
			getObject("container_games_bottom")->animateY(bottomHome, d, 2.0f, Function::Sine, 0.0f, 0.25f, 0.0f);
			description->animateAlpha(0.0f, 255.0f, 2.0f, Function::Sine, 0.0f, 0.25f, 0.25f);
		}
		return true;
	}

	bool MoreGames::_openRedirect()
	{
		dstr localization = vessaui::getLocalization();
		if (localization == "")
		{
			localization = vessaui::getDefaultLocalization();
		}
		ludra::CfgCategory* system = ludra::findCfgCategory("System");
		dstr partner = (system != nullptr && system->has("MoreGamesPartner") ? system->get("MoreGamesPartner") : defaultPartner);
		openWebPage(makeRedirectUrl(selectedGameId, localization, partner, ludra::getGameVersion()));
		return true;
	}
} // namespace Menu
