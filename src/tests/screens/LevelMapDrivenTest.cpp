#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kelda/GameState.h"
#include "kelda/kelda.h"
#include "support/Level.h"
#include "support/Look.h"
#include "vessa/Image.h"
#include "vessa/Texture.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/System.h"
#include "vessaui/ButtonBase.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessauiparticle/Base.h"

// The level map after the first level: the second level's unlock glow at its button, the first's
// check mark beside its number, the restaurants' names clear of the trees.
namespace
{
	namespace fs = std::filesystem;

	const char* const levels = "menu/levels";

	// The first level won through the cheat profile's pause menu, its results left with OK.
	bool winTheFirstLevel(driver::GameDriver& game)
	{
		return game.click("menu/title", "button_play_now") && game.waitForScene("Scene::Game", 3000) &&
		       look::level::winWithCheats(game, 3, false) && game.waitForObject("menu/game/finish", "button_ok", 600) &&
		       game.click("menu/game/finish", "button_ok", 1800) && game.waitForScene("Scene::Levels", 3000);
	}

	// Where the object's live particles are drawn, as the smallest rectangle around their centres, in
	// view units; empty without any.
	mrect sparkleSpread(vessauiparticle::Base* object)
	{
		bool any = false;
		float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
		if (object->getSystem() == nullptr)
		{
			return mrect();
		}
		mrect box = look::bounds(object);
		for (vessaparticle::Emitter* emitter : object->getSystem()->getEmitters())
		{
			for (vessaparticle::Particle* particle : emitter->particles)
			{
				float x = box.x + box.w * 0.5f + particle->position.x;
				float y = box.y + box.h * 0.5f + particle->position.y;
				left = (any ? std::min(left, x) : x);
				right = (any ? std::max(right, x) : x);
				top = (any ? std::min(top, y) : y);
				bottom = (any ? std::max(bottom, y) : y);
				any = true;
			}
		}
		return (any ? mrect(left, top, right - left, bottom - top) : mrect());
	}
} // namespace

TEST(LevelMapDrivenTest, TheNewLevelGlowsAtItsButtonAndTheFinishedOneKeepsItsNumberInSight)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::cheatOptions(view));
		ASSERT_TRUE(look::startAtTitle(game, look::cheatProfile));
		ASSERT_TRUE(winTheFirstLevel(game));
		game.step(20);
		// The glow of the level just unlocked sparkles around its button.
		auto* glow = dynamic_cast<vessauiparticle::Base*>(game.findObject(levels, "particle_unlocked_bertin_restaurant_2"));
		ASSERT_NE(nullptr, glow);
		EXPECT_TRUE(glow->isEnabled());
		mrect button = look::bounds(game.findObject(levels, "button_bertin_restaurant_2"));
		mrect spread = sparkleSpread(glow);
		EXPECT_GT(spread.w + spread.h, 0.0f) << "sparkles";
		const float reach = button.w;
		EXPECT_GE(spread.x, button.x - reach);
		EXPECT_LE(spread.x + spread.w, button.x + button.w + reach);
		EXPECT_GE(spread.y, button.y - reach);
		EXPECT_LE(spread.y + spread.h, button.y + button.h + reach);
		// Seen as a halo: over its first two seconds some sparkles fly outside the button.
		int outside = 0;
		for (int frame = 0; frame < 2 * 60 && outside == 0; ++frame)
		{
			mrect glowBox = look::bounds(glow);
			for (vessaparticle::Emitter* emitter : glow->getSystem()->getEmitters())
			{
				for (vessaparticle::Particle* particle : emitter->particles)
				{
					mvec2 at(glowBox.x + glowBox.w * 0.5f + particle->position.x, glowBox.y + glowBox.h * 0.5f + particle->position.y);
					outside += (look::inside(mrect(at.x, at.y, 0.0f, 0.0f), button, 0.0f) ? 0 : 1);
				}
			}
			ASSERT_TRUE(game.step());
		}
		EXPECT_GT(outside, 0);
		// None drawn larger than its own object.
		vessaui::Object* root = game.findObject(levels, "root");
		for (vessaui::BaseObject* each : root->getDescendants())
		{
			auto* particles = dynamic_cast<vessauiparticle::Base*>(each);
			if (particles == nullptr || particles->getSystem() == nullptr)
			{
				continue;
			}
			for (vessaparticle::Emitter* emitter : particles->getSystem()->getEmitters())
			{
				float width = (emitter->texture != nullptr ? (float)emitter->texture->getWidth() : 0.0f);
				EXPECT_LE(emitter->size.max.x * width * emitter->scale.max, particles->getWidth()) << particles->getName().c_str();
			}
		}
		look::shoot(game, view, "map-after-level-1");
		// A few seconds on the halo has faded and nothing on the map sparkles any more.
		ASSERT_TRUE(game.waitUntil([&] { return look::drawnSparkles(game, levels).empty(); }, "the halo faded", 6 * 60));
		// The finished first level: its check mark beside its number, not on it.
		auto* number = dynamic_cast<vessaui::Label*>(game.findObject(levels, "label_bertin_restaurant_1"));
		ASSERT_NE(nullptr, number);
		vessaui::Object* check = game.findObject(levels, "checkmark_task_bertin_restaurant_1");
		ASSERT_NE(nullptr, check);
		EXPECT_TRUE(check->isDerivedVisible());
		EXPECT_TRUE(number->isDerivedVisible());
		EXPECT_FALSE(look::overlap(look::bounds(check), look::textBounds(number)));
		// Every restaurant name in the window: whole, on its plate, clear of the arrows and buttons.
		mrect window = look::bounds(game.findObject(levels, "root"));
		for (const char* region : {"bertin_restaurant", "marisel_restaurant", "tomaso_restaurant"})
		{
			for (const std::string& prefix : {std::string("label_region_"), std::string("label_region_locked_")})
			{
				auto* name = dynamic_cast<vessaui::Label*>(game.findObject("scene/levels", prefix + region));
				if (name == nullptr)
				{
					continue;
				}
				mrect text = look::textBounds(name);
				if (!look::overlap(text, window))
				{
					continue;
				}
				SCOPED_TRACE(prefix + region);
				std::string why;
				EXPECT_TRUE(look::textFits(name, &why)) << why;
				EXPECT_TRUE(look::inside(text, window)) << "cut by the window's edge";
				mrect plate = look::bounds(game.findObject("scene/levels", std::string("plate_region_") + region));
				EXPECT_TRUE(look::inside(text, plate));
				for (const char* button :
				     {"button_arrow_left", "button_arrow_right", "button_back", "button_recipes", "button_achievements", "button_gifts"})
				{
					vessaui::Object* over = game.findObject(levels, button);
					EXPECT_FALSE(over->isDerivedVisible() && look::overlap(plate, look::bounds(over))) << "under " << button;
				}
			}
		}
		std::unique_ptr<vessa::Image> picture = look::shoot(game, view, "map-settled");
		ASSERT_NE(nullptr, picture);
		mrect first = look::bounds(game.findObject(levels, "button_bertin_restaurant_1"));
		look::saveCrop(*picture, view, "map-settled-level-1", (int)game.viewToWindow(mvec2(first.x, first.y)).x - 20,
		               (int)game.viewToWindow(mvec2(first.x, first.y)).y - 40, 120, 140, 3);
	}
}

TEST(LevelMapDrivenTest, ALevelsBadgeLeavesItsMiddleToTheNumberABonusLevelsCarriesItsMark)
{
	// The badge as the pack stages it: a regular level's middle, where the number is drawn, one plain
	// colour; a bonus level has no number and shows its mark there in every state, locked too.
	struct Badge
	{
		const char* file;
		bool marked;
	};
	const Badge badges[] = {{"gui/button_level", false},
	                        {"gui/button_level_finished", false},
	                        {"screens/levels_menu/button_locked", false},
	                        {"gui/button_bonus", true},
	                        {"gui/button_bonus_selected", true},
	                        {"gui/button_bonus_finished", true},
	                        {"screens/levels_menu/button_bonus_locked", true}};
	for (const Badge& each : badges)
	{
		SCOPED_TRACE(each.file);
		look::Pixels badge = look::readPng(driver::GameDriver::stagedRunFolder() + "/data/graphics/" + each.file + ".png");
		ASSERT_GT(badge.width, 0);
		const int cx = badge.width / 2;
		const int cy = badge.height / 2;
		const int r = badge.width / 5;
		const unsigned char* middle = badge.at(cx, cy);
		int differing = 0;
		for (int y = cy - r; y <= cy + r; ++y)
		{
			for (int x = cx - r; x <= cx + r; ++x)
			{
				if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r)
				{
					continue;
				}
				const unsigned char* pixel = badge.at(x, y);
				differing +=
				    (std::abs(pixel[0] - middle[0]) + std::abs(pixel[1] - middle[1]) + std::abs(pixel[2] - middle[2]) > 30 ? 1 : 0);
			}
		}
		if (each.marked)
		{
			EXPECT_GT(differing, r * r / 2) << "no mark in the middle of the badge";
		}
		else
		{
			EXPECT_EQ(0, differing) << "a mark in the middle of the badge";
		}
	}
}

namespace
{
	const char* const bonusTrail = "path_bertin_restaurant_x1";
	const char* const nextTrail = "path_bertin_restaurant_3";

	// How the map draws a trail ("open", "locked" or "unseen"): the colour on screen at a point of the
	// trail's own picture, closer to its open picture's or to its locked one's there. The point is the
	// opaque pixel nearest the middle of the picture's middle row, where no button stands over the trail.
	std::string drawnTrail(driver::GameDriver& game, const vessa::Image& picture, const std::string& trail)
	{
		vessaui::Object* box = game.findObject("scene/levels", trail);
		if (box == nullptr || !box->isDerivedVisible())
		{
			return "unseen";
		}
		const std::string folder = driver::GameDriver::stagedRunFolder() + "/data/graphics/screens/levels_map/";
		const std::string id = trail.substr(std::string("path_").size());
		look::Pixels open = look::readPng(folder + "trail_unlocked_" + id + ".png");
		look::Pixels locked = look::readPng(folder + "trail_locked_" + id + ".png");
		if (open.width == 0 || locked.width != open.width || locked.height != open.height)
		{
			ADD_FAILURE() << "the trail's pictures of " << id;
			return "unseen";
		}
		const int row = open.height / 2;
		int best = -1;
		for (int x = 0; x < open.width; ++x)
		{
			if (open.at(x, row)[3] == 255 && locked.at(x, row)[3] == 255 &&
			    (best < 0 || std::abs(x - open.width / 2) < std::abs(best - open.width / 2)))
			{
				best = x;
			}
		}
		if (best < 0)
		{
			ADD_FAILURE() << "no opaque middle in the trail's picture of " << id;
			return "unseen";
		}
		mrect bounds = look::bounds(box);
		mvec2 at =
		    game.viewToWindow(mvec2(bounds.x + (best + 0.5f) * bounds.w / open.width, bounds.y + (row + 0.5f) * bounds.h / open.height));
		const unsigned char* shown = picture.data + ((size_t)at.y * picture.width + (size_t)at.x) * 4;
		auto distance = [&](const unsigned char* colour)
		{ return std::abs(shown[0] - colour[0]) + std::abs(shown[1] - colour[1]) + std::abs(shown[2] - colour[2]); };
		return (distance(open.at(best, row)) < distance(locked.at(best, row)) ? "open" : "locked");
	}

	// Which of two badge pictures the button is drawn with on screen, judged at a point of its face left
	// near its rim (clear of its number or mark and its corner check): "first", "second" or "unseen".
	std::string drawnBadge(driver::GameDriver& game, const vessa::Image& picture, const std::string& button, const std::string& first,
	                       const std::string& second)
	{
		vessaui::Object* object = game.findObject(levels, button);
		const std::string folder = driver::GameDriver::stagedRunFolder() + "/data/graphics/gui/";
		look::Pixels a = look::readPng(folder + first + ".png");
		look::Pixels b = look::readPng(folder + second + ".png");
		if (object == nullptr || a.width == 0 || b.width != a.width || b.height != a.height)
		{
			ADD_FAILURE() << "the badges of " << button;
			return "unseen";
		}
		const int px = a.width * 3 / 20;
		const int py = a.height / 2;
		mrect bounds = look::bounds(object);
		mvec2 at = game.viewToWindow(mvec2(bounds.x + (px + 0.5f) * bounds.w / a.width, bounds.y + (py + 0.5f) * bounds.h / a.height));
		const unsigned char* shown = picture.data + ((size_t)at.y * picture.width + (size_t)at.x) * 4;
		auto distance = [&](const unsigned char* colour)
		{ return std::abs(shown[0] - colour[0]) + std::abs(shown[1] - colour[1]) + std::abs(shown[2] - colour[2]); };
		return (distance(a.at(px, py)) < distance(b.at(px, py)) ? "first" : "second");
	}

	std::string imageOf(driver::GameDriver& game, const std::string& dataset, const std::string& object)
	{
		vessaui::Object* found = game.findObject(dataset, object);
		return (found != nullptr ? std::string(found->getProperty("image").c_str()) : std::string());
	}
} // namespace

TEST(LevelMapDrivenTest, ABonusLevelsTrailOpensWithItAndStaysOpenOnceSolved)
{
	const look::Look& view = look::firstLook();
	driver::GameDriver game(look::cheatOptions(view));
	// After the first level: the second level and the first bonus level open, the third not yet.
	ASSERT_TRUE(look::startAtTitle(
	    game, look::cheatProfile,
	    {"LevelsUnlocked:bertin_restaurant_1\tbertin_restaurant_2\tbertin_restaurant_x1", "LevelsSolved:bertin_restaurant_1"}));
	ASSERT_TRUE(game.click("menu/title", "button_play_now") && game.waitForScene("Scene::Levels", 3000));
	game.step(30);
	struct Seen
	{
		const char* when;
		bool bonusSolved;
	};
	for (const Seen& seen : {Seen{"the bonus level open", false}, Seen{"the bonus level solved", true}})
	{
		SCOPED_TRACE(seen.when);
		EXPECT_EQ("scene/levels.trail_unlocked_bertin_restaurant_x1", imageOf(game, "scene/levels", bonusTrail));
		EXPECT_EQ("scene/levels.trail_locked_bertin_restaurant_3", imageOf(game, "scene/levels", nextTrail));
		std::unique_ptr<vessa::Image> picture = look::shoot(game, view, seen.bonusSolved ? "map-bonus-solved" : "map-bonus-open");
		ASSERT_NE(nullptr, picture);
		EXPECT_EQ("open", drawnTrail(game, *picture, bonusTrail));
		EXPECT_EQ("locked", drawnTrail(game, *picture, nextTrail));
		EXPECT_EQ(seen.bonusSolved ? "gui.gui/button_bonus_finished" : "gui.gui/button_bonus",
		          imageOf(game, levels, "button_bertin_restaurant_x1"));
		if (seen.bonusSolved)
		{
			// Under the cursor the finished badge stays: hovering brightens the picture the level shows.
			mrect button = look::bounds(game.findObject(levels, "button_bertin_restaurant_x1"));
			game.queueMouse(vessa::Window::MouseInputEvent::Type::Move,
			                game.viewToWindow(mvec2(button.x + button.w * 0.5f, button.y + button.h * 0.5f)), vessa::Key::None);
			game.step(10);
			ASSERT_TRUE(dynamic_cast<vessaui::ButtonBase*>(game.findObject(levels, "button_bertin_restaurant_x1"))->isHovered());
			std::unique_ptr<vessa::Image> hovered = look::shoot(game, view, "map-bonus-solved-hovered");
			ASSERT_NE(nullptr, hovered);
			EXPECT_EQ("first", drawnBadge(game, *hovered, "button_bertin_restaurant_x1", "button_bonus_finished", "button_bonus"));
			break;
		}
		// The bonus level played through the shop and won with the pause menu's cheats.
		ASSERT_TRUE(game.click(levels, "button_bertin_restaurant_x1") && game.click("menu/play_level", "button_play") &&
		            game.waitForScene("Scene::Shop", 3000));
		game.step(30);
		vessaui::Object* offer = game.findObject("menu/dialog/use_new_product", "button_dialog_0");
		if (offer != nullptr && offer->isDerivedVisible())
		{
			ASSERT_TRUE(game.click("menu/dialog/use_new_product", "button_dialog_0"));
		}
		ASSERT_TRUE(game.click("menu/game/shop", "bottom_button_play") && game.waitForScene("Scene::Game", 3000));
		ASSERT_TRUE(look::level::winWithCheats(game, 3, false));
		ASSERT_TRUE(game.waitForObject("menu/game/finish", "button_ok", 600) && game.click("menu/game/finish", "button_ok", 1800) &&
		            game.waitForScene("Scene::Levels", 3000));
		game.step(30);
	}
}

namespace
{
	// A region's name plate stands wholly in the window or wholly out of it, and its name whole on it.
	void expectNoPlateCut(driver::GameDriver& game, const mrect& window)
	{
		for (const char* region :
		     {"bertin_restaurant", "marisel_restaurant", "tomaso_restaurant", "farmer_market", "dunrow_restaurant", "barbecue"})
		{
			SCOPED_TRACE(region);
			vessaui::Object* plate = game.findObject("scene/levels", std::string("plate_region_") + region);
			ASSERT_NE(nullptr, plate);
			const mrect box = look::bounds(plate);
			if (!plate->isDerivedVisible() || !look::overlap(box, window))
			{
				continue;
			}
			EXPECT_TRUE(look::inside(box, window)) << "the plate cut by the window's edge";
			auto* name = dynamic_cast<vessaui::Label*>(game.findObject("scene/levels", std::string("label_region_") + region));
			if (name != nullptr && name->isDerivedVisible())
			{
				EXPECT_TRUE(look::inside(look::textBounds(name), window)) << "the name cut by the window's edge";
			}
		}
	}
} // namespace

TEST(LevelMapDrivenTest, AnArrowTurnsOnePageAndCutsNoNamePlate)
{
	// The pages' offsets follow the window's shape, the plates' names the language.
	const look::Look views[] = {{"en", 1280, 720}, {"de", 1280, 720}, {"en", 960, 720}, {"de", 960, 720}};
	const int pages = 5;
	for (const look::Look& view : views)
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(look::startAtTitle(game, "Mira",
		                               {"LevelsUnlocked:bertin_restaurant_1\tbertin_restaurant_2", "LevelsSolved:bertin_restaurant_1"}));
		ASSERT_TRUE(game.click("menu/title", "button_play_now") && game.waitForScene("Scene::Levels", 3000));
		game.step(30);
		vessaui::Object* area = game.findObject(levels, "scroll_area");
		ASSERT_NE(nullptr, area);
		const mrect window = look::bounds(game.findObject(levels, "root"));
		auto pageInView = [&](int page)
		{
			vessaui::Object* background = game.findObject("scene/levels", "background_levels_" + std::to_string(page));
			return background != nullptr && look::inside(look::bounds(background), window, 1.5f);
		};
		// Turned there and still: the turn glides through the page's view on its way to the page's offset,
		// so the map is first waited for to stop, then the page it stopped at must be whole in view.
		auto turnedTo = [&](int page) { return look::waitUntilStill(game, area) && pageInView(page); };
		ASSERT_TRUE(turnedTo(0));
		expectNoPlateCut(game, window);
		for (int page = 1; page < pages; ++page)
		{
			SCOPED_TRACE("right to page " + std::to_string(page + 1));
			ASSERT_TRUE(game.click(levels, "button_arrow_right"));
			ASSERT_TRUE(turnedTo(page));
			EXPECT_FALSE(pageInView(page - 1));
			expectNoPlateCut(game, window);
		}
		EXPECT_FALSE(game.findObject(levels, "button_arrow_right")->isEnabled()) << "no page left to turn to";
		for (int page = pages - 2; page >= 0; --page)
		{
			SCOPED_TRACE("left to page " + std::to_string(page + 1));
			ASSERT_TRUE(game.click(levels, "button_arrow_left"));
			ASSERT_TRUE(turnedTo(page));
			EXPECT_FALSE(pageInView(page + 1));
			expectNoPlateCut(game, window);
		}
		EXPECT_FALSE(game.findObject(levels, "button_arrow_left")->isEnabled());
	}
}

// A finished level's stars burst as the map opens. The start panel opened at once stands over the map:
// the bursts under it end as on the open map, they do not hang in mid-air while the panel is open.
TEST(LevelMapDrivenTest, AFinishedLevelsStarBurstsEndUnderTheStartPanel)
{
	driver::GameDriver game(look::options(look::firstLook()));
	ASSERT_TRUE(look::startAtTitle(game, "Mira",
	                               {"LevelsUnlocked:bertin_restaurant_1\tbertin_restaurant_2", "LevelsSolved:bertin_restaurant_1",
	                                "LevelsStars:bertin_restaurant_1\t3"}));
	auto inFlight = [&]
	{
		for (int star = 0; star < 3; ++star)
		{
			auto* burst = dynamic_cast<vessauiparticle::Base*>(
			    game.findObject(levels, "particle_star_" + std::to_string(star) + "_bertin_restaurant_1"));
			if (burst == nullptr || burst->getSystem() == nullptr)
			{
				continue;
			}
			for (vessaparticle::Emitter* emitter : burst->getSystem()->getEmitters())
			{
				if (!emitter->isExpired())
				{
					return true;
				}
			}
		}
		return false;
	};
	ASSERT_TRUE(game.click("menu/title", "button_play_now") && game.waitForScene("Scene::Levels", 3000));
	ASSERT_TRUE(game.click(levels, "button_bertin_restaurant_2"));
	vessaui::Object* panel = game.findObject("menu/play_level", "root");
	ASSERT_TRUE(panel != nullptr && panel->isDerivedVisible());
	ASSERT_TRUE(inFlight()) << "the bursts ended before the panel opened";
	EXPECT_TRUE(game.waitUntil([&] { return !inFlight(); }, "the star bursts over", 180));
	EXPECT_TRUE(panel->isDerivedVisible());
}

namespace
{
	// Every level the pack has, regular and bonus (each a folder of its restaurant's map), in the profile's
	// list form.
	std::string everyLevel(const std::string& each = "")
	{
		std::vector<std::string> levels;
		for (const auto& map : fs::directory_iterator(driver::GameDriver::stagedRunFolder() + "/data/maps"))
		{
			for (const auto& level : fs::directory_iterator(map.path()))
			{
				if (fs::exists(level.path() / "level.svx"))
				{
					levels.push_back(level.path().filename().string());
				}
			}
		}
		std::sort(levels.begin(), levels.end());
		std::string list;
		for (const std::string& level : levels)
		{
			list += (list.empty() ? "" : "\t") + level + each;
		}
		return list;
	}

	// Each piece of the map that is drawn and reaches into the window lies wholly inside it; each level
	// button wholly inside is drawn. The pages' backgrounds run on under the edge, as a map does; particles
	// are not pieces of their own. The number of level buttons drawn.
	int expectNothingCut(driver::GameDriver& game, const mrect& window)
	{
		int buttons = 0;
		for (const char* dataset : {"menu/levels", "scene/levels"})
		{
			vessaui::Object* area = game.findObject(dataset, "scroll_area");
			if (area == nullptr)
			{
				ADD_FAILURE() << "no scroll area in " << dataset;
				continue;
			}
			for (vessaui::BaseObject* each : area->getDescendants())
			{
				auto* object = dynamic_cast<vessaui::Object*>(each);
				const std::string name = (object != nullptr ? object->getName().c_str() : "");
				if (object == nullptr || name.rfind("background_levels_", 0) == 0 || name.rfind("container_", 0) == 0 ||
				    name.rfind("particle_", 0) == 0)
				{
					continue;
				}
				const mrect box = look::bounds(object);
				const bool button = (name.rfind("button_", 0) == 0);
				if (button && look::inside(box, window))
				{
					EXPECT_TRUE(object->isDerivedVisible()) << name << " whole in the window but not drawn";
				}
				if (!object->isDerivedVisible() || !look::overlap(box, window))
				{
					continue;
				}
				EXPECT_TRUE(look::inside(box, window)) << dataset << " " << name << " cut by the window's edge";
				buttons += (button ? 1 : 0);
			}
		}
		return buttons;
	}
} // namespace

// A window wider than a page shows a strip of each neighbour page: there a level, a trail, a region's
// house and name are shown whole or not at all, on every page the arrows turn to, in both shapes.
TEST(LevelMapDrivenTest, NoPieceOfTheMapIsCutByTheWindowsEdge)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::cheatOptions(view));
		// Every level open and won with every mark: the most pieces there are.
		ASSERT_TRUE(
		    look::startAtTitle(game, look::cheatProfile,
		                       {"LevelsUnlocked:" + everyLevel(), "LevelsSolved:" + everyLevel(), "LevelsTaskCompleted:" + everyLevel(),
		                        "LevelsMouseFound:" + everyLevel(), "LevelsStars:" + everyLevel("\t3")}));
		ASSERT_TRUE(game.click("menu/title", "button_play_now") && game.waitForScene("Scene::Levels", 3000));
		vessaui::Object* area = game.findObject(levels, "scroll_area");
		ASSERT_NE(nullptr, area);
		const mrect window = look::bounds(game.findObject(levels, "root"));
		// The map opens on the page of the last level; from the first page on, the right arrow turns them all.
		while (look::waitUntilStill(game, area) && game.findObject(levels, "button_arrow_left")->isEnabled())
		{
			ASSERT_TRUE(game.click(levels, "button_arrow_left"));
			game.step(2);
		}
		float before = -1.0f;
		for (int page = 1; page <= 5; ++page)
		{
			SCOPED_TRACE("page " + std::to_string(page));
			// Turned: moved off the page before, then still.
			ASSERT_TRUE(game.waitUntil([&] { return area->getX() != before; }, "the turn begun", 120));
			ASSERT_TRUE(look::waitUntilStill(game, area));
			game.step(2);
			before = area->getX();
			const int drawn = expectNothingCut(game, window);
			if (page <= 2)
			{
				EXPECT_GE(drawn, 15) << "the restaurant's own levels";
			}
			look::shoot(game, view, "map-whole-pieces-" + std::to_string(page));
			vessaui::Object* right = game.findObject(levels, "button_arrow_right");
			if (!right->isEnabled())
			{
				break;
			}
			ASSERT_TRUE(game.click(levels, "button_arrow_right"));
		}
	}
}

// A finished level carries one mark per thing won: its finished badge, its stars, the diamond of its
// task and the mouse found, each once and none over the stars. The start panel names the won ones in
// the words the level said them with; a level not won yet names what its slots wait for.
TEST(LevelMapDrivenTest, AFinishedLevelsMarksEachSayOneThingThatTheStartPanelNames)
{
	const look::Look& view = look::firstLook();
	driver::GameDriver game(look::options(view));
	ASSERT_TRUE(look::startAtTitle(game, "Mira",
	                               {"LevelsUnlocked:bertin_restaurant_1\tbertin_restaurant_2\tbertin_restaurant_x1",
	                                "LevelsSolved:bertin_restaurant_1", "LevelsStars:bertin_restaurant_1\t3",
	                                "LevelsTaskCompleted:bertin_restaurant_1", "LevelsMouseFound:bertin_restaurant_1"}));
	ASSERT_TRUE(game.click("menu/title", "button_play_now") && game.waitForScene("Scene::Levels", 3000));
	game.step(30);
	const std::string first = "bertin_restaurant_1";
	EXPECT_EQ("gui.gui/button_level_finished", imageOf(game, levels, "button_" + first));
	const mrect button = look::bounds(game.findObject(levels, "button_" + first));
	mrect stars = look::bounds(game.findObject(levels, "star_0_" + first));
	for (int i = 1; i < 3; ++i)
	{
		const mrect star = look::bounds(game.findObject(levels, "star_" + std::to_string(i) + "_" + first));
		const float right = std::max(stars.x + stars.w, star.x + star.w);
		stars = mrect(std::min(stars.x, star.x), stars.y, right - std::min(stars.x, star.x), stars.h);
	}
	// Every mark drawn near the button: the task's and the mouse's, apart from each other and the stars.
	std::vector<std::string> marks;
	for (const std::string& dataset : {std::string(levels), std::string("scene/levels")})
	{
		for (vessaui::BaseObject* each : game.findObject(dataset, "scroll_area")->getDescendants())
		{
			auto* object = dynamic_cast<vessaui::Object*>(each);
			if (object == nullptr || !object->isDerivedVisible())
			{
				continue;
			}
			const std::string name = object->getName().c_str();
			const mrect box = look::bounds(object);
			const bool near = look::overlap(box, mrect(button.x - 48.0f, button.y - 80.0f, button.w + 96.0f, button.h + 160.0f));
			if (!near || name.rfind("background_", 0) == 0 || name.rfind("container_", 0) == 0 || name.rfind("particle_", 0) == 0 ||
			    name.rfind("path_", 0) == 0 || name.rfind("star_", 0) == 0 || name == "button_" + first || name == "label_" + first)
			{
				continue;
			}
			marks.push_back(name);
			EXPECT_FALSE(look::overlap(box, stars)) << name << " over the stars";
		}
	}
	std::sort(marks.begin(), marks.end());
	EXPECT_EQ((std::vector<std::string>{"checkmark_mouse_" + first, "checkmark_task_" + first}), marks);
	look::shoot(game, view, "map-finished-level-marks");
	struct Panel
	{
		std::string level;
		const char* task;
		const char* mouse;
	};
	for (const Panel& panel : {Panel{first, "texts.ScoreAnimationTask", "texts.ScoreAnimationMouse"},
	                           Panel{"bertin_restaurant_2", "texts.LevelTask", "texts.LevelMouse"}})
	{
		SCOPED_TRACE(panel.level);
		ASSERT_TRUE(game.click(levels, "button_" + panel.level));
		ASSERT_TRUE(game.waitForStill("menu/play_level", "button_play"));
		for (const auto& [slot, key] : {std::pair<const char*, const char*>{"label_task", panel.task}, {"label_mouse", panel.mouse}})
		{
			auto* label = dynamic_cast<vessaui::Label*>(game.findObject("menu/play_level", slot));
			ASSERT_NE(nullptr, label);
			// How each text fits its slot in every language is the content's text-fit check.
			EXPECT_EQ(key, std::string(label->getTextKey().c_str())) << slot;
		}
		look::shoot(game, view, "start-panel-names-" + panel.level);
		ASSERT_TRUE(game.click("menu/play_level", "button_exit"));
		game.step(30);
	}
}
