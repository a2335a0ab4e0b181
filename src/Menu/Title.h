#pragma once

#include <functional>

#include "Menu/Bound.h"
#include "dorvik/String.h"
#include "vantor/menu/Base.h"

namespace vantor::menu
{
	class Localization;
}

namespace Menu
{
	class Navigation;
	class Profiles;
	class Localization;

	// The "System" configuration key is present and true ("", "0" and "false" in any case are false).
	bool isSystemKeyOn(const dstr& key);
	// The key is present and false: a missing key leaves the dataset as it is.
	bool isSystemKeyOff(const dstr& key);
	// The greeting's text key with the player's name as its argument inside no-formatting tags; the
	// braces and brackets a name from an older profile file may hold are dropped so they cannot end the tags.
	dstr makeGreetingKey(const dstr& playerName);
	// Opens a web page in the system browser; tests put a recorder in its place.
	extern std::function<bool(const dstr&)> openWebPage;
	// A new player's road: the first level is prepared and the game scene requested.
	void startFirstLevel();
	// The achievements profile of the current player profile is selected, or made when it has none.
	void followAchievementsProfile();
	// The current profile's last unlocked level becomes the selected one.
	void selectLastUnlockedLevel();

	// The hub of the front end: play now, the greeting, the player list, the language picker and the
	// navigation panel.
	class Title : public Bound<vantor::menu::Base>
	{
	public:
		// Opened by the social button; this edition has no page of its own.
		static const dstr socialPageUrl;

		explicit Title(vantor::Context* owner);
		~Title() override;

		Navigation* getNavigation() const { return navigation; }
		Profiles* getProfiles() const { return profiles; }
		Localization* getLocalization() const { return localization; }

		bool refresh() override;
		void onInputModeChanged(const vessa::InputMode& mode) override;
		vessaui::Object* createDataset() override;

	protected:
		// Owned by the context's child list.
		Navigation* navigation = nullptr;
		Profiles* profiles = nullptr;
		Localization* localization = nullptr;

		void _createMenus() override;
		void _registerButtons() override;
		bool _playNow();
		void _updateTapText();
	};
} // namespace Menu
