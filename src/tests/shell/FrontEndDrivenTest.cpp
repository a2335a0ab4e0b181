#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dorvik/Mutex.h"
#include "kelda/GameState.h"
#include "kelda/kelda.h"
#include "lettra/Font.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "ludra/Profile.h"
#include "ludra/ludra.h"
#include "sonra/AudioManager.h"
#include "sonra/Category.h"
#include "sonra/sonra.h"
#include "support/GameDriver.h"
#include "trofel/Achievement.h"
#include "trofel/Store.h"
#include "vessa/Image.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/EditBox.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessaui/ProgressBar.h"
#include "vessaui/ToggleButton.h"
#include "vessaui/vessaui.h"

// The front end's two roads through the real program, driven headless on the staged pack.
namespace
{
	const char* const firstRun = "menu/profile_new_first";

	bool hasLine(const std::string& text, const std::string& line)
	{
		return (("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos);
	}

	std::string editText(const driver::GameDriver& game)
	{
		vessaui::EditBox* box = dynamic_cast<vessaui::EditBox*>(game.findObject(firstRun, "editbox_entry"));
		return (box != nullptr ? std::string(box->getText().c_str()) : std::string("<no edit box>"));
	}

	float categoryGain(const char* name)
	{
		if (sonra::manager == nullptr)
		{
			return -1.0f;
		}
		sonra::Category* category = nullptr;
		{
			// The lookup needs the manager's lock; the gain takes it itself.
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			category = sonra::manager->getCategory(name);
		}
		return (category != nullptr ? category->getGain() : -1.0f);
	}

	// The object's rectangle on screen, in view units.
	mrect boundsOf(vessaui::Object* object)
	{
		return object->getBoundingRect();
	}

	// Press at a fraction of the object's width, move across it in a few frames and let go at another
	// fraction, at its vertical middle.
	driver::Step drag(const std::string& dataset, const std::string& name, float from, float to)
	{
		return {"drag " + dataset + ":" + name, [=](driver::GameDriver& game)
		        {
			        vessaui::Object* object = game.findObject(dataset, name);
			        if (object == nullptr || !object->isDerivedVisible())
			        {
				        ADD_FAILURE() << "no visible " << name;
				        return false;
			        }
			        mrect rect = boundsOf(object);
			        auto at = [&](float fraction) { return game.viewToWindow(mvec2(rect.x + rect.w * fraction, rect.y + rect.h * 0.5f)); };
			        using Type = vessa::Window::MouseInputEvent::Type;
			        game.queueMouse(Type::Move, at(from), vessa::Key::None);
			        game.queueMouse(Type::Down, at(from), vessa::Key::MouseL);
			        game.step(1);
			        const int moves = 4;
			        for (int i = 1; i <= moves; ++i)
			        {
				        game.queueMouse(Type::Move, at(from + (to - from) * (float)i / moves), vessa::Key::None);
				        game.step(1);
			        }
			        game.queueMouse(Type::Up, at(to), vessa::Key::MouseL);
			        game.step(2);
			        return true;
		        }};
	}

	driver::Step pressTimes(const vessa::Key& key, int count)
	{
		return {"press a key " + std::to_string(count) + " times", [=](driver::GameDriver& game)
		        {
			        for (int i = 0; i < count; ++i)
			        {
				        game.pressKey(key);
			        }
			        return true;
		        }};
	}

	// The value of a key in the section that starts with the header line ("[Profile]:Mira"); "<missing>"
	// when the section or the key is not there.
	std::string cfgValue(const std::string& text, const std::string& header, const std::string& key)
	{
		std::stringstream stream(text);
		std::string line;
		bool inside = false;
		while (std::getline(stream, line))
		{
			if (!line.empty() && line[0] == '[')
			{
				inside = (line == header);
			}
			else if (inside && line.compare(0, key.size() + 1, key + ":") == 0)
			{
				return line.substr(key.size() + 1);
			}
		}
		return "<missing>";
	}

	// A new player's road: the logos, the first-run screen with the name Mira typed over the default,
	// Easy, sound off, OK, and the first level's scene.
	std::vector<driver::Step> firstRunRoad()
	{
		return {
		    driver::check("no profile at start",
		                  [](driver::GameDriver& g) { return g.profileCfg().find("[Profile]") == std::string::npos; }),
		    driver::scene("Scene::Logos", 120),
		    driver::scene("Scene::ProfileNewFirst", 1200),
		    driver::object(firstRun, "editbox_entry"),
		    driver::check("the name box offers the default", [](driver::GameDriver& g) { return editText(g) == "Olvena"; }),
		    // The panel has slid in before the player types.
		    driver::frames(30),
		    pressTimes(vessa::Key::Backspace, 6),
		    driver::check("the name box is emptied", [](driver::GameDriver& g) { return editText(g) == ""; }),
		    driver::type("Mira"),
		    driver::check("the name box holds Mira", [](driver::GameDriver& g) { return editText(g) == "Mira"; }),
		    driver::click(firstRun, "Difficulty_option_Easy"),
		    driver::click(firstRun, "Audio_option_Off"),
		    driver::check("sound off silences both categories at once",
		                  [](driver::GameDriver&) { return categoryGain("music") == 0.0f && categoryGain("sound") == 0.0f; }),
		    // Two separate choices: the sound's option leaves the difficulty's on.
		    driver::check("Easy and Off both stay chosen",
		                  [](driver::GameDriver& g)
		                  {
			                  auto on = [&](const char* name)
			                  {
				                  auto* option = dynamic_cast<vessaui::ToggleButton*>(g.findObject(firstRun, name));
				                  return option != nullptr && option->isToggled();
			                  };
			                  return on("Difficulty_option_Easy") && !on("Difficulty_option_Normal") && on("Audio_option_Off") &&
			                         !on("Audio_option_On");
		                  }),
		    driver::click(firstRun, "button_ok"),
		    driver::scene("Scene::Game", 1200),
		};
	}

	struct Ink
	{
		int count = 0;
		float centreX = 0.0f;
	};

	// Dark pixels (text on a light backdrop) of an RGBA picture in the window rectangle between two corners.
	Ink inkIn(const vessa::Image& picture, const mvec2& topLeft, const mvec2& bottomRight)
	{
		Ink result;
		double sumX = 0.0;
		int left = std::max(0, (int)topLeft.x);
		int right = std::min(picture.width, (int)bottomRight.x);
		int top = std::max(0, (int)topLeft.y);
		int bottom = std::min(picture.height, (int)bottomRight.y);
		for (int y = top; y < bottom; ++y)
		{
			for (int x = left; x < right; ++x)
			{
				const unsigned char* pixel = picture.data + ((size_t)y * picture.width + x) * 4;
				if (0.299f * pixel[0] + 0.587f * pixel[1] + 0.114f * pixel[2] < 128.0f)
				{
					++result.count;
					sumX += x;
				}
			}
		}
		result.centreX = (result.count > 0 ? (float)(sumX / result.count) : -1.0f);
		return result;
	}

	std::vector<driver::Step> quitFromTheGame()
	{
		return {driver::quit(), driver::overlay("menu/overlay/quit", 120), driver::click("menu/overlay/quit", "button_yes", 120)};
	}
} // namespace

TEST(FrontEndDrivenTest, ANewPlayerNamedMiraGoesFromTheLogosThroughTheFirstRunScreenIntoTheGame)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(driver::play(game, firstRunRoad())) << "scene: " << game.sceneName() << "; name box: " << editText(game);
	EXPECT_GE(game.findLogLine("Switching scene: Scene::Game"), 0);
	ASSERT_NE(nullptr, kelda::gameState);
	EXPECT_EQ("bertin_restaurant_1", kelda::gameState->getLevelName());
	std::string profiles = game.profileCfg();
	EXPECT_TRUE(hasLine(profiles, "[Selected]:Mira")) << profiles;
	EXPECT_EQ("Easy", cfgValue(profiles, "[Profile]:Mira", "Difficulty")) << profiles;
	EXPECT_EQ("bertin_restaurant_1", cfgValue(profiles, "[Profile]:Mira", "LevelsUnlocked")) << profiles;
	// The volumes belong to the user, not to one profile: they are kept with the selection.
	EXPECT_EQ("0.000000", cfgValue(profiles, "[Selected]:Mira", "MusicVolume")) << profiles;
	EXPECT_EQ("0.000000", cfgValue(profiles, "[Selected]:Mira", "SoundVolume")) << profiles;
	// The achievements store was written at once with Mira's profile and a record of every achievement.
	std::string store = game.userFile("trofel.bin");
	trofel::ProfileMap stored;
	dstr error;
	ASSERT_TRUE(trofel::store::read((const unsigned char*)store.data(), (int64_t)store.size(), stored, error)) << error.c_str();
	EXPECT_EQ(darray<dstr>{"Mira"}, stored.keys());
	if (stored.hasKey("Mira"))
	{
		EXPECT_EQ(21, stored["Mira"].size());
		for (const trofel::Achievement* record : stored["Mira"])
		{
			EXPECT_EQ(0.0f, record->progress) << record->id.c_str();
		}
	}
	trofel::store::deleteRecords(stored);
	ASSERT_TRUE(driver::play(game, quitFromTheGame()));
	EXPECT_EQ(0, game.finish(600));
}

TEST(FrontEndDrivenTest, MiraVisitsTheSettingsAndTheCreditsAndQuitsFromTheNavigation)
{
	driver::GameDriver game;
	// Mira comes through the first-run screen in a run of her own (a child process: one game per
	// process), which leaves her profile and achievements store in the user folder this run reads.
	EXPECT_EXIT(
	    {
		    bool played = game.start() && driver::play(game, firstRunRoad()) && driver::play(game, quitFromTheGame());
		    // The child's own failures do not reach this test: its log is judged here.
		    bool ended = played && game.finish(600) == 0;
		    std::_Exit(ended && game.unexpectedLogLines().empty() ? 0 : 1);
	    },
	    ::testing::ExitedWithCode(0), "");
	ASSERT_EQ("Easy", cfgValue(game.profileCfg(), "[Profile]:Mira", "Difficulty")) << game.profileCfg();
	ASSERT_TRUE(game.start());
	std::unique_ptr<vessa::Image> picture;
	// The greeting label's rectangle in window pixels, as the picture has them.
	mvec2 greetingTopLeft;
	mvec2 greetingBottomRight;
	float greetingCentreX = 0.0f;
	bool played = driver::play(
	    game,
	    {
	        driver::scene("Scene::Logos", 120),
	        driver::scene("Scene::Title", 1200),
	        driver::object("menu/title", "label_hello"),
	        driver::check("the greeting names Mira",
	                      [](driver::GameDriver& g)
	                      {
		                      vessaui::Label* hello = dynamic_cast<vessaui::Label*>(g.findObject("menu/title", "label_hello"));
		                      return hello != nullptr && std::string(hello->getText().c_str()).find("Mira") != std::string::npos;
	                      }),
	        driver::frames(60),
	        // With nothing unlocked the achievement banner waits above the screen, clear of the title.
	        driver::check("no achievement banner over the title",
	                      [](driver::GameDriver& g)
	                      {
		                      vessaui::Object* banner = g.findObject("menu/overlay/achievement_unlocked", "image");
		                      return banner != nullptr && boundsOf(banner).y + boundsOf(banner).h <= 0.0f;
	                      }),
	        driver::check("a picture of the title",
	                      [&](driver::GameDriver& g)
	                      {
		                      mrect greeting = boundsOf(g.findObject("menu/title", "label_hello"));
		                      greetingTopLeft = g.viewToWindow(mvec2(greeting.x, greeting.y));
		                      greetingBottomRight = g.viewToWindow(mvec2(greeting.x + greeting.w, greeting.y + greeting.h));
		                      greetingCentreX = g.viewToWindow(mvec2(greeting.x + greeting.w * 0.5f, 0.0f)).x;
		                      picture = g.screenshot();
		                      return picture != nullptr;
	                      }),
	        driver::click("menu/title", "button_navigation"),
	        driver::click("menu/navigation", "button_settings"),
	        driver::object("menu/settings", "MusicVolume_progress_setter"),
	        // The panel has slid in before the player drags.
	        driver::frames(30),
	        drag("menu/settings", "MusicVolume_progress_setter", 0.9f, 0.5f),
	        driver::check("the music bar stands in the middle",
	                      [](driver::GameDriver& g)
	                      {
		                      auto* bar = dynamic_cast<vessaui::ProgressBar*>(g.findObject("menu/settings", "MusicVolume_progress_bar"));
		                      return bar != nullptr && std::fabs(bar->getProgress() - 0.5f) < 0.01f;
	                      }),
	        driver::check("the music volume is applied and saved at once",
	                      [](driver::GameDriver& g) {
		                      return cfgValue(g.profileCfg(), "[Selected]:Mira", "MusicVolume") == "0.500000" &&
		                             std::fabs(categoryGain("music") - 0.5f) < 0.01f;
	                      }),
	        // The configuration opens a window; the settings' switch says so, and a volume change leaves it.
	        driver::check("the window stays a window",
	                      [](driver::GameDriver& g)
	                      {
		                      auto* toggle = dynamic_cast<vessaui::ToggleButton*>(g.findObject("menu/settings", "Fullscreen_value"));
		                      return !vessa::window->isFullscreen() && toggle != nullptr && !toggle->isToggled() &&
		                             cfgValue(g.profileCfg(), "[Selected]:Mira", "Fullscreen") == "0";
	                      }),
	        driver::click("menu/settings", "button_ok"),
	        driver::click("menu/navigation", "button_credits"),
	        driver::scene("Scene::Credits", 600),
	        driver::frames(30),
	        // The credits are there to read: letters inside their panel.
	        driver::check("the credits text is drawn",
	                      [](driver::GameDriver& g)
	                      {
		                      mrect panel = boundsOf(g.findObject("scene/credits", "container_scroll"));
		                      // Inside the panel's frame, where the text scrolls.
		                      const float margin = 40.0f;
		                      mvec2 topLeft = g.viewToWindow(mvec2(panel.x + margin, panel.y + margin));
		                      mvec2 bottomRight = g.viewToWindow(mvec2(panel.x + panel.w - margin, panel.y + panel.h - margin));
		                      std::unique_ptr<vessa::Image> shown = g.screenshot();
		                      return shown != nullptr && inkIn(*shown, topLeft, bottomRight).count > 500;
	                      }),
	        // The label (it draws nothing past its own height) has room for every line of the text,
	        // the blank ones between paragraphs too, down to "Thank you for playing!".
	        driver::check("the credits' label holds all their lines",
	                      [](driver::GameDriver& g)
	                      {
		                      auto* text = dynamic_cast<vessaui::Label*>(g.findObject("scene/credits", "credits_text"));
		                      lettra::Font* font = (text != nullptr ? lettra::renderer->getFont(text->getFont()) : nullptr);
		                      if (font == nullptr)
		                      {
			                      return false;
		                      }
		                      std::string all = text->getText().c_str();
		                      while (!all.empty() && all.back() == '\n')
		                      {
			                      all.pop_back();
		                      }
		                      int lines = 1 + (int)std::count(all.begin(), all.end(), '\n');
		                      return lines >= 10 && all.find("Thank you for playing!") != std::string::npos &&
		                             text->getHeight() - 30.0f >= lines * font->getLineHeight();
	                      }),
	        driver::click("scene/credits", "button_back"),
	        driver::scene("Scene::Title", 600),
	        driver::click("menu/title", "button_navigation"),
	        driver::click("menu/navigation", "button_exit"),
	        driver::overlay("menu/overlay/quit", 120),
	        driver::frames(30),
	        // The question sits in the middle of the window over the title, which shows through the shade.
	        driver::check("the quit question over the shaded title",
	                      [](driver::GameDriver& g)
	                      {
		                      std::unique_ptr<vessa::Image> shaded = g.screenshot();
		                      mrect box = boundsOf(g.findObject("menu/overlay/quit", "container"));
		                      float middle = g.viewToWindow(mvec2(box.x + box.w * 0.5f, 0.0f)).x;
		                      if (shaded == nullptr || std::fabs(middle - shaded->width * 0.5f) > 2.0f)
		                      {
			                      return false;
		                      }
		                      // The corners: the title's light backdrop at about half its brightness.
		                      for (int x : {0, shaded->width - 1})
		                      {
			                      const unsigned char* pixel = shaded->data + (size_t)x * 4;
			                      for (int channel = 0; channel < 3; ++channel)
			                      {
				                      if (pixel[channel] < 60 || pixel[channel] > 180)
				                      {
					                      return false;
				                      }
			                      }
		                      }
		                      return true;
	                      }),
	        driver::click("menu/overlay/quit", "button_yes", 120),
	    });
	ASSERT_TRUE(played) << "scene: " << game.sceneName();
	EXPECT_EQ(0, game.finish(600));
	std::string profiles = game.profileCfg();
	EXPECT_EQ("Easy", cfgValue(profiles, "[Profile]:Mira", "Difficulty")) << profiles;
	EXPECT_EQ("0.500000", cfgValue(profiles, "[Selected]:Mira", "MusicVolume")) << profiles;
	EXPECT_EQ("0.000000", cfgValue(profiles, "[Selected]:Mira", "SoundVolume")) << profiles;
	ASSERT_NE(nullptr, picture);
	// The greeting's dark letters stand inside its rectangle, centred as the label formats them.
	Ink ink = inkIn(*picture, greetingTopLeft, greetingBottomRight);
	EXPECT_GT(ink.count, 200);
	EXPECT_NEAR(ink.centreX, greetingCentreX, 24.0f);
	// On the wide window the title is laid out across its whole width: the greeting in the middle and
	// the backdrop out to both edges (the cleared back buffer is black).
	EXPECT_NEAR(picture->width * 0.5f, greetingCentreX, 2.0f);
	int blackAtTheEdges = 0;
	for (int y = 0; y < picture->height; ++y)
	{
		for (int x : {0, picture->width - 1})
		{
			const unsigned char* pixel = picture->data + ((size_t)y * picture->width + x) * 4;
			blackAtTheEdges += (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0 ? 1 : 0);
		}
	}
	EXPECT_EQ(0, blackAtTheEdges);
}
