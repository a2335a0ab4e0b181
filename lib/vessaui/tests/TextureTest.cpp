/*
 * Checks how ui textures load, unload, idle out, reload and link to each other, and which events
 * their dataset queues on the way. The tests write small png files, mostly register the textures
 * made from them in one dataset, and then call the textures directly. Two handlers append each
 * texture event to a list shared by the tests, but an event waits in the dataset's queue until it
 * is processed, so the list is read through drain(). An asynchronous load needs the frame's upload
 * step as well before the texture counts as loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorvik/FileBase.h"
#include "support/TempDir.h"
#include "support/UiFixture.h"
#include "support/UiTextures.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

using vessa::Texture;

namespace
{
	// Which texture each queued "TextureLoaded" and "TextureUnloaded" call named, in order.
	std::vector<std::string> announced;

	// userData is cast without a check, so this handler fits only events whose userData is a ui
	// texture.
	void recordLoaded(vessaui::EventArgs* args)
	{
		announced.push_back("loaded " + std::string(((vessaui::Texture*)args->userData)->getName()));
	}

	void recordUnloaded(vessaui::EventArgs* args)
	{
		announced.push_back("unloaded " + std::string(((vessaui::Texture*)args->userData)->getName()));
	}

	class TextureTest : public support::UiTest
	{
	protected:
		support::TempDir folder;
		vessaui::Dataset* dataset = nullptr;

		// Set in the constructor because gtest runs it before SetUp, so the flag is in place when
		// the base fixture starts up.
		TextureTest() { this->withRenderLibrary = true; }

		void SetUp() override
		{
			support::UiTest::SetUp();
			// The list outlives a single test, so names left by an earlier one would otherwise
			// show up in this one's expectations.
			announced.clear();
			vessa::setTextureExtensions(darray<dstr>{".png"});
			this->dataset = new vessaui::Dataset("ui");
			this->dataset->registerEvent(vessaui::Event::TextureLoaded, new vessaui::CallbackEvent(&recordLoaded));
			this->dataset->registerEvent(vessaui::Event::TextureUnloaded, new vessaui::CallbackEvent(&recordUnloaded));
		}
		void TearDown() override
		{
			// Reverse order of SetUp: the dataset goes while the base fixture is still up.
			delete this->dataset;
			support::UiTest::TearDown();
		}

		// Writes a 4 x 4 png and registers a texture over it. The texture's name equals the file
		// name, which is what the recorded events show. A texture made with LoadMode::Immediate is
		// loaded without a "loaded" entry, as the idle test's expected list shows.
		vessaui::Texture* add(const std::string& file, const Texture::LoadMode& mode, bool managed = false)
		{
			support::writePng(file, 4, 4, vessa::Color::Red);
			vessaui::Texture* texture = support::makeUiTexture(file, mode, managed);
			this->dataset->registerTexture(texture);
			return texture;
		}
		// Runs the queued handlers, then returns the entries and empties the list, so each call
		// gives just what was announced since the previous one.
		std::vector<std::string> drain()
		{
			this->dataset->processEvents();
			std::vector<std::string> result = announced;
			announced.clear();
			return result;
		}
		// Lets the loader finish the texture and runs the frame's upload step.
		static void finishAsync(vessaui::Texture* texture)
		{
			// A failed ASSERT leaves this helper only; the calling test carries on with its own
			// checks.
			ASSERT_TRUE(texture->getTexture()->waitForAsyncLoad(30.0f));
			// Waiting ends the loader's part; without this step isLoaded() would not turn true.
			vessa::updateAsyncTextures();
		}
	};
} // namespace

TEST_F(TextureTest, DrawingLoadsTheTextureAndQueuesItsGroup)
{
	vessaui::Texture* a = this->add("a.png", Texture::LoadMode::OnDemand);
	vessaui::Texture* b = this->add("b.png", Texture::LoadMode::OnDemand);
	// A link works in both directions and a repeated one is ignored, so three calls still leave
	// one link on each side.
	a->addLink(b);
	a->addLink(b);
	b->addLink(a);
	EXPECT_EQ(a->getLinks().size(), 1);
	EXPECT_EQ(b->getLinks().size(), 1);

	// load() finishes a itself before returning but merely queues the linked b, which is why b
	// needs finishAsync() below. Both are announced, the requested texture first.
	EXPECT_TRUE(a->load());
	EXPECT_TRUE(a->isLoaded());
	EXPECT_TRUE(b->isLoadedAny()) << "the linked texture is queued for the loader";
	EXPECT_EQ(this->drain(), (std::vector<std::string>{"loaded a.png", "loaded b.png"}));

	this->finishAsync(b);
	EXPECT_TRUE(b->isLoaded()) << "after the frame's upload step";

	this->dataset->update(0.5f);
	// The two calls answer different questions on a loaded texture: load() says whether it is
	// usable, loadAsync() whether it queued anything.
	EXPECT_TRUE(a->load()) << "already loaded";
	EXPECT_EQ(a->getUnusedTime(), 0.0f);
	EXPECT_FALSE(a->loadAsync()) << "nothing to queue for a loaded texture";
	EXPECT_TRUE(this->drain().empty()) << "a texture that was loaded announces nothing";
}

TEST_F(TextureTest, AsyncLoadIsAnnouncedOnceAndLoadedAfterTheFrameStep)
{
	vessaui::Texture* texture = this->add("c.png", Texture::LoadMode::OnDemand);
	EXPECT_FALSE(texture->isLoadedAny());
	EXPECT_TRUE(texture->loadAsync());
	EXPECT_FALSE(texture->loadAsync()) << "already pending";
	// The announcement belongs to the queueing, not to the end of the load: it is here before
	// finishAsync() has run. The refused second call adds no entry.
	EXPECT_EQ(this->drain(), (std::vector<std::string>{"loaded c.png"}));
	this->finishAsync(texture);
	EXPECT_TRUE(texture->isLoaded());
	EXPECT_FALSE(texture->isAsyncLoadQueued());
	EXPECT_EQ(texture->getWidth(), 4);
}

TEST_F(TextureTest, UnloadWhileQueuedCancelsTheLoad)
{
	vessaui::Texture* texture = this->add("q.png", Texture::LoadMode::OnDemand);
	ASSERT_TRUE(texture->loadAsync());
	// A pending load counts as something to unload, so the cancellation is announced like a normal
	// unload.
	texture->unload();
	EXPECT_EQ(this->drain(), (std::vector<std::string>{"loaded q.png", "unloaded q.png"}));
	// Running the loader and the upload step after the cancellation shows that no late result
	// brings the texture back.
	this->finishAsync(texture);
	EXPECT_FALSE(texture->isLoaded()) << "the cancelled load uploads nothing";
	EXPECT_FALSE(texture->isLoadedAny());
	texture->unload();
	EXPECT_TRUE(this->drain().empty()) << "nothing was loaded or pending";
}

TEST_F(TextureTest, AnIdleManagedTextureIsUnloadedWhenItsUnusedTimeReachesTheLimit)
{
	vessaui::setTextureIdleUnloadTime(30.0f);
	vessaui::Texture* managed = this->add("managed.png", Texture::LoadMode::Immediate, true);
	vessaui::Texture* unmanaged = this->add("unmanaged.png", Texture::LoadMode::Immediate, false);
	ASSERT_TRUE(managed->isLoaded());
	ASSERT_TRUE(unmanaged->isLoaded());
	struct Step
	{
		float delta;
		bool loaded;
		float unusedAfter;
	};
	// The unused time adds up to 10, 20 and 29.5, still below 30. The next 0.5 makes exactly 30,
	// and reaching the limit is enough to unload. Unloading sets the count back to zero, and the
	// last 40 seconds are not counted because the texture is no longer loaded. These sums are
	// exact in float, so comparing with EXPECT_EQ works.
	const Step steps[] = {{10.0f, true, 10.0f}, {10.0f, true, 20.0f}, {9.5f, true, 29.5f}, {0.5f, false, 0.0f}, {40.0f, false, 0.0f}};
	for (const Step& step : steps)
	{
		this->dataset->update(step.delta);
		EXPECT_EQ(managed->isLoaded(), step.loaded) << "after " << step.delta;
		EXPECT_EQ(managed->getUnusedTime(), step.unusedAfter) << "after " << step.delta;
	}
	EXPECT_TRUE(unmanaged->isLoaded()) << "only managed textures are unloaded when idle";
	EXPECT_EQ(unmanaged->getUnusedTime(), 0.0f);
	EXPECT_EQ(this->drain(), (std::vector<std::string>{"unloaded managed.png"}));
}

TEST_F(TextureTest, WithoutAnIdleTimeNothingIsUnloadedAndUnusedResourcesGoAfterOneSecond)
{
	vessaui::Texture* exact = this->add("exact.png", Texture::LoadMode::Immediate, true);
	vessaui::Texture* longer = this->add("longer.png", Texture::LoadMode::Immediate, true);
	this->dataset->update(1.0f);
	// Both textures stand at 1.0 after the dataset's update; this extra call takes one of them to
	// 1.25. The limit for unused resources is strict, unlike the idle limit, which unloads on
	// equality.
	longer->update(0.25f);
	EXPECT_TRUE(exact->isLoaded());
	this->dataset->unloadUnusedResources();
	EXPECT_TRUE(exact->isLoaded()) << "exactly one second is not more than one";
	EXPECT_FALSE(longer->isLoaded());
}

TEST_F(TextureTest, ATextureOutsideADatasetAnnouncesNothing)
{
	support::writePng("loose.png", 2, 2);
	vessaui::Texture* texture = support::makeUiTexture("loose.png", Texture::LoadMode::OnDemand, true);
	EXPECT_EQ(texture->getDataset(), nullptr);
	EXPECT_TRUE(texture->load());
	texture->unload();
	// The idle limit works without a dataset too: 2 seconds in one update pass the limit of 1 and
	// unload the texture, with no event queued.
	vessaui::setTextureIdleUnloadTime(1.0f);
	EXPECT_TRUE(texture->load());
	texture->update(2.0f);
	EXPECT_FALSE(texture->isLoaded());
	EXPECT_TRUE(this->drain().empty());
	// No dataset took the texture over, so the test has to delete it.
	delete texture;
}

TEST_F(TextureTest, ReloadFollowsTheFileAndTheTextureFilesSwitch)
{
	vessaui::Texture* texture = this->add("first.png", Texture::LoadMode::Immediate);
	texture->setFilter(Texture::Filter::Nearest);
	texture->setAddressMode(Texture::AddressMode::Wrap);
	vessa::Texture* original = texture->getTexture();
	texture->unload();
	// Reloading the current file name keeps the same render texture object and does not load it
	// again.
	texture->reload("first.png");
	EXPECT_EQ(texture->getTexture(), original) << "the current file: nothing happens, even unloaded";

	support::writePng("second.png", 8, 2);
	texture->reload("second.png");
	ASSERT_TRUE(texture->isValid());
	EXPECT_EQ(texture->getFilename(), "second.png");
	EXPECT_EQ(texture->getOriginalFilename(), "first.png");
	// A new file means a new render texture, so the filter and address mode set on the old one
	// have to be carried over. The original file name stays at the first file.
	EXPECT_EQ(texture->getTexture()->getFilter(), Texture::Filter::Nearest);
	EXPECT_EQ(texture->getTexture()->getAddressMode(), Texture::AddressMode::Wrap);
	EXPECT_EQ(texture->getWidth(), 8);

	EXPECT_THROW(texture->reload("missing.png"), dorvik::_FileCouldNotOpenException);
	EXPECT_FALSE(texture->isValid());
	// After the failure no render texture is left. The calls below must cope with that: loading
	// answers false, and unload() and update() do nothing harmful.
	EXPECT_FALSE(texture->load());
	EXPECT_FALSE(texture->loadAsync());
	texture->unload();
	texture->update(5.0f);

	// The first switch governs texture files. Once it is off, a missing file no longer throws.
	vessaui::setDebugExceptionsEnabled(false, true, true, true, true);
	// This name was the current file before the failure, yet it is loaded again, because the
	// shortcut for an unchanged name does not apply while the render texture is missing.
	texture->reload("second.png");
	EXPECT_TRUE(texture->isValid()) << "the file of the last good load comes back after a failure";
	EXPECT_NO_THROW(texture->reload("gone.png"));
	EXPECT_FALSE(texture->isValid()) << "with the switch off the texture is left without a render texture";
	EXPECT_EQ(texture->getWidth(), 0);
}

TEST_F(TextureTest, TheExtensionScaleShrinksTheSizeWithTruncation)
{
	vessaui::setTextureExtensionScales(darray<dstr>{".half.png", ".third.png", ".png"}, darray<float>{0.5f, 0.3f, 1.0f});
	struct Case
	{
		std::string file;
		int width;
		int height;
		int expectedWidth;
		int expectedHeight;
	};
	// The size is multiplied by the scale and the fraction dropped: 5 x 0.3 = 1.5 gives 1, and 10
	// x 0.3 gives 3. The first two names end in ".png" as well, yet take the scale of their longer
	// suffix.
	const Case cases[] = {
	    {"big.half.png", 512, 4, 256, 2},
	    {"small.third.png", 5, 10, 1, 3},
	    {"plain.png", 7, 3, 7, 3},
	};
	for (const Case& c : cases)
	{
		support::writePng(c.file, c.width, c.height);
		vessaui::Texture* texture = support::makeUiTexture(c.file, Texture::LoadMode::Immediate);
		this->dataset->registerTexture(texture);
		EXPECT_EQ(texture->getWidth(), c.expectedWidth) << c.file;
		EXPECT_EQ(texture->getHeight(), c.expectedHeight) << c.file;
		EXPECT_EQ(texture->getProperty("width"), dstr(c.expectedWidth)) << c.file;
	}
}

TEST_F(TextureTest, LinksAreLeftWhenATextureIsDeletedAndRegistrationRefusesATakenName)
{
	support::writePng("x.png", 2, 2);
	// Kept out of the dataset so that the test may delete it while the linked texture lives on.
	vessaui::Texture* a = support::makeUiTexture("x.png", Texture::LoadMode::OnDemand);
	vessaui::Texture* b = this->add("y.png", Texture::LoadMode::OnDemand);
	a->addLink(b);
	EXPECT_EQ(b->getProperty("links"), "x.png");
	// Deleting a texture must take it out of its partners' lists, or b would keep a pointer to
	// freed memory.
	delete a;
	EXPECT_EQ(b->getLinks().size(), 0);

	// Made from the same file, so it carries the name that is already registered.
	vessaui::Texture* twin = support::makeUiTexture("y.png", Texture::LoadMode::OnDemand);
	EXPECT_THROW(this->dataset->registerTexture(twin), vessaui::_ObjectExistsException);
	EXPECT_EQ(this->dataset->getTexture("y.png"), b);
	EXPECT_EQ(twin->getDataset(), nullptr);
	// The refused registration did not take ownership, so the twin still belongs to the test.
	delete twin;
	EXPECT_EQ(b->getProperty("dataset"), "ui");
	EXPECT_EQ(b->getProperty("load_mode"), "on_demand");
}

TEST_F(TextureTest, MetaDataGivesTheSizeWithoutLoadingTheGroup)
{
	vessaui::Texture* a = this->add("meta_a.png", Texture::LoadMode::OnDemand);
	support::writePng("meta_b.png", 6, 3);
	vessaui::Texture* b = support::makeUiTexture("meta_b.png", Texture::LoadMode::OnDemand);
	this->dataset->registerTexture(b);
	a->addLink(b);
	// Unlike load(), this follows the links just to read sizes: neither texture is loaded or
	// queued, and no event is announced.
	EXPECT_TRUE(a->loadMetaData());
	EXPECT_FALSE(a->isLoadedAny());
	EXPECT_FALSE(b->isLoadedAny());
	EXPECT_EQ(a->getWidth(), 4);
	EXPECT_EQ(b->getWidth(), 6) << "the linked texture's size is read too";
	EXPECT_EQ(b->getHeight(), 3);
	EXPECT_TRUE(this->drain().empty());
}
