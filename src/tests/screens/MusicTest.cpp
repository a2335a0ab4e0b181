#include <gtest/gtest.h>

#include <string>

#include "dorvik/Mutex.h"
#include "sonra/AudioManager.h"
#include "sonra/Category.h"
#include "sonra/Player.h"
#include "sonra/sonra.h"
#include "support/Look.h"

// The music a player hears from the title into a level, at the volumes the settings hold.
namespace
{
	// Names of the music players that play now (category "music").
	std::vector<std::string> playingMusic()
	{
		std::vector<std::string> names;
		if (sonra::manager == nullptr)
		{
			return names;
		}
		// The list is copied under the manager's lock; a player's own questions take that lock themselves
		// (this thread made and keeps the players, so the copies stay valid).
		std::vector<sonra::Player*> players;
		{
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			for (sonra::Player* player : sonra::manager->getPlayers())
			{
				players.push_back(player);
			}
		}
		for (sonra::Player* player : players)
		{
			if (player->getCategory() != nullptr && player->getCategory()->getName() == "music" && player->isPlaying())
			{
				names.push_back(player->getName().c_str());
			}
		}
		return names;
	}

	float musicGain()
	{
		sonra::Category* music = nullptr;
		{
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			music = sonra::manager->getCategory("music");
		}
		return (music != nullptr ? music->getGain() : -1.0f);
	}

	// Seconds into the named music player's song; -1 without one.
	float position(const std::string& name)
	{
		// The list is copied under the manager's lock; a player's own questions take that lock themselves
		// (this thread made and keeps the players, so the copies stay valid).
		std::vector<sonra::Player*> players;
		{
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			for (sonra::Player* player : sonra::manager->getPlayers())
			{
				players.push_back(player);
			}
		}
		for (sonra::Player* player : players)
		{
			if (player->getName() == name.c_str() && player->isPlaying())
			{
				return player->getTimePosition();
			}
		}
		return -1.0f;
	}

	bool plays(const std::string& name)
	{
		std::vector<std::string> names = playingMusic();
		return std::find(names.begin(), names.end(), name) != names.end();
	}
} // namespace

TEST(MusicTest, TheTitleAndTheLevelPlayTheirMusicAtTheSettingsVolume)
{
	driver::GameDriver game(look::options(look::firstLook()));
	ASSERT_TRUE(look::startAtTitle(game, "Mira"));
	ASSERT_TRUE(game.waitUntil([] { return plays("kiss_the_cook"); }, "the title's music", 120));
	EXPECT_FLOAT_EQ(0.4f, musicGain());
	// The song is read and goes on (the dummy device takes the samples in real time).
	const float start = position("kiss_the_cook");
	ASSERT_TRUE(game.waitUntil([&] { return position("kiss_the_cook") > start + 0.2f; }, "the title's song going on", 6000));
	// Louder in the settings, louder at once.
	ASSERT_TRUE(game.click("menu/title", "button_navigation"));
	ASSERT_TRUE(game.click("menu/navigation", "button_settings"));
	ASSERT_TRUE(game.click("menu/settings", "MusicVolume_increase"));
	EXPECT_NEAR(0.45f, musicGain(), 0.001f);
	ASSERT_TRUE(game.click("menu/settings", "button_ok"));
	ASSERT_TRUE(game.click("menu/navigation", "button_ok"));
	// Into the first level: its music plays on, one song at a time.
	ASSERT_TRUE(game.click("menu/title", "button_play_now"));
	ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
	ASSERT_TRUE(game.waitUntil([] { return playingMusic().size() == 1; }, "the level's music", 600));
	EXPECT_NEAR(0.45f, musicGain(), 0.001f);
	EXPECT_EQ(std::vector<std::string>{"kiss_the_cook"}, playingMusic());
}
