#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AsyncLoader.h"
#include "AsyncLoaderSeam.h"
#include "dorvik/Exception.h"
#include "images/ImageFiles.h"
#include "support/FakeRenderSystem.h"
#include "support/ImageEncoders.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"
#include "vessa/AsyncLoader.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

using vessa::Color;
using vessa::Image;
using vessa::Texture;
using Lines = std::vector<std::string>;

namespace
{
	// Installed as the loader's decode hook: the decoders that take the first textures stay in it until
	// release, so the files behind them are read and wait. Records what the decoders took and how
	// many were in the hook at once.
	class DecoderHold
	{
	public:
		static DecoderHold& get()
		{
			static DecoderHold hold;
			return hold;
		}
		static void hook(Texture* texture) { get().enter(texture); }

		// Holds the decoders that take the next count textures; only while no decoder runs.
		void reset(int count)
		{
			std::lock_guard<std::mutex> lock(this->mutex);
			this->held = count;
			this->released = false;
			this->took.clear();
			this->inside = 0;
			this->most = 0;
		}
		void release()
		{
			std::lock_guard<std::mutex> lock(this->mutex);
			this->released = true;
			this->changed.notify_all();
		}
		std::vector<Texture*> taken()
		{
			std::lock_guard<std::mutex> lock(this->mutex);
			return this->took;
		}
		int mostAtOnce()
		{
			std::lock_guard<std::mutex> lock(this->mutex);
			return this->most;
		}

	private:
		std::mutex mutex;
		std::condition_variable changed;
		int held = 0;
		bool released = false;
		std::vector<Texture*> took;
		int inside = 0;
		int most = 0;

		void enter(Texture* texture)
		{
			std::unique_lock<std::mutex> lock(this->mutex);
			bool hold = ((int)this->took.size() < this->held);
			this->took.push_back(texture);
			++this->inside;
			this->most = std::max(this->most, this->inside);
			this->changed.wait(lock, [&]() { return !hold || this->released; });
			--this->inside;
		}
	};

	class AsyncLoaderTest : public ::testing::Test
	{
	protected:
		support::TempDir folder;
		support::LogCapture log;
		support::FakeRenderSystem render;
		darray<dstr> extensions;
		std::vector<support::FakeTexture*> loose;
		DecoderHold& decoders = DecoderHold::get();

		void SetUp() override
		{
			vessa::detail::registerFileDecoders();
			this->extensions = vessa::getTextureExtensions();
			vessa::setTextureExtensions(darray<dstr>{".png"});
			vessa::renderSystem = &this->render;
			this->render.create(vessa::RenderSystem::Options());
			vessa::detail::startAsyncTextureLoader();
			vessa::detail::takeMostAsyncTexturesWaiting();
			this->decoders.reset(0);
			vessa::detail::setAsyncTextureDecodeHook(&DecoderHold::hook);
		}
		void TearDown() override
		{
			// A test that failed while holding a decoder must not hang the shutdown.
			this->decoders.release();
			vessa::detail::stopAsyncTextureLoader();
			this->render.destroy();
			for (support::FakeTexture* texture : this->loose)
			{
				delete texture;
			}
			vessa::detail::setAsyncTextureDecodeHook(nullptr);
			vessa::detail::setAsyncTextureDecoderCount(0);
			vessa::maxAsyncTextureUploadsPerFrame = 0;
			vessa::maxWaitingAsyncTextures = 0;
			vessa::renderSystem = nullptr;
			vessa::setTextureExtensions(this->extensions);
		}

		// A 2 x 2 PNG of one colour.
		static void writePng(const std::string& name, Color color)
		{
			support::Bytes pixels;
			for (int i = 0; i < 4; ++i)
			{
				pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
			}
			support::Bytes png = support::encodePng(2, 2, 4, pixels);
			support::TempDir::write(name, std::string(png.begin(), png.end()));
		}
		support::FakeTexture* make(const std::string& name, const Texture::LoadMode& mode = Texture::LoadMode::Async)
		{
			return static_cast<support::FakeTexture*>(this->render.createTextureFromResource(name, Texture::Type::Immutable, mode));
		}
		// A file texture outside the render system, queued at once.
		support::FakeTexture* makeLoose(const std::string& filename)
		{
			support::FakeTexture* texture = new support::FakeTexture(true);
			this->loose.push_back(texture);
			texture->_create(filename, Texture::Type::Immutable, Texture::LoadMode::Async);
			EXPECT_TRUE(texture->loadAsync());
			return texture;
		}
		// A named pipe as a texture file: the reader blocks on it until openGate lets it through.
		support::FakeTexture* makeGate()
		{
			std::remove("gate.png");
			EXPECT_EQ(::mkfifo("gate.png", 0600), 0);
			return this->makeLoose("gate.png");
		}
		// Blocks until the reader has the pipe open, then holds the write end so its read waits for openGate.
		static void waitUntilGateIsRead()
		{
			// Only succeeds once a reader has the pipe open.
			ASSERT_TRUE(
			    support::waitFor([]() { return gateWriter >= 0 || (gateWriter = ::open("gate.png", O_WRONLY | O_NONBLOCK)) >= 0; }));
		}
		// Writes nothing and closes: the blocked read ends with an empty file.
		static void openGate()
		{
			if (gateWriter >= 0)
			{
				::close(gateWriter);
				gateWriter = -1;
				return;
			}
			std::ofstream("gate.png", std::ios::binary).close();
		}
		static inline int gateWriter = -1;
		darray<Texture*> queue()
		{
			int streams = 0;
			return vessa::detail::asyncTextureQueueSnapshot(streams);
		}
		// How many queued files have been read and wait for a decoder.
		static int streams()
		{
			int streams = 0;
			vessa::detail::asyncTextureQueueSnapshot(streams);
			return streams;
		}
		// Lets the loader threads finish without any upload.
		static void waitDecoded(const std::vector<support::FakeTexture*>& textures)
		{
			for (support::FakeTexture* texture : textures)
			{
				ASSERT_TRUE(support::waitFor([texture]() { return !texture->isAsyncLoadQueued(); }));
			}
		}
		// Runs frames until the reader has ended and been joined, as the shut-down does.
		static void frameUntilIdle() { vessa::detail::asyncLoaderSeam().waitUntilIdle(); }
		int count(const std::string& prefix) const
		{
			Lines lines = this->log.lines();
			return (int)std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
		}
		// The textures named by the lines that start with prefix, in order.
		Lines named(const std::string& prefix) const
		{
			Lines result;
			for (const std::string& line : this->log.lines())
			{
				if (line.rfind(prefix, 0) == 0)
				{
					result.push_back(line.substr(prefix.size()));
				}
			}
			return result;
		}
		Lines uploads() const { return this->named("[vessa] Uploading async texture: "); }
		Lines decodes() const { return this->named("[vessa] Loading async texture: "); }
		static Lines names(const std::vector<support::FakeTexture*>& textures)
		{
			Lines result;
			for (support::FakeTexture* texture : textures)
			{
				result.push_back(std::string(texture->_getInternalName()));
			}
			return result;
		}
	};
} // namespace

TEST_F(AsyncLoaderTest, TenTexturesWithAtMostTwoFilesWaiting)
{
	vessa::maxWaitingAsyncTextures = 2;
	std::vector<support::FakeTexture*> textures;
	for (int i = 0; i < 10; ++i)
	{
		writePng("t" + std::to_string(i) + ".png", Color((unsigned char)(i * 20), 7, 200, 255));
	}
	for (int i = 0; i < 10; ++i)
	{
		textures.push_back(this->make("t" + std::to_string(i)));
		ASSERT_NE(textures.back(), nullptr);
	}
	frameUntilIdle();
	vessa::updateAsyncTextures();
	int most = vessa::detail::takeMostAsyncTexturesWaiting();
	EXPECT_GE(most, 1);
	EXPECT_LE(most, 2);
	for (int i = 0; i < 10; ++i)
	{
		ASSERT_TRUE(textures[i]->isLoaded()) << i;
		EXPECT_EQ(textures[i]->devicePixel(1, 1), Color((unsigned char)(i * 20), 7, 200, 255)) << i;
	}
	EXPECT_EQ(this->count("[vessa] Uploading async texture: "), 10);
	EXPECT_EQ(this->queue().size(), 0);
}

namespace
{
	std::mutex decodingThreadsMutex;
	std::vector<pid_t> decodingThreads;

	// Kernel thread ids: unlike std::thread ids, a joined thread's is not handed to the next one at once.
	void recordDecodingThread(Texture* texture)
	{
		(void)texture;
		std::lock_guard<std::mutex> lock(decodingThreadsMutex);
		decodingThreads.push_back(::gettid());
	}
} // namespace

TEST_F(AsyncLoaderTest, ADecoderWaitsForTheFileStillBeingReadInsteadOfEnding)
{
	vessa::detail::setAsyncTextureDecoderCount(1);
	{
		std::lock_guard<std::mutex> lock(decodingThreadsMutex);
		decodingThreads.clear();
	}
	vessa::detail::setAsyncTextureDecodeHook(&recordDecodingThread);
	writePng("first.png", Color::Red);
	writePng("last.png", Color::Green);
	support::FakeTexture* first = this->makeLoose("first.png");
	support::FakeTexture* gate = this->makeGate();
	support::FakeTexture* last = this->makeLoose("last.png");
	// The decoder runs out of read files while the reader is stuck in the gate's read.
	waitUntilGateIsRead();
	waitDecoded({first});
	openGate();
	waitDecoded({gate, last});
	frameUntilIdle();
	std::lock_guard<std::mutex> lock(decodingThreadsMutex);
	ASSERT_GE(decodingThreads.size(), 2u);
	EXPECT_EQ(std::count(decodingThreads.begin(), decodingThreads.end(), decodingThreads.front()), (long)decodingThreads.size());
}

TEST_F(AsyncLoaderTest, UploadsPerFrameFollowTheRegistryOrder)
{
	struct Case
	{
		int limit;
		std::vector<int> loadedAfterEachFrame;
	};
	for (const Case& c : {Case{1, {1, 2, 3}}, Case{0, {3, 3, 3}}, Case{2, {2, 3, 3}}})
	{
		SCOPED_TRACE(c.limit);
		// All four queued before the reader can finish: one that finished unjoined would wait for a frame.
		this->makeGate();
		std::vector<support::FakeTexture*> textures;
		for (const char* name : {"c", "a", "b"})
		{
			writePng(name + std::to_string(c.limit) + ".png", Color::Green);
			textures.push_back(this->make(name + std::to_string(c.limit)));
			ASSERT_NE(textures.back(), nullptr);
		}
		support::FakeTexture* deferred = nullptr;
		writePng("deferred" + std::to_string(c.limit) + ".png", Color::Blue);
		deferred = this->make("deferred" + std::to_string(c.limit), Texture::LoadMode::AsyncDeferredUpload);
		openGate();
		waitDecoded({textures[0], textures[1], textures[2], deferred});
		vessa::maxAsyncTextureUploadsPerFrame = c.limit;
		Lines before = this->uploads();
		for (int expected : c.loadedAfterEachFrame)
		{
			vessa::updateAsyncTextures();
			EXPECT_EQ((int)std::count_if(textures.begin(), textures.end(), [](support::FakeTexture* t) { return t->isLoaded(); }),
			          expected);
		}
		Lines after = this->uploads();
		Lines expected;
		for (support::FakeTexture* texture : textures)
		{
			expected.push_back(std::string(texture->_getInternalName()));
		}
		EXPECT_EQ(Lines(after.begin() + (long)before.size(), after.end()), expected);
		EXPECT_FALSE(deferred->isLoaded()) << "waits until it is bound";
		EXPECT_TRUE(deferred->isLoadedAsync());
		EXPECT_TRUE(deferred->load());
		EXPECT_EQ(this->uploads().back(), std::string(deferred->_getInternalName()));
		EXPECT_EQ(deferred->devicePixel(0, 0), Color::Blue);
		frameUntilIdle();
	}
}

TEST_F(AsyncLoaderTest, QueueingTwiceAppendsOnce)
{
	support::FakeTexture* gate = this->makeGate();
	writePng("x.png", Color::Red);
	support::FakeTexture* texture = this->makeLoose("x.png");
	EXPECT_FALSE(vessa::queueAsyncTextureLoad(texture));
	EXPECT_TRUE(texture->loadAsync()) << "already queued";
	EXPECT_EQ(this->queue(), (darray<Texture*>{gate, texture}));
	openGate();
	frameUntilIdle();
	EXPECT_TRUE(texture->isLoadedAsync()) << "decoded once, waiting for its upload";
	EXPECT_EQ(this->count("[vessa] Loading async texture: 'x.png'"), 1);
}

TEST_F(AsyncLoaderTest, PrioritisingMovesATextureToTheFrontOfTheUnreadPart)
{
	support::FakeTexture* gate = this->makeGate();
	// Otherwise the reader may take a prioritised file before the pipe.
	waitUntilGateIsRead();
	std::vector<support::FakeTexture*> textures;
	for (int i = 0; i < 4; ++i)
	{
		writePng("p" + std::to_string(i) + ".png", Color::White);
		textures.push_back(this->makeLoose("p" + std::to_string(i) + ".png"));
	}
	// The pipe is being read (no stream yet): the texture goes before it and is read next.
	EXPECT_TRUE(vessa::prioritizeAsyncTextureLoad(textures[3]));
	EXPECT_EQ(this->queue(), (darray<Texture*>{textures[3], gate, textures[0], textures[1], textures[2]}));
	EXPECT_TRUE(vessa::prioritizeAsyncTextureLoad(textures[3])) << "already next: nothing moves";
	EXPECT_EQ(this->queue(), (darray<Texture*>{textures[3], gate, textures[0], textures[1], textures[2]}));
	EXPECT_TRUE(vessa::prioritizeAsyncTextureLoad(textures[1]));
	EXPECT_EQ(this->queue(), (darray<Texture*>{textures[1], textures[3], gate, textures[0], textures[2]}));
	support::FakeTexture outside(true);
	EXPECT_FALSE(vessa::prioritizeAsyncTextureLoad(&outside));

	std::thread opener(&AsyncLoaderTest::openGate);
	// The read of the pipe returns with entries ahead of it: it moves back to the front of the unread part.
	textures[2]->waitForAsyncLoad();
	opener.join();
	EXPECT_TRUE(textures[2]->isLoadedAsync());
	frameUntilIdle();
	for (support::FakeTexture* texture : textures)
	{
		EXPECT_TRUE(texture->isLoadedAsync()) << texture->_getInternalName();
	}
	EXPECT_EQ(this->count("[vessa] ERROR: Failed to load async texture: 'gate.png'"), 1) << "an empty file";
}

TEST_F(AsyncLoaderTest, UnloadingWhileQueuedDropsTheTexture)
{
	this->makeGate();
	writePng("u.png", Color::Red);
	writePng("k.png", Color::Red);
	support::FakeTexture* dropped = this->make("u");
	support::FakeTexture* kept = this->make("k");
	ASSERT_NE(dropped, nullptr);
	dropped->unload();
	EXPECT_TRUE(dropped->isAsyncLoadQueued()) << "stays queued until the loader drops it";
	openGate();
	frameUntilIdle();
	EXPECT_FALSE(dropped->isLoadedAny());
	EXPECT_EQ(this->count("[vessa] Loading async texture: 'u.png'"), 0) << "never decoded";
	EXPECT_TRUE(kept->isLoaded());
	EXPECT_EQ(this->queue().size(), 0);
	// A later load reads the file itself.
	EXPECT_TRUE(dropped->load());
	EXPECT_EQ(dropped->devicePixel(0, 0), Color::Red);
}

// Textures destroyed together while queued are waited for, one still unread is never decoded, and the loader goes on
// with the others.
TEST_F(AsyncLoaderTest, TexturesDestroyedTogetherWhileQueuedAreWaitedFor)
{
	this->makeGate();
	for (const char* name : {"d1.png", "d2.png", "k.png"})
	{
		writePng(name, Color::Red);
	}
	support::FakeTexture* first = this->make("d1");
	support::FakeTexture* second = this->make("d2");
	support::FakeTexture* kept = this->make("k");
	ASSERT_NE(kept, nullptr);
	waitUntilGateIsRead();
	// The reader is held on the gate: the first texture is dropped unread once it lets the reader through.
	std::thread opener(
	    [first]()
	    {
		    support::waitFor([first]() { return first->isAsyncLoadDiscarded(); });
		    openGate();
	    });
	this->render.destroyTextures(darray<Texture*>{first, second});
	opener.join();
	darray<Texture*> held = this->render.getTextures();
	EXPECT_EQ(std::vector<Texture*>(held.begin(), held.end()), std::vector<Texture*>{kept});
	frameUntilIdle();
	vessa::updateAsyncTextures();
	EXPECT_EQ(this->count("[vessa] Loading async texture: 'd1.png'"), 0) << "never decoded";
	EXPECT_TRUE(kept->isLoaded());
	EXPECT_EQ(kept->devicePixel(0, 0), Color::Red);
	EXPECT_EQ(this->queue().size(), 0);
}

TEST_F(AsyncLoaderTest, AFileThatVanishedOrFailsToDecodeIsDroppedOnce)
{
	struct Case
	{
		const char* name;
		bool vanish;
		const char* message;
	};
	for (const Case& c : {Case{"gone", true, "[vessa] ERROR: Failed to read async texture: 'gone.png'"},
	                      Case{"bad", false, "[vessa] ERROR: Failed to load async texture: 'bad.png'"}})
	{
		SCOPED_TRACE(c.name);
		std::string file = std::string(c.name) + ".png";
		writePng(file, Color::Red);
		support::FakeTexture* gate = this->makeGate();
		support::FakeTexture* texture = this->make(c.name);
		ASSERT_NE(texture, nullptr);
		if (c.vanish)
		{
			std::remove(file.c_str());
		}
		else
		{
			support::TempDir::write(file, "\x89PNG\r\n\x1a\n not really");
		}
		openGate();
		frameUntilIdle();
		for (int frame = 0; frame < 5; ++frame)
		{
			vessa::updateAsyncTextures();
		}
		EXPECT_FALSE(vessa::isAsyncTextureLoaderRunning()) << "not restarted on the same entry";
		EXPECT_EQ(this->count(c.message), 1);
		EXPECT_FALSE(texture->isLoadedAny()) << "flags cleared, so a wait ends";
		texture->waitForAsyncLoad();
		bool loaded = true;
		try
		{
			loaded = texture->load();
		}
		catch (dorvik::_Exception&)
		{
			loaded = false;
		}
		EXPECT_FALSE(loaded) << "a later load reports the failure";
		this->render.destroyTexture(texture);
		this->loose.erase(std::find(this->loose.begin(), this->loose.end(), gate));
		delete gate;
		std::remove("gate.png");
	}
}

TEST_F(AsyncLoaderTest, ShutdownWithWorkQueuedEnds)
{
	// One decoder held on the first texture and room for one file: the other four stay unread.
	vessa::detail::setAsyncTextureDecoderCount(1);
	vessa::maxWaitingAsyncTextures = 1;
	this->decoders.reset(1);
	std::vector<support::FakeTexture*> textures;
	for (int i = 0; i < 6; ++i)
	{
		writePng("s" + std::to_string(i) + ".png", Color::Red);
		textures.push_back(this->make("s" + std::to_string(i)));
		ASSERT_NE(textures.back(), nullptr);
	}
	ASSERT_TRUE(support::waitFor([&]() { return this->decoders.taken().size() == 1 && streams() == 1; }));
	EXPECT_EQ(this->queue().size(), 5);
	// The decoder goes on only once the shutdown has cancelled every load.
	bool cancelled = false;
	std::thread releaser(
	    [&]()
	    {
		    cancelled = support::waitFor(
		        [&]() {
			        return std::all_of(textures.begin(), textures.end(), [](support::FakeTexture* t) { return t->isAsyncLoadDiscarded(); });
		        });
		    this->decoders.release();
	    });
	EXPECT_TRUE(this->render.destroy());
	releaser.join();
	EXPECT_TRUE(cancelled);
	EXPECT_FALSE(vessa::isAsyncTextureLoaderRunning());
	EXPECT_EQ(this->render.getTextures().size(), 0);
	EXPECT_EQ(this->count("[vessa] Loading async texture: 's"), 0) << "cancelled before they were decoded";
	EXPECT_EQ(this->decoders.taken().size(), 2u) << "the four unread ones were dropped unread";
	EXPECT_EQ(this->queue().size(), 0);
}

TEST_F(AsyncLoaderTest, ANewTextureAfterTheReaderEndedIsPickedUpByTheNextFrame)
{
	writePng("first.png", Color::Red);
	writePng("second.png", Color::Green);
	support::FakeTexture* first = this->make("first");
	waitDecoded({first});
	// Wait until the reader has found nothing left and ended, unjoined.
	ASSERT_TRUE(support::waitFor([this]() { return this->queue().size() == 0; }));
	support::FakeTexture* second = this->make("second");
	frameUntilIdle();
	vessa::updateAsyncTextures();
	EXPECT_TRUE(first->isLoaded());
	EXPECT_TRUE(second->isLoaded());
	EXPECT_EQ(second->devicePixel(0, 0), Color::Green);
}

TEST_F(AsyncLoaderTest, PrioritisingAReadTextureMovesItWithItsFileToTheFront)
{
	// One decoder, held on the first texture: the files behind it are read and wait for it.
	vessa::detail::setAsyncTextureDecoderCount(1);
	this->decoders.reset(1);
	writePng("x.png", Color::Red);
	writePng("a.png", Color::Green);
	writePng("b.png", Color::Blue);
	writePng("d.png", Color::Yellow);
	support::FakeTexture* x = this->make("x", Texture::LoadMode::AsyncDeferredUpload);
	support::FakeTexture* a = this->make("a");
	support::FakeTexture* b = this->make("b");
	ASSERT_TRUE(x != nullptr && a != nullptr && b != nullptr);
	ASSERT_TRUE(support::waitFor([&]() { return this->decoders.taken().size() == 1 && streams() == 2; }));
	// The pipe is read next and keeps the reader busy; d waits unread behind it.
	support::FakeTexture* gate = this->makeGate();
	support::FakeTexture* d = this->make("d");
	ASSERT_NE(d, nullptr);
	EXPECT_EQ(this->queue(), (darray<Texture*>{a, b, gate, d}));

	EXPECT_TRUE(vessa::prioritizeAsyncTextureLoad(b));
	EXPECT_EQ(this->queue(), (darray<Texture*>{b, a, gate, d}));
	EXPECT_EQ(streams(), 2);
	EXPECT_TRUE(vessa::prioritizeAsyncTextureLoad(b)) << "already first: nothing moves";
	EXPECT_EQ(this->queue(), (darray<Texture*>{b, a, gate, d}));
	EXPECT_TRUE(x->isAsyncLoadQueued());
	EXPECT_FALSE(vessa::prioritizeAsyncTextureLoad(x)) << "inside the decoder, out of the queue";
	EXPECT_EQ(this->queue(), (darray<Texture*>{b, a, gate, d}));

	// The pipe's read returns behind the files that moved meanwhile.
	openGate();
	ASSERT_TRUE(support::waitFor([]() { return streams() == 4; }));
	EXPECT_EQ(this->queue(), (darray<Texture*>{b, a, gate, d}));

	// Waiting for d moves it with its file to the front before the wait; the decoder goes on once it has moved.
	bool moved = false;
	std::thread releaser(
	    [&]()
	    {
		    moved = support::waitFor(
		        [&]()
		        {
			        darray<Texture*> queue = this->queue();
			        return queue.size() > 0 && queue[0] == d;
		        });
		    this->decoders.release();
	    });
	d->waitForAsyncLoad();
	releaser.join();
	EXPECT_TRUE(moved);
	EXPECT_FALSE(d->isAsyncLoadQueued());
	frameUntilIdle();
	vessa::updateAsyncTextures();
	EXPECT_EQ(this->decodes(), names({x, d, b, a, gate}));
	EXPECT_EQ(this->count("[vessa] ERROR: Failed to load async texture: 'gate.png'"), 1) << "an empty file";
	// Each texture decoded its own file.
	for (const std::pair<support::FakeTexture*, Color>& expected :
	     {std::pair{a, Color::Green}, std::pair{b, Color::Blue}, std::pair{d, Color::Yellow}})
	{
		ASSERT_TRUE(expected.first->isLoaded()) << expected.first->_getInternalName();
		EXPECT_EQ(expected.first->devicePixel(0, 0), expected.second) << expected.first->_getInternalName();
	}
	EXPECT_FALSE(vessa::prioritizeAsyncTextureLoad(d)) << "uploaded";

	// Decoded and waiting for its upload: out of the queue, and a wait returns at once.
	ASSERT_TRUE(x->isLoadedAsync());
	EXPECT_FALSE(vessa::prioritizeAsyncTextureLoad(x));
	x->waitForAsyncLoad();
	EXPECT_TRUE(x->isLoadedAsync());
	EXPECT_TRUE(x->load());
	EXPECT_EQ(x->devicePixel(0, 0), Color::Red);
	EXPECT_EQ(this->queue().size(), 0);
}

TEST_F(AsyncLoaderTest, DecodersNeverOutnumberTheCores)
{
	struct Case
	{
		int cores;
		int limit;
	};
	const int total = 8;
	for (const Case& c : {Case{1, 1}, Case{1, 0}, Case{2, 3}, Case{3, 2}})
	{
		std::string prefix = "n" + std::to_string(c.cores) + "_" + std::to_string(c.limit) + "_";
		SCOPED_TRACE(prefix);
		vessa::detail::setAsyncTextureDecoderCount(c.cores);
		// Every decoder that may start is held, so the other files pile up behind them.
		this->decoders.reset(c.cores);
		std::vector<support::FakeTexture*> textures;
		for (int i = 0; i < total; ++i)
		{
			writePng(prefix + std::to_string(i) + ".png", Color((unsigned char)(i * 30), (unsigned char)(c.cores * 60), 90, 255));
		}
		for (int i = 0; i < total; ++i)
		{
			textures.push_back(this->make(prefix + std::to_string(i)));
			ASSERT_NE(textures.back(), nullptr);
		}
		ASSERT_TRUE(support::waitFor(
		    [&]()
		    {
			    int taken = (int)this->decoders.taken().size();
			    return taken >= c.cores && taken + streams() == total;
		    }));
		EXPECT_EQ((int)this->decoders.taken().size(), c.cores);
		EXPECT_EQ(this->decoders.mostAtOnce(), c.cores);
		// The last one jumps the files waiting; the uploads still follow the registry.
		EXPECT_TRUE(vessa::prioritizeAsyncTextureLoad(textures.back()));
		this->decoders.release();
		ASSERT_TRUE(support::waitFor(
		    [&]()
		    { return std::none_of(textures.begin(), textures.end(), [](support::FakeTexture* t) { return t->isAsyncLoadQueued(); }); }));
		EXPECT_EQ(this->decoders.mostAtOnce(), c.cores) << "also once let go";
		EXPECT_EQ(this->count("[vessa] Loading async texture: '" + prefix), total) << "each decoded once";

		vessa::maxAsyncTextureUploadsPerFrame = c.limit;
		Lines before = this->uploads();
		for (int frame = 1; frame <= total; ++frame)
		{
			vessa::updateAsyncTextures();
			EXPECT_EQ((int)std::count_if(textures.begin(), textures.end(), [](support::FakeTexture* t) { return t->isLoaded(); }),
			          (c.limit > 0 ? std::min(total, frame * c.limit) : total))
			    << frame;
		}
		Lines after = this->uploads();
		EXPECT_EQ(Lines(after.begin() + (long)before.size(), after.end()), names(textures));
		for (int i = 0; i < total; ++i)
		{
			ASSERT_TRUE(textures[i]->isLoaded()) << i;
			EXPECT_EQ(textures[i]->devicePixel(1, 1), Color((unsigned char)(i * 30), (unsigned char)(c.cores * 60), 90, 255)) << i;
		}
		frameUntilIdle();
		vessa::maxAsyncTextureUploadsPerFrame = 0;
	}
}

TEST_F(AsyncLoaderTest, ShutdownWithOneDecoderDropsTheFilesWaiting)
{
	vessa::detail::setAsyncTextureDecoderCount(1);
	this->decoders.reset(1);
	std::vector<support::FakeTexture*> textures;
	for (int i = 0; i < 4; ++i)
	{
		writePng("w" + std::to_string(i) + ".png", Color::Red);
		textures.push_back(this->make("w" + std::to_string(i)));
		ASSERT_NE(textures.back(), nullptr);
	}
	ASSERT_TRUE(support::waitFor([&]() { return this->decoders.taken().size() == 1 && streams() == 3; }));
	// The decoder goes on only once the shutdown has cancelled every load, the one it holds too.
	bool cancelled = false;
	std::thread releaser(
	    [&]()
	    {
		    cancelled = support::waitFor(
		        [&]() {
			        return std::all_of(textures.begin(), textures.end(), [](support::FakeTexture* t) { return t->isAsyncLoadDiscarded(); });
		        });
		    this->decoders.release();
	    });
	EXPECT_TRUE(this->render.destroy());
	releaser.join();
	EXPECT_TRUE(cancelled);
	EXPECT_FALSE(vessa::isAsyncTextureLoaderRunning());
	EXPECT_EQ(this->render.getTextures().size(), 0);
	EXPECT_EQ(this->queue().size(), 0);
	EXPECT_EQ(this->decoders.taken().size(), 4u) << "every file went to the one decoder";
	EXPECT_EQ(this->decoders.mostAtOnce(), 1);
	EXPECT_EQ(this->count("[vessa] Loading async texture: 'w"), 0) << "dropped undecoded";
	EXPECT_EQ(this->count("[vessa] Uploading async texture: "), 0);
}

TEST_F(AsyncLoaderTest, TheReaderSleepsWhileHeldDecodersWork)
{
	struct Case
	{
		int waitingLimit;
		int readBeforeItPauses;
	};
	const int total = 10;
	for (const Case& c : {Case{0, total - 1}, Case{2, 2}})
	{
		SCOPED_TRACE(c.waitingLimit);
		std::string prefix = "idle" + std::to_string(c.waitingLimit) + "_";
		vessa::detail::setAsyncTextureDecoderCount(1);
		vessa::maxWaitingAsyncTextures = c.waitingLimit;
		this->decoders.reset(1);
		int before = vessa::detail::asyncTextureReaderPasses();
		std::vector<support::FakeTexture*> textures;
		for (int i = 0; i < total; ++i)
		{
			writePng(prefix + std::to_string(i) + ".png", Color::Green);
			textures.push_back(this->make(prefix + std::to_string(i)));
			ASSERT_NE(textures.back(), nullptr);
		}
		ASSERT_TRUE(support::waitFor([&]() { return this->decoders.taken().size() == 1 && streams() == c.readBeforeItPauses; }));
		int held = vessa::detail::asyncTextureReaderPasses();
		// A while with nothing for the reader to do: a polling reader would pass thousands of times.
		EXPECT_FALSE(textures[0]->waitForAsyncLoad(0.1f));
		EXPECT_LE(vessa::detail::asyncTextureReaderPasses() - held, 1) << "at most the pass that found nothing to do";
		this->decoders.release();
		frameUntilIdle();
		vessa::updateAsyncTextures();
		for (support::FakeTexture* texture : textures)
		{
			EXPECT_TRUE(texture->isLoaded()) << texture->_getInternalName();
		}
		// A pass per file read and per decoder event, give or take a few.
		EXPECT_LT(vessa::detail::asyncTextureReaderPasses() - before, 5 * total);
		vessa::maxWaitingAsyncTextures = 0;
	}
}

TEST_F(AsyncLoaderTest, AWaitEndsWhenTheTextureIsDecodedWhateverItsTimeout)
{
	const float timeouts[] = {0.0f, -1.0f, 2048.0f, 100000.0f, 1.0e30f, std::numeric_limits<float>::infinity()};
	int index = 0;
	for (float timeout : timeouts)
	{
		SCOPED_TRACE(timeout);
		std::string name = "timeout" + std::to_string(index++);
		this->decoders.reset(1);
		writePng(name + ".png", Color::Blue);
		support::FakeTexture* texture = this->make(name);
		ASSERT_NE(texture, nullptr);
		std::thread releaser(
		    [this]()
		    {
			    support::waitFor([this]() { return this->decoders.taken().size() == 1; });
			    this->decoders.release();
		    });
		EXPECT_TRUE(texture->waitForAsyncLoad(timeout));
		releaser.join();
		EXPECT_FALSE(texture->isAsyncLoadQueued());
		frameUntilIdle();
		vessa::updateAsyncTextures();
		ASSERT_TRUE(texture->isLoaded());
		EXPECT_EQ(texture->devicePixel(0, 0), Color::Blue);
	}
}

TEST_F(AsyncLoaderTest, AShortTimeoutEndsTheWaitWhileTheDecoderIsHeld)
{
	this->decoders.reset(1);
	writePng("held.png", Color::Red);
	support::FakeTexture* texture = this->make("held");
	ASSERT_NE(texture, nullptr);
	ASSERT_TRUE(support::waitFor([this]() { return this->decoders.taken().size() == 1; }));
	auto start = std::chrono::steady_clock::now();
	EXPECT_FALSE(texture->waitForAsyncLoad(0.05f));
	// A deadline on the clock never passes early (a bound from below only).
	EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
	EXPECT_TRUE(texture->isAsyncLoadQueued());
	this->decoders.release();
	EXPECT_TRUE(texture->waitForAsyncLoad());
	EXPECT_TRUE(texture->isLoadedAsync() || texture->isLoaded());
}

TEST_F(AsyncLoaderTest, MetaDataReadWhileTheDecoderRunsAgreesWithTheDecodedPicture)
{
	// The size fields are written by the decoder and by loadMetaData: ThreadSanitizer sees both sides here.
	this->decoders.reset(1);
	writePng("meta.png", Color::Green);
	support::FakeTexture* texture = this->make("meta");
	ASSERT_NE(texture, nullptr);
	ASSERT_TRUE(support::waitFor([this]() { return this->decoders.taken().size() == 1; }));
	this->decoders.release();
	EXPECT_TRUE(texture->loadMetaData());
	EXPECT_TRUE(texture->waitForAsyncLoad());
	EXPECT_EQ(texture->getWidth(), 2);
	EXPECT_EQ(texture->getHeight(), 2);
}

// The decoder hands the picture over in the device's own format: the main thread's upload is one plain
// copy, with the pixels the picture has.
TEST_F(AsyncLoaderTest, ADecodedPictureIsUploadedAsItIsInTheDevicesFormat)
{
	struct Case
	{
		const char* name;
		int channels;
		Image::Format uploaded;
	};
	const Color colors[] = {Color(200, 30, 10, 255), Color(10, 180, 40, 255), Color(20, 40, 250, 255), Color(90, 90, 90, 128)};
	for (const Case& c : {Case{"rgb", 3, Image::Format::BGRX}, Case{"rgba", 4, Image::Format::BGRA}})
	{
		SCOPED_TRACE(c.name);
		support::Bytes pixels;
		for (const Color& color : colors)
		{
			pixels.insert(pixels.end(), {color.r, color.g, color.b});
			if (c.channels == 4)
			{
				pixels.push_back(color.a);
			}
		}
		support::Bytes png = support::encodePng(2, 2, c.channels, pixels);
		support::TempDir::write(std::string(c.name) + ".png", std::string(png.begin(), png.end()));
		support::FakeTexture* texture = this->make(c.name);
		ASSERT_NE(texture, nullptr);
		ASSERT_TRUE(texture->waitForAsyncLoad());
		texture->calls.clear();
		ASSERT_TRUE(texture->load());
		Lines calls(texture->calls.begin(), texture->calls.end());
		EXPECT_EQ(std::count(calls.begin(), calls.end(), "upload(0,0,2,2@0,0)"), 1) << ::testing::PrintToString(calls);
		EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("lock(", 0) == 0; }), 0)
		    << "no conversion through a lock on the main thread";
		EXPECT_EQ(texture->getFormat(), c.uploaded);
		for (int i = 0; i < 4; ++i)
		{
			Color expected = colors[i];
			if (c.channels == 3)
			{
				expected.a = 255;
			}
			EXPECT_EQ(texture->devicePixel(i % 2, i / 2), expected) << i;
		}
	}
}

TEST_F(AsyncLoaderTest, AThreadWaitingForTheUploadStepWakesAfterItHasUploaded)
{
	writePng("wake.png", Color::Green);
	support::FakeTexture* texture = this->make("wake");
	ASSERT_NE(texture, nullptr);
	ASSERT_TRUE(texture->waitForAsyncLoad(0.0f));
	ASSERT_FALSE(texture->isLoaded());
	uint64_t seen = vessa::getAsyncTextureUploadSteps();
	bool woke = false;
	bool loadedWhenWoken = false;
	std::thread waiter(
	    [&]()
	    {
		    woke = vessa::waitForAsyncTextureUploads(seen, 0.0f);
		    loadedWhenWoken = texture->isLoaded();
	    });
	vessa::updateAsyncTextures();
	waiter.join();
	EXPECT_TRUE(woke);
	EXPECT_TRUE(loadedWhenWoken) << "the count moves only after the step's uploads";
	EXPECT_EQ(vessa::getAsyncTextureUploadSteps(), seen + 1);
}

TEST_F(AsyncLoaderTest, AnUploadStepWaitAnswersAtOnceForAStepAlreadySeenAndTimesOutWithoutOne)
{
	// A step without a render system still counts: the main loop ran it.
	vessa::renderSystem = nullptr;
	uint64_t before = vessa::getAsyncTextureUploadSteps();
	vessa::updateAsyncTextures();
	vessa::renderSystem = &this->render;
	uint64_t now = vessa::getAsyncTextureUploadSteps();
	EXPECT_EQ(now, before + 1);
	struct Case
	{
		uint64_t seen;
		float timeout;
		bool expected;
	};
	const Case cases[] = {{before, 0.0f, true}, {before, 0.01f, true}, {now, 0.01f, false}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.seen << " " << c.timeout);
		EXPECT_EQ(vessa::waitForAsyncTextureUploads(c.seen, c.timeout), c.expected);
	}
}
