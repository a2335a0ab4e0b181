/*
 * Checks a single observer, which copies the state of an observable onto a UI object each time
 * update() is called. With useObjectSize the size flows the other way, from the UI object into the
 * observable. The tests set up a Crate, update its observer and then read the objects of the yard
 * dataset or the events counted on them. The last tests cover what happens to UI objects an
 * observer created and to an observer that has none.
 */
#include "vantor/Observer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ThrownMessage.h"
#include "support/Yard.h"

namespace
{
	using support::Crate;
	using support::CrateObserver;

	// Adds nothing to the yard fixture, but gives these tests a suite name of their own.
	class ObserverTest : public support::YardTest
	{
	};

	// Keeps the order of getChildObjects(), so a test can check sorting as well as membership.
	std::vector<std::string> childNames(vessaui::Object* parent)
	{
		std::vector<std::string> names;
		for (vessaui::Object* child : parent->getChildObjects())
		{
			names.push_back(std::string(child->getName()));
		}
		return names;
	}
} // namespace

TEST_F(ObserverTest, UpdateCopiesTheObservableOntoItsUiObject)
{
	Crate crate;
	// The two values of each pair differ, so a mix-up of x and y or of width and height would show
	// in the checks.
	crate.x = 5.0f;
	crate.y = 6.0f;
	crate.width = 50.0f;
	crate.height = 40.0f;
	crate.scaleX = 2.0f;
	crate.scaleY = 3.0f;
	crate.pivotX = 7.0f;
	crate.pivotY = 8.0f;
	crate.zOrder = 5;
	crate.angle = 45.0f;
	crate.enabled = false;
	crate.setColor(vessa::Color(1, 2, 3, 4));
	CrateObserver observer(&crate, this->yard, "crate_view");
	// Otherwise the crate would take over the view's own size and the 50 by 40 set above would be
	// lost.
	observer.useObjectSize = false;
	observer.update();

	vessaui::Object* view = this->object("crate_view");
	EXPECT_EQ(view->getRect(), mrect(5.0f, 6.0f, 50.0f, 40.0f));
	EXPECT_EQ(view->getScale(), mvec2(2.0f, 3.0f));
	EXPECT_EQ(view->getPivot(), mvec2(7.0f, 8.0f));
	EXPECT_EQ(view->getZOrder(), 5);
	EXPECT_EQ(view->getAngle(), 45.0f);
	EXPECT_EQ(view->getColor(), vessa::Color(1, 2, 3, 4));
	EXPECT_FALSE(view->isEnabled());
	EXPECT_TRUE(view->isVisible());
	EXPECT_TRUE(view->isAwake());
	// The children follow their anchors: the lid stretches, the tag keeps to the bottom right.
	EXPECT_EQ(this->object("crate_lid")->getRect(), mrect(0.0f, 0.0f, 50.0f, 5.0f));
	// The tag is 10 by 10, so in a view of 50 by 40 its corner lands at 50 - 10 = 40 and 40 - 10 =
	// 30.
	EXPECT_EQ(this->object("crate_tag")->getRect(), mrect(40.0f, 30.0f, 10.0f, 10.0f));
	// The new z order re-sorts the parent's children.
	EXPECT_EQ(childNames(this->object("stack")), (std::vector<std::string>{"barrel_view", "sack_view", "crate_view"}));
	EXPECT_EQ(this->counter("crate_view")->count("EnabledChanged"), 1);
}

TEST_F(ObserverTest, WithObjectSizeTheObservableTakesTheUiObjectsSize)
{
	Crate crate;
	std::vector<std::string> journal;
	crate.journal = &journal;
	crate.x = 70.0f;
	// Both sizes are deliberately wrong and have to be overwritten with the view's 40 by 30.
	crate.width = 99.0f;
	crate.height = 77.0f;
	CrateObserver observer(&crate, this->yard, "crate_view");
	observer.update();
	EXPECT_EQ(crate.width, 40.0f);
	EXPECT_EQ(crate.height, 30.0f);
	// The size is written through the setters, once each and width first, so an observable that
	// overrides them notices the change.
	EXPECT_EQ(journal, (std::vector<std::string>{"setWidth 40.000000", "setHeight 30.000000"}));
	EXPECT_EQ(this->object("crate_view")->getRect(), mrect(70.0f, 0.0f, 40.0f, 30.0f));
	EXPECT_EQ(this->object("crate_lid")->getRect(), mrect(0.0f, 0.0f, 40.0f, 5.0f));
}

TEST_F(ObserverTest, AwakeChangedOnlyOnAChangeAndResizedEveryFrame)
{
	struct Frame
	{
		bool visible;
		int awakeChanged;
		int resized;
	};
	// Counts since the start; the rectangle never changes.
	const Frame frames[] = {{true, 0, 1}, {false, 1, 2}, {false, 1, 3}, {false, 1, 4}, {true, 2, 5}};
	Crate crate;
	CrateObserver observer(&crate, this->yard, "crate_view");
	support::EventCounter* view = this->counter("crate_view");
	// Takes over the view's color, so the updates leave it as it is.
	crate.setColor(view->getColor());
	crate.x = 10.0f;
	crate.y = 10.0f;
	// Loading the dataset set the rectangle once.
	view->counts.clear();
	int index = 0;
	for (const Frame& frame : frames)
	{
		SCOPED_TRACE(index++);
		crate.visible = frame.visible;
		observer.update();
		EXPECT_EQ(view->count("AwakeChanged"), frame.awakeChanged);
		EXPECT_EQ(view->count("Resized"), frame.resized);
		EXPECT_EQ(view->count("EnabledChanged"), 0);
		EXPECT_EQ(view->isAwake(), frame.visible);
		EXPECT_EQ(view->isVisible(), frame.visible);
		EXPECT_EQ(view->getRect(), mrect(10.0f, 10.0f, 40.0f, 30.0f));
	}
}

TEST_F(ObserverTest, CreatedObjectsAreDestroyedWithTheObserverThroughTheirDataset)
{
	Crate crate;
	vessaui::Object* root = this->object("root");
	auto* observer = new support::SpawningObserver(&crate, root);
	// The names are copied now because the objects are gone by the time they are looked up again.
	dstr made = observer->object->getName();
	dstr child = observer->object->getChildObjects()[0]->getName();
	EXPECT_NE(made, child);
	EXPECT_TRUE(made.startsWith("vantor::Observer"));
	EXPECT_TRUE(this->yard->hasObject(made));
	EXPECT_TRUE(this->yard->hasObject(child));
	delete observer;
	EXPECT_FALSE(this->yard->hasObject(made));
	EXPECT_FALSE(this->yard->hasObject(child));
	// The root is back to its two own children, so the created object has also left its parent.
	EXPECT_EQ(childNames(root), (std::vector<std::string>{"stack", "badge_fresh"}));
}

TEST_F(ObserverTest, CreatedObjectOutsideAnyDatasetIsLeftWithAnError)
{
	Crate crate;
	// Belongs to no dataset, and destroying a created object goes through its dataset. The
	// observer therefore leaves it alive, and the test has to delete it at the end.
	vessaui::Object* loose = new vessaui::Object("loose");
	auto* observer = new vantor::Observer(&crate);
	observer->createdObjects.add(loose);
	delete observer;
	EXPECT_EQ(this->log.lines("vantor"),
	          std::vector<dstr>{"ERROR: Cannot destroy UI object 'loose' of an observer, it is not registered in a dataset!"});
	delete loose;
}

TEST_F(ObserverTest, UpdateWithoutUiObjectThrows)
{
	Crate crate("crate_7");
	vantor::Observer observer(&crate);
	std::string message = support::thrownMessage<dorvik::_Exception>([&] { observer.update(); });
	// Only the end is compared, since exception messages carry a source position in front.
	EXPECT_TRUE(dstr(message).endsWith("Observer of observed object 'crate_7' has no UI object!")) << message;
}
