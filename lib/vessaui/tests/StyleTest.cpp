/*
 * Checks how a style collects property values by class name and hands them to objects. A style
 * keeps defaults, entered under an empty class name, and entries per class, separately for objects
 * and animators. Looking up a class merges the defaults of its kind with its own entry, and
 * applying a style passes that result to the object's setProperty in name order. A dataset comes
 * in where a style is found by name instead of by pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ThrownMessage.h"
#include "support/UiFixture.h"
#include "vessaui/Dataset.h"
#include "vessaui/Exception.h"
#include "vessaui/ObjectFilledRect.h"
#include "vessaui/ObjectRect.h"
#include "vessaui/Style.h"
#include "vessaui/vessaui.h"

namespace
{
	// A class derived from a registered one, registered under its own name.
	class RedRect : public vessaui::FilledRect
	{
	public:
		using vessaui::FilledRect::FilledRect;
		// Styles are looked up by this name, so entries for FilledRect do not reach a RedRect
		// although it derives from that class.
		dstr getClassName() const override { return "RedRect"; }
		static vessaui::Object* createInstance(const dstr& name) { return new RedRect(name); }
	};

	// A rect that notes the properties it is given instead of taking them.
	class NotingRect : public vessaui::Rect
	{
	public:
		using vessaui::Rect::Rect;
		// The calls in the order received, as name=value, so that order and repeats show up as
		// well as values. The class name stays that of Rect, so the entries for Rect apply.
		std::vector<std::string> given;
		bool setProperty(const dstr& name, const dstr& value) override
		{
			this->given.push_back(name + "=" + value);
			return true;
		}
	};

	class StyleTest : public support::UiTest
	{
	protected:
		void SetUp() override
		{
			support::UiTest::SetUp();
			// A lookup needs the class to be registered to know whether it is an object or an
			// animator; an unknown one gets an empty result and a warning.
			vessaui::registerObjectFactory("RedRect", &RedRect::createInstance);
		}
	};
} // namespace

TEST_F(StyleTest, FindPropertiesTakesTheKindsDefaultsAndTheClassesOwnEntry)
{
	vessaui::Style style("look");
	style.addObjectProperties("", {{"alpha", "128"}, {"visible", "0"}});
	style.addObjectProperties("FilledRect", {{"alpha", "255"}});
	style.addAnimatorProperties("", {{"speed", "2"}});
	style.addAnimatorProperties("MoverX", {{"amplitude", "5"}});
	struct Case
	{
		const char* className;
		dmap<dstr, dstr> expected;
	};
	// For FilledRect the class's alpha of 255 replaces the default 128 while visible comes from
	// the defaults. MoverX takes the animator defaults and none of the object ones.
	const Case cases[] = {
	    {"FilledRect", {{"alpha", "255"}, {"visible", "0"}}},
	    {"Rect", {{"alpha", "128"}, {"visible", "0"}}},
	    {"RedRect", {{"alpha", "128"}, {"visible", "0"}}},
	    {"MoverX", {{"amplitude", "5"}, {"speed", "2"}}},
	    {"MoverY", {{"speed", "2"}}},
	    {"Gauge", {}},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(style.findProperties(c.className), c.expected) << c.className;
	}
	EXPECT_EQ(this->uiLinesWith("WARNING: Class 'Gauge' not registered in vessaui!").size(), 1u);
}

TEST_F(StyleTest, InjectMergesWithTheInjectedValuesWinning)
{
	vessaui::Style style("mine");
	style.addObjectProperties("", {{"alpha", "1"}, {"visible", "0"}});
	style.addObjectProperties("Rect", {{"alpha", "2"}, {"z_order", "3"}});
	vessaui::Style other("other");
	other.addObjectProperties("", {{"alpha", "10"}});
	other.addObjectProperties("Rect", {{"z_order", "30"}});
	other.addObjectProperties("FilledRect", {{"color", "FF0000"}});
	other.addAnimatorProperties("MoverX", {{"speed", "4"}});
	style.inject(&other);
	EXPECT_EQ(style.getName(), "mine");
	EXPECT_EQ(style.getObjectDefaults(), (dmap<dstr, dstr>{{"alpha", "10"}, {"visible", "0"}}));
	// Defaults and class entries are merged separately: the injected default alpha of 10 does not
	// touch the alpha of 2 that Rect has of its own.
	EXPECT_EQ(style.getObjectClassProperties(),
	          (dmap<dstr, dmap<dstr, dstr>>{{"FilledRect", {{"color", "FF0000"}}}, {"Rect", {{"alpha", "2"}, {"z_order", "30"}}}}));
	EXPECT_EQ(style.getAnimatorClassProperties(), (dmap<dstr, dmap<dstr, dstr>>{{"MoverX", {{"speed", "4"}}}}));
}

TEST_F(StyleTest, ACopyOfARegisteredStyleBelongsToNoDataset)
{
	vessaui::Dataset dataset("", "menu");
	vessaui::Style* style = new vessaui::Style("look");
	style->addObjectProperties("Rect", {{"alpha", "9"}});
	dataset.registerStyle(style);
	EXPECT_EQ(style->getFullName(), "menu.look");
	vessaui::Style* copy = style->clone();
	EXPECT_EQ(copy->getFullName(), "look");
	EXPECT_EQ(copy->getDataset(), nullptr);
	EXPECT_EQ(copy->findProperties("Rect"), style->findProperties("Rect"));
	delete copy;
	// The name is already taken in the dataset, by this very style, so registering it again
	// throws.
	EXPECT_NE(support::thrownMessage<vessaui::_ObjectExistsException>([&] { dataset.registerStyle(style); }), "no exception");
	dataset.unregisterStyle(style);
	EXPECT_EQ(style->getDataset(), nullptr);
	EXPECT_FALSE(dataset.hasStyle("look"));
	// An unregistered style belongs to the test again, which has to delete it.
	delete style;
}

TEST_F(StyleTest, ApplyingSetsTheValuesInNameOrderAndPassesRefusedOnesOver)
{
	vessaui::Dataset dataset("", "menu");
	vessaui::Style* style = new vessaui::Style("look");
	// In name order the refused property comes before scale, so the scale checked below also shows
	// that a refusal does not stop the rest. The other order of scale and scale_x would end at 2,
	// 2.
	style->addObjectProperties("Rect", {{"scale_x", "3"}, {"scale", "2,2"}, {"nonsense", "1"}, {"alpha", "40"}});
	dataset.registerStyle(style);
	vessaui::Rect* rect = new vessaui::Rect("r");
	dataset.registerObjects(rect);
	rect->applyStyleByName("look");
	EXPECT_EQ(rect->getScale(), mvec2(3, 2)) << "scale before scale_x";
	EXPECT_EQ(rect->getAlpha(), 40);
	RedRect derived("d");
	derived.applyStyle(style);
	EXPECT_EQ(derived.getAlpha(), 255) << "no base-class entries";
	// A null style and an empty name are both accepted and leave the object as it is, unlike an
	// unknown name, which throws for an object in a dataset.
	rect->applyStyle(nullptr);
	rect->applyStyleByName("");
	derived.applyStyleByName("look");
	EXPECT_EQ(derived.getAlpha(), 255) << "an object outside a dataset has no styles to ask";
	EXPECT_NE(support::thrownMessage<vessaui::_ObjectNotExistsException>([&] { rect->applyStyleByName("missing"); }), "no exception");
}

TEST_F(StyleTest, ApplyingGivesTheDefaultsAndTheClassEntryTogetherInNameOrderTheClassWinning)
{
	struct Case
	{
		dmap<dstr, dstr> defaults;
		dmap<dstr, dstr> own;
		std::vector<std::string> given;
	};
	// In the first case alpha and z_order are in both maps and must be given once, with the
	// class's value. The later cases let either map be empty or run out before the other.
	const Case cases[] = {
	    {{{"alpha", "10"}, {"scale", "2,2"}, {"visible", "0"}, {"z_order", "1"}},
	     {{"alpha", "40"}, {"scale_x", "3"}, {"z_order", "2"}},
	     {"alpha=40", "scale=2,2", "scale_x=3", "visible=0", "z_order=2"}},
	    {{{"alpha", "10"}, {"visible", "0"}}, {}, {"alpha=10", "visible=0"}},
	    {{}, {{"alpha", "40"}, {"visible", "1"}}, {"alpha=40", "visible=1"}},
	    {{{"z_order", "1"}}, {{"alpha", "40"}, {"visible", "1"}}, {"alpha=40", "visible=1", "z_order=1"}},
	    {{{"alpha", "10"}}, {{"z_order", "2"}}, {"alpha=10", "z_order=2"}},
	    {{}, {}, {}},
	};
	for (const Case& c : cases)
	{
		vessaui::Style style("look");
		style.addObjectProperties("", c.defaults);
		style.addObjectProperties("Rect", c.own);
		// This entry and the animator default below belong to other classes, so neither may turn
		// up among the values given to the Rect.
		style.addObjectProperties("FilledRect", {{"color", "FF0000"}});
		style.addAnimatorProperties("", {{"speed", "4"}});
		NotingRect rect("r");
		rect.applyStyle(&style);
		EXPECT_EQ(rect.given, c.given) << c.given.size();
		std::vector<std::string> merged;
		for (const auto& pair : style.findProperties("Rect"))
		{
			merged.push_back(pair.first + "=" + pair.second);
		}
		EXPECT_EQ(merged, c.given) << "the merged map holds the same";
	}
}
