/*
 * Covers decoding on background threads, from queueing a buffer to the play that waits for it.
 * Most tests freeze the loader with _hold, create sounds so that their buffers queue up, look at
 * the queue while it stands still, then let go and poll with waitFor. The first flag of _hold
 * stops the reading of files, the second the decoding, so a buffer can be caught unread, read but
 * not decoded, or finished. Holds and processor count belong to the loader and not to a manager,
 * so TearDown has to put them back.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

#include "sonra/AsyncLoader.h"
#include "sonra/AudioManager.h"
#include "sonra/Buffer.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"
#include "support/AudioFixture.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

namespace
{
	using sonra::AsyncLoader;
	using sonra::BufferMode;

	// Copies byte by byte under the buffer's own mutex, because a decoder thread may be working on
	// the same stream.
	std::string bytesOf(sonra::Buffer* buffer)
	{
		dorvik::Mutex::ScopeLock held(&buffer->getMutex());
		dorvik::Stream& stream = buffer->getStream();
		std::string bytes;
		for (int i = 0; i < (int)stream.size(); ++i)
		{
			bytes += (char)stream[i];
		}
		return bytes;
	}

	// The decoder threads of these tests really run: they are the ones ThreadSanitizer watches.
	class AsyncLoaderTest : public support::AudioFixture
	{
	protected:
		void TearDown() override
		{
			// Threads that are held could not finish their work, so they are let go before the
			// fixture is torn down. The queue and the decoder count are read only after that, when
			// both must be down to zero.
			AsyncLoader::_hold(false, false);
			support::AudioFixture::TearDown();
			// The next queue asks the system again.
			AsyncLoader::_setProcessorCount(0);
			EXPECT_EQ(0, AsyncLoader::_getQueue().size());
			EXPECT_EQ(0, AsyncLoader::_getRunningDecoders());
		}

		// Runs the action under the manager lock and gives the lock back on return. A wait for the
		// update thread must therefore stay outside the action.
		template <class F> void locked(F action)
		{
			dorvik::Mutex::ScopeLock held(lock());
			action();
		}

		// Two channels of 16-bit samples make 4 bytes a frame, so the default of 22050 frames is
		// one second and decodes to 88200 bytes.
		sonra::Sound* oggSound(const std::string& name, BufferMode mode, int frames = 22050)
		{
			return addSound(name + ".ogg", support::encodeOgg(2, 22050, frames), mode);
		}
	};

	TEST_F(AsyncLoaderTest, APlayRightAfterCreationWaitsForTheDecode)
	{
		const std::string ogg = support::encodeOgg(2, 44100, 44100);
		sonra::Sound* full = addSound("full.ogg", ogg, BufferMode::Full);
		sonra::Sound* async = addSound("async.ogg", ogg, BufferMode::Async);
		support::RecordingPlayer* player = addPlayer(async);
		locked([&] { player->play(); });
		EXPECT_TRUE(async->isLoaded());
		// 44100 frames * 2 channels * 2 bytes = 176400, the whole sound: play() came back with the
		// complete data and not with a part of it.
		EXPECT_EQ(176400, player->filledBytes);
		EXPECT_TRUE(bytesOf(full->getBuffer()) == bytesOf(async->getBuffer()));
		// One conversion for each of the two sounds. A third would mean that the waiting play
		// decoded the buffer again by itself.
		EXPECT_EQ(2, manager()->conversions.load());
	}

	TEST_F(AsyncLoaderTest, PlayAsyncStartsTheVoiceOnceTheDecodeHasFinished)
	{
		// Reading goes on but decoding is held, so the sound cannot become loaded before the hold
		// is lifted below.
		AsyncLoader::_hold(false, true);
		sonra::Sound* sound = oggSound("late", BufferMode::Lazy);
		support::RecordingPlayer* player = addPlayer(sound);
		locked([&] { player->playAsync(1.0f, true); });
		// The flag is not set by asking for the play. It turns true when the data has arrived, and
		// the update that starts the voice clears it again.
		EXPECT_FALSE(player->isAsyncPlayQueued());
		EXPECT_TRUE(player->isPlaying());
		update(0.25f);
		EXPECT_FALSE(player->playing);
		// Only the fade's gain moved: no voice was made.
		EXPECT_EQ(std::vector<std::string>{"UpdateGain"}, player->calls());
		AsyncLoader::_hold(false, false);
		EXPECT_TRUE(support::waitFor([&] { return sound->isLoaded(); }));
		EXPECT_TRUE(player->isAsyncPlayQueued());
		// The voice is started by an update pass and not by the decoder thread. This is the second
		// quarter of the one-second fade, hence the volume of 0.25 + 0.25 = 0.5.
		update(0.25f);
		EXPECT_TRUE(player->playing);
		EXPECT_TRUE(player->voiceLooping);
		EXPECT_FALSE(player->isAsyncPlayQueued());
		// The fade ran while the play waited and goes on from there.
		EXPECT_FLOAT_EQ(0.5f, player->volume);
		EXPECT_EQ(88200, player->filledBytes);
	}

	TEST_F(AsyncLoaderTest, QueueingTwiceIsRefusedAndLeavesOneEntry)
	{
		// With both stages held the entry stays in the queue, so the second attempt really meets
		// the first.
		AsyncLoader::_hold(true, true);
		sonra::Sound* sound = oggSound("twice", BufferMode::Lazy);
		EXPECT_TRUE(sound->getBuffer()->prepareAsync());
		// queue() reports the duplicate with false, while prepareAsync() still answers true for a
		// buffer that is already on its way.
		EXPECT_FALSE(AsyncLoader::queue(sound->getBuffer()));
		EXPECT_TRUE(sound->getBuffer()->prepareAsync());
		EXPECT_EQ(darray<sonra::Buffer*>{sound->getBuffer()}, AsyncLoader::_getQueue());
	}

	TEST_F(AsyncLoaderTest, TheFirstQueueCountsOnlyTheProcessorsTheProgramMayRunOn)
	{
		cpu_set_t original;
		ASSERT_EQ(::sched_getaffinity(0, sizeof(original), &original), 0);
		int first = 0;
		// Processor 0 need not be in the mask, so the first permitted one is searched. The loop
		// ends because a successful sched_getaffinity returns a mask with at least one bit set.
		while (!CPU_ISSET(first, &original))
		{
			++first;
		}
		// A program pinned to one processor, as by taskset, on a machine that may have many.
		cpu_set_t one;
		CPU_ZERO(&one);
		CPU_SET(first, &one);
		ASSERT_EQ(::sched_setaffinity(0, sizeof(one), &one), 0);
		AsyncLoader::_hold(true, true);
		sonra::Sound* sound = oggSound("pinned", BufferMode::Lazy);
		EXPECT_TRUE(sound->getBuffer()->prepareAsync());
		// Read while the thread is still pinned. The old mask is put back before the comparison,
		// so that the tests after this one run unpinned.
		const int counted = AsyncLoader::getProcessorCount();
		ASSERT_EQ(::sched_setaffinity(0, sizeof(original), &original), 0);
		EXPECT_EQ(1, counted);
	}

	TEST_F(AsyncLoaderTest, PrioritizeMovesABufferToTheFrontOfItsPart)
	{
		AsyncLoader::_setProcessorCount(1);
		AsyncLoader::_hold(true, true);
		// Creating an Async sound queues its buffer at once, so the order of these lines gives the
		// starting order a, b, c.
		sonra::Buffer* a = oggSound("a", BufferMode::Async)->getBuffer();
		sonra::Buffer* b = oggSound("b", BufferMode::Async)->getBuffer();
		sonra::Buffer* c = oggSound("c", BufferMode::Async)->getBuffer();
		AsyncLoader::prioritize(c);
		EXPECT_EQ((darray<sonra::Buffer*>{c, a, b}), AsyncLoader::_getQueue());
		// The files are now read while decoding stays held, which moves the three buffers from the
		// unread part of the queue to the ready part. _getQueue stores the size of the ready part
		// in its argument.
		AsyncLoader::_hold(false, true);
		int ready = 0;
		EXPECT_TRUE(support::waitFor(
		    [&]
		    {
			    AsyncLoader::_getQueue(&ready);
			    return ready == 3;
		    }));
		// The same move within the ready part: c, a, b becomes b, c, a. Repeating it for the
		// buffer already in front changes nothing.
		AsyncLoader::prioritize(b);
		EXPECT_EQ((darray<sonra::Buffer*>{b, c, a}), AsyncLoader::_getQueue());
		AsyncLoader::prioritize(b);
		EXPECT_EQ((darray<sonra::Buffer*>{b, c, a}), AsyncLoader::_getQueue());
		AsyncLoader::_hold(false, false);
		for (sonra::Buffer* buffer : {a, b, c})
		{
			EXPECT_TRUE(support::waitFor([&] { return buffer->isLoaded(); }));
		}
		// The count set by hand still stands after the queue has done its work; the loader did not
		// replace it with the system's.
		EXPECT_EQ(1, AsyncLoader::getProcessorCount());
	}

	TEST_F(AsyncLoaderTest, AFileTheLoaderCannotOpenDoesNotHangTheWait)
	{
		support::LogCapture log;
		// Keeps the buffer queued for the check below. Nothing makes the thread reach prepare()
		// before the hold is lifted, so the wait has to end in either order.
		AsyncLoader::_hold(true, false);
		sonra::Sound* sound = addSound("missing.ogg", "", BufferMode::Async);
		ASSERT_TRUE(AsyncLoader::isQueued(sound->getBuffer()));
		// The waiting play holds the manager lock, as a script's play does.
		std::thread waiting(
		    [&]
		    {
			    dorvik::Mutex::ScopeLock held(lock());
			    sound->getBuffer()->prepare();
		    });
		AsyncLoader::_hold(false, false);
		// Comes back only if prepare() returned. A wait that is never woken would show as a hang
		// here.
		waiting.join();
		// A buffer that was given up counts as loaded with no bytes, which is what releases those
		// waiting for it.
		EXPECT_TRUE(sound->isLoaded());
		EXPECT_EQ("", bytesOf(sound->getBuffer()));
		// The waiter is woken as the loader gives the buffer up, before the loader takes it off its queue.
		EXPECT_TRUE(support::waitFor([&] { return !AsyncLoader::isQueued(sound->getBuffer()); }));
		EXPECT_TRUE(log.contains("[sonra] ERROR: Unable to open: missing.ogg"));
	}

	TEST_F(AsyncLoaderTest, APlayAsyncWhoseFileTheLoaderDropsStartsSilentInsteadOfWaitingForEver)
	{
		support::LogCapture log;
		sonra::Sound* sound = addSound("missing.ogg", "", BufferMode::Lazy);
		manager()->playAsync("missing");
		support::RecordingPlayer* player = nullptr;
		locked([&] { player = support::recording(manager()->getManagedPlayers()[0]); });
		EXPECT_TRUE(support::waitFor([&] { return !AsyncLoader::isQueued(sound->getBuffer()); }));
		// The pass that finds the buffer loaded starts the voice, here with nothing to fill it.
		update(0.01f);
		EXPECT_TRUE(player->playing);
		EXPECT_EQ(0, player->filledBytes);
		EXPECT_TRUE(sound->isLoaded());
		// Once its voice ends, the manager's player goes like any other.
		locked([&] { player->finish(); });
		// This pass deletes the managed player, so the pointer must not be used after it.
		update(0.01f);
		locked([&] { EXPECT_EQ(0, manager()->getPlayers().size()); });
	}

	TEST_F(AsyncLoaderTest, RefusedOrDestroyedSoundsLeaveTheQueue)
	{
		AsyncLoader::_hold(true, true);
		sonra::Sound* kept = oggSound("twin", BufferMode::Async);
		support::TempDir::write("twin.wav", wav(100));
		{
			dorvik::Mutex::ScopeLock held(lock());
			// The name without its extension is already taken by twin.ogg, so the second sound is
			// refused with null. Its buffer must not stay behind in the queue, where it would be a
			// dangling pointer.
			EXPECT_EQ(nullptr, manager()->createSound("twin.wav", "Async", ""));
		}
		EXPECT_EQ(darray<sonra::Buffer*>{kept->getBuffer()}, AsyncLoader::_getQueue());
		sonra::Sound* gone = oggSound("gone", BufferMode::Async);
		EXPECT_EQ(2, AsyncLoader::_getQueue().size());
		locked([&] { manager()->destroySound(gone); });
		EXPECT_EQ(darray<sonra::Buffer*>{kept->getBuffer()}, AsyncLoader::_getQueue());
		// Read but not yet decoded: destroying it now must still take it out.
		AsyncLoader::_hold(false, true);
		int ready = 0;
		EXPECT_TRUE(support::waitFor(
		    [&]
		    {
			    AsyncLoader::_getQueue(&ready);
			    return ready == 1;
		    }));
		// The ready count has to shrink together with the queue. If it stayed at 1 for an empty
		// queue, the border between the two parts would be wrong.
		locked([&] { manager()->destroySound(kept); });
		EXPECT_EQ(0, AsyncLoader::_getQueue(&ready).size());
		EXPECT_EQ(0, ready);
	}

	TEST_F(AsyncLoaderTest, DestroyingTheLibraryWithWorkQueuedJoinsEveryThread)
	{
		// Two decoders for five buffers, so work is still waiting when the library is destroyed.
		AsyncLoader::_setProcessorCount(2);
		AsyncLoader::_hold(false, true);
		for (const char* name : {"one", "two", "three", "four", "five"})
		{
			oggSound(name, BufferMode::Async, 30000);
		}
		EXPECT_TRUE(support::waitFor([&] { return AsyncLoader::_getRunningDecoders() == 2; }));
		{
			support::LogCapture log;
			// The decoders are still held at this point, so destruction itself has to get them to
			// end.
			audio.reset();
			EXPECT_TRUE(log.contains("[sonra] Destroying SONRA."));
		}
		EXPECT_EQ(0, AsyncLoader::_getQueue().size());
		EXPECT_EQ(0, AsyncLoader::_getRunningDecoders());
		// The loader starts again for the next manager.
		audio = std::make_unique<support::RecordingAudio>(options());
		AsyncLoader::_setProcessorCount(4);
		sonra::Sound* again = oggSound("again", BufferMode::Async);
		// Nothing in this test lifts the earlier hold, so this wait also relies on the destruction
		// having cleared it.
		EXPECT_TRUE(support::waitFor([&] { return again->isLoaded(); }));
	}

	// Same helpers as the base, but the manager runs its own update thread, so the test polls
	// instead of calling update().
	class ThreadedAsyncLoaderTest : public AsyncLoaderTest
	{
	protected:
		support::RecordingAudio::Options options() override
		{
			support::RecordingAudio::Options threaded;
			threaded.threaded = true;
			return threaded;
		}
	};

	TEST_F(ThreadedAsyncLoaderTest, ManagedPlayAsyncOnTheUpdateThreadPlaysAndEnds)
	{
		for (const char* name : {"x", "y", "z"})
		{
			oggSound(name, BufferMode::Managed, 8000);
			manager()->playAsync(name, 0.02f);
		}
		// Each try takes the lock afresh and drops it again, which gives the update thread room to
		// start the voices and move the fades.
		EXPECT_TRUE(support::waitFor(
		    [&]
		    {
			    dorvik::Mutex::ScopeLock held(lock());
			    for (sonra::Player* player : manager()->getManagedPlayers())
			    {
				    if (!support::recording(player)->playing || player->_getFadeSpeed() != 0.0f)
				    {
					    return false;
				    }
			    }
			    return true;
		    }));
		locked(
		    [&]
		    {
			    for (sonra::Player* player : manager()->getManagedPlayers())
			    {
				    // Once the lock is released the update thread may delete these players, so no
				    // pointer is kept beyond this block.
				    support::recording(player)->finish();
			    }
		    });
		EXPECT_TRUE(support::waitFor(
		    [&]
		    {
			    dorvik::Mutex::ScopeLock held(lock());
			    return manager()->getPlayers().size() == 0;
		    }));
	}
} // namespace
