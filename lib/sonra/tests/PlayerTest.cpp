/*
 * Drives players through play, fade, pause, stop and suspend, and compares the state of the player
 * with what reached its voice. The two are not the same: isPlaying() turns false as soon as a
 * fade-out begins, while the recorded field playing stays true until the voice stops. calls()
 * lists the operations on the voice in order, so the tests can tell a restart from a mere change
 * of gain. Players made by addPlayer are manual and survive a stop; those made by the manager's
 * own play are managed and are deleted when they end.
 */
#include <gtest/gtest.h>

#include "sonra/AudioManager.h"
#include "sonra/Buffer.h"
#include "sonra/Category.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"
#include "support/AudioFixture.h"
#include "support/LogCapture.h"

namespace
{
	using sonra::BufferMode;
	using Calls = std::vector<std::string>;

	class PlayerTest : public support::AudioFixture
	{
	protected:
		sonra::Sound* tone = nullptr;
		support::RecordingPlayer* player = nullptr;

		// The sound is Full and so decoded before the first play, which keeps the call lists free
		// of waiting. The base must be set up first, as it provides what addSound and addPlayer
		// use.
		void SetUp() override
		{
			support::AudioFixture::SetUp();
			tone = addSound("tone.wav", wav(800), BufferMode::Full);
			player = addPlayer(tone);
		}

		template <class F> void locked(F action)
		{
			dorvik::Mutex::ScopeLock held(lock());
			action();
		}

		// Returns a copy of the list taken under the lock. The pointers in it are good only until
		// a stop or an update deletes the players.
		darray<sonra::Player*> managed()
		{
			dorvik::Mutex::ScopeLock held(lock());
			return manager()->getManagedPlayers();
		}
	};

	TEST_F(PlayerTest, PlayWithoutFadeStartsTheVoiceAtTheGainProduct)
	{
		locked([&] { player->play(); });
		// Gain and pitch are set before Play, so that the voice does not sound with old values for
		// a moment.
		EXPECT_EQ((Calls{"PreparePlay", "PrepareBuffer 800", "UpdateGain", "UpdatePitch", "Play"}), player->calls());
		EXPECT_TRUE(player->isPlaying());
		EXPECT_FALSE(player->isFading());
		EXPECT_FALSE(player->isPaused());
		EXPECT_FLOAT_EQ(1.0f, player->volume);
		EXPECT_FLOAT_EQ(8000.0f, player->frequency);
		EXPECT_FALSE(player->voiceLooping);
		// The buffer lists the players that use it, and this list decides whether its data may be
		// released.
		EXPECT_EQ(1, tone->getBuffer()->getPlayers().size());
		update(0.01f);
		update(0.01f);
		// Two passes, two calls: the voice is served once in each update. They are counted in
		// queries and stay out of calls().
		EXPECT_EQ(2, player->queries["UpdateNormal"]);
	}

	TEST_F(PlayerTest, FadeInReachesFullVolumeAfterTwoSeconds)
	{
		locked([&] { player->play(2.0f); });
		EXPECT_TRUE(player->isFadingIn());
		EXPECT_TRUE(player->isPlaying());
		EXPECT_FLOAT_EQ(0.0f, player->volume);
		// Half a second is a quarter of the two-second fade, so each step adds 0.25.
		for (float expected : {0.25f, 0.5f, 0.75f})
		{
			update(0.5f);
			EXPECT_FLOAT_EQ(expected, player->volume);
		}
		update(0.5f);
		EXPECT_FALSE(player->isFading());
		// The fade time is a fraction from 0 to 1 and not a number of seconds: it ends at 1 for a
		// fade of two.
		EXPECT_FLOAT_EQ(1.0f, player->_getFadeTime());
		EXPECT_FLOAT_EQ(1.0f, player->volume);
	}

	TEST_F(PlayerTest, PlayHalfWayThroughAFadeOutTurnsItAroundWithoutRestarting)
	{
		locked([&] { player->play(); });
		locked([&] { player->stop(1.0f); });
		// The player already counts as stopped while its voice still sounds and fades.
		EXPECT_FALSE(player->isPlaying());
		EXPECT_TRUE(player->isFadingOut());
		EXPECT_TRUE(player->playing);
		update(0.5f);
		EXPECT_FLOAT_EQ(0.5f, player->volume);
		// Marks the end of the list so far, so that just the calls made by the second play are
		// compared.
		const size_t before = player->calls().size();
		locked([&] { player->play(1.0f); });
		// Gain and pitch only: the voice is neither filled nor started again.
		const Calls calls = player->calls();
		EXPECT_EQ((Calls{"PreparePlay", "UpdateGain", "UpdatePitch"}), Calls(calls.begin() + (long)before, calls.end()));
		EXPECT_TRUE(player->isFadingIn());
		// The new fade starts at the volume reached, 0.5, and not at 0. At one second for the full
		// range the rest takes 0.5 s: 0.75 after the first quarter, 1.0 after the second.
		update(0.25f);
		EXPECT_FLOAT_EQ(0.75f, player->volume);
		update(0.25f);
		EXPECT_FALSE(player->isFading());
		EXPECT_TRUE(player->isPlaying());
	}

	TEST_F(PlayerTest, AFadeOutEndsInAStopAndTheManagedPlayerGoesWithTheNextPass)
	{
		manager()->play("tone");
		support::RecordingPlayer* own = support::recording(managed()[0]);
		locked([&] { manager()->stop("tone", 0.5f); });
		EXPECT_FALSE(own->isPlaying());
		EXPECT_TRUE(own->playing);
		// Half of the 0.5 s fade, so the volume is at 0.5 and the player must still be in the
		// list.
		update(0.25f);
		EXPECT_EQ(1, managed().size());
		EXPECT_FLOAT_EQ(0.5f, own->volume);
		// This pass ends the fade and deletes the player, so own is dangling from here on. The
		// player left over is the manual one from SetUp.
		update(0.25f);
		EXPECT_EQ(0, managed().size());
		locked([&] { EXPECT_EQ(1, manager()->getPlayers().size()); });
	}

	TEST_F(PlayerTest, PauseThenPlayResumesAtTheSavedOffsetWithTheOldLoopingFlag)
	{
		locked([&] { player->play(0.0f, true); });
		// Stands for the voice having played on by itself; pause() has to read it before the voice
		// is given up.
		player->cursor = 1234;
		locked([&] { player->pause(); });
		EXPECT_TRUE(player->isPaused());
		EXPECT_FALSE(player->isPlaying());
		EXPECT_FLOAT_EQ(1234.0f, player->_getOffset());
		// A paused player keeps its data in the buffer's list.
		EXPECT_EQ(1, tone->getBuffer()->getPlayers().size());
		// Moved away so that the position can come only from the offset saved by the pause.
		player->cursor = 0;
		locked([&] { player->play(0.0f, false); });
		// Fourth from the end, so the offset is set before the three last calls, which end in the
		// start of the voice.
		EXPECT_EQ("SetOffset 1234", player->calls()[player->calls().size() - 4]);
		EXPECT_EQ(1234u, player->cursor);
		// Resuming ignores the new looping argument. Only a play after a real stop takes it, as
		// the end of the test shows.
		EXPECT_TRUE(player->isLooping());
		EXPECT_TRUE(player->voiceLooping);

		locked([&] { player->stop(); });
		EXPECT_EQ(0.0f, player->_getOffset());
		EXPECT_EQ(0, tone->getBuffer()->getPlayers().size());
		locked([&] { player->play(0.0f, false); });
		EXPECT_FALSE(player->isLooping());
	}

	TEST_F(PlayerTest, FadingOutToAPauseKeepsThePlayerPaused)
	{
		locked([&] { player->play(); });
		locked([&] { player->pause(0.5f); });
		// During the fade the player is neither playing nor paused yet; the pause takes effect
		// with the pass that finishes the fade.
		EXPECT_FALSE(player->isPaused());
		EXPECT_TRUE(player->isFadingOut());
		update(0.5f);
		EXPECT_TRUE(player->isPaused());
		EXPECT_FALSE(player->playing);
		EXPECT_FALSE(player->isFading());
	}

	TEST_F(PlayerTest, PausingAStoppedPlayerWarns)
	{
		support::LogCapture log;
		locked([&] { player->pause(); });
		EXPECT_EQ((std::vector<std::string>{"[sonra] WARNING: Player cannot be paused, it's not playing: tone"}), log.lines());
		EXPECT_FALSE(player->isPaused());
	}

	TEST_F(PlayerTest, GainAndPitchAreClamped)
	{
		// Each row gives the value passed in and the value kept. Pitch is limited to 0.01 to 100
		// and gain to 0 to 1: a pitch of -4 becomes 0.01, and a gain of 3 becomes 1.
		struct Case
		{
			float pitch;
			float storedPitch;
			float gain;
			float storedGain;
		} cases[] = {{0.0f, 0.01f, -1.0f, 0.0f}, {500.0f, 100.0f, 3.0f, 1.0f}, {2.0f, 2.0f, 0.5f, 0.5f}, {-4.0f, 0.01f, 1.0f, 1.0f}};
		for (const Case& c : cases)
		{
			player->setPitch(c.pitch);
			player->setGain(c.gain);
			EXPECT_EQ(c.storedPitch, player->getPitch());
			EXPECT_EQ(c.storedGain, player->getGain());
		}
	}

	TEST_F(PlayerTest, ManagerActionsByNameTouchOnlyItsOwnPlayersUnlessAllAreMeant)
	{
		sonra::Sound* other = addSound("other.wav", wav(400), BufferMode::Lazy);
		support::RecordingPlayer* manual = addPlayer(tone);
		locked([&] { manual->play(); });
		// The last argument is the gain. 7.0 is above the limit and is stored as 1.0, which the
		// check on the first managed player shows.
		manager()->play("tone", 0.0f, true, 7.0f);
		manager()->play("tone");
		manager()->play("other");
		locked(
		    [&]
		    {
			    ASSERT_EQ(3, manager()->getManagedPlayers().size());
			    EXPECT_EQ(1.0f, manager()->getManagedPlayers()[0]->_getGain());
			    EXPECT_TRUE(manager()->isAnyPlaying("tone"));
			    EXPECT_FALSE(manager()->isAnyFading("tone"));
			    // Without a fade the player is deleted at once: of two "tone" and one "other", two
			    // players remain.
			    manager()->stopFirst("tone", 0.0f);
			    EXPECT_EQ(2, manager()->getManagedPlayers().size());
			    // With a fade the player stays in the list until the fade is over, so the count is
			    // still 2.
			    manager()->stop("tone", 0.4f);
			    EXPECT_TRUE(manager()->isAnyFadingOut("tone"));
			    EXPECT_FALSE(manager()->isAnyFadingIn("tone"));
			    EXPECT_EQ(2, manager()->getManagedPlayers().size());
			    // A stop without fade also cuts short a fade-out that is under way, and leaves
			    // "other" as the only managed player.
			    manager()->stop("tone");
			    EXPECT_FALSE(manager()->isAnyPlaying("tone"));
			    EXPECT_EQ(1, manager()->getManagedPlayers().size());
		    });
		// The manual player of the same sound is neither seen nor stopped.
		EXPECT_TRUE(manual->isPlaying());
		EXPECT_FALSE(other == nullptr);

		// Unlike the calls by name, stopAll reaches manual players too. When the fade ends they
		// are just stopped, while managed ones are deleted.
		locked([&] { manager()->stopAll(0.3f); });
		EXPECT_EQ(1, managed().size());
		EXPECT_TRUE(manual->isFadingOut());
		update(0.3f);
		EXPECT_EQ(0, managed().size());
		EXPECT_FALSE(manual->playing);

		manager()->play("other");
		locked([&] { manual->play(); });
		locked([&] { manager()->stopAll(); });
		EXPECT_EQ(0, managed().size());
		EXPECT_FALSE(manual->playing);
		// The two manual players, the one from SetUp and the one made here, outlive both calls.
		locked([&] { EXPECT_EQ(2, manager()->getPlayers().size()); });
	}

	TEST_F(PlayerTest, StopCategoryDeletesItsManagedPlayersAndStopsItsManualOnes)
	{
		addSound("other.wav", wav(400), BufferMode::Lazy);
		support::RecordingPlayer* manual = addPlayer(tone);
		locked([&] { manual->play(); });
		manager()->play("tone");
		manager()->play("other");
		// A negative fade time acts like none: the managed "tone" is gone and the manual one
		// silent right after the call, without an update.
		locked([&] { manager()->stopCategory("Full", -2.0f); });
		ASSERT_EQ(1, managed().size());
		EXPECT_EQ("other", managed()[0]->getName());
		EXPECT_FALSE(manual->playing);
		EXPECT_TRUE(support::recording(managed()[0])->playing);
		locked([&] { manager()->stopCategory("Lazy", 0.5f); });
		EXPECT_TRUE(managed()[0]->isFadingOut());
	}

	TEST_F(PlayerTest, SuspendPausesWhatPlaysAndResumeRestartsIt)
	{
		support::RecordingPlayer* looped = player;
		support::RecordingPlayer* leaving = addPlayer(tone);
		support::RecordingPlayer* pausing = addPlayer(tone);
		locked(
		    [&]
		    {
			    // Three states at the moment of suspending: playing, fading out to a stop, and
			    // fading out to a pause.
			    looped->play(0.0f, true);
			    leaving->play();
			    leaving->stop(1.0f);
			    pausing->play();
			    pausing->pause(1.0f);
		    });
		looped->cursor = 500;
		support::LogCapture log;
		manager()->suspendAudio();
		// The second call must change nothing, hence the single log line.
		manager()->suspendAudio();
		EXPECT_EQ((std::vector<std::string>{"[sonra] Suspending SONRA."}), log.lines());
		EXPECT_TRUE(manager()->isSuspended());
		EXPECT_TRUE(looped->isPaused());
		// A running fade is brought to its end at once: the one becomes stopped, the other paused.
		// Neither is to be restarted, so the suspended list holds looped alone.
		EXPECT_FALSE(leaving->playing);
		EXPECT_FALSE(leaving->isPaused());
		EXPECT_TRUE(pausing->isPaused());
		locked([&] { EXPECT_EQ(darray<sonra::Player*>{looped}, manager()->getSuspendedPlayers()); });

		// Suspended: the update pass, the manager's plays and a player's play only wait.
		manager()->play("tone");
		// The manager's play makes no player while suspended, so nothing is left to start later.
		EXPECT_EQ(0, managed().size());
		support::RecordingPlayer* late = addPlayer(tone);
		// A player's own play is remembered together with its looping flag, and the voice starts
		// on resume.
		locked([&] { late->play(0.0f, true); });
		EXPECT_FALSE(late->playing);
		update(100.0f);
		EXPECT_TRUE(tone->isLoaded());

		manager()->resumeAudio();
		manager()->resumeAudio();
		EXPECT_EQ((std::vector<std::string>{"[sonra] Suspending SONRA.", "[sonra] Resuming SONRA."}), log.lines());
		EXPECT_TRUE(looped->playing);
		// The position of 500 set before the suspension is restored, so the sound goes on instead
		// of starting over.
		EXPECT_EQ(500u, looped->cursor);
		EXPECT_TRUE(looped->voiceLooping);
		EXPECT_TRUE(late->playing);
		EXPECT_TRUE(late->isLooping());
		EXPECT_FALSE(leaving->playing);
		EXPECT_TRUE(pausing->isPaused());
		locked([&] { EXPECT_EQ(0, manager()->getSuspendedPlayers().size()); });
		EXPECT_EQ((std::vector<std::string>{"SuspendSystem", "ResumeSystem"}),
		          [&]
		          {
			          std::vector<std::string> system;
			          for (const std::string& line : manager()->journal)
			          {
				          // Journal lines with a colon are left out, so that just the two calls on
				          // the system itself remain to be compared.
				          if (line.find(':') == std::string::npos)
				          {
					          system.push_back(line);
				          }
			          }
			          return system;
		          }());
	}

	TEST_F(PlayerTest, AStopWhileSuspendedForgetsThePlayer)
	{
		locked([&] { player->play(); });
		manager()->suspendAudio();
		// The player was put on the list for resuming; the stop must take it off, or resumeAudio()
		// would start it again.
		locked([&] { player->stop(); });
		manager()->resumeAudio();
		EXPECT_FALSE(player->playing);
	}

	TEST_F(PlayerTest, AFadeOutOfASilentPlayerLeavesItReadyToPlay)
	{
		// The manager's stopAll fades every player, also those that do not sound.
		locked(
		    [&]
		    {
			    // No update runs between the two calls, so a fade-out left on the silent player
			    // would still be there when play() looks at it.
			    manager()->stopAll(0.5f);
			    player->play();
		    });
		EXPECT_FALSE(player->isFading());
		EXPECT_TRUE(player->isPlaying());
		EXPECT_EQ("Play", player->calls().back());
	}

	TEST_F(PlayerTest, AVoiceThatCannotBeMadeLeavesThePlayerStopped)
	{
		// Makes the first step of play() fail. Nothing after it may run, neither filling nor
		// starting, and the player must not report that it plays.
		player->failPreparePlay = true;
		locked([&] { player->play(); });
		EXPECT_EQ(Calls{"PreparePlay"}, player->calls());
		EXPECT_FALSE(player->isPlaying());
	}

	TEST_F(PlayerTest, SamplePositionWrapsForALoopingStreamAndStopsAtTheEndOtherwise)
	{
		// One second of mono 16-bit audio: 44100 frames, 88200 bytes.
		sonra::Sound* stream = addSound("stream.ogg", support::encodeOgg(1, 44100, 44100), BufferMode::Streamed);
		support::RecordingPlayer* looping = addPlayer(stream);
		support::RecordingPlayer* once = addPlayer(stream);
		locked(
		    [&]
		    {
			    looping->play(0.0f, true);
			    once->play(0.0f, false);
		    });
		// The looping stream wraps to fill its buffers with 262144 bytes, almost three times the
		// sound, while the other gets its 88200 bytes once.
		EXPECT_EQ(262144, looping->filledBytes);
		EXPECT_EQ(88200, once->filledBytes);
		EXPECT_NE(stream->getBuffer(), looping->getBuffer());
		// The recorded voice uses up this many bytes in each pass, which moves the sample position
		// without real time.
		looping->consumedPerUpdate = 32768;
		once->consumedPerUpdate = 32768;
		for (int pass = 1; pass <= 8; ++pass)
		{
			update(0.01f);
			// In pass 3 98304 bytes are consumed. The looping player is at 98304 % 88200 = 10104
			// bytes, or frame 5052; the other stays at its end, 88200 / 2 = 44100.
			const int consumed = pass * 32768;
			EXPECT_EQ((unsigned int)(consumed % 88200 / 2), looping->getSamplePosition()) << pass;
			EXPECT_EQ((unsigned int)(std::min(consumed, 88200) / 2), once->getSamplePosition()) << pass;
		}
		looping->cursor = 1000;
		// The cursor counts bytes and is added to what was consumed: 262144 % 88200 = 85744, plus
		// 1000 is 86744 bytes, or frame 43372.
		EXPECT_EQ((unsigned int)((8 * 32768 % 88200 + 1000) / 2), looping->getSamplePosition());
		EXPECT_FLOAT_EQ((float)looping->getSamplePosition() / 44100.0f, looping->getTimePosition());
	}

	TEST(DisabledPlayerTest, NothingPlaysOnADisabledManager)
	{
		// Declared before the audio object, so the directory is removed only after the manager is
		// gone.
		support::TempDir dir;
		support::RecordingAudio::Options options;
		// The device refuses to open, so the manager runs disabled although a normal type was
		// asked for.
		options.deviceOpens = false;
		support::RecordingAudio audio(options);
		support::TempDir::write("tone.wav", support::makeWav(1, 8000, 16, support::WavBuilder::samples(100)));
		audio.manager()->createCategory("fx", BufferMode::Full, sonra::SourceMode::Disk);
		// Declared after the audio object, so the lock is released before the manager that owns it
		// is destroyed.
		dorvik::Mutex::ScopeLock held(audio.lock());
		sonra::Sound* sound = audio.manager()->createSound("tone.wav", "fx", "");
		// Marked loaded without decoding, so nothing tries again; the size still reads the file.
		EXPECT_TRUE(sound->isLoaded());
		EXPECT_EQ(0, audio.manager()->conversions.load());
		EXPECT_EQ(100, sound->getSize());
		support::RecordingPlayer* player = support::recording(audio.manager()->createPlayer("tone"));
		player->play();
		// Neither form of play may reach the voice: the call list stays empty and the player does
		// not become active.
		player->playAsync();
		EXPECT_TRUE(player->calls().empty());
		EXPECT_FALSE(player->_isActive());
	}
} // namespace
