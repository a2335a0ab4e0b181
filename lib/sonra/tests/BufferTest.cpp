/*
 * Checks when each buffer mode decodes its data, how long it keeps the data and what lets it go
 * again. The tests play, pause and stop recording players under the manager lock, move time on
 * with update(), and then compare the bytes, the loaded state and the number of conversions.
 * Streamed sounds differ from the rest: each of their players has a buffer of its own, filled
 * chunk by chunk, while the sound's buffer stays empty.
 */
#include <gtest/gtest.h>

#include "sonra/AudioManager.h"
#include "sonra/Buffer.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"
#include "sonra/Source.h"
#include "support/AudioFixture.h"
#include "support/LogCapture.h"

namespace
{
	using sonra::BufferMode;

	// A negative count copies what the stream holds. A larger count than that reads on into the
	// memory behind the data, so the caller must know that the memory reaches that far.
	std::string bytesOf(sonra::Buffer* buffer, int count = -1)
	{
		dorvik::Mutex::ScopeLock held(&buffer->getMutex());
		dorvik::Stream& stream = buffer->getStream();
		std::string bytes;
		const int size = count < 0 ? (int)stream.size() : count;
		for (int i = 0; i < size; ++i)
		{
			bytes += (char)stream[i];
		}
		return bytes;
	}

	class BufferTest : public support::AudioFixture
	{
	protected:
		template <class F> void locked(F action)
		{
			dorvik::Mutex::ScopeLock held(lock());
			action();
		}
	};

	TEST_F(BufferTest, EachModeMakesAndDropsItsDataWhenItSays)
	{
		// The two flags give the expected loaded state before the first play and after the stop;
		// during the play each mode must have its data.
		struct Case
		{
			BufferMode mode;
			bool afterCreation;
			bool afterStop;
		} cases[] = {
		    {BufferMode::Full, true, true},
		    {BufferMode::Lazy, false, true},
		    {BufferMode::Managed, false, true},
		    {BufferMode::OnDemand, false, false},
		};
		const std::string pcm = support::WavBuilder::samples(2000, 5);
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.mode.getName());
			const std::string file = c.mode.getName() + ".wav";
			// Named after the mode, so that each case gets a sound and a buffer of its own.
			sonra::Sound* sound = addSound(file, support::makeWav(2, 22050, 16, pcm), c.mode);
			EXPECT_EQ(c.afterCreation, sound->isLoaded());
			support::RecordingPlayer* player = addPlayer(sound);
			locked([&] { player->play(); });
			EXPECT_TRUE(sound->isLoaded());
			// 16-bit stereo PCM comes through the conversion unchanged, so the bytes can be
			// compared with the input.
			EXPECT_EQ(pcm, bytesOf(sound->getBuffer()));
			EXPECT_EQ(2000, player->filledBytes);
			locked([&] { player->stop(); });
			EXPECT_EQ(c.afterStop, sound->isLoaded());
		}
	}

	TEST_F(BufferTest, ManagedDataIsReleasedAfterItsIdleTimeAndMadeAgainByThePlay)
	{
		sonra::Sound* sound = addSound("managed.wav", wav(1000), BufferMode::Managed);
		support::RecordingPlayer* player = addPlayer(sound);
		locked(
		    [&]
		    {
			    player->play();
			    player->stop();
		    });
		EXPECT_EQ(1, manager()->conversions.load());
		support::DebugLogCapture log;
		// The unload time is 60 seconds by default: 30 + 29 = 59 is still below it, and one more
		// second reaches it. Idle time therefore adds up over passes, and equality is enough to
		// release.
		update(30.0f);
		update(29.0f);
		EXPECT_TRUE(sound->isLoaded());
		update(1.0f);
		EXPECT_FALSE(sound->isLoaded());
		EXPECT_EQ((std::vector<std::string>{"[sonra] DEBUG: Clearing memory for: managed.wav"}), log.lines());
		EXPECT_EQ("", bytesOf(sound->getBuffer()));

		locked([&] { player->play(); });
		EXPECT_TRUE(sound->isLoaded());
		// The released data was decoded a second time; a count of 1 would mean that the play used
		// old data.
		EXPECT_EQ(2, manager()->conversions.load());
		EXPECT_EQ(1000, player->filledBytes);
		// A playing or a paused player keeps the data however long it idles.
		update(100.0f);
		locked([&] { player->pause(); });
		update(100.0f);
		EXPECT_TRUE(sound->isLoaded());

		locked([&] { player->stop(); });
		// The limit is read anew on each pass. 5 idle seconds are far from 500, but once the limit
		// is 5 a pass of zero length is enough to release.
		manager()->setIdlePlayerUnloadTime(500.0f);
		update(5.0f);
		EXPECT_TRUE(sound->isLoaded());
		manager()->setIdlePlayerUnloadTime(5.0f);
		update(0.0f);
		EXPECT_FALSE(sound->isLoaded());
	}

	TEST_F(BufferTest, WhileSuspendedIdleTimeStandsStill)
	{
		sonra::Sound* sound = addSound("managed.wav", wav(1000), BufferMode::Managed);
		support::RecordingPlayer* player = addPlayer(sound);
		locked([&] { player->play(); });
		locked([&] { player->stop(); });
		manager()->suspendAudio();
		// Far beyond the unload time, yet neither the data nor the idle time may change.
		update(1000.0f);
		EXPECT_TRUE(sound->isLoaded());
		EXPECT_EQ(0.0f, sound->getBuffer()->getIdleTime());
	}

	TEST_F(BufferTest, OnDemandDataStaysUntilTheLastPlayerStops)
	{
		sonra::Sound* sound = addSound("ondemand.wav", wav(1000), BufferMode::OnDemand);
		support::RecordingPlayer* first = addPlayer(sound);
		support::RecordingPlayer* second = addPlayer(sound);
		locked(
		    [&]
		    {
			    first->play();
			    second->play();
			    first->stop();
		    });
		EXPECT_TRUE(sound->isLoaded());
		// A paused player still counts as a user of the data, as it has to resume from it.
		locked([&] { second->pause(); });
		EXPECT_TRUE(sound->isLoaded());
		locked([&] { second->stop(); });
		EXPECT_FALSE(sound->isLoaded());
	}

	TEST_F(BufferTest, StreamedChunksArePaddedWithZerosOrWrappedToTheStart)
	{
		// 44100 mono frames of 2 bytes decode to 88200 bytes, the number the chunk sizes below are
		// measured against.
		const std::string ogg = support::encodeOgg(1, 44100, 44100);
		sonra::Sound* whole = addSound("whole.ogg", ogg, BufferMode::Full);
		sonra::Sound* stream = addSound("stream.ogg", ogg, BufferMode::Streamed);
		const std::string decoded = bytesOf(whole->getBuffer());
		ASSERT_EQ(88200u, decoded.size());
		support::RecordingPlayer* once = addPlayer(stream);
		support::RecordingPlayer* looping = addPlayer(stream);
		sonra::Buffer* onceBuffer = once->getBuffer();
		sonra::Buffer* loopBuffer = looping->getBuffer();
		locked(
		    [&]
		    {
			    // One buffer for each of the two sounds, and one more for each of the two streamed
			    // players.
			    EXPECT_EQ(4, manager()->getBuffers().size());
			    // prepare() comes before the first chunk is loaded, and each player's buffer needs
			    // its own, since they read separately.
			    onceBuffer->prepare();
			    loopBuffer->prepare();
			    // The return value counts decoded bytes without the padding, so it is smaller than
			    // the size asked for.
			    EXPECT_EQ(88200, onceBuffer->loadStreamChunk(false, sonra::Buffer::streamCapacity));
			    EXPECT_TRUE(decoded == bytesOf(onceBuffer));
			    // Behind the data, up to the chunk size, the memory holds silence.
			    const std::string tail = bytesOf(onceBuffer, sonra::Buffer::streamCapacity).substr(88200);
			    EXPECT_TRUE(std::string(sonra::Buffer::streamCapacity - 88200, '\0') == tail);
			    // The data is used up and does not wrap without looping, so the answer is 0.
			    EXPECT_EQ(0, onceBuffer->loadStreamChunk(false, sonra::Buffer::streamCapacity));

			    EXPECT_EQ(65536, loopBuffer->loadStreamChunk(true, 65536));
			    EXPECT_TRUE(decoded.substr(0, 65536) == bytesOf(loopBuffer));
			    EXPECT_EQ(65536, loopBuffer->loadStreamChunk(true, 65536));
			    // The first chunk left 88200 - 65536 = 22664 bytes. The second takes these and
			    // then 65536 - 22664 = 42872 from the start, without a gap.
			    EXPECT_TRUE(decoded.substr(65536) + decoded.substr(0, 65536 - (88200 - 65536)) == bytesOf(loopBuffer));
			    EXPECT_EQ(sonra::Buffer::streamCapacity, loopBuffer->loadStreamChunk(true, sonra::Buffer::streamCapacity));
		    });
		EXPECT_EQ(0, onceBuffer->getStream().position());
		// A streamed player's buffer goes with the player, which takes the count from 4 to 3.
		manager()->destroyPlayer(once);
		locked([&] { EXPECT_EQ(3, manager()->getBuffers().size()); });
	}

	TEST_F(BufferTest, StoppingAStreamedPlayerDropsItsChunkAndClosesTheFile)
	{
		sonra::Sound* stream = addSound("stream.ogg", support::encodeOgg(2, 22050, 5000), BufferMode::Streamed);
		support::RecordingPlayer* player = addPlayer(stream);
		locked([&] { player->play(); });
		// 5000 frames * 2 channels * 2 bytes = 20000, the whole sound in one chunk.
		EXPECT_EQ(20000, player->filledBytes);
		EXPECT_TRUE(player->getBuffer()->getSource()->isOpen());
		// A pause drops the chunk but leaves the source open; only the stop closes it.
		locked([&] { player->pause(); });
		EXPECT_EQ("", bytesOf(player->getBuffer()));
		EXPECT_TRUE(player->getBuffer()->getSource()->isOpen());
		locked([&] { player->stop(); });
		EXPECT_FALSE(player->getBuffer()->getSource()->isOpen());
		// The sound's own buffer never decodes a streamed sound.
		EXPECT_FALSE(stream->isLoaded());
		EXPECT_EQ("", bytesOf(stream->getBuffer()));
	}

	TEST_F(BufferTest, AFileThatCannotBeReadIsLoadedWithoutData)
	{
		// In place before the sound is added, because a Full sound is decoded during its creation.
		support::LogCapture log;
		sonra::Sound* sound = addSound("missing.wav", "", BufferMode::Full);
		// Loaded here means that the attempt is over. The play then goes ahead and fills the voice
		// with 0 bytes.
		EXPECT_TRUE(sound->isLoaded());
		EXPECT_EQ(0, sound->getSize());
		EXPECT_TRUE(log.contains("[sonra] ERROR: Unable to open: missing.wav"));
		support::RecordingPlayer* player = addPlayer(sound);
		locked([&] { player->play(); });
		EXPECT_EQ(0, player->filledBytes);
	}
} // namespace
