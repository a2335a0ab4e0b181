#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/Look.h"
#include "support/Screens.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

// Body text a player can read at a glance: no text on the dialogs, option rows, start panels and the
// level's bar is drawn smaller than 16 pixels to the em at 1280 x 720, and it grows with the window.
namespace
{
	// The screens the reviewers read the small print on, by road.
	const std::vector<std::pair<std::string, std::set<std::string>>> screensToRead = {
	    {"first-start", {"profile-new-first", "difficulty-hard-warning", "level-full-tray"}},
	    {"level", {"pause", "pause-restart-question", "pause-exit-question", "settings-level", "start-panel"}},
	    {"players", {"profiles", "profile-new", "profile-delete-question"}},
	    {"shop", {"start-panel-bonus", "start-panel-second"}},
	    {"damaged-profile", {"player-file-notice"}},
	};

	const screens::Road* roadNamed(const std::string& name)
	{
		for (const screens::Road& road : screens::roads())
		{
			if (road.name == name)
			{
				return &road;
			}
		}
		return nullptr;
	}

	// Every text the shown menus draw now, each smaller one named with its size in window pixels.
	std::vector<std::string> smallTexts(driver::GameDriver& game)
	{
		std::vector<std::string> found;
		int read = 0;
		for (const auto& [context, root] : screens::shownRoots())
		{
			for (vessaui::BaseObject* each : root->getDescendants())
			{
				auto* object = dynamic_cast<vessaui::Object*>(each);
				auto* text = dynamic_cast<vessaui::LabelBase*>(each);
				if (object == nullptr || text == nullptr || text->getText() == "" || !object->isDerivedVisible() ||
				    object->getDerivedAlpha() == 0)
				{
					continue;
				}
				++read;
				const float em = look::drawnEm(object, text);
				if (em + 0.01f < look::bodyEm)
				{
					const float pixelsPerUnit = (game.viewToWindow(mvec2(0.0f, 1024.0f)).y - game.viewToWindow(mvec2()).y) / 1024.0f;
					const float pixels = em * pixelsPerUnit;
					found.push_back(context + ":" + object->getName().c_str() + " at " + std::to_string(pixels) + " px (" +
					                text->getText().c_str() + ")");
				}
			}
		}
		if (read == 0)
		{
			found.push_back("no text shown at all");
		}
		return found;
	}
} // namespace

namespace
{
	// Every screen to read, reached in the language at the window size: each text smaller than the body size
	// a failure.
	void expectBodySizeOnTheScreensToRead(const look::Look& view)
	{
		SCOPED_TRACE(view.name());
		for (const auto& [name, wanted] : screensToRead)
		{
			SCOPED_TRACE(name);
			const screens::Road* road = roadNamed(name);
			ASSERT_NE(nullptr, road);
			size_t last = 0;
			for (size_t i = 0; i < road->screens.size(); ++i)
			{
				if (wanted.count(road->screens[i].name) > 0)
				{
					last = i;
				}
			}
			driver::GameDriver game(screens::options(road->start, view.language, view.width, view.height));
			std::set<std::string> seen;
			screens::playRoad(game, *road, last,
			                  [&](const screens::Screen& screen, size_t, const screens::Settling&)
			                  {
				                  if (wanted.count(screen.name) == 0)
				                  {
					                  return;
				                  }
				                  seen.insert(screen.name);
				                  for (const std::string& small : smallTexts(game))
				                  {
					                  ADD_FAILURE() << screen.name << ": " << small;
				                  }
			                  });
			EXPECT_EQ(wanted, seen);
		}
	}
} // namespace

TEST(TextSizeTest, NoTextOnTheDialogsOptionRowsStartPanelsAndLevelBarIsSmallerThanTheBodySize)
{
	for (const look::Look& view : look::looks())
	{
		expectBodySizeOnTheScreensToRead(view);
	}
}

// The faces of the other scripts span more than the round face per em (the CJK collection 1.45 em, the Thai
// face 1.59 em): the same rule in Japanese (the CJK collection's faces share their metrics) and Thai.
TEST(TextSizeTest, JapaneseAndThaiTextIsNoSmallerThanTheBodySizeEither)
{
	for (const char* language : {"ja", "th"})
	{
		expectBodySizeOnTheScreensToRead({language, 1280, 720});
	}
}
