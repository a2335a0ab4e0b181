#include "vessa/AsyncLoader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "AsyncLoader.h"
#include "AsyncLoaderSeam.h"
#include "dorvik/Array.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Mutex.h"
#include "dorvik/Stream.h"
#include "dorvik/Thread.h"
#include "vessa/Platform.h"
#include "vessa/RenderSystem.h"
#include "vessa/SystemInfo.h"
#include "vessa/Texture.h"
#include "vessa/vessa.h"

namespace vessa
{
	std::atomic<int> maxAsyncTextureUploadsPerFrame(0);
	std::atomic<int> maxWaitingAsyncTextures(0);

	namespace
	{
		void _asyncTextureReaderProcess(dorvik::Thread* thread);
		void _asyncTextureDecoderProcess(dorvik::Thread* thread);

		// Lock order: a texture's mutex before asyncTextureMutex (loadAsync queues under its own); the
		// loader threads never hold asyncTextureMutex while they call into a texture.

		// Entry i of asyncTextureStreams holds the file of entry i of asyncTextureQueue.
		darray<Texture*> asyncTextureQueue;
		darray<dorvik::Stream*> asyncTextureStreams;
		// The reader's alone; used without a lock.
		darray<dorvik::Thread*> asyncTextureDecoders;
		// Guards everything below but the atomics.
		dorvik::Mutex asyncTextureMutex;
		dorvik::Thread asyncTextureReader(&_asyncTextureReaderProcess, "VESSA async loader");
		bool asyncTextureReaderRunning = false;
		// Set by the reader's last step: the per-frame step may join it.
		bool asyncTextureReaderEnded = false;
		// Decoders whose body has returned, for the reader to join.
		darray<dorvik::Thread*> finishedDecoders;
		// The reader waits here for work: an entry it may read, a decoder to join.
		std::condition_variable_any readerWake;
		// A decoder out of streams waits here while files are still to be read: the next stream mostly
		// comes within a file's read, and a thread started and joined per file costs more than the wait.
		std::condition_variable_any decoderWake;
		// A main thread waits here for progress to change.
		std::condition_variable_any progressChanged;
		uint64_t progress = 0;
		// Written by the first queue call (or a test's override), before the reader starts.
		std::atomic<int> asyncTextureDecoderCount(0);
		// Under the mutex: the most streams that waited at once.
		int mostStreamsWaiting = 0;
		std::atomic<void (*)(Texture*)> decodeHook(nullptr);
		std::atomic<int> readerPasses(0);
		// The per-frame step's count, apart from asyncTextureMutex: a waiter holds no other lock.
		std::mutex uploadStepMutex;
		std::condition_variable uploadStepDone;
		uint64_t uploadSteps = 0;

		void finishUploadStep()
		{
			{
				std::lock_guard<std::mutex> lock(uploadStepMutex);
				++uploadSteps;
			}
			uploadStepDone.notify_all();
		}

		// Under the mutex.
		void advanceProgress()
		{
			++progress;
			progressChanged.notify_all();
		}

		// Under the mutex: an unread entry the waiting limit lets the reader read.
		bool mayRead()
		{
			int read = asyncTextureStreams.size();
			int limit = maxWaitingAsyncTextures.load();
			return (read < asyncTextureQueue.size() && (limit <= 0 || read < limit));
		}

		// Under the mutex; the reader was not running.
		void startReader()
		{
			asyncTextureReaderRunning = true;
			asyncTextureReaderEnded = false;
			asyncTextureReader.start();
		}

		bool queueHook(Texture* texture)
		{
			return queueAsyncTextureLoad(texture);
		}

		void prioritizeHook(Texture* texture)
		{
			prioritizeAsyncTextureLoad(texture);
		}

		uint64_t progressHook()
		{
			dorvik::Mutex::ScopeLock lock(&asyncTextureMutex);
			return progress;
		}

		bool waitForProgressHook(uint64_t seen, const std::chrono::steady_clock::time_point* deadline)
		{
			dorvik::Mutex::ScopeLock lock(&asyncTextureMutex);
			if (deadline == nullptr)
			{
				progressChanged.wait(asyncTextureMutex, [seen]() { return progress != seen; });
				return true;
			}
			return progressChanged.wait_until(asyncTextureMutex, *deadline, [seen]() { return progress != seen; });
		}

		void waitUntilIdleHook()
		{
			while (true)
			{
				// Taken before the step looks: an end in between wakes the wait at once.
				uint64_t seen = progressHook();
				updateAsyncTextures();
				if (!isAsyncTextureLoaderRunning())
				{
					return;
				}
				waitForProgressHook(seen, nullptr);
			}
		}

		// Calls step and turns an escaping exception into one error line; true when step returned.
		template <typename Step> bool guarded(Step step, Texture* texture, const char* message)
		{
			dstr reason;
			try
			{
				step();
				return true;
			}
			catch (dorvik::_Exception& e)
			{
				reason = e.getMessage();
			}
			catch (std::exception& e)
			{
				reason = e.what();
			}
			dlog::error(logTag, message + texture->_getInternalName() + " (" + reason + ")");
			return false;
		}

		// Joins the decoders that have ended; takes and gives back the held mutex.
		void joinFinishedDecoders(dorvik::Mutex::ScopeLock& lock)
		{
			while (finishedDecoders.size() > 0)
			{
				dorvik::Thread* decoder = finishedDecoders.removeLast();
				asyncTextureDecoders.remove(decoder);
				lock.release();
				// Its body has returned: this only joins.
				decoder->stop();
				delete decoder;
				lock.acquire(&asyncTextureMutex);
			}
		}

		// Reads the first unread entry's file without the mutex and files the stream with its entry.
		void readNext(dorvik::Mutex::ScopeLock& lock)
		{
			Texture* texture = asyncTextureQueue[asyncTextureStreams.size()];
			lock.release();
			dorvik::Stream* stream = nullptr;
			// A file that vanished since registration: drop the entry instead of retrying it for ever.
			if (!guarded([&]() { stream = texture->_readAsyncStream(); }, texture, "Failed to read async texture: "))
			{
				// Cleared before the entry leaves the queue, as a cancelled read does.
				texture->_abortAsyncLoad();
			}
			lock.acquire(&asyncTextureMutex);
			int position = asyncTextureQueue.indexOf(texture);
			if (stream == nullptr)
			{
				asyncTextureQueue.removeAt(position);
				advanceProgress();
				// Maybe the last file to read: a waiting decoder then ends.
				decoderWake.notify_all();
				return;
			}
			// The main thread may have moved entries meanwhile; keep stream i with entry i.
			int streams = asyncTextureStreams.size();
			if (position < streams)
			{
				asyncTextureStreams.insertAt(position, stream);
			}
			else
			{
				if (position > streams)
				{
					asyncTextureQueue.insertAt(streams, asyncTextureQueue.removeAt(position));
				}
				asyncTextureStreams.add(stream);
			}
			mostStreamsWaiting = std::max(mostStreamsWaiting, asyncTextureStreams.size());
			// Every waiter: one takes the stream, and when it was the last file to read the others end.
			decoderWake.notify_all();
		}

		// Under the mutex: a decoder per waiting stream, up to the decoder count.
		void startDecoders()
		{
			int live = asyncTextureDecoders.size() - finishedDecoders.size();
			int wanted = std::min(asyncTextureStreams.size(), asyncTextureDecoderCount.load()) - live;
			for (int i = 0; i < wanted; ++i)
			{
				dorvik::Thread* decoder = new dorvik::Thread(&_asyncTextureDecoderProcess, "VESSA async decoder");
				asyncTextureDecoders.add(decoder);
				decoder->start();
			}
		}

		// Reads the queued files one by one and starts decoders for them; sleeps while there is nothing
		// to read, and ends once the queue is empty and every decoder has been joined.
		void _asyncTextureReaderProcess(dorvik::Thread* thread)
		{
			(void)thread;
			dorvik::Mutex::ScopeLock lock(&asyncTextureMutex);
			while (true)
			{
				++readerPasses;
				joinFinishedDecoders(lock);
				bool read = false;
				if (mayRead())
				{
					readNext(lock);
					read = true;
				}
				startDecoders();
				if (read)
				{
					continue;
				}
				if (asyncTextureQueue.size() == 0 && asyncTextureDecoders.size() == 0)
				{
					asyncTextureReaderEnded = true;
					advanceProgress();
					return;
				}
				// Waiting streams always have a live decoder, which either takes them (making room under
				// the limit) or ends (to be joined): both wake this wait.
				readerWake.wait(asyncTextureMutex, []() { return finishedDecoders.size() > 0 || mayRead(); });
			}
		}

		// Under the mutex: queued files the reader has not read yet (it reads them, see mayRead).
		bool unreadWaiting()
		{
			return (asyncTextureQueue.size() > asyncTextureStreams.size());
		}

		// Decodes the waiting streams in queue order; ends when none is left and no file is still to be read.
		void _asyncTextureDecoderProcess(dorvik::Thread* thread)
		{
			dorvik::Mutex::ScopeLock lock(&asyncTextureMutex);
			while (true)
			{
				if (asyncTextureStreams.size() == 0)
				{
					decoderWake.wait(asyncTextureMutex, []() { return asyncTextureStreams.size() > 0 || !unreadWaiting(); });
					if (asyncTextureStreams.size() == 0)
					{
						break;
					}
				}
				Texture* texture = asyncTextureQueue.removeAt(0);
				dorvik::Stream* stream = asyncTextureStreams.removeAt(0);
				if (mayRead())
				{
					// The reader may be paused at the waiting limit.
					readerWake.notify_one();
				}
				lock.release();
				if (void (*hook)(Texture*) = decodeHook.load())
				{
					hook(texture);
				}
				if (!guarded([&]() { texture->_decodeFromAsyncStream(stream); }, texture, "Failed to load async texture: "))
				{
					texture->_abortAsyncLoad();
				}
				delete stream;
				lock.acquire(&asyncTextureMutex);
				advanceProgress();
			}
			finishedDecoders.add(thread);
			readerWake.notify_one();
		}
	} // namespace

	bool queueAsyncTextureLoad(Texture* texture)
	{
		if (asyncTextureDecoderCount.load() == 0)
		{
			asyncTextureDecoderCount = std::max(getSystemInfo().cpuCores, 1);
		}
		dorvik::Mutex::ScopeLock lock(&asyncTextureMutex);
		bool appended = false;
		if (asyncTextureQueue.indexOf(texture) < 0)
		{
			asyncTextureQueue.add(texture);
			appended = true;
		}
		if (!asyncTextureReaderRunning)
		{
			startReader();
		}
		else if (mayRead())
		{
			readerWake.notify_one();
		}
		return appended;
	}

	bool prioritizeAsyncTextureLoad(Texture* texture)
	{
		dorvik::Mutex::ScopeLock lock(&asyncTextureMutex);
		int position = asyncTextureQueue.indexOf(texture);
		if (position < 0)
		{
			return false;
		}
		int streams = asyncTextureStreams.size();
		if (position < streams)
		{
			if (position > 0)
			{
				asyncTextureQueue.insertAt(0, asyncTextureQueue.removeAt(position));
				asyncTextureStreams.insertAt(0, asyncTextureStreams.removeAt(position));
			}
		}
		else if (position > streams)
		{
			asyncTextureQueue.insertAt(streams, asyncTextureQueue.removeAt(position));
		}
		return true;
	}

	bool isAsyncTextureLoaderRunning()
	{
		dorvik::Mutex::ScopeLock lock(&asyncTextureMutex);
		return asyncTextureReaderRunning;
	}

	void updateAsyncTextures()
	{
		{
			dorvik::Mutex::ScopeLock lock(&asyncTextureMutex);
			if (asyncTextureReaderRunning && asyncTextureReaderEnded)
			{
				// The body has returned: this only joins.
				asyncTextureReader.stop();
				asyncTextureReaderRunning = false;
			}
			// An entry queued while the reader was ending found it still running.
			if (!asyncTextureReaderRunning && asyncTextureQueue.size() > 0)
			{
				startReader();
			}
		}
		if (renderSystem == nullptr)
		{
			finishUploadStep();
			return;
		}
		int limit = maxAsyncTextureUploadsPerFrame.load();
		int count = 0;
		for (Texture* texture : renderSystem->getTextures())
		{
			if (texture->getLoadMode() != Texture::LoadMode::AsyncDeferredUpload && texture->isLoadedAsync())
			{
				texture->load();
				++count;
				if (limit > 0 && count >= limit)
				{
					break;
				}
			}
		}
		finishUploadStep();
	}

	uint64_t getAsyncTextureUploadSteps()
	{
		std::lock_guard<std::mutex> lock(uploadStepMutex);
		return uploadSteps;
	}

	bool waitForAsyncTextureUploads(uint64_t seen, float timeout)
	{
		std::unique_lock<std::mutex> lock(uploadStepMutex);
		auto ran = [seen]() { return uploadSteps != seen; };
		if (timeout <= 0.0f)
		{
			uploadStepDone.wait(lock, ran);
			return true;
		}
		return uploadStepDone.wait_for(lock, std::chrono::duration<float>(timeout), ran);
	}

	namespace detail
	{
		void startAsyncTextureLoader()
		{
			AsyncLoaderSeam& seam = asyncLoaderSeam();
			seam.queue = &queueHook;
			seam.prioritize = &prioritizeHook;
			seam.isRunning = &isAsyncTextureLoaderRunning;
			seam.progress = &progressHook;
			seam.waitForProgress = &waitForProgressHook;
			seam.waitUntilIdle = &waitUntilIdleHook;
		}

		void stopAsyncTextureLoader()
		{
			waitUntilIdleHook();
			asyncLoaderSeam() = AsyncLoaderSeam();
		}

		int takeMostAsyncTexturesWaiting()
		{
			dorvik::Mutex::ScopeLock lock(&asyncTextureMutex);
			int result = mostStreamsWaiting;
			mostStreamsWaiting = 0;
			return result;
		}

		darray<Texture*> asyncTextureQueueSnapshot(int& streams)
		{
			dorvik::Mutex::ScopeLock lock(&asyncTextureMutex);
			streams = asyncTextureStreams.size();
			return asyncTextureQueue;
		}

		void setAsyncTextureDecodeHook(void (*hook)(Texture* texture))
		{
			decodeHook = hook;
		}

		void setAsyncTextureDecoderCount(int count)
		{
			asyncTextureDecoderCount = count;
		}

		int asyncTextureReaderPasses()
		{
			return readerPasses.load();
		}
	} // namespace detail
} // namespace vessa
