/*
 * Loads the game's music and sound folders through a real audio manager and checks a table of
 * expected names against it. The fixture builds the manager and its categories before the test
 * body and destroys them afterwards. The body looks up each name under the manager's lock,
 * compares category, sampling rate and length, then creates and destroys one player and scans the
 * captured log for errors.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dorvik/Mutex.h"
#include "sonra/AudioManager.h"
#include "sonra/Category.h"
#include "sonra/Sound.h"
#include "sonra/sonra.h"
#include "support/LogCapture.h"
#include "support/RunFolder.h"

namespace
{
	// The audio library on SDL's dummy device, its categories made as the game makes them.
	class ContentSounds : public ::testing::Test
	{
	protected:
		// As a fixture member it is constructed before SetUp runs, so it already exists while the
		// library starts and loads.
		support::LogCapture log;

		void SetUp() override
		{
			content::enterRunFolder();
			// The final 0 keeps a driver already set in the environment.
			setenv("SDL_AUDIODRIVER", "dummy", 0);
			sonra::init(nullptr, sonra::AudioSystemType::Default, false, 0.01f, "");
			ASSERT_NE(sonra::manager, nullptr);
			// These take the manager's lock themselves.
			sonra::manager->createCategory("music", sonra::BufferMode::Streamed, sonra::SourceMode::Disk);
			sonra::manager->createCategory("sound", sonra::BufferMode::Managed, sonra::SourceMode::Disk);
			sonra::manager->createSoundsFromPath("data/audio/music", "music", "");
			sonra::manager->createSoundsFromPath("data/audio/sound", "sound", "");
		}
		void TearDown() override
		{
			// TearDown also runs after the fatal assertion in SetUp fails, and then there is no
			// manager to destroy.
			if (sonra::manager != nullptr)
			{
				sonra::destroy();
			}
		}
	};
} // namespace

TEST_F(ContentSounds, EverySoundTheGameNamesIsFoundInItsCategoryAndDecodes)
{
	struct Case
	{
		std::string name;
		std::string category;
		// Both bounds are inclusive: "click" passes from 0.02 to 0.5 seconds.
		float minSeconds;
		float maxSeconds;
	};
	std::vector<Case> cases = {
	    {"kiss_the_cook", "music", 25.0f, 40.0f},
	    {"kiss_the_cook_instrumental", "music", 25.0f, 40.0f},
	    {"click", "sound", 0.02f, 0.5f},
	    {"level_finish_counting", "sound", 0.05f, 2.0f},
	    {"level_finish_counting_done", "sound", 0.1f, 2.0f},
	    {"level_finish_star_1_reached", "sound", 0.1f, 2.0f},
	    {"level_finish_star_2_reached", "sound", 0.1f, 2.0f},
	    {"level_gui_star_reached", "sound", 0.1f, 2.0f},
	    {"bumper_happy", "sound", 0.1f, 2.0f},
	    {"day_end", "sound", 0.5f, 3.0f},
	    {"item_jump", "sound", 0.05f, 1.0f},
	    {"mouse_squeak", "sound", 0.1f, 1.0f},
	    {"cha-ching", "sound", 0.3f, 2.0f},
	};
	// Adds nine cases, coin_0 to coin_8.
	for (int i = 0; i <= 8; ++i)
	{
		cases.push_back({"coin_" + std::to_string(i), "sound", 0.1f, 1.0f});
	}
	// Declared outside the block so that it outlives the lock and is destroyed after the release.
	sonra::Player* player = nullptr;
	{
		// Looked up under the manager's lock, as the game does.
		dorvik::Mutex::ScopeLock held(&sonra::manager->getMutex());
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// Fatal, so a missing name ends the test before its sound is dereferenced; leaving the
			// scope still releases the lock.
			ASSERT_TRUE(sonra::manager->getSounds().hasKey(c.name));
			sonra::Sound* sound = sonra::manager->getSound(c.name);
			EXPECT_EQ(sound->getCategory()->getName(), c.category);
			EXPECT_EQ(sound->getSamplingRate(), 44100);
			EXPECT_GE(sound->getDuration(), c.minSeconds);
			EXPECT_LE(sound->getDuration(), c.maxSeconds);
		}
		// Playing asks the library by name, as the game does; an unknown name would be its error.
		player = sonra::manager->createPlayer("click");
	}
	ASSERT_NE(player, nullptr);
	sonra::manager->destroyPlayer(player);
	for (const std::string& line : this->log.lines())
	{
		EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
	}
}
