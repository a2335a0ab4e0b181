#include "api/api.h"
#include "api/vantor.h"

// The Lua classes of the stock menus: each adds nothing to "vantor.menu.Base".
namespace vantor::api
{
	void registerMenuAchievementsClass()
	{
		registerEmptyClass(menuAchievementsClass, menuBaseClass);
	}

	void registerMenuLocalizationClass()
	{
		registerEmptyClass(menuLocalizationClass, menuBaseClass);
	}

	void registerMenuProfilesClass()
	{
		registerEmptyClass(menuProfilesClass, menuBaseClass);
	}

	void registerMenuSettingsClass()
	{
		registerEmptyClass(menuSettingsClass, menuBaseClass);
	}
} // namespace vantor::api
