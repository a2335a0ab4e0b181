/*
 * Checks what vessaui objects share: properties, names, tags, z order, tree searches and updates.
 * Most tests build a small tree on the stack and detach it at the end; those about registration
 * give a heap object to a Dataset instead. The z order tests rest on one rule, that siblings stay
 * stably sorted after every change, and check it by a table, by drawing and input, and by a long
 * random run against a model. Log lines are counted to tell silent refusals from reported ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/TestAnimator.h"
#include "support/UiFixture.h"
#include "vessaui/BaseObject.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

namespace
{
	class BaseObjectTest : public support::UiTest
	{
	};

	// Counts the notifications it receives.
	class Counting : public vessaui::Object
	{
	public:
		std::vector<std::string> notified;
		explicit Counting(const dstr& name) : vessaui::Object(name) {}
		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override
		{
			// The base handles the event first; the name is recorded afterwards, in the order
			// received.
			vessaui::Object::notifyEvent(type, args);
			this->notified.push_back(type);
		}
	};

	// Two overloads are needed, since a list of Object pointers does not convert to a list of
	// BaseObject pointers.
	std::vector<std::string> names(const darray<vessaui::Object*>& objects)
	{
		std::vector<std::string> result;
		for (vessaui::Object* object : objects)
		{
			result.push_back(object->getName());
		}
		return result;
	}

	// Written by both the draw and the mouse-down hook, so it must be emptied before each pass
	// that is to be read alone.
	std::vector<std::string> seen;

	// A square at the origin that records when it is drawn and when a mouse-down asks it.
	class Stacked : public vessaui::Object
	{
	public:
		// All squares cover the same area, so only the stacking order decides which one is hit.
		explicit Stacked(const dstr& name) : vessaui::Object(name) { this->setRect(mrect(0, 0, 10, 10)); }

	protected:
		// Both hooks write a five-character prefix, which stackingOf cuts off with substr(5); a
		// change to one needs the other.
		void _draw() override { seen.push_back("draw " + std::string(this->name)); }
		bool _mouseDown(const vessa::Key&) override
		{
			seen.push_back("down " + std::string(this->name));
			// Not consuming the press lets it go on to the next object, so the whole order of
			// asking is recorded.
			return false;
		}
	};

	// The order a player meets: drawn bottom first, asked for input and hit topmost first.
	struct Stacking
	{
		std::vector<std::string> drawn;
		std::vector<std::string> asked;
		std::string hit;
	};

	Stacking stackingOf(vessaui::Object& parent)
	{
		Stacking result;
		seen.clear();
		parent.draw();
		for (const std::string& line : seen)
		{
			result.drawn.push_back(line.substr(5));
		}
		seen.clear();
		parent.onMouseDown(vessa::Key::MouseL);
		for (const std::string& line : seen)
		{
			result.asked.push_back(line.substr(5));
		}
		// The point lies inside every square, so the result is the topmost; nothing found is
		// recorded as an empty name.
		vessaui::Object* found = parent.getChildUnderPoint(mvec2(5, 5));
		result.hit = (found != nullptr ? std::string(found->getName()) : "");
		return result;
	}

	std::vector<std::string> names(const darray<vessaui::BaseObject*>& objects)
	{
		std::vector<std::string> result;
		for (vessaui::BaseObject* object : objects)
		{
			result.push_back(object->getName());
		}
		return result;
	}
} // namespace

TEST_F(BaseObjectTest, NewObjectHasItsDefaults)
{
	vessaui::Object object("fresh");
	EXPECT_TRUE(object.isEnabled());
	EXPECT_TRUE(object.isAwake());
	EXPECT_EQ(object.getZOrder(), 0);
	EXPECT_EQ(object.getTag(), "");
	EXPECT_EQ(object.getParent(), nullptr);
	EXPECT_TRUE(object.getChildren().empty());
	// Without a dataset there is no prefix, and the full name is the plain name.
	EXPECT_EQ(object.getFullName(), "fresh");
}

TEST_F(BaseObjectTest, BoolPropertiesReadTheirTexts)
{
	struct Case
	{
		const char* text;
		bool value;
	};
	// Of the texts tried, "false" in three spellings, "0" and the empty text read as false; the
	// rest, "yes" and "2" among them, read as true.
	const Case cases[] = {{"false", false}, {"FALSE", false}, {"False", false}, {"0", false},  {"", false},
	                      {"1", true},      {"yes", true},    {"2", true},      {"true", true}};
	for (const Case& c : cases)
	{
		for (const char* property : {"enabled", "awake"})
		{
			vessaui::Object object("o");
			// Starts from the opposite value, so a write that did nothing would show.
			object.setProperty(property, c.value ? "0" : "1");
			EXPECT_TRUE(object.setProperty(property, c.text));
			EXPECT_EQ(object.getProperty(property), c.value ? "1" : "0") << property << "=" << c.text;
		}
	}
}

TEST_F(BaseObjectTest, StringAndIntPropertiesRoundTrip)
{
	vessaui::Object object("o");
	struct Case
	{
		const char* property;
		const char* written;
		const char* read;
	};
	// The rows share one object. The text "abc" follows -3 and reads back as 0, so it overwrites
	// the old value instead of being ignored. Renaming works because the object is in no dataset.
	const Case cases[] = {
	    {"tag", "anything at all", "anything at all"},
	    {"z_order", "7", "7"},
	    {"z_order", "-3", "-3"},
	    {"z_order", "abc", "0"},
	    {"name", "renamed", "renamed"},
	};
	for (const Case& c : cases)
	{
		EXPECT_TRUE(object.setProperty(c.property, c.written)) << c.property;
		EXPECT_EQ(object.getProperty(c.property), c.read) << c.property << "=" << c.written;
	}
}

// A tag is held only once one is set: every step of setting, clearing and copying reads back as written.
TEST_F(BaseObjectTest, TagsReadBackThroughSetsClearsAndCopies)
{
	struct Step
	{
		const char* set;
		const char* read;
	};
	// One object goes through all steps: clearing a tag that was not set, replacing a short text
	// with a long one, clearing that, and setting a tag again.
	const Step steps[] = {{"", ""}, {"short", "short"}, {"a tag far longer than a string holds inside", "a tag far longer than a string holds inside"},
	                      {"", ""}, {"again", "again"}};
	vessaui::Object object("o");
	for (const Step& step : steps)
	{
		object.setTag(step.set);
		EXPECT_EQ(object.getTag(), step.read) << step.set;
		EXPECT_EQ(object.getProperty("tag"), step.read) << step.set;
		// Copied at every step, so both a held tag and a cleared one go through clone.
		std::unique_ptr<vessaui::Object> copy(object.clone());
		EXPECT_EQ(copy->getTag(), step.read) << step.set;
		// The copy's tag is its own.
		copy->setTag("changed");
		EXPECT_EQ(object.getTag(), step.read) << step.set;
	}
	vessaui::Object untagged("u");
	std::unique_ptr<vessaui::Object> copy(untagged.clone());
	EXPECT_EQ(copy->getTag(), "");
}

TEST_F(BaseObjectTest, EnabledAndAwakeNotifyOnlyOnChange)
{
	Counting object("o");
	// Both flags are true by default, so these writes change nothing and must stay silent, like
	// the repeated "enabled" below.
	object.setEnabled(true);
	object.setAwake(true);
	EXPECT_TRUE(object.notified.empty());
	object.setProperty("enabled", "0");
	object.setProperty("awake", "false");
	object.setProperty("enabled", "0");
	EXPECT_EQ(object.notified, (std::vector<std::string>{"EnabledChanged", "AwakeChanged"}));
}

TEST_F(BaseObjectTest, ZOrderReSortsSiblingsStably)
{
	vessaui::Object parent("parent");
	vessaui::Object a("a");
	vessaui::Object b("b");
	vessaui::Object c("c");
	parent.addChild(&a);
	parent.addChild(&b);
	parent.addChild(&c);
	struct Step
	{
		vessaui::Object* object;
		const char* value;
		std::vector<std::string> order;
	};
	// Each row starts from the order the row before it left. In the fourth, a joins b at 5 from an
	// earlier place in the list and so stays in front of it.
	const Step steps[] = {
	    {&b, "0", {"a", "b", "c"}},
	    {&b, "5", {"a", "c", "b"}},
	    {&c, "-1", {"c", "a", "b"}},
	    // Equal values keep the list order they had, not the order in which they were set.
	    {&a, "5", {"c", "a", "b"}},
	    {&c, "6", {"a", "b", "c"}},
	};
	for (const Step& step : steps)
	{
		step.object->setProperty("z_order", step.value);
		EXPECT_EQ(names(parent.getChildObjects()), step.order) << step.object->getName() << "=" << step.value;
	}
	// The children live on the stack and are destroyed before the parent, so they are detached
	// first.
	parent.removeChildren();
}

TEST_F(BaseObjectTest, NewChildrenGoAfterTheirEqualsInZOrder)
{
	vessaui::Object parent("parent");
	vessaui::Object high("high");
	vessaui::Object first("first");
	vessaui::Object second("second");
	// The z orders are set before adding, so each object must be placed on insertion: first goes
	// before high, and second goes after first but still before high.
	high.setZOrder(3);
	first.setZOrder(1);
	second.setZOrder(1);
	parent.addChild(&high);
	parent.addChild(&first);
	parent.addChild(&second);
	EXPECT_EQ(names(parent.getChildObjects()), (std::vector<std::string>{"first", "second", "high"}));
	parent.removeChildren();
}

TEST_F(BaseObjectTest, TheDrawingAndInputOrderFollowEveryZOrderChange)
{
	Stacked parent("parent");
	// Takes the parent out of hit testing only; it is still drawn and asked for input, as the
	// expected lists show.
	parent.setHitTest(vessaui::Object::HitTest::Disabled);
	Stacked a("a");
	Stacked b("b");
	Stacked c("c");
	Stacked d("d");
	support::TestAnimator animator("animator");
	parent.addChild(&animator);
	struct Step
	{
		const char* what;
		std::function<void()> change;
		std::vector<std::string> drawn;
	};
	// The rows build on each other. An object coming up from below stops before its equals, one
	// coming down stops after them, so values passed on the way matter even when the final value
	// is the old one. From b, a, d, c, all at 2, setting d to 1 moves it to the front, and going
	// back to 2 leaves it there.
	const Step steps[] = {
	    {"added in turn", [&] { parent.addChild(&a), parent.addChild(&b), parent.addChild(&c); }, {"a", "b", "c"}},
	    {"raised past all", [&] { a.setZOrder(2); }, {"b", "c", "a"}},
	    {"raised into a group: before its equals", [&] { b.setZOrder(2); }, {"c", "b", "a"}},
	    {"added: after its equals", [&] { d.setZOrder(2), parent.addChild(&d); }, {"c", "b", "a", "d"}},
	    {"lowered into a group: after its equals", [&] { c.setZOrder(3), c.setZOrder(2); }, {"b", "a", "d", "c"}},
	    {"the same value again moves nothing", [&] { b.setZOrder(2); }, {"b", "a", "d", "c"}},
	    {"down and up again in one frame: first of its group", [&] { d.setZOrder(1), d.setZOrder(2); }, {"d", "b", "a", "c"}},
	    {"up and down again: last of its group", [&] { b.setZOrder(5), b.setZOrder(2); }, {"d", "a", "c", "b"}},
	    {"lowered below all", [&] { c.setZOrder(-4); }, {"c", "d", "a", "b"}},
	    {"an animator's z order moves no object", [&] { animator.setZOrder(9), animator.setZOrder(-9); }, {"c", "d", "a", "b"}},
	    {"removed and added again: last of its group", [&] { parent.removeChild(&d), parent.addChild(&d); }, {"c", "a", "b", "d"}},
	    {"a z order set while detached counts when added",
	     [&] { parent.removeChild(&c), c.setZOrder(2), parent.addChild(&c); },
	     {"a", "b", "d", "c"}},
	    {"raised across a gap", [&] { a.setZOrder(1), a.setZOrder(7); }, {"b", "d", "c", "a"}},
	};
	for (const Step& step : steps)
	{
		step.change();
		EXPECT_EQ(names(parent.getChildObjects()), step.drawn) << step.what;
		Stacking stacking = stackingOf(parent);
		std::vector<std::string> drawn = step.drawn;
		// The parent is drawn first, beneath its children, and asked last, after all of them.
		drawn.insert(drawn.begin(), "parent");
		EXPECT_EQ(stacking.drawn, drawn) << step.what;
		std::vector<std::string> asked(step.drawn.rbegin(), step.drawn.rend());
		asked.push_back("parent");
		EXPECT_EQ(stacking.asked, asked) << step.what;
		// The object drawn last lies on top and must be the one hit.
		EXPECT_EQ(stacking.hit, step.drawn.back()) << step.what;
	}
	parent.removeChildren();
}

TEST_F(BaseObjectTest, TheSiblingOrderIsTheOrderOfAStableSortAfterEveryChange)
{
	// The order siblings had when every change sorted the whole list stably, played against the real list.
	vessaui::Object parent("parent");
	std::vector<std::unique_ptr<vessaui::Object>> children;
	std::vector<vessaui::Object*> model;
	// A fixed seed replays the same run, so a failing step number can be reached again.
	std::mt19937 random(63);
	// Sorts with the library's own comparison, so the model differs from the real list only in how
	// the order is reached.
	auto sortModel = [&] { std::stable_sort(model.begin(), model.end(), &vessaui::BaseObject::_compareZOrder); };
	for (int i = 0; i < 12; ++i)
	{
		children.push_back(std::make_unique<vessaui::Object>(dstr("o") + dstr(i)));
	}
	for (int step = 0; step < 3000; ++step)
	{
		vessaui::Object* object = children[random() % children.size()].get();
		bool attached = (object->getParent() == &parent);
		// Of ten actions on an attached object, 0 removes it, 1 to 7 move it by one (even numbers
		// up, odd down), and 8 and 9 jump to a value from -4 to 4.
		int action = (int)(random() % 10);
		if (!attached)
		{
			// The cast comes before the subtraction, since the generator's numbers are unsigned
			// and could not go below 0. The result runs from -2 to 2.
			object->setZOrder((int)(random() % 5) - 2);
			parent.addChild(object);
			// Appended and then sorted stably, a new child lands after its equals.
			model.push_back(object);
			sortModel();
		}
		else if (action == 0)
		{
			parent.removeChild(object);
			// Taking one entry out leaves the others in order, so no sort is needed.
			model.erase(std::find(model.begin(), model.end(), object));
		}
		else
		{
			// Mostly steps of one, as views following their objects make, sometimes a jump.
			int value = (action < 8 ? object->getZOrder() + (action % 2 == 0 ? 1 : -1) : (int)(random() % 9) - 4);
			object->setZOrder(value);
			sortModel();
		}
		std::vector<vessaui::Object*> actual(parent.getChildObjects().begin(), parent.getChildObjects().end());
		// Stops at the first difference, because later steps would only repeat it.
		ASSERT_EQ(actual, model) << "step " << step;
	}
	parent.removeChildren();
}

TEST_F(BaseObjectTest, DeprecatedZOrderNameWorksWithWarnings)
{
	vessaui::Object object("o");
	EXPECT_TRUE(object.setProperty("zorder", "4"));
	EXPECT_EQ(object.getProperty("zorder"), "4");
	EXPECT_EQ(object.getProperty("z_order"), "4");
	// Writing and reading the old name each log one warning, told apart by the equals sign.
	EXPECT_EQ(this->uiLinesWith("WARNING: 'zorder=' is deprecated. Use 'z_order=' instead.").size(), 1u);
	EXPECT_EQ(this->uiLinesWith("WARNING: 'zorder' is deprecated. Use 'z_order' instead.").size(), 1u);
	// The old name works but is not listed among the properties.
	EXPECT_FALSE(object.hasProperty("zorder"));
}

TEST_F(BaseObjectTest, DescendantsListChildrenBeforeGrandchildren)
{
	vessaui::Object root("root");
	vessaui::Object a("A");
	vessaui::Object b("B");
	vessaui::Object c("C");
	support::TestAnimator n("N");
	root.addChild(&a);
	root.addChild(&b);
	root.addChild(&n);
	a.addChild(&c);
	// The search goes level by level, so C, a child of A, comes after everything directly under
	// root. Ancestors are listed from the nearest up.
	EXPECT_EQ(names(root.getDescendants()), (std::vector<std::string>{"A", "B", "N", "C"}));
	EXPECT_EQ(names(c.getAncestors()), (std::vector<std::string>{"A", "root"}));
	EXPECT_TRUE(root.isDescendant(&c));
	EXPECT_TRUE(c.isAncestor(&root));
	EXPECT_FALSE(c.isDescendant(&root));
	EXPECT_TRUE(root.isChild(&a));
	EXPECT_FALSE(root.isChild(&c));
	EXPECT_TRUE(a.isParent(&root));
	EXPECT_FALSE(root.isChild(nullptr));
	root.removeChildren(true);
}

TEST_F(BaseObjectTest, FindDescendantPrefersADirectChild)
{
	vessaui::Object root("root");
	vessaui::Object a("a");
	vessaui::Object deep("x");
	vessaui::Object direct("x");
	support::TestAnimator animator("x");
	root.addChild(&a);
	a.addChild(&deep);
	root.addChild(&animator);
	// The deeper object of the same name was attached earlier, yet the direct child wins.
	EXPECT_EQ(root.findDescendantByName("x"), &animator) << "a child animator is a child";
	root.addChild(&direct);
	// The object was added after the animator and still comes first, so the kind of child counts
	// before the order of adding.
	EXPECT_EQ(root.findDescendantByName("x"), &direct) << "child objects come before child animators";
	EXPECT_EQ(a.findDescendantByName("x"), &deep);
	EXPECT_EQ(root.findDescendantByName("none"), nullptr);
	root.removeChildren(true);
}

TEST_F(BaseObjectTest, RenamingIsRefusedWhileRegistered)
{
	vessaui::Dataset dataset("menu");
	vessaui::Object* object = new vessaui::Object("ok");
	// From here on the object belongs to the dataset, which is why the test does not delete it.
	dataset.registerObjects(object);
	EXPECT_EQ(object->getFullName(), "menu.ok");
	EXPECT_EQ(object->getProperty("full_name"), "menu.ok");
	EXPECT_TRUE(object->setProperty("name", "other")) << "the write is handled even when refused";
	EXPECT_EQ(object->getName(), "ok");
	EXPECT_EQ(this->uiLinesWith("ERROR: Cannot set name of object 'ok', it is already registered in a dataset!").size(), 1u);
	// Taken after the expected error, so that only lines logged by the next write would change the
	// count.
	size_t before = this->uiLines().size();
	EXPECT_FALSE(object->setProperty("full_name", "x"));
	EXPECT_EQ(this->uiLines().size(), before) << "a read-only property refuses without a message";
}

TEST_F(BaseObjectTest, UnknownPropertiesLogWithThePlainName)
{
	vessaui::Dataset dataset("menu");
	vessaui::Object* object = new vessaui::Object("ok");
	dataset.registerObjects(object);
	// An unknown name reads as an empty text and a write returns false, each with one error. The
	// messages use 'ok', although the full name is "menu.ok".
	EXPECT_EQ(object->getProperty("colour"), "");
	EXPECT_FALSE(object->setProperty("colour", "red"));
	EXPECT_EQ(this->uiLinesWith("ERROR: Could not get property 'colour' in 'ok'!").size(), 1u);
	EXPECT_EQ(this->uiLinesWith("ERROR: Could not set property 'colour' to 'red' in 'ok'!").size(), 1u);
	size_t before = this->uiLines().size();
	EXPECT_EQ(object->getProperty("type"), "");
	EXPECT_FALSE(object->setProperty("type", "x"));
	EXPECT_EQ(this->uiLines().size(), before) << "\"type\" answers nothing, silently";
}

TEST_F(BaseObjectTest, DescriptionsListTheBaseFirst)
{
	vessaui::Object object("o");
	darray<vessaui::PropertyDescription> descriptions = object.getPropertyDescriptions();
	std::vector<std::string> first;
	for (int i = 0; i < 7; ++i)
	{
		first.push_back(descriptions[i].getName());
	}
	// The six properties of the base object come first, and "rect" is the first that Object adds.
	// Code that relies on positions depends on this order.
	EXPECT_EQ(first, (std::vector<std::string>{"name", "full_name", "tag", "enabled", "awake", "z_order", "rect"}));
	EXPECT_EQ(descriptions[5].getType(), vessaui::PropertyDescription::Type::Int);
	EXPECT_EQ(descriptions[6].getType(), vessaui::PropertyDescription::Type::Mrect);
	EXPECT_EQ(descriptions[descriptions.size() - 1].getName(), "focus_index");
	EXPECT_TRUE(object.hasProperty("hit_test"));
	EXPECT_FALSE(object.hasProperty("anchors")) << "write-only, without a description";
}

TEST_F(BaseObjectTest, UpdateSkipsSleepingChildrenAndTheirSubtrees)
{
	vessaui::Object root("root");
	vessaui::Object sleeper("sleeper");
	vessaui::Object awake("awake");
	support::TestAnimator sleeperAnimator("a1");
	support::TestAnimator awakeAnimator("a2");
	root.addChild(&sleeper);
	root.addChild(&awake);
	sleeper.addChild(&sleeperAnimator);
	awake.addChild(&awakeAnimator);
	// Only the object is put to sleep; its animator stays awake but is not reached, because the
	// update does not descend into a sleeping child.
	sleeper.setAwake(false);
	root.update(0.25f);
	EXPECT_EQ(sleeperAnimator.getTimer(), 0.0f);
	// The awake branch gets the full time of the same update, which shows that a sleeping sibling
	// does not end the loop.
	EXPECT_EQ(awakeAnimator.getTimer(), 0.25f);
	root.removeChildren(true);
}
