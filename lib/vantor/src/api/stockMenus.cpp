#include "api/api.h"
#include "bindra/Class.h"
#include "bindra/State.h"

// The Lua classes of the stock menus: each adds nothing to "vantor.menu.Base".
namespace vantor::api
{
	namespace
	{
		void declareEmptyMenuClass(const char* className)
		{
			bindra::declareClass(className, menuBaseClass, "");
			bindra::endTable();
		}
	} // namespace

	void registerMenuAchievementsClass()
	{
		declareEmptyMenuClass(menuAchievementsClass);
	}

	void registerMenuLocalizationClass()
	{
		declareEmptyMenuClass(menuLocalizationClass);
	}

	void registerMenuProfilesClass()
	{
		declareEmptyMenuClass(menuProfilesClass);
	}

	void registerMenuSettingsClass()
	{
		declareEmptyMenuClass(menuSettingsClass);
	}
} // namespace vantor::api
