#include "vessa/AsyncLoader.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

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
		// Entry i of asyncTextureStreams holds the file of entry i of asyncTextureQueue.
		darray<Texture*> asyncTextureQueue;
		darray<dorvik::Stream*> asyncTextureStreams;
		// The reader's alone; used without a lock.
		darray<dorvik::Thread*> asyncTextureDecoders;
		// Guards the queue, the streams and asyncTextureReaderRunning.
		dorvik::Mutex asyncTextureMutex;
		dorvik::Thread asyncTextureReader(&_asyncTextureReaderProcess, "VESSA async loader");
		bool asyncTextureReaderRunning = false;
		// Written by the first queue call (or a test's override), before the reader starts.
		std::atomic<int> asyncTextureDecoderCount(0);
		// Under the mutex: the most streams that waited at once.
		int mostStreamsWaiting = 0;
		std::atomic<void (*)(Texture*)> decodeHook(nullptr);

		// The texture's own steps clear its flags on every path but an exception; the loader does it
		// then, so a waiting load ends and a later one reads the file again (and reports its failure).
		struct AsyncFlags : public Texture
		{
			static void clear(Texture* texture)
			{
				dorvik::Mutex::ScopeLock lock(&(texture->*(&AsyncFlags::mutex)));
				texture->*(&AsyncFlags::asyncLoadQueued) = false;
				texture->*(&AsyncFlags::asyncLoadDiscarded) = false;
			}
		};

		bool queueHook(Texture* texture)
		{
			return queueAsyncTextureLoad(texture);
		}

		void prioritizeHook(Texture* texture)
		{
			prioritizeAsyncTextureLoad(texture);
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
			asyncTextureReaderRunning = true;
			asyncTextureReader.start();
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

	void _asyncTextureReaderProcess(dorvik::Thread* thread)
	{
		(void)thread;
		dorvik::Mutex::ScopeLock lock;
		while (true)
		{
			int limit = maxWaitingAsyncTextures.load();
			lock.acquire(&asyncTextureMutex);
			int read = asyncTextureStreams.size();
			bool worked = false;
			if (read < asyncTextureQueue.size())
			{
				worked = true;
				if (limit <= 0 || read < limit)
				{
					Texture* texture = asyncTextureQueue[read];
					lock.release();
					dorvik::Stream* stream = nullptr;
					// A file that vanished since registration: drop the entry instead of retrying it for ever.
					if (!guarded([&]() { stream = texture->_readAsyncStream(); }, texture, "Failed to read async texture: "))
					{
						// Cleared before the entry leaves the queue, as a cancelled read does.
						AsyncFlags::clear(texture);
					}
					lock.acquire(&asyncTextureMutex);
					int position = asyncTextureQueue.indexOf(texture);
					if (stream == nullptr)
					{
						asyncTextureQueue.removeAt(position);
					}
					else
					{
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
					}
				}
				else
				{
					lock.release();
					std::this_thread::sleep_for(std::chrono::milliseconds(1));
					lock.acquire(&asyncTextureMutex);
				}
			}
			int streams = asyncTextureStreams.size();
			lock.release();
			if (streams > 0)
			{
				worked = true;
				int wanted = std::min(streams, asyncTextureDecoderCount.load()) - asyncTextureDecoders.size();
				for (int i = 0; i < wanted; ++i)
				{
					dorvik::Thread* decoder = new dorvik::Thread(&_asyncTextureDecoderProcess, "VESSA async decoder");
					asyncTextureDecoders.add(decoder);
					decoder->start();
				}
			}
			if (asyncTextureDecoders.size() == 0)
			{
				if (!worked)
				{
					return;
				}
				continue;
			}
			for (int i = asyncTextureDecoders.size() - 1; i >= 0; --i)
			{
				if (!asyncTextureDecoders[i]->isRunning())
				{
					dorvik::Thread* decoder = asyncTextureDecoders.removeAt(i);
					// Joins the finished thread.
					decoder->stop();
					delete decoder;
				}
			}
		}
	}

	void _asyncTextureDecoderProcess(dorvik::Thread* thread)
	{
		(void)thread;
		dorvik::Mutex::ScopeLock lock(&asyncTextureMutex);
		while (asyncTextureStreams.size() > 0)
		{
			Texture* texture = asyncTextureQueue.removeAt(0);
			dorvik::Stream* stream = asyncTextureStreams.removeAt(0);
			lock.release();
			if (void (*hook)(Texture*) = decodeHook.load())
			{
				hook(texture);
			}
			if (!guarded([&]() { texture->_decodeFromAsyncStream(stream); }, texture, "Failed to load async texture: "))
			{
				AsyncFlags::clear(texture);
			}
			delete stream;
			lock.acquire(&asyncTextureMutex);
		}
	}

	void updateAsyncTextures()
	{
		{
			dorvik::Mutex::ScopeLock lock(&asyncTextureMutex);
			if (asyncTextureReaderRunning && !asyncTextureReader.isRunning())
			{
				// The body has returned: this only joins.
				asyncTextureReader.stop();
				asyncTextureReaderRunning = false;
			}
			if (!asyncTextureReaderRunning && asyncTextureQueue.size() > 0)
			{
				asyncTextureReaderRunning = true;
				asyncTextureReader.start();
			}
		}
		if (renderSystem == nullptr)
		{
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
	}

	namespace detail
	{
		void startAsyncTextureLoader()
		{
			AsyncLoaderSeam& seam = asyncLoaderSeam();
			seam.queue = &queueHook;
			seam.prioritize = &prioritizeHook;
			seam.isRunning = &isAsyncTextureLoaderRunning;
		}

		void stopAsyncTextureLoader()
		{
			while (isAsyncTextureLoaderRunning())
			{
				std::this_thread::yield();
				updateAsyncTextures();
			}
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
	} // namespace detail
} // namespace vessa
