/*
 * Follows the manager from its creation through lookup, memory clearing and gain to its
 * destruction. RecordingAudio creates the manager and sets the global sonra::manager, which is
 * null again once that object is gone. Without the thread option time passes only through
 * update(), so fades can be checked exactly; with it the tests poll under the manager lock. Log
 * captures that must see the destruction are declared outside the scope of the audio object.
 */
#include <gtest/gtest.h>

#include "sonra/AudioManager.h"
#include "sonra/Buffer.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"
#include "support/AudioFixture.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

namespace
{
	using sonra::AudioSystemType;
	using sonra::BufferMode;
	using support::AudioFixture;
	using support::RecordingAudio;

	TEST(AudioManagerTest, InitAndDestroyLogTheirLinesForEachType)
	{
		// lines holds the complete log of the creation, in order. The cases with a warning are
		// types that cannot be created here: the manager still exists but runs the disabled
		// system.
		struct Case
		{
			AudioSystemType type;
			const char* name;
			bool enabled;
			std::vector<std::string> lines;
		} cases[] = {
		    {AudioSystemType::Default, "SDL", true, {"[sonra] Initializing SONRA: 3.5.0", "[sonra] Audio system created: SDL"}},
		    {AudioSystemType::SDL, "SDL", true, {"[sonra] Initializing SONRA: 3.5.0", "[sonra] Audio system created: SDL"}},
		    {AudioSystemType::Disabled, "Disabled", false, {"[sonra] Initializing SONRA: 3.5.0", "[sonra] Audio is disabled."}},
		    {AudioSystemType::DirectSound,
		     "Disabled",
		     false,
		     {"[sonra] Initializing SONRA: 3.5.0", "[sonra] WARNING: Could not create given audio system!",
		      "[sonra] WARNING: Audio is disabled."}},
		    {AudioSystemType::OpenAL,
		     "Disabled",
		     false,
		     {"[sonra] Initializing SONRA: 3.5.0", "[sonra] WARNING: Could not create given audio system!",
		      "[sonra] WARNING: Audio is disabled."}},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.type.getName());
			// Declared before the inner scope so that it outlives the audio object and catches the
			// line written by its destruction.
			support::LogCapture log;
			{
				RecordingAudio::Options options;
				options.type = c.type;
				RecordingAudio audio(options);
				ASSERT_EQ(sonra::manager, audio.manager());
				EXPECT_EQ(c.lines, log.lines());
				EXPECT_EQ(c.name, audio.manager()->getName());
				EXPECT_EQ(c.enabled, audio.manager()->isEnabled());
				EXPECT_EQ(&audio, audio.manager()->getBackendId());
				EXPECT_EQ("device", audio.manager()->getDeviceName());
				EXPECT_EQ(44100, audio.manager()->getSamplingRate());
				EXPECT_EQ(2, audio.manager()->getChannels());
				EXPECT_EQ(16, audio.manager()->getBitsPerSample());
				EXPECT_FLOAT_EQ(0.01f, audio.manager()->getUpdateTime());
				EXPECT_FLOAT_EQ(60.0f, audio.manager()->getIdlePlayerUnloadTime());
				EXPECT_EQ(1.0f, audio.manager()->getGlobalGain());
				EXPECT_FALSE(audio.manager()->isThreaded());
				EXPECT_FALSE(audio.manager()->isSuspended());
				// Drops the creation lines, so that the comparison after the scope sees the
				// destruction alone.
				log.clear();
			}
			EXPECT_EQ(std::vector<std::string>{"[sonra] Destroying SONRA."}, log.lines());
			EXPECT_EQ(nullptr, sonra::manager);
		}
		support::LogCapture log;
		// With no manager left, destroy() must return quietly, without even the usual log line.
		sonra::destroy();
		EXPECT_TRUE(log.lines().empty());
	}

	TEST(AudioManagerTest, EnumerationsNumberTheirValuesInOrder)
	{
		EXPECT_EQ(0, AudioSystemType::Default.value);
		EXPECT_EQ(5, AudioSystemType::SDL.value);
		EXPECT_EQ(6, AudioSystemType::XAudio2.value);
		EXPECT_EQ(2, sonra::Format::OGG.value);
		// Values can also be built from their number, and the name then follows from it.
		EXPECT_EQ("Unknown", sonra::Format(4).getName());
		EXPECT_EQ(5, BufferMode::Streamed.value);
		EXPECT_EQ("Ram", sonra::SourceMode(1).getName());
	}

	// Adds nothing to AudioFixture but a name: GoogleTest does not allow TEST and TEST_F in one
	// suite, and AudioManagerTest already uses TEST.
	class AudioManagerFixtureTest : public AudioFixture
	{
	};

	TEST_F(AudioManagerFixtureTest, WithoutThreadNothingAdvancesUntilUpdateIsCalled)
	{
		sonra::Sound* sound = addSound("tone.wav", wav(800), BufferMode::Full);
		support::RecordingPlayer* player = addPlayer(sound);
		{
			dorvik::Mutex::ScopeLock held(lock());
			player->play(1.0f);
		}
		EXPECT_FALSE(manager()->isThreaded());
		// play() only sets up the fade. The first step comes with update(): 0.25 of one second
		// gives a fade time of 0.25, which is also the volume since the gains are 1.
		EXPECT_EQ(0.0f, player->_getFadeTime());
		update(0.25f);
		EXPECT_FLOAT_EQ(0.25f, player->_getFadeTime());
		EXPECT_FLOAT_EQ(0.25f, player->volume);
	}

	TEST_F(AudioManagerFixtureTest, FindAudioFileTriesTheExtensionsInOrder)
	{
		for (const char* file : {"a.ogg", "a.wav", "b.flac", "b.ogg", "c.wav", "d.ogg", "music/e.wav"})
		{
			// The content is no audio at all; the lookup goes by the file names.
			support::TempDir::write(file, "x");
		}
		// An empty found means that no file matched.
		struct Case
		{
			const char* name;
			const char* found;
		} cases[] = {
		    {"a.wav", "a.wav"},
		    {"a", "a.ogg"},
		    {"b", "b.flac"},
		    {"c.ogg", "c.wav"},
		    {"d.wav", "d.ogg"},
		    {"music/./e", "music/e.wav"},
		    {"music/../a.ogg", "a.ogg"},
		    {"missing", ""},
		    {"missing.ogg", ""},
		    {"A", ""},
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(c.found, manager()->findAudioFile(c.name)) << c.name;
		}
	}

	TEST_F(AudioManagerFixtureTest, ClearMemoryReleasesIdleManagedBuffersAndCountsThem)
	{
		sonra::Sound* first = addSound("first.wav", wav(600), BufferMode::Managed);
		sonra::Sound* full = addSound("full.wav", wav(600), BufferMode::Full);
		support::RecordingPlayer* player = addPlayer(first);
		{
			support::DebugLogCapture log;
			dorvik::Mutex::ScopeLock held(lock());
			// Finds 0 buffers: the Managed sound has not been decoded yet, and the Full one,
			// though loaded, is not counted.
			manager()->clearMemory();
			EXPECT_TRUE(log.contains("[sonra] DEBUG: Found 0 buffers for memory clearing."));
			player->play();
			manager()->clearMemory();
			// A buffer that a player uses keeps its data.
			EXPECT_TRUE(first->isLoaded());
			player->stop();
			// Removes the lines of the earlier passes, so that the exact comparison covers this
			// one pass.
			log.clear();
			manager()->clearMemory();
			EXPECT_EQ((std::vector<std::string>{"[sonra] DEBUG: Clearing memory for: first.wav",
			                                    "[sonra] DEBUG: Found 1 buffers for memory clearing."}),
			          log.lines());
		}
		EXPECT_FALSE(first->isLoaded());
		EXPECT_TRUE(full->isLoaded());
	}

	TEST_F(AudioManagerFixtureTest, GlobalGainIsAppliedToEveryPlayerAndStoredUnclamped)
	{
		sonra::Sound* sound = addSound("tone.wav", wav(800), BufferMode::Full);
		support::RecordingPlayer* a = addPlayer(sound);
		support::RecordingPlayer* b = addPlayer(sound);
		{
			dorvik::Mutex::ScopeLock held(lock());
			a->play();
			b->play();
		}
		// Gains multiply: with the global 0.5 this player sounds at 0.5 * 0.5 = 0.25.
		b->setGain(0.5f);
		manager()->setGlobalGain(0.5f);
		EXPECT_FLOAT_EQ(0.5f, a->volume);
		EXPECT_FLOAT_EQ(0.25f, b->volume);
		// Stored as 2.0, while the volume handed to a voice ends at 1: 1.0 * 2.0 is cut to 1.0,
		// and 0.5 * 2.0 reaches 1.0 exactly. Keeping the raw value lets a quiet player be lifted.
		manager()->setGlobalGain(2.0f);
		EXPECT_EQ(2.0f, manager()->getGlobalGain());
		EXPECT_FLOAT_EQ(1.0f, a->volume);
		EXPECT_FLOAT_EQ(1.0f, b->volume);
	}

	class ThreadedAudioManagerTest : public AudioFixture
	{
	protected:
		// Turns on the update thread for each test of this fixture, which then must not count on
		// standing still between two lines.
		support::RecordingAudio::Options options() override
		{
			support::RecordingAudio::Options threaded;
			threaded.threaded = true;
			return threaded;
		}
	};

	TEST(ThreadedAudioManagerLogTest, TheUpdateThreadIsAnnouncedAndStopped)
	{
		// Outlives the audio object, since the stop line is written while that object is
		// destroyed.
		support::LogCapture log;
		{
			RecordingAudio::Options options;
			options.threaded = true;
			RecordingAudio audio(options);
			EXPECT_TRUE(audio.manager()->isThreaded());
			EXPECT_TRUE(log.contains("[sonra] Starting audio update thread."));
		}
		EXPECT_TRUE(log.contains("[sonra] Stopping audio update thread."));
		EXPECT_TRUE(log.contains("[sonra] Destroying SONRA."));
	}

	TEST_F(ThreadedAudioManagerTest, TheUpdateThreadRunsFadesAndDeletesEndedManagedPlayers)
	{
		addSound("tone.wav", wav(800), BufferMode::Full);
		manager()->play("tone", 0.05f);
		support::RecordingPlayer* player = nullptr;
		{
			dorvik::Mutex::ScopeLock held(lock());
			ASSERT_EQ(1, manager()->getManagedPlayers().size());
			player = support::recording(manager()->getManagedPlayers()[0]);
		}
		// The pointer stays valid during this wait because the player is deleted only after its
		// voice has ended, which finish() brings about below.
		EXPECT_TRUE(support::waitFor([&] { return !player->isFading(); }));
		{
			dorvik::Mutex::ScopeLock held(lock());
			EXPECT_FLOAT_EQ(1.0f, player->volume);
			// After the lock is released the update thread may delete the player at any moment, so
			// from here on only the manager's list is asked.
			player->finish();
		}
		EXPECT_TRUE(support::waitFor(
		    [&]
		    {
			    dorvik::Mutex::ScopeLock held(lock());
			    return manager()->getPlayers().size() == 0;
		    }));
	}
} // namespace
