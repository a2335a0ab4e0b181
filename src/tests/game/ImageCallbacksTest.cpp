/*
 * Loads datasets with the callbacks from System/ImageCallbacks.h and checks which images these
 * convert, copy or leave alone. A test calls load(), which registers the callback for the
 * DatasetLoaded event, loads the file and drains the event queue; the changed images are then
 * looked up by name. Two tests use the game's own gui.dts and game.dts, so their expected numbers
 * depend on that data, while the composite test writes a small dataset of its own. The fixture
 * owns the dataset and deletes it before the UI library goes down.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "System/ImageCallbacks.h"
#include "dorvik/Exception.h"
#include "support/RunFolder.h"
#include "support/TempDir.h"
#include "support/UiFixture.h"
#include "support/UiTextures.h"
#include "vessa/RenderState.h"
#include "vessaui/CompositeImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Image.h"
#include "vessaui/SkinImage.h"
#include "vessaui/TileImage.h"

namespace
{
	// The UI library with the render library on the fake window, so that the pack's textures load.
	class ImageCallbacksTest : public support::UiTest
	{
	protected:
		vessaui::Dataset* dataset = nullptr;

		// Set in the constructor so that the flag is in place before UiTest::SetUp runs.
		ImageCallbacksTest() { withRenderLibrary = true; }

		void SetUp() override
		{
			// Comes before the base set-up and the loads, which use paths relative to the run
			// folder such as data/graphics/gui.dts.
			content::enterRunFolder();
			UiTest::SetUp();
		}
		void TearDown() override
		{
			delete dataset;
			UiTest::TearDown();
		}
		// Loads the dataset with the callback, as data loading registers it, and drains its events.
		void load(const dstr& file, vessaui::CallbackEvent::Function callback)
		{
			dataset = new vessaui::Dataset(file);
			dataset->setTextsPaths(darray<dstr>{""});
			// Has to be registered before load(), which queues the event; the callback itself runs
			// in processEvents().
			dataset->registerEvent(vessaui::Event::DatasetLoaded, new vessaui::CallbackEvent(callback));
			try
			{
				dataset->load();
				dataset->processEvents();
			}
			catch (dorvik::_Exception& e)
			{
				// FAIL leaves only this helper. The calling test goes on until its own assertions
				// on the images stop it.
				FAIL() << e.getFullMessage();
			}
		}
		// Gives null both for a missing name and for an image of another class, so one ASSERT_NE
		// covers the two.
		template <class T> T* image(const dstr& name) { return dynamic_cast<T*>(dataset->getImages().tryGet(name, nullptr)); }
		// Compares the class name because a cast to Image also succeeds for a SkinImage, as the
		// additive check on gui/button_generic_yellow_add shows.
		bool isPlain(const dstr& name)
		{
			vessaui::BaseImage* found = dataset->getImages().tryGet(name, nullptr);
			return (found != nullptr && found->getClassName() == "Image");
		}
	};
} // namespace

TEST_F(ImageCallbacksTest, TheOrderBubbleIsSplitIntoTwoNinePatchHalves)
{
	load("data/graphics/gui.dts", System::onGuiDatasetLoaded);
	vessaui::SkinImage* left = image<vessaui::SkinImage>("gui/order_cloud_left");
	vessaui::SkinImage* right = image<vessaui::SkinImage>("gui/order_cloud_right");
	vessaui::SkinImage* whole = image<vessaui::SkinImage>("gui/order_cloud");
	ASSERT_NE(nullptr, left);
	ASSERT_NE(nullptr, right);
	ASSERT_NE(nullptr, whole);
	// The 116 wide bubble is cut in the middle: the left half covers 0 to 58, the right one 58 to
	// 116.
	EXPECT_EQ(mrect(0, 0, 58, 94), left->getSrcRect());
	EXPECT_EQ(mrect(58, 0, 58, 94), right->getSrcRect());
	EXPECT_EQ(mrect(0, 0, 116, 94), whole->getSrcRect());
	// Skin rects give the middle part, counted from the image's own corner. On the left half 20 +
	// 26 leaves a border of 12 at the cut; on the right half the border at the cut is 14 and the
	// outer one 58 - 40 = 18.
	EXPECT_EQ(mrect(20, 20, 26, 0), left->getSkinRect());
	EXPECT_EQ(mrect(14, 20, 26, 0), right->getSkinRect());
	EXPECT_EQ(mrect(20, 20, 76, 54), whole->getSkinRect());
	EXPECT_EQ(whole->getTexture(), left->getTexture());
}

TEST_F(ImageCallbacksTest, TheInterfaceImagesBecomeNinePatchesTilesAndAdditiveCopies)
{
	load("data/graphics/gui.dts", System::onGuiDatasetLoaded);
	struct Case
	{
		const char* name;
		mrect skin;
		bool tiledBorders;
	};
	const Case cases[] = {
	    {"gui/background_achievement_unlocked", mrect(46, 0, 14, 136), false},
	    {"gui/background_shop_bottom", mrect(34, 26, 57, 57), true},
	    {"gui/bottom_progress_front", mrect(17, 0, 22, 29), true},
	    {"gui/bottom_tray", mrect(112, 0, 86, 110), true},
	    {"gui/divider_settings", mrect(9, 0, 12, 2), true},
	    {"gui/button_generic_social", mrect(20, 18, 4, 32), false},
	    {"gui/button_profile_hover", mrect(8, 6, 28, 20), false},
	    {"gui/dialog_score", mrect(72, 156, 4, 4), false},
	    {"gui/task_background_label", mrect(92, 0, 16, 132), false},
	    {"gui/button_generic_disabled", mrect(20, 18, 4, 32), false},
	    {"gui/button_generic_0", mrect(20, 18, 4, 32), false},
	    {"gui/button_generic_2", mrect(20, 18, 4, 32), false},
	    {"gui/button_generic_disabled_1", mrect(20, 18, 4, 32), false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		vessaui::SkinImage* skin = image<vessaui::SkinImage>(c.name);
		ASSERT_NE(nullptr, skin);
		EXPECT_EQ(c.skin, skin->getSkinRect());
		EXPECT_EQ(c.tiledBorders, skin->isTiledBorders());
	}
	int skins = 0;
	// The table above names only some of the converted images; the total of 43 also catches a
	// conversion that was lost or added elsewhere.
	for (const auto& [name, found] : dataset->getImages())
	{
		skins += (found->getClassName() == "SkinImage" ? 1 : 0);
	}
	// 34 converted (the profile slot's hover face among them), two halves, six button copies, and the
	// additive clone of a converted button.
	EXPECT_EQ(34 + 2 + 6 + 1, skins);
	EXPECT_NE(nullptr, image<vessaui::SkinImage>("gui/button_generic_yellow_add"));
	// The button's source stays plain.
	EXPECT_TRUE(isPlain("gui/button_generic"));
	vessaui::TileImage* tiled = image<vessaui::TileImage>("gui/background_menu_main");
	ASSERT_NE(nullptr, tiled);
	// The tile is as large as the source rect, which starts 4 in from the corner on both axes.
	EXPECT_EQ(mrect(4, 4, 128, 128), tiled->getSrcRect());
	EXPECT_EQ(mvec2(128, 128), tiled->getTile());
	for (const char* name : {"texts/text_1_stars_reached_glow_add", "texts/text_3_stars_reached_glow_add", "gui/glow_new_product_rays",
	                         "gui/button_generic_yellow_add", "gui/button_recipes_add"})
	{
		SCOPED_TRACE(name);
		vessaui::Image* additive = image<vessaui::Image>(name);
		ASSERT_NE(nullptr, additive);
		EXPECT_EQ(vessa::BlendMode::Add, additive->getBlendMode());
	}
	// The copies' sources keep their blending.
	EXPECT_EQ(vessa::BlendMode::Alpha, image<vessaui::Image>("gui/button_recipes")->getBlendMode());
	EXPECT_EQ(vessa::BlendMode::Alpha, image<vessaui::Image>("gui/button_generic_yellow")->getBlendMode());
	// The extra texture definitions were included.
	EXPECT_NE(nullptr, image<vessaui::Image>("gui/sparkle"));
}

TEST_F(ImageCallbacksTest, TheFlamesBlendAdditively)
{
	load("data/graphics/game.dts", System::onGameDatasetLoaded);
	for (int i = 0; i < 10; ++i)
	{
		SCOPED_TRACE(i);
		vessaui::Image* flame = image<vessaui::Image>("flame/flame." + dstr(i));
		ASSERT_NE(nullptr, flame);
		EXPECT_EQ(vessa::BlendMode::Add, flame->getBlendMode());
	}
}

TEST_F(ImageCallbacksTest, CompositeItemImagesGetAHoverTwin)
{
	// Only items/pot may get a twin here. The spoon is no composite, the plant lies outside
	// items/, and the third composite carries the border suffix. The 32x16 picture holds the pot's
	// body in its left half and the lid in its right half.
	support::TempDir folder(support::TempDir::belowWorkingFolder);
	support::writePng(folder.path("graphics/maps/items.png").c_str(), 32, 16);
	support::TempDir::write(folder.path("graphics/maps/kitchen.dts").c_str(), R"(<?xml version="1.0" encoding="utf-8"?>
<Dataset>
	<Texture filename="items" prefix_images="0">
		<Image name="items/pot_body" rect="0,0,16,16"/>
		<Image name="items/pot_lid" rect="16,0,16,16"/>
		<Image name="items/spoon" rect="0,0,8,8"/>
	</Texture>
	<CompositeImage name="items/pot" size="16,24">
		<ImageRef name="items/pot_body" rect="0,8,16,16"/>
		<ImageRef name="items/pot_lid" rect="0,0,16,16"/>
	</CompositeImage>
	<CompositeImage name="items/pot_tarvos_border_image" size="16,16">
		<ImageRef name="items/pot_body" rect="0,0,16,16"/>
	</CompositeImage>
	<CompositeImage name="decor/plant" size="16,16">
		<ImageRef name="items/pot_body" rect="0,0,16,16"/>
	</CompositeImage>
</Dataset>
)");
	vessa::setTextureExtensions(darray<dstr>{".png"});
	// The second round loads the same file into a fresh dataset and must find the same four
	// references, not a twin that has grown.
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round);
		delete dataset;
		// load() overwrites the pointer, so the old dataset is deleted beforehand; null keeps
		// TearDown from deleting it twice should the new one fail to construct.
		dataset = nullptr;
		load(folder.path("graphics/maps/kitchen.dts"), System::onMapDatasetLoaded);
		vessaui::CompositeImage* hover = image<vessaui::CompositeImage>("items/pot_hover");
		ASSERT_NE(nullptr, hover);
		// The pot's two parts come first, followed by their additive copies in the same order:
		// reference 2 repeats the rect of part 0, and reference 3 that of part 1.
		ASSERT_EQ(4, hover->getImageRefs().size());
		vessaui::Image* bodyGlow = image<vessaui::Image>("items/pot_body_add");
		vessaui::Image* lidGlow = image<vessaui::Image>("items/pot_lid_add");
		ASSERT_NE(nullptr, bodyGlow);
		ASSERT_NE(nullptr, lidGlow);
		EXPECT_EQ(image<vessaui::Image>("items/pot_body"), hover->getImageRefs()[0].image);
		EXPECT_EQ(bodyGlow, hover->getImageRefs()[2].image);
		EXPECT_EQ(mrect(0, 8, 16, 16), hover->getImageRefs()[2].rect);
		EXPECT_EQ(lidGlow, hover->getImageRefs()[3].image);
		EXPECT_EQ(mrect(0, 0, 16, 16), hover->getImageRefs()[3].rect);
		EXPECT_EQ(vessa::BlendMode::Add, bodyGlow->getBlendMode());
		// White at alpha 128 of 255 adds the part at about half strength.
		EXPECT_EQ(vessa::Color(255, 255, 255, 128), bodyGlow->getColor());
		// The plain part keeps its look.
		EXPECT_EQ(vessa::BlendMode::Alpha, image<vessaui::Image>("items/pot_body")->getBlendMode());
		// The twin has its own list of references; the pot must not gain the glow parts.
		EXPECT_EQ(2, image<vessaui::CompositeImage>("items/pot")->getImageRefs().size());
		EXPECT_EQ(nullptr, dataset->getImages().tryGet("items/pot_tarvos_border_image_hover", nullptr));
		EXPECT_EQ(nullptr, dataset->getImages().tryGet("items/spoon_hover", nullptr));
		EXPECT_EQ(nullptr, dataset->getImages().tryGet("decor/plant_hover", nullptr));
	}
}

TEST_F(ImageCallbacksTest, AReloadedDatasetRunsItsCallbackAgain)
{
	load("data/graphics/game.dts", System::onGameDatasetLoaded);
	dataset->unload();
	dataset->load();
	// Still Alpha, because load() has only queued the event. The registration outlives unload(),
	// so processEvents() then runs the callback on the newly loaded images.
	EXPECT_EQ(vessa::BlendMode::Alpha, image<vessaui::Image>("flame/flame.3")->getBlendMode());
	dataset->processEvents();
	EXPECT_EQ(vessa::BlendMode::Add, image<vessaui::Image>("flame/flame.3")->getBlendMode());
}

TEST(ItemImagePathTest, ItemImagesAreThoseUnderItemsWithoutTheBorderSuffix)
{
	struct Case
	{
		const char* name;
		bool expected;
	};
	// The prefix has to stand at the very start and in lower case, and nothing needs to follow it:
	// "items/" alone counts. Hover twins count as item images too.
	const Case cases[] = {{"items/pot", true},        {"items/pot_hover", true}, {"items/pot_tarvos_border_image", false},
	                      {"decor/items/pot", false}, {"Items/pot", false},      {"items/", true}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		vessaui::Image image(nullptr, c.name, mrect(0, 0, 1, 1));
		EXPECT_EQ(c.expected, System::isItemImagePath(&image));
	}
}
