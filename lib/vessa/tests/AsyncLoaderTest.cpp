#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AsyncLoader.h"
#include "dorvik/Exception.h"
#include "images/ImageFiles.h"
#include "support/FakeRenderSystem.h"
#include "support/ImageEncoders.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vessa/AsyncLoader.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

using vessa::Color;
using vessa::Image;
using vessa::Texture;
using Lines = std::vector<std::string>;

namespace
{
	class AsyncLoaderTest : public ::testing::Test
	{
	protected:
		support::TempDir folder;
		support::LogCapture log;
		support::FakeRenderSystem render;
		darray<dstr> extensions;
		std::vector<support::FakeTexture*> loose;

		void SetUp() override
		{
			vessa::detail::registerFileDecoders();
			this->extensions = vessa::getTextureExtensions();
			vessa::setTextureExtensions(darray<dstr>{".png"});
			vessa::renderSystem = &this->render;
			this->render.create(vessa::RenderSystem::Options());
			vessa::detail::startAsyncTextureLoader();
			vessa::detail::takeMostAsyncTexturesWaiting();
		}
		void TearDown() override
		{
			vessa::detail::stopAsyncTextureLoader();
			this->render.destroy();
			for (support::FakeTexture* texture : this->loose)
			{
				delete texture;
			}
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
		// Writes nothing and closes: the blocked read ends with an empty file.
		static void openGate() { std::ofstream("gate.png", std::ios::binary).close(); }
		darray<Texture*> queue()
		{
			int streams = 0;
			return vessa::detail::asyncTextureQueueSnapshot(streams);
		}
		// Lets the loader threads finish without any upload.
		static void waitDecoded(const std::vector<support::FakeTexture*>& textures)
		{
			for (support::FakeTexture* texture : textures)
			{
				while (texture->isAsyncLoadQueued())
				{
					std::this_thread::yield();
				}
			}
		}
		static void frameUntilIdle()
		{
			while (vessa::isAsyncTextureLoaderRunning())
			{
				std::this_thread::yield();
				vessa::updateAsyncTextures();
			}
		}
		int count(const std::string& prefix) const
		{
			Lines lines = this->log.lines();
			return (int)std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
		}
		Lines uploads() const
		{
			Lines result;
			for (const std::string& line : this->log.lines())
			{
				if (line.rfind("[vessa] Uploading async texture: ", 0) == 0)
				{
					result.push_back(line.substr(std::string("[vessa] Uploading async texture: ").size()));
				}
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
	this->makeGate();
	std::vector<support::FakeTexture*> textures;
	for (int i = 0; i < 6; ++i)
	{
		writePng("s" + std::to_string(i) + ".png", Color::Red);
		textures.push_back(this->make("s" + std::to_string(i)));
	}
	std::thread opener(
	    [this]()
	    {
		    // Let the shutdown cancel the queued textures before the blocked read returns.
		    while (this->count("[vessa] Destroying rendersystem") == 0)
		    {
			    std::this_thread::yield();
		    }
		    std::this_thread::sleep_for(std::chrono::milliseconds(20));
		    openGate();
	    });
	EXPECT_TRUE(this->render.destroy());
	opener.join();
	EXPECT_FALSE(vessa::isAsyncTextureLoaderRunning());
	EXPECT_EQ(this->render.getTextures().size(), 0);
	EXPECT_EQ(this->count("[vessa] Loading async texture: 's"), 0) << "cancelled before they were read";
	EXPECT_EQ(this->queue().size(), 0);
}

TEST_F(AsyncLoaderTest, ANewTextureAfterTheReaderEndedIsPickedUpByTheNextFrame)
{
	writePng("first.png", Color::Red);
	writePng("second.png", Color::Green);
	support::FakeTexture* first = this->make("first");
	waitDecoded({first});
	// Wait until the reader has found nothing left and ended, unjoined.
	while (this->queue().size() != 0)
	{
		std::this_thread::yield();
	}
	support::FakeTexture* second = this->make("second");
	frameUntilIdle();
	vessa::updateAsyncTextures();
	EXPECT_TRUE(first->isLoaded());
	EXPECT_TRUE(second->isLoaded());
	EXPECT_EQ(second->devicePixel(0, 0), Color::Green);
}
