/*
 * Checks how a vantor::Context sets itself up, updates, and passes work down its tree of menus.
 * Screen overrides the hooks to write a labelled line into the shared journal and then calls the
 * base class, so the order of the lines shows the order of the calls through parents and children.
 * The fixture copies the datasets into the working directory and fixes the viewport before any
 * screen loads. Tests that depend on a running scene call live() first, since the input flag stays
 * false without one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/Framework.h"
#include "support/TempDir.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

using support::Journal;

namespace
{
	// A context that writes its hooks into the journal.
	class Screen : public vantor::Context
	{
	public:
		Screen(const dstr& name, Journal& journal, const char* label = nullptr) : vantor::Context(name), journal(journal)
		{
			// The label is used in the journal alone, so contexts that share a name can still be
			// told apart.
			this->label = (label != nullptr ? label : name.c_str());
		}
		Journal& journal;
		std::string label;
		std::vector<Screen*> children;

		Screen* add(Screen* child)
		{
			// Both links are set: menus lets the parent reach the child, and owner lets the child
			// reach the parent.
			menus.add(child);
			child->owner = this;
			return child;
		}
		bool refresh() override
		{
			// Written before the base call, so a parent's line comes ahead of those its children
			// write from inside that call.
			journal.push_back(label + ".refresh");
			return vantor::Context::refresh();
		}
		void setup() override
		{
			journal.push_back(label + ".setup");
			vantor::Context::setup();
		}
		void update() override
		{
			journal.push_back(label + ".update");
			vantor::Context::update();
		}

	protected:
		void _createMenus() override { journal.push_back(label + "._createMenus"); }
		void _registerButtons() override
		{
			// Records whether the dataset's root was there when the buttons were bound, which
			// getObject lookups in this hook rely on.
			journal.push_back(label + "._registerButtons (root " + (root != nullptr ? "set" : "null") + ")");
		}
		void _update() override { journal.push_back(label + "._update"); }
	};

	class ContextTest : public support::FrameworkTest
	{
	protected:
		support::TempDir folder;

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			FrameworkTest::SetUp();
			vessaui::setViewport(mrect(0.0f, 0.0f, 1366.0f, 1024.0f));
			registerScene("menu");
		}
		// The manager with a live scene.
		void live()
		{
			manager()->switchScene("menu");
			// Several updates are needed after switchScene before the scene counts as running.
			for (int i = 0; i < 3; ++i)
			{
				manager()->update(0.016f);
			}
		}
	};
} // namespace

TEST_F(ContextTest, SetupCreatesMenusLoadsTheDatasetThenSetsUpChildrenAndBindsButtons)
{
	Screen screen("square", journal);
	screen.add(new Screen("", journal, "child"));
	screen.setup();
	// The child is completely set up, bound and refreshed before its parent binds its own buttons,
	// so a parent's _registerButtons may use its children.
	EXPECT_EQ((Journal{"square.setup", "square._createMenus", "child.setup", "child._createMenus", "child._registerButtons (root null)",
	                   "child.refresh", "square._registerButtons (root set)", "square.refresh"}),
	          journal);
	ASSERT_NE(nullptr, screen.getDataset());
	EXPECT_EQ("square", screen.getDataset()->getName());
	EXPECT_EQ("gui/square.gui", screen.getDatasetPath());
	EXPECT_TRUE(screen.isVisible());
	EXPECT_FALSE(screen.inputAllowed);
}

TEST_F(ContextTest, TheRootIsFittedToTheViewport)
{
	struct Case
	{
		const char* name;
		float width;
		float height;
	};
	for (const Case& c : {Case{"square", 1024.0f, 768.0f}, Case{"wide", 1366.0f, 1024.0f}})
	{
		SCOPED_TRACE(c.name);
		Screen screen(c.name, journal);
		screen.setup();
		EXPECT_FLOAT_EQ(c.width, screen.getRoot()->getWidth());
		EXPECT_FLOAT_EQ(c.height, screen.getRoot()->getHeight());
		// The pivot is the centre of the fitted size: (512, 384) for square and (683, 512) for
		// wide.
		EXPECT_EQ(mvec2(c.width * 0.5f, c.height * 0.5f), screen.getRoot()->getPivot());
	}
}

TEST_F(ContextTest, TheAllowedFlagsAreRecomputedEveryUpdate)
{
	struct Case
	{
		const char* what;
		std::function<void()> arrange;
		bool input;
		bool update;
	};
	Screen screen("", journal, "screen");
	// The order of the cases matters. The first needs a manager without a scene, the second makes
	// one live, and each later case changes one thing on top of that live scene.
	const Case cases[] = {
	    {"no scene", [] {}, false, true},
	    {"live scene", [this] { live(); }, true, true},
	    {"waiting", [&screen] { screen.waitTime = 1.0f; }, false, true},
	    {"finished scene", [this] { manager()->getScene()->finished = true; }, false, true},
	    {"setting up", [this] { manager()->settingUpScene = true; }, false, false},
	    {"transition", [] { vantor::transitionManager->running = true; }, false, true},
	    {"transition waiting for input",
	     []
	     {
		     // A running transition alone blocks input, as the case before shows; waitForInput
		     // lets it through again.
		     vantor::transitionManager->running = true;
		     vantor::transitionManager->waitForInput = true;
	     },
	     true, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		c.arrange();
		// Set to the opposite of the expected value, so the check below proves that update() wrote
		// it.
		screen.displayUpdateAllowed = false;
		screen.update();
		EXPECT_EQ(c.input, screen.inputAllowed);
		EXPECT_EQ(c.update, screen.updateAllowed);
		EXPECT_TRUE(screen.displayUpdateAllowed);
		// Back to a live scene for the next case.
		screen.waitTime = 0.0f;
		// There is no scene yet after the first case.
		if (manager()->getScene() != nullptr)
		{
			manager()->getScene()->finished = false;
		}
		manager()->settingUpScene = false;
		vantor::transitionManager->running = false;
		vantor::transitionManager->waitForInput = false;
	}
}

TEST_F(ContextTest, AModalMenuTwoLevelsDownTakesUpdatesAndInputThroughItsBranch)
{
	Screen screen("", journal, "screen");
	Screen* first = screen.add(new Screen("", journal, "first"));
	Screen* second = screen.add(new Screen("", journal, "second"));
	Screen* middle = second->add(new Screen("", journal, "middle"));
	Screen* modal = middle->add(new Screen("", journal, "modal"));
	middle->modalMenu = modal;
	// The answer is the direct child whose branch holds the modal menu, not the modal menu itself:
	// second here, although modalMenu was set on middle. An update can thus go down one level at a
	// time.
	EXPECT_EQ(second, screen.getModalMenu());
	EXPECT_EQ(modal, middle->getModalMenu());
	EXPECT_EQ(nullptr, first->getModalMenu());
	screen.update();
	// Down the modal path only; each context on it still runs its own hook.
	EXPECT_EQ((Journal{"screen.update", "second.update", "middle.update", "modal.update", "modal._update", "middle._update",
	                   "second._update", "screen._update"}),
	          journal);
	// The list leaves out the context that was asked and puts each menu ahead of its own children.
	EXPECT_EQ((darray<vantor::Context*>{first, second, middle, modal}), screen.getAllMenus());
}

TEST_F(ContextTest, MenusAreFoundByTheirEffectiveNameAmongDirectChildrenOnly)
{
	Screen screen("", journal, "screen");
	Screen* options = screen.add(new Screen("", journal, "options"));
	options->setCustomName("options_main");
	Screen* inner = options->add(new Screen("", journal));
	inner->setCustomName("inner");
	EXPECT_EQ(options, screen.getMenu("options_main"));
	// Once a custom name is set, the original name no longer finds the menu.
	EXPECT_EQ(nullptr, screen.getMenu("options"));
	EXPECT_EQ(nullptr, screen.getMenu("inner"));
}

TEST_F(ContextTest, WaitForReachesEveryDescendantAndNeverGoesBelowZero)
{
	// With a live scene and no transition input would be allowed, so the wait time is the one
	// reason left for the false at the end.
	live();
	Screen screen("", journal, "screen");
	Screen* child = screen.add(new Screen("", journal, "child"));
	Screen* grandchild = child->add(new Screen("", journal, "grandchild"));
	// A negative time is stored as 0, for the descendants too.
	screen.waitFor(-3.0f);
	EXPECT_FLOAT_EQ(0.0f, grandchild->waitTime);
	screen.waitFor(0.5f);
	EXPECT_FLOAT_EQ(0.5f, child->waitTime);
	EXPECT_FLOAT_EQ(0.5f, grandchild->waitTime);
	grandchild->update();
	EXPECT_FALSE(grandchild->inputAllowed);
}

TEST_F(ContextTest, TouchAreasOutsideTheBoundsAreHiddenAndPutToSleep)
{
	Screen screen("square", journal);
	screen.setup();
	vessaui::Object* left = screen.getObject("left");
	vessaui::Object* right = screen.getObject("right");
	screen.registerTouchArea(left);
	screen.registerTouchArea(right);
	// left spans -10..110 and right 890..1010 after the 10-unit margin.
	struct Case
	{
		float offset;
		float limit;
		bool leftInside;
		bool rightInside;
	};
	// Both limits are inclusive. With offset -110 the right edge of left lands on 110 - 110 = 0
	// and stays; with -111 it is at -1 and is culled. The left edge of right, 890, stays at limit
	// 890 and is culled at 889.
	const Case cases[] = {
	    {0.0f, 1024.0f, true, true},     {0.0f, 500.0f, true, false}, {-110.0f, 1024.0f, true, true},
	    {-111.0f, 1024.0f, false, true}, {0.0f, 890.0f, true, true},  {0.0f, 889.0f, true, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.offset << " " << c.limit);
		// The cases alternate between hiding and showing the same objects, so culling must also
		// wake and show an area that comes back into the bounds.
		screen.cullTouchAreas(c.offset, c.limit);
		EXPECT_EQ(c.leftInside, left->isVisible());
		EXPECT_EQ(c.leftInside, left->isAwake());
		EXPECT_EQ(c.rightInside, right->isVisible());
		EXPECT_EQ(c.rightInside, right->isAwake());
	}
}

TEST_F(ContextTest, AContextWithoutADatasetAnswersEmptyLookupsAndPassesInputToItsChildren)
{
	live();
	Screen screen("", journal, "screen");
	Screen* child = screen.add(new Screen("square", journal, "child"));
	// This also sets up the child, which loads its own dataset; the last check finds an object
	// there that the parent cannot.
	screen.setup();
	EXPECT_EQ(nullptr, screen.getDataset());
	EXPECT_EQ("", screen.getText("title"));
	EXPECT_EQ(nullptr, screen.getObject("left"));
	EXPECT_FALSE(screen.isVisible());
	EXPECT_FALSE(screen.isEnabled());
	EXPECT_FALSE(screen.onMouseMove());
	EXPECT_NE(nullptr, child->getObject("left"));
}
