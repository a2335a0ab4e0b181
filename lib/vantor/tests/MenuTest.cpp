/*
 * Exercises showing and hiding of a menu, animated or at once, with its effect on the owner's
 * modal claim, keyboard focus, input and log. make() builds a Box with the animation switches a
 * test wants and runs its setup. advance() then moves the animation by updating the menu's dataset
 * directly, so no running scene is needed, and condition() packs the result into one string to
 * compare. Input does depend on a scene, so the input test calls liveScene() first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/Framework.h"
#include "support/TempDir.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

using support::Journal;

namespace
{
	// The box dataset's menu: the root fades, the panel scales; refreshes are counted.
	class Box : public vantor::menu::Base
	{
	public:
		// These fields have to be set before setup(), which make() calls after construction. No
		// fade object is named here, and the first test shows that the root then takes that part.
		Box(vantor::Context* owner, bool showAnimation, bool hideAnimation) : vantor::menu::Base(owner, "box")
		{
			use_show_animation = showAnimation;
			use_hide_animation = hideAnimation;
			scale_object_name = "panel";
		}
		int refreshes = 0;
		bool refresh() override
		{
			++refreshes;
			return vantor::menu::Base::refresh();
		}
		using vantor::menu::Base::setVisible;
	};

	// A UI event handler that writes its event into the journal.
	class Note : public vessaui::Event
	{
	public:
		explicit Note(Journal& journal) : journal(journal) {}
		// Held by reference, so clones write into the same journal, which has to outlive them.
		Journal& journal;
		Note* clone() const override { return new Note(*this); }
		void execute(vessaui::EventArgs* args) override { journal.push_back(std::string(args->type.c_str())); }
	};

	// An on-screen keyboard that is up until the window hides it.
	class Keyboard : public vessa::Window::VirtualKeyboard
	{
	public:
		// Counts the calls to hide(), which leaves the visible flag alone. The test sets that flag
		// again for each case.
		int hides = 0;
		float show(bool) override { return 0.3f; }
		bool hide(bool) override
		{
			++hides;
			return true;
		}
		void update() override {}
	};

	class MenuTest : public support::FrameworkTest
	{
	protected:
		support::TempDir folder;
		// Declared before box and therefore destroyed after it, because the menu is built with a
		// pointer to it.
		vantor::Context owner;
		std::unique_ptr<Box> box;

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			FrameworkTest::SetUp();
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
		}
		void TearDown() override
		{
			// The menu has to go while the framework it uses is still up.
			box.reset();
			FrameworkTest::TearDown();
		}
		// Replaces the previous menu, so pointers taken from the old one must not be used
		// afterwards. visible_on_setup is set before setup(), which reads the starting condition
		// from it.
		Box* make(bool showAnimation, bool hideAnimation, bool visibleOnSetup = false)
		{
			box = std::make_unique<Box>(&owner, showAnimation, hideAnimation);
			box->visible_on_setup = visibleOnSetup;
			box->setup();
			return box.get();
		}
		vessaui::Object* root() const { return box->getRoot(); }
		vessaui::Object* panel() const { return box->getObject("panel"); }
		// Runs the visibility animations for the time given.
		void advance(float seconds)
		{
			// The small tolerance absorbs the rounding of summed floats: 0.3 seconds gives six
			// steps, not seven, and 0 seconds gives none.
			for (float done = 0.0f; done < seconds - 1e-4f; done += 0.05f)
			{
				box->getDataset()->update(0.05f);
			}
		}
		// "shown", "hidden" or "animating" with the alpha and scale it stands at.
		std::string condition() const
		{
			std::string state = (box->isVisibilityAnimated() ? "animating" : "still");
			// The scale is cut to four characters, so 0.900000 becomes "0.90". A menu at rest
			// reads "still" whether it is shown or hidden; the alpha tells which.
			return state + " " + std::to_string(root()->getAlpha()) + " " + std::to_string(panel()->getScaleX()).substr(0, 4);
		}
		// A live scene, so that menus may take input.
		void liveScene()
		{
			registerScene("menu");
			manager()->switchScene("menu");
			// A few updates carry the scene switch through before a menu is asked about input.
			for (int i = 0; i < 3; ++i)
			{
				manager()->update(0.016f);
			}
		}
	};
} // namespace

TEST_F(MenuTest, AMenuHiddenOnSetupIsTransparentAndScaledDown)
{
	make(true, true, false);
	EXPECT_EQ("still 0 0.90", condition());
	EXPECT_FALSE(box->isVisible());
	EXPECT_EQ(root(), box->getFadeObject());
	EXPECT_EQ(panel(), box->getScaleObject());
	make(true, true, true);
	EXPECT_EQ("still 255 1.00", condition());
	EXPECT_TRUE(box->isVisible());
}

TEST_F(MenuTest, AnimatedRequestsAreTakenOnlyFromTheShownOrHiddenCondition)
{
	make(true, true, false);
	struct Step
	{
		const char* request;
		float seconds;
		const char* expected;
	};
	// The steps build on each other. After 0.1 seconds of showing, the alpha is 102 of 255, which
	// is 0.4 of the way, and the scale has gone the same share from 0.90 to 1.00, which is 0.94.
	// Hiding mirrors this with 153 and 0.96. A further 0.2 seconds is enough to finish either one.
	const Step steps[] = {
	    {"show", 0.0f, "animating 0 0.90"},
	    // During the show both requests are dropped.
	    {"hide", 0.1f, "animating 102 0.94"},
	    {"show", 0.0f, "animating 102 0.94"},
	    {nullptr, 0.2f, "still 255 1.00"},
	    // Shown: a second show changes nothing.
	    {"show", 0.0f, "still 255 1.00"},
	    {"hide", 0.1f, "animating 153 0.96"},
	    {"show", 0.0f, "animating 153 0.96"},
	    {"hide", 0.0f, "animating 153 0.96"},
	    {nullptr, 0.2f, "still 0 0.90"},
	    {"hide", 0.0f, "still 0 0.90"},
	};
	int index = 0;
	for (const Step& step : steps)
	{
		SCOPED_TRACE(index++);
		// A step without a request only lets time pass.
		if (step.request != nullptr)
		{
			std::string request = step.request;
			if (request == "show")
			{
				box->show();
			}
			else
			{
				box->hide();
			}
		}
		advance(step.seconds);
		EXPECT_EQ(step.expected, condition());
	}
}

TEST_F(MenuTest, AMenuThatOnlyAnimatesItsShowHidesAtOnce)
{
	make(true, false, false);
	box->show();
	EXPECT_TRUE(box->isVisibilityAnimated());
	advance(0.3f);
	EXPECT_EQ("still 255 1.00", condition());
	// There is no advance() after this call, so the hidden values must be in place when it
	// returns.
	box->hide();
	EXPECT_EQ("still 0 0.90", condition());
	// The root is hidden by its alpha; its visible flag stays.
	EXPECT_TRUE(root()->isVisible());
}

TEST_F(MenuTest, WithoutAnimationsShowAndHideUseTheVisibleFlagAndShowRefreshesTwice)
{
	make(false, false, true);
	// The context's setup refreshes once, the menu's once more.
	EXPECT_EQ(2, box->refreshes);
	box->hide();
	EXPECT_FALSE(root()->isVisible());
	// Without animations hiding clears the visible flag and also sets the alpha and scale to their
	// hidden values.
	EXPECT_EQ("still 0 0.90", condition());
	box->refreshes = 0;
	box->show();
	EXPECT_EQ(2, box->refreshes);
	EXPECT_TRUE(root()->isVisible());
	EXPECT_EQ("still 255 1.00", condition());
	// Being shown is not enough for input: no scene is live here and the menu has had no update
	// since.
	EXPECT_FALSE(box->inputAllowed);
}

TEST_F(MenuTest, InstantShowAndHideSkipTheAnimations)
{
	make(true, true, false);
	box->show();
	// Leaves the show unfinished, so the next call meets a running animation.
	advance(0.1f);
	// An instant request cuts a running animation short.
	box->instantHide();
	EXPECT_EQ("still 0 0.90", condition());
	box->instantShow();
	EXPECT_EQ("still 255 1.00", condition());
	box->instantHide();
	EXPECT_FALSE(box->isVisible());
}

TEST_F(MenuTest, AnAlwaysModalMenuClaimsItsOwnerAndReleasesOnlyItsOwnClaim)
{
	struct Case
	{
		bool animated;
		bool otherClaims;
		bool ownerFreeAfterHide;
	};
	// When another context takes over the claim while the menu is shown, hiding must leave that
	// claim in place. Both cases run with and without animations.
	for (const Case& c : {Case{false, false, true}, Case{true, false, true}, Case{false, true, false}, Case{true, true, false}})
	{
		SCOPED_TRACE(testing::Message() << c.animated << c.otherClaims);
		// The other context dies at the end of each round while the owner may still point to it,
		// so the claim is cleared before the next menu is built.
		owner.modalMenu = nullptr;
		make(c.animated, c.animated, false);
		box->always_modal = true;
		box->show();
		// The claim is made by show() itself and does not wait for the animation.
		EXPECT_EQ(box.get(), owner.modalMenu);
		advance(0.3f);
		vantor::Context other;
		if (c.otherClaims)
		{
			owner.modalMenu = &other;
		}
		box->hide();
		advance(0.3f);
		EXPECT_FALSE(box->isVisible());
		EXPECT_EQ(c.ownerFreeAfterHide ? nullptr : &other, owner.modalMenu);
	}
	owner.modalMenu = nullptr;
	// Without always_modal the owner is never claimed.
	make(false, false, false);
	box->show();
	EXPECT_EQ(nullptr, owner.modalMenu);
}

TEST_F(MenuTest, HidingGivesUpTheKeyboardFocus)
{
	Keyboard keyboard;
	keyboard.visible = true;
	// The window keeps a pointer to this local object, so it is taken back at the end of the test
	// before the keyboard goes out of scope.
	window->setVirtualKeyboard(&keyboard);
	for (bool animated : {false, true})
	{
		SCOPED_TRACE(animated);
		clearJournal();
		make(animated, animated, true);
		vessaui::Object* field = box->getObject("field");
		field->registerEvent(vessaui::Event::FocusLost, new Note(journal));
		box->getDataset()->focus(field);
		keyboard.visible = true;
		int hidesBefore = keyboard.hides;
		box->hide();
		// No time has passed since hide(), so even an animated menu gives up focus and keyboard at
		// the start of hiding, not at its end.
		EXPECT_EQ(nullptr, box->getDataset()->getFocusedObject());
		EXPECT_EQ(hidesBefore + 1, keyboard.hides);
		// The handler runs only when the dataset processes its events, so the journal is checked
		// after this call.
		box->getDataset()->processEvents();
		EXPECT_EQ((Journal{"FocusLost"}), journal);
	}
	window->setVirtualKeyboard(nullptr);
}

TEST_F(MenuTest, InputIsRefusedWhileHiddenOrAnimating)
{
	liveScene();
	make(true, true, false);
	struct Step
	{
		const char* what;
		std::function<void()> act;
		bool input;
	};
	// Each step continues from the condition the previous one left, so their order matters.
	const Step steps[] = {
	    {"hidden", [] {}, false},
	    {"showing", [this] { box->show(); }, false},
	    {"shown", [this] { advance(0.3f); }, true},
	    {"hiding", [this] { box->hide(); }, false},
	};
	for (const Step& step : steps)
	{
		SCOPED_TRACE(step.what);
		step.act();
		// With no time passing, the update decides about input without moving the menu out of the
		// condition under test.
		manager()->timeDelta = 0.0f;
		box->update();
		EXPECT_EQ(step.input, box->inputAllowed);
	}
}

TEST_F(MenuTest, AnimationsWithoutObjectsWarnAndOnlyRefresh)
{
	// Built by hand because make() runs setup before the object names could be changed.
	box = std::make_unique<Box>(&owner, true, true);
	box->fade_object_name = "";
	box->scale_object_name = "";
	box->setup();
	EXPECT_EQ("WARNING: Using visibility animations without objects in: box", vantorLines().back());
	// The alpha is read rather than assumed, since the point is that show() leaves it unchanged.
	unsigned char alpha = root()->getAlpha();
	box->refreshes = 0;
	box->show();
	// One refresh here, against two when a menu without animations is shown.
	EXPECT_EQ(1, box->refreshes);
	EXPECT_EQ(alpha, root()->getAlpha());
	EXPECT_FALSE(box->isVisibilityAnimated());
	// Only the direct routes change it.
	box->instantHide();
	EXPECT_EQ(0, root()->getAlpha());
	box->setVisible(true);
	EXPECT_EQ(255, root()->getAlpha());
}

TEST_F(MenuTest, SetupAndFinishAreLogged)
{
	// Debug output must be on before setup, or the first of the two lines would not be logged.
	dorvik::Log::levelDebug = true;
	make(false, false, true);
	box->finish();
	std::vector<dstr> lines = vantorLines();
	EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "DEBUG: Menu setup: box"));
	EXPECT_EQ("DEBUG: Menu finish: box", lines.back());
}
