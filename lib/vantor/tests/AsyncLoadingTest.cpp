/*
 * Checks scene loading on a background thread, first with a plain test scene and then with real
 * textures. Both fixtures let FrameworkTest build its globals, destroy them, and call vantor::init
 * again with true as the last argument, so the window must then be given the new scene manager as
 * its delegate. A test requests a scene, runs manager frames until the thread is started, joins it
 * with waitForLoadingThread and looks at the progress, the scene and the journal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/Framework.h"
#include "support/TempDir.h"
#include "support/UiTextures.h"
#include "vessa/AsyncLoader.h"
#include "vessaui/BaseImage.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Texture.h"

using support::Journal;

namespace
{
	class AsyncLoadingTest : public support::FrameworkTest
	{
	protected:
		void SetUp() override
		{
			FrameworkTest::SetUp();
			vantor::destroy();
			vantor::init(global, &gameState, &tempState, true);
			window->setSystemDelegate(vantor::sceneManager);
			registerScene("menu");
		}
		Journal frame()
		{
			// Cleared first and returned as a copy, so the result holds the entries of this one
			// frame.
			clearJournal();
			manager()->update(0.016f);
			return journal;
		}
	};
} // namespace

TEST_F(AsyncLoadingTest, TheFirstSceneIsSetUpOnTheLoadingThreadWhileFramesShowNothing)
{
	manager()->switchScene("menu");
	frame();
	// The thread starts; nothing is updated or drawn meanwhile.
	Journal starting = frame();
	EXPECT_EQ(starting.end(), std::find(starting.begin(), starting.end(), "menu.update"));
	// Joining comes before the checks below; without it they would race with the thread that
	// writes the progress.
	manager()->waitForLoadingThread();
	EXPECT_FLOAT_EQ(1.0f, tempState.loadingProgress.load());
	EXPECT_FALSE(manager()->asyncLoadPending);
	EXPECT_TRUE(manager()->getScene()->running);
	Journal live = frame();
	EXPECT_NE(live.end(), std::find(live.begin(), live.end(), "menu.update"));
	EXPECT_NE(live.end(), std::find(live.begin(), live.end(), "menu.draw"));
}

namespace
{
	// The asynchronous loading over the real texture loader: a dataset with an on-demand texture
	// and one whose file does not decode.
	class AsyncTextureLoadingTest : public support::FrameworkTest
	{
	protected:
		support::TempDir folder;

		AsyncTextureLoadingTest() { this->withRenderLibrary = true; }

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			FrameworkTest::SetUp();
			vessa::setTextureExtensions(darray<dstr>{".png"});
			support::writePng("gui/graphics/stove.png", 16, 16, vessa::Color::Red);
			// The name matches the registered .png extension, so the texture is found, but its
			// bytes cannot be decoded.
			std::ofstream("gui/graphics/broken.png", std::ios::binary) << "not a picture";
			vantor::destroy();
			vantor::init(global, &gameState, &tempState, true);
			window->setSystemDelegate(vantor::sceneManager);
			Journal& journal = this->journal;
			// The factory runs after SetUp has returned. It captures a reference to the fixture's
			// journal, not to a local copy, so it stays valid as long as the fixture.
			manager()->registerScene("kitchen", [&journal]() { return new support::TestScene("kitchen", journal, true); });
		}
		vessaui::Texture* textureOf(const char* name)
		{
			auto* box = dynamic_cast<vessaui::ImageBox*>(manager()->getScene()->getObject(name));
			darray<vessaui::BaseImage*> images = box->findUsedImages();
			darray<vessaui::Texture*> textures = vessaui::BaseImage::findTextures(images);
			// Null means the object uses no texture at all, which the callers assert against
			// before they ask whether it is loaded.
			return textures.size() > 0 ? textures[0] : nullptr;
		}
	};
} // namespace

TEST_F(AsyncTextureLoadingTest, TheLoadingThreadWaitsForTheUploadsAndNotForATextureThatFailed)
{
	manager()->switchScene("kitchen");
	manager()->update(0.016f);
	manager()->update(0.016f);
	// The main loop's frames: each upload step wakes the loading thread.
	while (manager()->isSceneLoading())
	{
		// Uploads happen in this call on the main thread while the loading thread waits for them.
		// A loop without it would never see the loading end.
		vessa::updateAsyncTextures();
	}
	manager()->waitForLoadingThread();
	EXPECT_FLOAT_EQ(1.0f, tempState.loadingProgress.load());
	EXPECT_TRUE(manager()->getScene()->running);
	vessaui::Texture* stove = textureOf("stove");
	ASSERT_NE(nullptr, stove);
	EXPECT_TRUE(stove->isLoaded());
	vessaui::Texture* broken = textureOf("broken");
	ASSERT_NE(nullptr, broken);
	EXPECT_FALSE(broken->isLoaded());
	EXPECT_TRUE(log.contains("[vessa] Uploading async texture: 'gui/graphics/stove.png' (Immutable)"))
	    << "uploaded by a frame, not at once";
}
