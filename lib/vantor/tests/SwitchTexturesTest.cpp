#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Framework.h"
#include "support/TempDir.h"
#include "support/UiTextures.h"
#include "vantor/TransitionManager.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

using support::Journal;

namespace
{
	// A recorded context that also draws its objects, on the render library's GL back-end.
	template <class B> class Drawn : public B
	{
	public:
		using B::B;
		void draw() override
		{
			B::draw();
			vantor::Context::draw();
		}
	};

	// Shown from its setup on: the recorded update leaves the fading in to the test.
	class Hints : public Drawn<support::TestOverlay>
	{
	public:
		explicit Hints(Journal& journal) : Drawn("hints", journal, true) { visible = true; }
		void setup() override
		{
			Drawn::setup();
			root->setAlpha(255);
		}
	};

	// Covers at once and uncovers at once.
	class Cover : public vantor::menu::Transition
	{
	public:
		Cover() : vantor::menu::Transition("cover") { fade_object_name = ""; }
		void onTransitionStart(int /*mode*/, float /*speed*/) override { root->setAlpha(255); }
		void onTransitionFinish(int /*mode*/, float /*speed*/) override { root->setAlpha(0); }
	};

	// The shared dataset "larder" holds the plate, the bowl and the lamp. The dining room shows the plate and the
	// bowl, the cellar only the plate; the hints overlay shows the lamp over both.
	class SwitchTexturesTest : public support::FrameworkTest
	{
	protected:
		support::TempDir folder;
		vessaui::Dataset* larder = nullptr;

		SwitchTexturesTest() { this->withRenderLibrary = true; }

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			vessa::setTextureExtensions(darray<dstr>{".png"});
			for (const char* name : {"plate", "bowl", "lamp"})
			{
				support::writePng(std::string("gui/graphics/") + name + ".png", 64, 64, vessa::Color::Red);
			}
			writeGui("larder", R"(	<Texture filename="graphics/plate" managed="true" load_mode="on_demand"/>
	<Texture filename="graphics/bowl" managed="true" load_mode="on_demand"/>
	<Texture filename="graphics/lamp" managed="true" load_mode="on_demand"/>
	<Container name="root" rect="0,0,800,600"/>
)");
			writeGui("dining", R"(	<Container name="root" rect="0,0,800,600">
		<ImageBox name="plate" rect="0,0,64,64" image="larder.plate"/>
		<ImageBox name="bowl" rect="100,0,64,64" image="larder.bowl"/>
	</Container>
)");
			writeGui("cellar", R"(	<Container name="root" rect="0,0,800,600">
		<ImageBox name="plate" rect="0,0,64,64" image="larder.plate"/>
	</Container>
)");
			writeGui("hints", R"(	<Container name="root" rect="0,0,800,600">
		<ImageBox name="lamp" rect="700,500,64,64" image="larder.lamp"/>
	</Container>
)");
			transitionFactory = []() { return new Cover(); };
			FrameworkTest::SetUp();
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			larder = new vessaui::Dataset("gui/larder.gui", "larder");
			manager()->registerDataset(larder);
			manager()->activateDataset("larder", true);
			manager()->registerOverlay(new Hints(journal));
			Journal& journal = this->journal;
			for (const char* name : {"dining", "cellar"})
			{
				manager()->registerScene(name, [name, &journal]() { return new Drawn<support::TestScene>(name, journal, true); });
			}
		}
		static void writeGui(const std::string& name, const std::string& body)
		{
			std::ofstream("gui/" + name + ".gui") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Gui>\n" << body << "</Gui>\n";
		}
		Journal frame()
		{
			clearJournal();
			manager()->_processEvents();
			manager()->update(0.1f);
			return journal;
		}
		// Frames until the scene's setup, that frame included; false when it never came.
		bool frameUntilSetUp(const std::string& name)
		{
			for (int i = 0; i < 20; ++i)
			{
				Journal frameJournal = frame();
				if (std::find(frameJournal.begin(), frameJournal.end(), name + ".setup") != frameJournal.end())
				{
					return true;
				}
			}
			return false;
		}
		bool loaded(const char* name) const { return larder->getTextures()[name]->isLoaded(); }
		// The larder's pictures unloaded since the log was cleared, in the larder's order.
		std::vector<std::string> unloaded() const
		{
			std::vector<std::string> result;
			for (const char* name : {"plate", "bowl", "lamp"})
			{
				for (const dstr& line : log.lines("vessa"))
				{
					if (line.startsWith("Unloading texture: ") && line.contains(dstr("graphics/") + name + ".png"))
					{
						result.push_back(name);
						break;
					}
				}
			}
			return result;
		}
	};
} // namespace

TEST_F(SwitchTexturesTest, WhatOnlyTheSceneThatWentShowedIsUnloadedBeforeTheNextSceneComesIn)
{
	struct Case
	{
		const char* how;
		bool covered;
	};
	const Case cases[] = {
	    // The transition covers the frame between: the overlay draws the lamp in it, nothing draws the bowl.
	    {"with a cover", true},
	    // No frame between: the overlay's objects keep the lamp.
	    {"at once", false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.how);
		ASSERT_TRUE(manager()->switchScene("dining"));
		ASSERT_TRUE(frameUntilSetUp("dining"));
		for (int i = 0; i < 5; ++i)
		{
			frame();
		}
		ASSERT_TRUE(loaded("plate"));
		ASSERT_TRUE(loaded("bowl"));
		ASSERT_TRUE(loaded("lamp"));
		if (c.covered)
		{
			vantor::transitionManager->activate(0, 0.0f, 0.0f, false);
		}
		log.clear();
		ASSERT_TRUE(manager()->switchScene("cellar"));
		ASSERT_TRUE(frameUntilSetUp("cellar"));
		EXPECT_EQ(std::vector<std::string>{"bowl"}, unloaded());
		EXPECT_FALSE(loaded("bowl"));
		EXPECT_TRUE(loaded("plate"));
		EXPECT_TRUE(loaded("lamp"));
		// The bowl is only unloaded: the dining room shows it again when it comes back.
		for (int i = 0; i < 5; ++i)
		{
			frame();
		}
		EXPECT_TRUE(loaded("lamp"));
		ASSERT_TRUE(manager()->switchScene("dining"));
		ASSERT_TRUE(frameUntilSetUp("dining"));
		frame();
		EXPECT_TRUE(loaded("bowl"));
		EXPECT_TRUE(loaded("plate"));
		ASSERT_TRUE(manager()->switchScene("cellar"));
		ASSERT_TRUE(frameUntilSetUp("cellar"));
		for (int i = 0; i < 5; ++i)
		{
			frame();
		}
	}
}
