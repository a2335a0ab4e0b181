#include "vantor/menu/Profiles.h"

#include <gtest/gtest.h>

#include <string>

#include "support/StockMenus.h"

using support::Journal;

namespace
{
	// The application's profile list: the operations on a name it is given; refreshes are journalled.
	class ProfileList : public vantor::menu::Profiles
	{
	public:
		ProfileList(vantor::Context* owner, Journal& journal) : vantor::menu::Profiles(owner, "profiles"), journal(journal) {}
		Journal& journal;

		bool refresh() override
		{
			journal.push_back("menu.refresh");
			return vantor::menu::Profiles::refresh();
		}
		void create(const dstr& name)
		{
			profile_name = name;
			_createProfile();
		}
		void remove(const dstr& name)
		{
			profile_name = name;
			_deleteProfile();
		}
		void activate(const dstr& name)
		{
			profile_name = name;
			_activateProfile();
		}
	};

	class ProfilesMenuTest : public support::StockMenuTest
	{
	protected:
		ProfileList* menu = nullptr;

		void SetUp() override
		{
			StockMenuTest::SetUp();
			Journal& journal = this->journal;
			menu = host<ProfileList>([&journal](vantor::Context* owner) { return new ProfileList(owner, journal); });
		}
		static std::string active() { return ludra::profile != nullptr ? ludra::profile->getName().c_str() : "<none>"; }
	};

	// The scene manager refreshes the scene and the transition menu, then the menu refreshes itself.
	const Journal refreshed = {"host.refresh", "transition.refresh", "menu.refresh"};
} // namespace

TEST_F(ProfilesMenuTest, EveryOperationSavesTheFileAndRefreshesTheSceneAndTheMenu)
{
	struct Step
	{
		const char* operation;
		const char* name;
		std::string stored;
		std::string active;
	};
	const Step steps[] = {
	    {"create", "Anna", "Anna | Anna", "Anna"},
	    // The profile manager selects what it creates.
	    {"create", "Ben", "Anna,Ben | Ben", "Ben"},
	    // An existing name (in any letter case) changes nothing but is still saved and shown.
	    {"create", "anna", "Anna,Ben | Ben", "Ben"},
	    {"activate", "Anna", "Anna,Ben | Anna", "Anna"},
	    {"activate", "Nobody", "Anna,Ben | Anna", "Anna"},
	    {"create", "Cleo", "Anna,Ben,Cleo | Cleo", "Cleo"},
	    {"activate", "Ben", "Anna,Ben,Cleo | Ben", "Ben"},
	    // The selected one goes: the profile that moved into its place is selected.
	    {"delete", "Ben", "Anna,Cleo | Cleo", "Cleo"},
	    // The last one goes: the new last one.
	    {"delete", "Cleo", "Anna | Anna", "Anna"},
	    {"delete", "Anna", " | <none>", "<none>"},
	};
	for (const Step& step : steps)
	{
		SCOPED_TRACE(std::string(step.operation) + " " + step.name);
		clearJournal();
		std::string operation = step.operation;
		if (operation == "create")
		{
			menu->create(step.name);
		}
		else if (operation == "delete")
		{
			menu->remove(step.name);
		}
		else
		{
			menu->activate(step.name);
		}
		EXPECT_TRUE(std::filesystem::exists("profile.cfg"));
		EXPECT_EQ(step.stored, storedProfiles());
		EXPECT_EQ(step.active, active());
		EXPECT_EQ(refreshed, journal);
	}
}

TEST_F(ProfilesMenuTest, AnEmptyNameReachesTheProfileManagerUnchanged)
{
	menu->create("Anna");
	menu->activate("");
	EXPECT_EQ("Anna", active());
	clearJournal();
	menu->remove("");
	ASSERT_EQ(1, ludra::ProfileManager::getProfileNames().size());
	EXPECT_EQ("Anna | Anna", storedProfiles());
	EXPECT_EQ(refreshed, journal);
	// The menu makes no rule of its own about names: the profile manager takes an empty one.
	menu->create("");
	EXPECT_EQ(2, ludra::ProfileManager::getProfileNames().size());
	EXPECT_EQ("", ludra::ProfileManager::getProfileNames()[1]);
}

TEST_F(ProfilesMenuTest, ScriptsSeeTheMenuUnderItsOwnClass)
{
	EXPECT_EQ("vantor.menu.Profiles", menu->getLuaClassName());
	EXPECT_EQ("vantor.menu.Profiles.__class_metatable", menu->getLuaMetatableName());
}
