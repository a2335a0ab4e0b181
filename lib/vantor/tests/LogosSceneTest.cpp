/*
 * Runs the logo scene over real PNG files and checks how file names become logos, which of four
 * image boxes shows a logo, and how time and skips drive the fades. The files must be written
 * before start(), which switches to the scene and runs it with a time step of zero. The tests then
 * set the scene's time directly and read the boxes after one frame. With the default settings used
 * here a logo lasts 3 seconds, with half a second of fade at either end.
 */
#include "vantor/scene/Logos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Framework.h"
#include "support/TempDir.h"
#include "support/UiTextures.h"
#include "vessa/Key.h"
#include "vessaui/CompositeImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Image.h"
#include "vessaui/ImageBox.h"

namespace
{
	// The logos of the folder "logos" over the dataset "logos" (a 1024 x 576 root).
	class Splash : public vantor::scene::Logos
	{
	public:
		explicit Splash(int& finishedCalls) : Logos("logos"), finishedCalls(finishedCalls) {}
		// The count lives in the fixture, so it outlasts the scene and goes on when recreate()
		// makes a new one.
		int& finishedCalls;
		Base* recreate() override { return new Splash(finishedCalls); }
		using Logos::_skipLogo;

	protected:
		dstr _getLogosPath() override { return "logos"; }
		// Counts and leaves the scene unfinished, which is why the hook comes again in the next
		// frame.
		void _onLogosFinished() override { ++finishedCalls; }
	};

	class LogosSceneTest : public support::FrameworkTest
	{
	protected:
		support::TempDir folder;
		int finishedCalls = 0;
		// Null until start() or the test itself fetches the scene from the manager.
		Splash* splash = nullptr;

		// Set in the constructor because it has to be in place before SetUp() runs.
		LogosSceneTest() { this->withRenderLibrary = true; }

		void SetUp() override
		{
			// The environment variable takes precedence over the path compiled in. The data is
			// copied before the framework's own SetUp() runs, so it is already in the working
			// directory by then.
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			FrameworkTest::SetUp();
			// The root keeps its size: the viewport has its aspect.
			vessaui::setViewport(mrect(0.0f, 0.0f, 1024.0f, 576.0f));
			// A key that is not registered never triggers, so without these two lines a key press
			// could not skip a logo.
			vantor::input->registerKey(vessa::Key::Return);
			vantor::input->registerKey(vessa::Key::Escape);
			int& calls = this->finishedCalls;
			manager()->registerScene("logos", [&calls]() { return new Splash(calls); });
		}
		void start()
		{
			manager()->switchScene("logos");
			splash = static_cast<Splash*>(manager()->getScene());
			// Frames without time bring the scene up while its clock stays at the start of the
			// first logo.
			frame(0.0f);
			frame(0.0f);
			frame(0.0f);
		}
		void frame(float delta)
		{
			manager()->_processEvents();
			manager()->update(delta);
		}
		// The scene's time set, then one frame without a step.
		void showAt(float time)
		{
			splash->time = time;
			frame(0.0f);
		}
		// Gives null when the name is missing or belongs to another kind of object. Callers use
		// the result unchecked, so the names must exist in the dataset.
		vessaui::ImageBox* box(const char* name) { return dynamic_cast<vessaui::ImageBox*>(splash->getObject(name)); }
		// The box that shows a logo now, and its alpha.
		std::string shown(int* alpha = nullptr)
		{
			std::string result;
			// All four boxes are visited and the names joined. A second box still holding an image
			// would lengthen the text and fail the comparison.
			for (const char* name : {"image_stretch", "image_zoom", "image_16_9", "image_9_16"})
			{
				vessaui::ImageBox* imageBox = box(name);
				if (alpha != nullptr)
				{
					*alpha = imageBox->getColor().a;
				}
				if (imageBox->getImage() != nullptr)
				{
					result += std::string(name) + ":" + imageBox->getImage()->getName().c_str();
				}
			}
			return result;
		}
		mrect sourceOf(const char* image)
		{
			auto* found = dynamic_cast<vessaui::MinimalImage*>(splash->getDataset()->getImage(image));
			// A rectangle of -1 matches no expected one, so a missing image fails the checks
			// instead of crashing the test.
			return found != nullptr ? found->getSrcRect() : mrect(-1.0f, -1.0f, -1.0f, -1.0f);
		}
	};

	// The folder of the example: split halves, both boxes by suffix, a plain logo and an unpaired half.
	void writeLogos()
	{
		// Written out of alphabetical order, so the sorted result cannot come from the order of
		// creation. f_r has no left half before it, g_l and h_l are two left halves in a row, and
		// the text file must not become a logo.
		std::filesystem::create_directories("logos");
		support::writePng("logos/e.png", 64, 64);
		support::writePng("logos/d_zoom.png", 40, 40);
		support::writePng("logos/a_r.png", 64, 32);
		support::writePng("logos/c_stretch.png", 40, 40);
		support::writePng("logos/b_t.png", 32, 64);
		support::writePng("logos/a_l.png", 64, 32);
		support::writePng("logos/b_b.png", 32, 64);
		support::writePng("logos/f_r.png", 16, 16);
		support::writePng("logos/g_l.png", 16, 16);
		support::writePng("logos/h_l.png", 16, 16);
		std::ofstream("logos/readme.txt") << "not a logo";
	}
} // namespace

TEST_F(LogosSceneTest, LogosAreSortedAndSplitHalvesPairedIntoComposites)
{
	writeLogos();
	start();
	std::vector<std::string> names;
	for (vessaui::BaseImage* logo : splash->logos)
	{
		names.push_back(logo->getName().c_str());
	}
	EXPECT_EQ((std::vector<std::string>{"a_16_9", "b_9_16", "c_stretch", "d_zoom", "e"}), names);
	// Halves: 64 * 0.8888889 rounds to 57.
	struct Source
	{
		const char* image;
		mrect rect;
	};
	// Each source is cropped to the shape of its box: 40 x 40 becomes 4:3 with a height of 30, 64
	// x 64 becomes 16:9 with a height of 36. Halves keep the side where they meet the picture's
	// outer edge: the right one starts at 64 - 57 = 7, the bottom one likewise at y = 7. The left
	// half g_l is loaded and cropped to 14, but without a partner it is no logo.
	for (const Source& s : {Source{"_a_l", mrect(0, 0, 57, 32)}, Source{"_a_r", mrect(7, 0, 57, 32)}, Source{"_b_b", mrect(0, 7, 32, 57)},
	                        Source{"_b_t", mrect(0, 0, 32, 57)}, Source{"c_stretch", mrect(0, 0, 40, 30)},
	                        Source{"d_zoom", mrect(0, 0, 40, 30)}, Source{"e", mrect(0, 0, 64, 36)}, Source{"_g_l", mrect(0, 0, 14, 16)}})
	{
		SCOPED_TRACE(s.image);
		mrect rect = sourceOf(s.image);
		EXPECT_EQ(s.rect.x, rect.x);
		EXPECT_EQ(s.rect.y, rect.y);
		EXPECT_EQ(s.rect.w, rect.w);
		EXPECT_EQ(s.rect.h, rect.h);
	}
	auto* wide = dynamic_cast<vessaui::CompositeImage*>(splash->logos[0]);
	ASSERT_NE(nullptr, wide);
	// Two halves of 57 side by side: 114 wide, with the height of one half.
	EXPECT_EQ(114.0f, wide->getSrcWidth());
	EXPECT_EQ(32.0f, wide->getSrcHeight());
	ASSERT_EQ(2, wide->getImageRefs().size());
	EXPECT_EQ("_a_l", wide->getImageRefs()[0].image->getName());
	EXPECT_EQ(0.0f, wide->getImageRefs()[0].rect.x);
	EXPECT_EQ("_a_r", wide->getImageRefs()[1].image->getName());
	EXPECT_EQ(57.0f, wide->getImageRefs()[1].rect.x);
	EXPECT_EQ(57.0f, wide->getImageRefs()[1].rect.w);
	auto* tall = dynamic_cast<vessaui::CompositeImage*>(splash->logos[1]);
	ASSERT_NE(nullptr, tall);
	EXPECT_EQ(32.0f, tall->getSrcWidth());
	EXPECT_EQ(114.0f, tall->getSrcHeight());
	ASSERT_EQ(2, tall->getImageRefs().size());
	// The parts are stored in file order, so the bottom half comes before the top one. Its place
	// comes from the suffix: bottom at y = 57, top at 0.
	EXPECT_EQ("_b_b", tall->getImageRefs()[0].image->getName());
	EXPECT_EQ(57.0f, tall->getImageRefs()[0].rect.y);
	EXPECT_EQ("_b_t", tall->getImageRefs()[1].image->getName());
	EXPECT_EQ(0.0f, tall->getImageRefs()[1].rect.y);
	// The unpaired right half made nothing; the second pending left half was refused.
	EXPECT_EQ(nullptr, splash->getDataset()->getImages().tryGet("_f_r", nullptr));
	// The files are read in sorted order: g_l is still waiting for its right half when h_l
	// arrives, so h_l is refused.
	EXPECT_EQ(nullptr, splash->getDataset()->getImages().tryGet("_h_l", nullptr));
	std::vector<dstr> lines = vantorLines();
	EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "ERROR: Right image 'f_r' does not have a left image, ignored!"));
	EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "ERROR: Cannot use new left image 'h_l', one already exists!"));
}

TEST_F(LogosSceneTest, EachLogoGoesToTheBoxOfItsSuffixWithItsFade)
{
	writeLogos();
	start();
	struct Case
	{
		float time;
		std::string shown;
		int alpha;
	};
	// The second logo starts at 3 s, the third at 6 s and so on. At 0.25 s half of the fade is
	// done: 255 * 0.5 = 127.5, cut to 127. At 2.75 s a quarter second is left, which gives the
	// same value. The logo without a suffix goes to the 16:9 box.
	const Case cases[] = {
	    {0.0f, "image_16_9:a_16_9", 0},    {0.25f, "image_16_9:a_16_9", 127}, {1.0f, "image_16_9:a_16_9", 255},
	    {2.75f, "image_16_9:a_16_9", 127}, {3.5f, "image_9_16:b_9_16", 255},  {6.5f, "image_stretch:c_stretch", 255},
	    {9.5f, "image_zoom:d_zoom", 255},  {12.5f, "image_16_9:e", 255},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.time);
		showAt(c.time);
		int alpha = -1;
		EXPECT_EQ(c.shown, shown(&alpha));
		EXPECT_EQ(c.alpha, alpha);
	}
	EXPECT_EQ(0, finishedCalls);
	// Past the last logo: the hook every frame until the scene is finished.
	showAt(15.0f);
	frame(0.0f);
	EXPECT_EQ(2, finishedCalls);
}

TEST_F(LogosSceneTest, ASkipFadesTheLogoOutFromWhereItWasAndADoubleSkipDoesNothing)
{
	writeLogos();
	start();
	splash->time = 0.1f;
	vantor::input->onKeyDown(vessa::Key::Return);
	vantor::input->onKeyUp(vessa::Key::Return);
	// The frame first moves the time to 0.2, where the fade-in has reached 0.4. The skip then
	// mirrors it to 3 - 0.2 = 2.8, the point of the fade-out with the same alpha, 0.4 * 255 = 102,
	// so the picture does not jump.
	frame(0.1f);
	int alpha = -1;
	EXPECT_EQ("image_16_9:a_16_9", shown(&alpha));
	EXPECT_EQ(102, alpha);
	EXPECT_FLOAT_EQ(2.8f, splash->time);
	// Already fading out: nothing is skipped.
	EXPECT_EQ(0, splash->_skipLogo());
	EXPECT_FLOAT_EQ(2.8f, splash->time);
	// A fully shown logo fades out over the whole fade.
	splash->time = 4.0f;
	// 4.0 is one second into the second logo. Its slot ends at 6 s, so the skip goes to 5.5, where
	// the fade-out begins.
	EXPECT_EQ(2, splash->_skipLogo());
	EXPECT_FLOAT_EQ(5.5f, splash->time);
	for (int i = 0; i < 4; ++i)
	{
		// Four steps of 0.125 are exact in floating point and land on 6.0, the first moment of the
		// third logo, still at alpha 0.
		frame(0.125f);
	}
	EXPECT_EQ("image_stretch:c_stretch", shown(&alpha));
	EXPECT_EQ(0, alpha);
}

TEST_F(LogosSceneTest, AMouseClickSkipsTheLogo)
{
	writeLogos();
	start();
	splash->time = 1.0f;
	queueMouse(vessa::Window::MouseInputEvent::Type::Down, mvec2(10.0f, 10.0f));
	queueMouse(vessa::Window::MouseInputEvent::Type::Up, mvec2(10.0f, 10.0f));
	deliver();
	frame(0.0f);
	// One second in, the logo is fully shown, so the click jumps to the start of its fade-out. The
	// frame adds no time of its own.
	EXPECT_FLOAT_EQ(2.5f, splash->time);
}

TEST_F(LogosSceneTest, TheBoxesFollowTheRootByAspect)
{
	start();
	struct Case
	{
		const char* name;
		mrect rect;
	};
	// Boxes larger than the root are centred and overlap it: the 4:3 box is 768 high, so y = (576
	// - 768) / 2 = -96. The 9:16 box is about 1820 high, and its y of -622.2 is rounded to a whole
	// number.
	for (const Case& c :
	     {Case{"image_stretch", mrect(0, 0, 1024, 576)}, Case{"image_zoom", mrect(0, -96, 1024, 768)},
	      Case{"image_16_9", mrect(0, 0, 576 * 1.777778f, 576)}, Case{"image_9_16", mrect(0, -622, 1024, 1024 * 1.777778f)}})
	{
		SCOPED_TRACE(c.name);
		mrect rect = box(c.name)->getRect();
		EXPECT_EQ(c.rect.x, rect.x);
		EXPECT_EQ(c.rect.y, rect.y);
		EXPECT_FLOAT_EQ(c.rect.w, rect.w);
		EXPECT_FLOAT_EQ(c.rect.h, rect.h);
	}
	EXPECT_TRUE(box("image_zoom")->isRetainAnchorAspect());
	EXPECT_FALSE(box("image_16_9")->isAnchorLeft());
	EXPECT_TRUE(box("image_stretch")->isAnchorBottom());
}

TEST_F(LogosSceneTest, AnEmptyOrMissingFolderFinishesInTheFirstUpdate)
{
	// The missing folder has to come first, since the second pass creates it and leaves it there.
	for (bool exists : {false, true})
	{
		SCOPED_TRACE(exists);
		if (exists)
		{
			std::filesystem::create_directories("logos");
			std::ofstream("logos/readme.txt") << "not a logo";
		}
		finishedCalls = 0;
		manager()->switchScene("logos");
		frame(0.0f);
		frame(0.0f);
		splash = static_cast<Splash*>(manager()->getScene());
		EXPECT_TRUE(splash->logos.empty());
		// The hook runs in every frame with nothing left to show, so the exact count depends on
		// how many updates the scene has had.
		EXPECT_GE(finishedCalls, 1);
		// The hook only counts, so the test ends the scene itself before the next pass switches
		// again.
		splash->finished = true;
	}
}

TEST_F(LogosSceneTest, ABrokenFileOrADurationOfZeroEndsNoRun)
{
	std::filesystem::create_directories("logos");
	support::writePng("logos/a.png", 64, 64);
	std::ofstream("logos/b.png", std::ios::binary) << "not a picture";
	start();
	// The unreadable file still takes its place in the list and its time on screen.
	ASSERT_EQ(2, splash->logos.size());
	EXPECT_EQ("b", splash->logos[1]->getName());
	showAt(4.0f);
	EXPECT_EQ("image_16_9:b", shown());
	// Nothing to divide by: the logos count as shown, and nothing is skipped.
	splash->logo_duration = 0.0f;
	showAt(1.0f);
	// The first call of the hook: at 4.0 s the second of two logos was still running.
	EXPECT_EQ(1, finishedCalls);
	EXPECT_EQ(0, splash->_skipLogo());
	EXPECT_EQ(1.0f, splash->time);
}
