/*
 * Reads and decodes queued buffers in the background, in two stages. One loader thread opens the
 * files and starts decoder threads for the opened ones, which it later joins and deletes. Both
 * stages share one vector: its first readyCount entries are opened and wait for a decoder, the
 * rest wait for the loader. One lock guards the shared state and is let go while a buffer is
 * opened or decoded; a condition variable wakes the waiting threads. The loader ends when both
 * queue and decoders have run out, and startLoader joins it before starting it again.
 */
#include "sonra/AsyncLoader.h"

#include <algorithm>
#include <condition_variable>
#include <thread>
#include <vector>

#include "dorvik/Mutex.h"
#include "sonra/Buffer.h"

namespace sonra
{
	namespace
	{
		class DecoderThread : public dorvik::Thread
		{
		public:
			explicit DecoderThread(Function function) : dorvik::Thread(function, "SONRA async decoder") {}

			// Set under the queue lock when the routine is about to return.
			bool finished = false;
		};

		// Everything here is guarded by queueMutex. Buffers being read or decoded are listed, so that
		// a buffer about to be deleted can wait for them.
		struct State
		{
			dorvik::Mutex queueMutex;
			// The _any kind is needed because std::condition_variable waits only on a
			// std::unique_lock of a std::mutex.
			std::condition_variable_any changed;
			std::vector<Buffer*> queue;
			// With five buffers queued and a count of 2, entries 0 and 1 are for decoders and
			// entry 2 is opened next. Taking out an entry below the count must lower the count
			// with it.
			int readyCount = 0;
			bool loaderRunning = false;
			// The routine has decided to end; the thread still has to be joined.
			bool loaderEnded = false;
			std::vector<DecoderThread*> decoderThreads;
			int processorCount = 0;
			Buffer* opening = nullptr;
			std::vector<Buffer*> decoding;
			bool holdLoader = false;
			bool holdDecoders = false;
			bool stopping = false;
			dorvik::Thread loaderThread{&AsyncLoader::_loaderRoutine, "SONRA async loader"};
		};

		State& state()
		{
			static State instance;
			return instance;
		}

		int indexOf(const std::vector<Buffer*>& queue, Buffer* buffer)
		{
			auto it = std::find(queue.begin(), queue.end(), buffer);
			return it == queue.end() ? -1 : (int)(it - queue.begin());
		}

		// The target is an index after the erase, so this suits moves towards the front: from 3 to
		// 1, A B C D becomes A D B C.
		void moveTo(std::vector<Buffer*>& queue, int from, int to)
		{
			Buffer* buffer = queue[(size_t)from];
			queue.erase(queue.begin() + from);
			queue.insert(queue.begin() + to, buffer);
		}

		// Caller holds queueMutex. A loader that has ended is joined first: its handle is reused.
		void startLoader(State& s)
		{
			if (s.loaderRunning && s.loaderEnded)
			{
				// Joining with the lock held cannot deadlock: the routine sets loaderEnded under
				// the lock and afterwards only releases it.
				s.loaderThread.stop();
				s.loaderRunning = false;
			}
			if (!s.loaderRunning && !s.queue.empty())
			{
				s.loaderRunning = true;
				s.loaderEnded = false;
				s.loaderThread.start();
			}
		}
	} // namespace

	// False when the buffer is already waiting; it then keeps its place. A buffer that a decoder
	// has taken has left the queue and can be queued again.
	bool AsyncLoader::queue(Buffer* buffer)
	{
		State& s = state();
		dorvik::Mutex::ScopeLock lock(&s.queueMutex);
		// Zero means not looked up yet.
		if (s.processorCount == 0)
		{
			s.processorCount = dorvik::Thread::getUsableProcessorCount();
		}
		if (indexOf(s.queue, buffer) >= 0)
		{
			return false;
		}
		s.queue.push_back(buffer);
		startLoader(s);
		s.changed.notify_all();
		return true;
	}

	// An opened buffer goes to the very front, an unopened one only to the front of its own part,
	// so readyCount stays right: with a count of 2, index 4 moves to 2, not to 0.
	void AsyncLoader::prioritize(Buffer* buffer)
	{
		State& s = state();
		dorvik::Mutex::ScopeLock lock(&s.queueMutex);
		const int index = indexOf(s.queue, buffer);
		if (index > 0 && index < s.readyCount)
		{
			moveTo(s.queue, index, 0);
		}
		else if (index > s.readyCount)
		{
			moveTo(s.queue, index, s.readyCount);
		}
	}

	void AsyncLoader::update()
	{
		State& s = state();
		dorvik::Mutex::ScopeLock lock(&s.queueMutex);
		startLoader(s);
	}

	// Blocks while the buffer is being opened or decoded, so that on return no thread here still
	// uses it.
	void AsyncLoader::remove(Buffer* buffer)
	{
		State& s = state();
		dorvik::Mutex::ScopeLock lock(&s.queueMutex);
		while (s.opening == buffer || indexOf(s.decoding, buffer) >= 0)
		{
			s.changed.wait(s.queueMutex);
		}
		const int index = indexOf(s.queue, buffer);
		if (index >= 0)
		{
			s.queue.erase(s.queue.begin() + index);
			if (index < s.readyCount)
			{
				--s.readyCount;
			}
			s.changed.notify_all();
		}
	}

	void AsyncLoader::shutdown()
	{
		State& s = state();
		s.queueMutex.lock();
		s.stopping = true;
		s.queue.clear();
		s.readyCount = 0;
		s.holdLoader = false;
		s.holdDecoders = false;
		s.changed.notify_all();
		const bool running = s.loaderRunning;
		s.queueMutex.unlock();
		// With nothing queued the loader ends once its decoders have finished their buffers.
		if (running)
		{
			// The lock must be free for this join, since the loader and its decoders take it on
			// their way out.
			s.loaderThread.stop();
		}
		s.queueMutex.lock();
		s.loaderRunning = false;
		s.loaderEnded = false;
		s.stopping = false;
		s.queueMutex.unlock();
	}

	// False once a decoder has taken the buffer, even though decoding still goes on.
	bool AsyncLoader::isQueued(Buffer* buffer)
	{
		State& s = state();
		dorvik::Mutex::ScopeLock lock(&s.queueMutex);
		return indexOf(s.queue, buffer) >= 0;
	}

	int AsyncLoader::getProcessorCount()
	{
		State& s = state();
		dorvik::Mutex::ScopeLock lock(&s.queueMutex);
		return s.processorCount;
	}

	darray<Buffer*> AsyncLoader::_getQueue(int* readyCount)
	{
		State& s = state();
		dorvik::Mutex::ScopeLock lock(&s.queueMutex);
		if (readyCount != nullptr)
		{
			*readyCount = s.readyCount;
		}
		return darray<Buffer*>(s.queue);
	}

	void AsyncLoader::_hold(bool loader, bool decoders)
	{
		State& s = state();
		dorvik::Mutex::ScopeLock lock(&s.queueMutex);
		s.holdLoader = loader;
		s.holdDecoders = decoders;
		s.changed.notify_all();
	}

	// Takes effect when the loader next works out how many decoders it wants; 0 makes the next
	// call of queue look the count up again.
	void AsyncLoader::_setProcessorCount(int count)
	{
		State& s = state();
		dorvik::Mutex::ScopeLock lock(&s.queueMutex);
		s.processorCount = count;
	}

	int AsyncLoader::_getRunningDecoders()
	{
		State& s = state();
		dorvik::Mutex::ScopeLock lock(&s.queueMutex);
		return (int)s.decoderThreads.size();
	}

	void AsyncLoader::_loaderRoutine(dorvik::Thread* /*thread*/)
	{
		State& s = state();
		s.queueMutex.lock();
		while (true)
		{
			bool worked = false;
			// Read the next file; the loader never holds a buffer's lock and the queue's together.
			if (!s.holdLoader && (int)s.queue.size() > s.readyCount)
			{
				worked = true;
				Buffer* buffer = s.queue[(size_t)s.readyCount];
				// Set before the lock is let go, so that remove waits for the opening to end.
				s.opening = buffer;
				s.queueMutex.unlock();
				const bool ok = buffer->_openForDecoding();
				s.queueMutex.lock();
				s.opening = nullptr;
				// The place may have changed meanwhile: decoders take entries from the front,
				// prioritize moves others ahead, and shutdown empties the queue, which gives -1.
				const int index = indexOf(s.queue, buffer);
				if (index >= 0)
				{
					if (!ok)
					{
						s.queue.erase(s.queue.begin() + index);
					}
					else
					{
						if (index > s.readyCount)
						{
							// Another buffer was moved ahead during the opening. With a count of 2
							// and this one now at 3, it goes back to 2 before the count grows to 3
							// and covers it.
							moveTo(s.queue, index, s.readyCount);
						}
						++s.readyCount;
					}
				}
				s.changed.notify_all();
			}
			// Five ready buffers, four processors and one decoder give 3 new threads; a negative
			// result starts none. Finished decoders not yet joined still count here, and the extra
			// turn after joining them makes up for that.
			const int wanted = std::min(s.readyCount, std::max(1, s.processorCount)) - (int)s.decoderThreads.size();
			for (int i = 0; i < wanted; ++i)
			{
				worked = true;
				DecoderThread* decoder = new DecoderThread(&AsyncLoader::_decoderRoutine);
				s.decoderThreads.push_back(decoder);
				decoder->start();
			}
			std::vector<DecoderThread*> finished;
			for (DecoderThread* decoder : s.decoderThreads)
			{
				if (decoder->finished)
				{
					finished.push_back(decoder);
				}
			}
			if (!finished.empty())
			{
				worked = true;
				for (DecoderThread* decoder : finished)
				{
					s.decoderThreads.erase(std::find(s.decoderThreads.begin(), s.decoderThreads.end(), decoder));
				}
				s.queueMutex.unlock();
				for (DecoderThread* decoder : finished)
				{
					decoder->stop();
					delete decoder;
				}
				s.queueMutex.lock();
			}
			if (s.queue.empty() && s.decoderThreads.empty())
			{
				// Decided under the lock, so a buffer queued from now on finds the flag set and
				// gets a fresh loader.
				s.loaderEnded = true;
				break;
			}
			if (!worked)
			{
				s.changed.wait(s.queueMutex);
			}
		}
		s.queueMutex.unlock();
	}

	void AsyncLoader::_decoderRoutine(dorvik::Thread* thread)
	{
		State& s = state();
		s.queueMutex.lock();
		while (true)
		{
			while (s.holdDecoders && !s.stopping)
			{
				s.changed.wait(s.queueMutex);
			}
			if (s.readyCount <= 0)
			{
				break;
			}
			Buffer* buffer = s.queue.front();
			s.queue.erase(s.queue.begin());
			--s.readyCount;
			// Listed before the lock is let go, so there is no moment when remove finds the buffer
			// neither queued nor in use.
			s.decoding.push_back(buffer);
			s.queueMutex.unlock();
			buffer->_decodeAsync();
			s.queueMutex.lock();
			s.decoding.erase(std::find(s.decoding.begin(), s.decoding.end(), buffer));
			s.changed.notify_all();
		}
		static_cast<DecoderThread*>(thread)->finished = true;
		s.changed.notify_all();
		s.queueMutex.unlock();
	}
} // namespace sonra
