/*
 * Runs the library through its public start and stop calls, with SDL's output driver chosen by an
 * environment variable. Each test starts the global manager, works on it and leaves its removal to
 * the fixture, which then restores the variable. Where the update thread runs, the device consumes
 * sound in real time, so these tests poll for a state instead of counting passes. The others start
 * without that thread and check which back-end results, what it logs and how it behaves when it
 * can't make sound.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audiosystems/SDL2/SDL2_AudioManager.h"
#include "audiosystems/SDL2/SDL2_Player.h"
#include "sonra/AudioManager.h"
#include "sonra/Buffer.h"
#include "sonra/Category.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"
#include "sonra/sonra.h"
#include "support/AudioFiles.h"
#include "support/LogCapture.h"
#include "support/PulledAudio.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"

namespace
{
	using sonra::AudioSystemType;
	using sonra::BufferMode;
	using sonra::SourceMode;

	// The real factory and SDL's audio device on a chosen driver; the previous driver comes back.
	class SDL2_DeviceTest : public ::testing::Test
	{
	protected:
		support::TempDir dir;
		support::LogCapture log;

		void SetUp() override
		{
			const char* previous = std::getenv("SDL_AUDIODRIVER");
			// The text is copied before the variable is changed, because the pointer from getenv
			// may not stay valid after setenv. The flag tells an unset variable from an empty one.
			saved = previous != nullptr ? previous : "";
			hadDriver = previous != nullptr;
			// Has to come before sonra::init, since SDL reads the variable when its audio starts.
			// A test can still choose another driver between this call and init.
			useDriver("dummy");
		}
		void TearDown() override
		{
			// Also runs after tests that have already destroyed the library themselves, so a
			// second call has to do no harm. It comes before the old driver is put back.
			sonra::destroy();
			if (hadDriver)
			{
				::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
			}
			else
			{
				::unsetenv("SDL_AUDIODRIVER");
			}
		}
		static void useDriver(const char* driver) { ::setenv("SDL_AUDIODRIVER", driver, 1); }

		sonra::Sound* addSound(const std::string& file, const std::string& bytes)
		{
			support::TempDir::write(file, bytes);
			sonra::manager->createCategory("sfx", BufferMode::Full, SourceMode::Disk);
			// Only the creation of the sound needs the lock here. It is held until the result has
			// been returned.
			dorvik::Mutex::ScopeLock held(&sonra::manager->getMutex());
			return sonra::manager->createSound(file, "sfx", "");
		}
		int playerCount()
		{
			// The update thread can delete players at the same moment, so the list is counted
			// under the manager's lock.
			dorvik::Mutex::ScopeLock held(&sonra::manager->getMutex());
			return sonra::manager->getPlayers().size();
		}

	private:
		std::string saved;
		bool hadDriver = false;
	};

	TEST_F(SDL2_DeviceTest, TheDefaultSystemOpensTheDeviceAndPlaysASoundToItsEnd)
	{
		// The third argument asks for the update thread: the log ends with its start here, and
		// that line is missing where false is passed.
		sonra::init(nullptr, AudioSystemType::Default, true, 0.01f, "");
		ASSERT_NE(nullptr, sonra::manager);
		EXPECT_EQ("SDL", sonra::manager->getName());
		EXPECT_TRUE(sonra::manager->isEnabled());
		EXPECT_EQ((std::vector<std::string>{"[sonra] Initializing SONRA: 3.5.0", "[sonra] Initializing SDL.",
		                                    "[sonra] SDL device caps: { maxSampleRate = 200000 }", "[sonra] Audio system created: SDL",
		                                    "[sonra] Starting audio update thread."}),
		          log.lines());

		// A quarter of a second: the device consumes it at real-time pace.
		addSound("blip.wav", support::patternWav(48000, 12000));
		sonra::Player* player = nullptr;
		{
			dorvik::Mutex::ScopeLock held(&sonra::manager->getMutex());
			player = sonra::manager->createPlayer("blip");
		}
		// This call is made without holding the lock, unlike the plain play calls on players
		// elsewhere in these tests.
		player->playLocked();
		// Makes a second player, owned by the manager. The count therefore falls to one at the
		// end, the player created above, which stays until the manager goes.
		sonra::manager->play("blip");
		// Takes the lock anew for each reading, so the update thread can work between two polls.
		auto cursor = [&]
		{
			dorvik::Mutex::ScopeLock held(&sonra::manager->getMutex());
			return player->_systemGetBufferPosition();
		};
		EXPECT_TRUE(support::waitFor([&] { return cursor() > 0; }));
		EXPECT_TRUE(support::waitFor([&] { return !player->isPlaying(); }));
		// After the end the position is back at the start and not left at the last byte.
		EXPECT_EQ(0u, cursor());
		// The update thread deletes the manager's own player once its voice has ended.
		EXPECT_TRUE(support::waitFor([&] { return playerCount() == 1; }));

		// With the earlier lines gone, the log shows the order of the shutdown alone: the thread
		// stops before SDL is destroyed.
		log.clear();
		sonra::destroy();
		EXPECT_EQ(nullptr, sonra::manager);
		EXPECT_EQ(
		    (std::vector<std::string>{"[sonra] Destroying SONRA.", "[sonra] Stopping audio update thread.", "[sonra] Destroying SDL."}),
		    log.lines());
	}

	TEST_F(SDL2_DeviceTest, AStreamRefilledByTheUpdateThreadEndsByItself)
	{
		// The stream depends on the update thread for its refills, as the test never runs an
		// update itself. The 19200 frames of 16 bits are 38400 bytes, more than one section of
		// 32768 and less than two.
		sonra::init(nullptr, AudioSystemType::Default, true, 0.01f, "");
		// 0.4 s: two ring sections of data, refilled behind the cursor while the device pulls.
		support::TempDir::write("music.wav", support::patternWav(48000, 19200));
		sonra::manager->createCategory("music", BufferMode::Streamed, SourceMode::Disk);
		sonra::Player* player = nullptr;
		{
			dorvik::Mutex::ScopeLock held(&sonra::manager->getMutex());
			ASSERT_NE(nullptr, sonra::manager->createSound("music.wav", "music", ""));
			player = sonra::manager->createPlayer("music");
			player->play();
		}
		EXPECT_TRUE(support::waitFor([&] { return player->getTimePosition() > 0.0f; }));
		EXPECT_TRUE(support::waitFor([&] { return !player->isPlaying(); }));
		EXPECT_EQ(0.0f, player->getTimePosition());
	}

	TEST_F(SDL2_DeviceTest, ADeviceThatCannotOpenLeavesASilentManager)
	{
		// Replaces the dummy driver set by the fixture. The manager is still created and keeps the
		// name SDL, but it is disabled and has no mixer.
		useDriver("no-such-driver");
		sonra::init(nullptr, AudioSystemType::Default, false, 0.01f, "");
		EXPECT_EQ("SDL", sonra::manager->getName());
		EXPECT_FALSE(sonra::manager->isEnabled());
		EXPECT_EQ((std::vector<std::string>{"[sonra] Initializing SONRA: 3.5.0", "[sonra] Initializing SDL.",
		                                    "[sonra] ERROR: Could not create device!", "[sonra] Audio system created: SDL"}),
		          log.lines());
		EXPECT_EQ(nullptr, static_cast<sonra::SDL2_AudioManager*>(sonra::manager)->getMixer());

		sonra::Sound* sound = addSound("blip.wav", support::patternWav(48000, 480));
		// The sound counts as loaded although its buffer stays empty, so isLoaded says nothing
		// about decoded data here.
		EXPECT_TRUE(sound->isLoaded());
		sonra::manager->play("blip");
		sonra::Player* player = nullptr;
		{
			dorvik::Mutex::ScopeLock held(&sonra::manager->getMutex());
			player = sonra::manager->createPlayer("blip");
			player->play();
			EXPECT_FALSE(sonra::manager->isAnyPlaying("blip"));
		}
		// The play call above is accepted without an error, and the player simply never becomes
		// active.
		EXPECT_FALSE(player->isPlaying());
		// No data was decoded for the sound.
		dorvik::Mutex::ScopeLock held(&sound->getBuffer()->getMutex());
		EXPECT_EQ(0, (int)sound->getBuffer()->getStream().size());
	}

	TEST_F(SDL2_DeviceTest, EachSystemTypeGivesItsBackEnd)
	{
		struct Case
		{
			AudioSystemType type;
			const char* name;
			bool enabled;
			std::vector<std::string> lines;
		};
		// Shared by the four types without a back-end here: they fall back to the silent one and
		// log two warnings, while asking for Disabled logs a plain message.
		const std::vector<std::string> unsupported{"[sonra] Initializing SONRA: 3.5.0",
		                                           "[sonra] WARNING: Could not create given audio system!", "[sonra] Initializing NoAudio.",
		                                           "[sonra] WARNING: Audio is disabled."};
		const Case cases[] = {
		    {AudioSystemType::Default,
		     "SDL",
		     true,
		     {"[sonra] Initializing SONRA: 3.5.0", "[sonra] Initializing SDL.", "[sonra] SDL device caps: { maxSampleRate = 200000 }",
		      "[sonra] Audio system created: SDL"}},
		    {AudioSystemType::SDL,
		     "SDL",
		     true,
		     {"[sonra] Initializing SONRA: 3.5.0", "[sonra] Initializing SDL.", "[sonra] SDL device caps: { maxSampleRate = 200000 }",
		      "[sonra] Audio system created: SDL"}},
		    {AudioSystemType::Disabled,
		     "Disabled",
		     false,
		     {"[sonra] Initializing SONRA: 3.5.0", "[sonra] Initializing NoAudio.", "[sonra] Audio is disabled."}},
		    {AudioSystemType::DirectSound, "Disabled", false, unsupported},
		    {AudioSystemType::OpenAL, "Disabled", false, unsupported},
		    {AudioSystemType::OpenSLES, "Disabled", false, unsupported},
		    {AudioSystemType::XAudio2, "Disabled", false, unsupported},
		};
		for (const Case& c : cases)
		{
			// Adds the type's name to a failure, which would otherwise not tell the round of the
			// loop. The checks don't stop the test, so the remaining types still run.
			SCOPED_TRACE(c.type.getName());
			log.clear();
			sonra::init(nullptr, c.type, false, 0.01f, "");
			EXPECT_EQ(c.lines, log.lines());
			EXPECT_EQ(c.name, sonra::manager->getName());
			EXPECT_EQ(c.enabled, sonra::manager->isEnabled());
			// Drops the start-up lines, so the last line read below comes from destroy. Destroying
			// in each round also gives the next init a fresh start.
			log.clear();
			sonra::destroy();
			EXPECT_EQ(c.enabled ? "[sonra] Destroying SDL." : "[sonra] Destroying NoAudio.", log.lines().back());
		}
	}

	TEST_F(SDL2_DeviceTest, TheSilentBackEndTakesAnyNameAndNeverPlays)
	{
		sonra::init(nullptr, AudioSystemType::Disabled, false, 0.01f, "");
		// The name comes back unchanged even though no such file was written.
		EXPECT_EQ("no/such/file", sonra::manager->findAudioFile("no/such/file"));
		sonra::Sound* sound = addSound("song.mp3", "not audio at all");
		ASSERT_NE(nullptr, sound);
		// The bytes are no MP3, yet a sound is created: the silent back-end reports an unknown
		// format and raises no error.
		EXPECT_EQ(sonra::Format::Unknown, sound->getFormat());
		sonra::manager->play(sound->getName(), 0.0f, true);
		dorvik::Mutex::ScopeLock held(&sonra::manager->getMutex());
		// The lock lasts to the end of the test body and is released before TearDown destroys the
		// manager that owns it.
		sonra::Player* player = sonra::manager->createPlayer(sound->getName());
		player->play();
		EXPECT_FALSE(player->_systemIsPlaying());
		EXPECT_FALSE(sonra::manager->isAnyPlaying(sound->getName()));
	}
} // namespace
