/*
 * Tests that the achievements menu lists just the identifiers its filter accepts, and that setup
 * and showing ask the filter again. Trophies replaces _isShown() with a filter from the test and
 * logs each question, so both the list and the order of the questions can be checked. One test
 * refreshes an unowned menu by hand, the other hosts it and relies on its lifecycle.
 */
#include "vantor/menu/Achievements.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/StockMenus.h"

using support::Journal;

namespace
{
	// The filter is the test's; every question it is asked goes into the journal.
	class Trophies : public vantor::menu::Achievements
	{
	public:
		Trophies(vantor::Context* owner, Journal& journal, std::function<bool(const dstr&)> filter)
		    : vantor::menu::Achievements(owner, "achievements", {"first_dish", "burnt", "chef", "night_shift"}), journal(journal),
		      filter(std::move(filter))
		{
		}
		// Held by reference, so the journal must outlive the menu.
		Journal& journal;
		std::function<bool(const dstr&)> filter;

	protected:
		bool _isShown(const dstr& identifier) override
		{
			journal.push_back(std::string("asked ") + identifier.c_str());
			return filter(identifier);
		}
	};

	class AchievementsMenuTest : public support::StockMenuTest
	{
	};

	// Must match the list in the Trophies constructor, order included.
	const darray<dstr> everything = {"first_dish", "burnt", "chef", "night_shift"};
} // namespace

TEST_F(AchievementsMenuTest, TheFilterPicksTheShownIdsInTheirOrder)
{
	struct Case
	{
		std::function<bool(const dstr&)> filter;
		darray<dstr> shown;
	};
	const Case cases[] = {
	    {[](const dstr&) { return false; }, {}},
	    {[](const dstr&) { return true; }, everything},
	    {[](const dstr& id) { return id.contains('_'); }, {"first_dish", "night_shift"}},
	};
	for (const Case& c : cases)
	{
		Trophies menu(nullptr, journal, c.filter);
		EXPECT_TRUE(menu.getShownIds().empty());
		menu.refresh();
		EXPECT_EQ(c.shown, menu.getShownIds());
		EXPECT_EQ(everything, menu.getAchievementIds());
		// Refreshed again, the list is rebuilt, not extended.
		menu.refresh();
		EXPECT_EQ(c.shown, menu.getShownIds());
	}
}

TEST_F(AchievementsMenuTest, SetupAndEveryShowAskTheFilterAgain)
{
	bool unlocked = false;
	Journal& journal = this->journal;
	Trophies* menu =
	    host<Trophies>([&journal, &unlocked](vantor::Context* owner)
	                   { return new Trophies(owner, journal, [&unlocked](const dstr& id) { return unlocked || id == "burnt"; }); });
	// No refresh() was called here, so the list comes from the setup.
	EXPECT_EQ((darray<dstr>{"burnt"}), menu->getShownIds());
	// The filter captured this variable by reference and sees the change at its next question.
	unlocked = true;
	menu->instantHide();
	clearJournal();
	menu->show();
	EXPECT_EQ(everything, menu->getShownIds());
	// Stops the test before the range below could run past the end. Entries after the first four
	// are allowed.
	ASSERT_GE(journal.size(), 4u);
	EXPECT_EQ((Journal{"asked first_dish", "asked burnt", "asked chef", "asked night_shift"}),
	          Journal(journal.begin(), journal.begin() + 4));
	EXPECT_EQ("vantor.menu.Achievements", menu->getLuaClassName());
}
