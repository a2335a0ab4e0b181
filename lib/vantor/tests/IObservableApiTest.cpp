/*
 * Runs short Lua snippets against a native Crate and compares the printed result, the crate's
 * fields, its animator list and the setter journal with fixed expectations. The first fixture
 * gives the crate known values, which scripts reach through the global "crate"; script writes
 * arrive at the setters, and animate calls add animators to a list that the crate's
 * updateAnimators moves forward and empties. The second fixture adds a yard with UI objects, so a
 * value can be followed from script to crate to observer to view. In both, the base fixture must
 * be set up before its members or the script classes are used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ObservableLua.h"
#include "support/Yard.h"
#include "vantor/IObservableAnimator.h"

namespace
{
	using Function = vantor::IObservable::AnimationFunction;
	using Strings = std::vector<std::string>;

	class IObservableApiTest : public support::ObservableLuaTest
	{
	protected:
		// The fourteen numbers all differ, so a getter bound to the wrong field shows up in the
		// property test. Visible is set to false because enabled reads as true, which tells those
		// two apart as well.
		void SetUp() override
		{
			// The base set-up has to come first, since the lines below already write through
			// crate.
			ObservableLuaTest::SetUp();
			crate->x = 3.5f;
			crate->y = -2.0f;
			crate->width = 21.0f;
			crate->height = 9.0f;
			crate->scaleX = 2.0f;
			crate->scaleY = 0.5f;
			crate->pivotX = 4.0f;
			crate->pivotY = 1.25f;
			crate->zOrder = -3;
			crate->angle = 90.0f;
			crate->red = 10;
			crate->green = 20;
			crate->blue = 30;
			crate->alpha = 40;
			crate->visible = false;
		}

		// Reads the name through the vessaui::Animator base, which yields the bare property name,
		// such as "X" or "Alpha". The index must lie inside the list, so callers assert the size
		// first.
		std::string animatorName(int index)
		{
			return std::string(static_cast<vessaui::Animator*>(crate->animators[index])->getClassName());
		}
	};

	// A game's own observable class, declared for scripts with "vantor.IObservable" as superclass.
	class Barrel : public support::Crate
	{
	public:
		using Crate::Crate;
		// The two names must match the class the script state has declared, because they decide
		// which class a pushed Barrel belongs to. Without these overrides it would answer with the
		// names it inherits from Crate.
		dstr getLuaClassName() const override { return "test.Barrel"; }
		dstr getLuaMetatableName() const override { return "test.Barrel.__class_metatable"; }
	};

	// The yard dataset on a fake window with a script state holding the observable classes.
	class ScriptedYardTest : public support::YardTest
	{
	protected:
		// The script state must exist before classes can be registered in it, so init stands
		// between the yard's set-up and the two register calls.
		void SetUp() override
		{
			YardTest::SetUp();
			bindra::init("", "");
			vantor::api::registerIObservableClass();
			vantor::api::registerIObservableAnimatorClass();
		}
		// Undoes SetUp in reverse: the script state goes while the yard still stands, and the yard
		// goes last.
		void TearDown() override
		{
			bindra::destroy();
			YardTest::TearDown();
		}
	};
} // namespace

TEST_F(IObservableApiTest, PropertiesReadTheObservable)
{
	// In each pair the first text is a Lua expression and the second its printed result. Whole
	// floats print without a fraction, so -2.0f reads as "-2". The colour prints as hex bytes in
	// the order red, green, blue, alpha: 10, 20, 30, 40 become 0A, 14, 1E, 28.
	expectCases({
	    {"crate.name", "crate"},
	    {"crate.id", "crate_7"},
	    {"type(crate.id)", "string"},
	    // Half the size cut to a whole number.
	    {"crate.object_center.x", "10"},
	    {"crate.object_center.y", "4"},
	    {"crate.visible", "false"},
	    {"crate.enabled", "true"},
	    {"crate.rect.x", "3.5"},
	    {"crate.rect.y", "-2"},
	    {"crate.rect.w", "21"},
	    {"crate.rect.h", "9"},
	    {"crate.position.x", "3.5"},
	    {"crate.position.y", "-2"},
	    {"crate.x", "3.5"},
	    {"crate.y", "-2"},
	    {"crate.size.x", "21"},
	    {"crate.size.y", "9"},
	    {"crate.w", "21"},
	    {"crate.h", "9"},
	    {"crate.scale.x", "2"},
	    {"crate.scale.y", "0.5"},
	    {"crate.scale_x", "2"},
	    {"crate.scale_y", "0.5"},
	    {"crate.pivot.x", "4"},
	    {"crate.pivot.y", "1.25"},
	    {"crate.pivot_x", "4"},
	    {"crate.pivot_y", "1.25"},
	    {"crate.z_order", "-3"},
	    {"crate.angle", "90"},
	    {"crate.color", "<vessa.Color '0A141E28'>"},
	    {"crate.red", "10"},
	    {"crate.green", "20"},
	    {"crate.blue", "30"},
	    {"crate.alpha", "40"},
	    {"crate.weight", "error: Cannot find property: vantor.IObservable.weight"},
	    {"crate.image_name", "error: Cannot find property: vantor.IObservable.image_name"},
	    // Methods are found before the handler runs.
	    {"type(crate.animateX)", "function"},
	    {"type(crate.resetPivot)", "function"},
	});
}

TEST_F(IObservableApiTest, TheClassTablesHoldTheirMethods)
{
	// Counts the functions stored in a class table, with the table's name put in for %s. The 31 is
	// made up of 14 animate methods, 14 animateStop methods, isAnimated, isWaitingAnimation and
	// resetPivot, so binding another method means raising it. The animator class has 0 because
	// scripts use it through properties such as speed and offset.
	const char* const countFunctions = "local n = 0 for k, v in pairs(%s) do if type(v) == 'function' then n = n + 1 end end return n";
	expectCases({
	    {dorvik::format(countFunctions, "vantor.IObservable"), "31"},
	    {dorvik::format(countFunctions, "vantor.IObservableAnimator"), "0"},
	    {"type(vantor.IObservable.isWaitingAnimation)", "function"},
	    {"type(vantor.IObservable.animateStopAlpha)", "function"},
	    {"vantor.IObservable.animate", "nil"},
	});
}

TEST_F(IObservableApiTest, ValuesReadAreCopies)
{
	// Changing a field of the vector or colour a script has read leaves the crate alone. To change
	// the crate the script must assign the whole value back, as in crate.position = p.
	expectCases({
	    {"local p = crate.position p.x = 99 return crate.x", "3.5"},
	    {"local c = crate.color c:set(1, 2, 3, 4) return crate.red", "10"},
	});
}

TEST_F(IObservableApiTest, PropertyWritesConvertAndRefuse)
{
	struct Case
	{
		const char* code;
		// The property read back after the write, or "error: " and the message.
		const char* expected;
	};
	// A value of the wrong type ends in the same error as an unknown key, so scripts cannot tell
	// the two apart by the message. For the colour bytes, 300 is 256 + 44 and reads back as 44,
	// 511 is 256 + 255 and reads back as 255, and -1 has all low bits set, which gives 255.
	const Case cases[] = {
	    {"crate.x = 12.5 return crate.x", "12.5"},
	    // A numeric string counts as a number.
	    {"crate.x = '12.5' return crate.x", "12.5"},
	    {"crate.x = true", "error: Cannot find property: vantor.IObservable.x"},
	    {"crate.x = 'left'", "error: Cannot find property: vantor.IObservable.x"},
	    {"crate.y = -7 return crate.y", "-7"},
	    {"crate.w = 64 return crate.w", "64"},
	    {"crate.h = '32' return crate.h", "32"},
	    {"crate.scale_x = 1.5 return crate.scale_x", "1.5"},
	    {"crate.scale_y = 3 return crate.scale_y", "3"},
	    {"crate.pivot_x = 0.25 return crate.pivot_x", "0.25"},
	    {"crate.pivot_y = 6 return crate.pivot_y", "6"},
	    {"crate.angle = -45 return crate.angle", "-45"},
	    {"crate.visible = true return crate.visible", "true"},
	    // Only booleans: neither 1 nor nil is a visibility.
	    {"crate.visible = 1", "error: Cannot find property: vantor.IObservable.visible"},
	    {"crate.visible = nil", "error: Cannot find property: vantor.IObservable.visible"},
	    {"crate.enabled = false return crate.enabled", "false"},
	    {"crate.enabled = 'no'", "error: Cannot find property: vantor.IObservable.enabled"},
	    {"crate.z_order = 2.9 return crate.z_order", "2"},
	    {"crate.z_order = -2.9 return crate.z_order", "-2"},
	    {"crate.z_order = '7' return crate.z_order", "7"},
	    {"crate.z_order = {}", "error: Cannot find property: vantor.IObservable.z_order"},
	    // The low 8 bits of the number cut toward zero, never clamped.
	    {"crate.red = 300 return crate.red", "44"},
	    {"crate.red = -1 return crate.red", "255"},
	    {"crate.red = 255.9 return crate.red", "255"},
	    {"crate.red = 256 return crate.red", "0"},
	    {"crate.green = 511 return crate.green", "255"},
	    {"crate.blue = '65' return crate.blue", "65"},
	    {"crate.alpha = -0.5 return crate.alpha", "0"},
	    {"crate.alpha = false", "error: Cannot find property: vantor.IObservable.alpha"},
	    {"crate.position = mvec2(5, 6) return crate.x .. ',' .. crate.y", "5,6"},
	    {"crate.size = mvec2(8, 4) return crate.w .. ',' .. crate.h", "8,4"},
	    {"crate.scale = mvec2(0.5, 2) return crate.scale_x .. ',' .. crate.scale_y", "0.5,2"},
	    {"crate.pivot = mvec2(1, 3) return crate.pivot_x .. ',' .. crate.pivot_y", "1,3"},
	    {"crate.rect = mrect(1, 2, 30, 40) return crate.x .. ',' .. crate.y .. ',' .. crate.w .. ',' .. crate.h", "1,2,30,40"},
	    {"crate.color = vessa.Color(1, 2, 3, 4) return crate.red .. ',' .. crate.green .. ',' .. crate.blue .. ',' .. crate.alpha",
	     "1,2,3,4"},
	    // Values of another class, and plain tables shaped like them, are refused.
	    {"crate.position = {x = 1, y = 2}", "error: Cannot find property: vantor.IObservable.position"},
	    {"crate.position = mrect(1, 2, 3, 4)", "error: Cannot find property: vantor.IObservable.position"},
	    {"crate.rect = mvec2(1, 2)", "error: Cannot find property: vantor.IObservable.rect"},
	    {"crate.color = 'FF0000FF'", "error: Cannot find property: vantor.IObservable.color"},
	    {"crate.color = mvec2(1, 2)", "error: Cannot find property: vantor.IObservable.color"},
	    // Read-only and unknown keys.
	    {"crate.name = 'barrel'", "error: Cannot find property: vantor.IObservable.name"},
	    {"crate.id = 'crate_8'", "error: Cannot find property: vantor.IObservable.id"},
	    {"crate.object_center = mvec2(1, 1)", "error: Cannot find property: vantor.IObservable.object_center"},
	    {"crate.weight = 3", "error: Cannot find property: vantor.IObservable.weight"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		// A new crate for every case keeps one write from colouring the next. The global is set
		// again in the same pass, because the crate of the previous pass is already destroyed by
		// then.
		support::Crate fresh("crate_7");
		setGlobal("crate", &fresh);
		support::expectLuaCases(bindra::L, {{"do " + dstr(c.code) + " end", c.expected}});
	}
	// Failed writes leave nothing behind.
	support::Crate untouched("crate_9");
	// The journal is attached to this crate so that even a setter called with an unchanged value
	// would leave a trace.
	untouched.journal = &journal;
	setGlobal("crate", &untouched);
	// The results of these three runs are dropped on purpose: the error texts are covered by the
	// cases above, and here just the state left behind counts.
	run("crate.x = true");
	run("crate.name = 'barrel'");
	run("crate.color = mvec2(1, 2)");
	EXPECT_TRUE(journal.empty());
	EXPECT_EQ(untouched.x, 0.0f);
	EXPECT_EQ(untouched.name, "crate");
}

TEST_F(IObservableApiTest, CompoundWritesCallTheSettersInOrder)
{
	struct Case
	{
		const char* code;
		Strings calls;
	};
	// Expected calls are listed in order, because a setter may be overridden and see the
	// half-changed object. Numbers are cut before the setter is called: -2.9 arrives as -2 and an
	// alpha of 300 as 44. resetPivot takes half the size without cutting, so 21 by 9 gives 10.5
	// and 4.5, unlike object_center, which would give 10 and 4.
	const Case cases[] = {
	    {"crate.rect = mrect(1, 2, 30, 40)", {"setX 1.000000", "setY 2.000000", "setWidth 30.000000", "setHeight 40.000000"}},
	    {"crate.position = mvec2(5, 6)", {"setX 5.000000", "setY 6.000000"}},
	    {"crate.size = mvec2(8, 4)", {"setWidth 8.000000", "setHeight 4.000000"}},
	    {"crate.scale = mvec2(0.5, 2)", {"setScaleX 0.500000", "setScaleY 2.000000"}},
	    {"crate.pivot = mvec2(1, 3)", {"setPivotX 1.000000", "setPivotY 3.000000"}},
	    {"crate.color = vessa.Color(1, 2, 3, 4)", {"setRed 1", "setGreen 2", "setBlue 3", "setAlpha 4"}},
	    {"crate.z_order = -2.9", {"setZOrder -2"}},
	    {"crate.alpha = 300", {"setAlpha 44"}},
	    {"crate:resetPivot()", {"setPivotX 10.500000", "setPivotY 4.500000"}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		support::Crate fresh("crate_7");
		// The size is written straight to the fields, and before the journal is attached, so it
		// adds no entries of its own. Only resetPivot depends on it.
		fresh.width = 21.0f;
		fresh.height = 9.0f;
		fresh.journal = &journal;
		setGlobal("crate", &fresh);
		// The journal belongs to the fixture and is shared by all cases, so it must be emptied
		// before each script runs.
		journal.clear();
		// An empty string from run means the script raised no error. If it did fail, the journal
		// comparison would say little, so the test stops here.
		ASSERT_EQ(std::string(run(c.code)), "");
		EXPECT_EQ(journal, c.calls);
	}
}

TEST_F(IObservableApiTest, TostringNamesTheObjectsOwnClassAndId)
{
	// The class has to be known to the script state before a Barrel is pushed, as its metatable
	// name refers to it. Naming "vantor.IObservable" as the superclass is what lets the lookups
	// below fall through to the inherited properties and methods.
	bindra::declareClass("test.Barrel", "vantor.IObservable", "");
	bindra::endTable();
	Barrel barrel("barrel_2");
	barrel.width = 10.0f;
	setGlobal("barrel", &barrel);
	expectCases({
	    {"crate", "<vantor.IObservable 'crate_7'>"},
	    {"barrel", "<test.Barrel 'barrel_2'>"},
	    // The subclass reaches the properties and methods of "vantor.IObservable".
	    {"barrel.w", "10"},
	    {"do barrel.x = 4 return barrel.x end", "4"},
	    {"barrel:animateX(0, 1, 1)", "<vantor.IObservableAnimator 'X'>"},
	    {"barrel:isAnimated()", "true"},
	    {"barrel.weight", "error: Cannot find property"},
	});
	// The id is changed after the crate was pushed, which shows that tostring asks the object at
	// the time of the call and keeps no text from the push.
	crate->id = "crate_8";
	expectCases({{"crate", "<vantor.IObservable 'crate_8'>"}});
}

TEST_F(IObservableApiTest, AnimateWithThreeArgumentsTakesTheDefaults)
{
	// The three arguments are offset, amplitude and speed. The omitted ones come out as the linear
	// function, phase 0, one period and no delay, as the getters below confirm.
	expectCases({{"do animator = crate:animateAlpha(255, -255, 2) return animator end", "<vantor.IObservableAnimator 'Alpha'>"}});
	ASSERT_EQ(crate->animators.size(), 1);
	// The list holds base pointers, so the cast also proves that the object is the alpha animator
	// and not one for another property.
	auto* alpha = dynamic_cast<vantor::animator::Alpha*>(crate->animators[0]);
	ASSERT_NE(alpha, nullptr);
	EXPECT_EQ(alpha->getOffset(), 255.0f);
	EXPECT_EQ(alpha->getAmplitude(), -255.0f);
	EXPECT_EQ(alpha->getAnimationFunction(), Function::Linear);
	EXPECT_EQ(alpha->getSpeed(), 2.0f);
	EXPECT_EQ(alpha->getPeriods(), 1.0f);
	EXPECT_EQ(alpha->getTimer(), 0.0f);
	EXPECT_EQ(alpha->getDelay(), 0.0f);
	// The script's object is the animator in the list.
	EXPECT_EQ(bindra::getCPointer(bindra::L, (lua_getglobal(bindra::L, "animator"), -1)), static_cast<bindra::Class*>(alpha));
	// The comparison above pushed the global inside its argument list and left it on the Lua
	// stack, so it is taken off here.
	lua_pop(bindra::L, 1);

	// Two periods per second: expired and gone after half a second, having written its last value.
	crate->updateAnimators(0.25f);
	// A quarter second at speed 2 is half a period: 255 - 255 * 0.5 = 127.5, which is cut to 127
	// for the byte.
	EXPECT_EQ(crate->alpha, 127);
	EXPECT_EQ(value("crate:isAnimated()"), "true");
	crate->updateAnimators(0.25f);
	// At the full period the value is 255 - 255 = 0. It is still written in the update that
	// removes the animator, so the crate does not stay at an earlier step.
	EXPECT_EQ(crate->alpha, 0);
	EXPECT_TRUE(crate->animators.empty());
	EXPECT_EQ(value("crate:isAnimated()"), "false");
	// Deleted with its owner's update: the script's reference is an error, not freed memory.
	EXPECT_EQ(value("animator.speed"), "error: [string \"test\"]:1: Method self-object is NULL!");
}

TEST_F(IObservableApiTest, AnimateTakesTheOptionalArgumentsInOrder)
{
	// In order: offset 10, amplitude 5, speed 3, function 1, period start 0.5, period length 2,
	// delay 0.25.
	ASSERT_EQ(std::string(run("crate:animateX(10, 5, 3, 1, 0.5, 2, 0.25)")), "");
	ASSERT_EQ(crate->animators.size(), 1);
	vantor::IObservableAnimator* x = crate->animators[0];
	EXPECT_EQ(x->getOffset(), 10.0f);
	EXPECT_EQ(x->getAmplitude(), 5.0f);
	EXPECT_EQ(x->getAnimationFunction(), Function::Sine);
	// The stored speed is the given speed times the period length, 3 * 2 = 6. The periods are
	// start plus length, 0.5 + 2 = 2.5, and the timer begins at start divided by the stored speed,
	// 0.5 / 6, so the animation enters at phase 0.5.
	EXPECT_EQ(x->getSpeed(), 6.0f);
	EXPECT_EQ(x->getPeriods(), 2.5f);
	EXPECT_FLOAT_EQ(x->getTimer(), 0.5f / 6.0f);
	EXPECT_EQ(x->getDelay(), 0.25f);

	// A negative period length runs until stopped.
	ASSERT_EQ(std::string(run("crate:animateY(1, 2, 4, 0, 0, -1)")), "");
	ASSERT_EQ(crate->animators.size(), 2);
	// Endless animators carry -1 as their period count, and the speed stays at the given 4 because
	// there is no length to multiply it by.
	EXPECT_EQ(crate->animators[1]->getPeriods(), -1.0f);
	EXPECT_EQ(crate->animators[1]->getSpeed(), 4.0f);
	// The clamps of the native rule: speed 0 and a negative delay.
	ASSERT_EQ(std::string(run("crate:animateAngle(0, 1, 0, 0, 0, 1, -5)")), "");
	// A speed of 0 is raised to a tiny positive number, which keeps the division for the timer
	// defined. A delay of -5 becomes 0.
	EXPECT_EQ(crate->animators[2]->getSpeed(), 0.000001f);
	EXPECT_EQ(crate->animators[2]->getDelay(), 0.0f);
}

TEST_F(IObservableApiTest, AnimationFunctionNumbersAreCutTowardZero)
{
	struct Case
	{
		const char* argument;
		Function expected;
	};
	// The function numbers run from 0 for Linear to 7 for Custom. Cutting toward zero means 3.99
	// is still 3, and -0.9 becomes 0 and so counts as Linear where -1 is refused.
	const Case cases[] = {
	    {"0", Function::Linear},   {"1.7", Function::Sine},  {"2", Function::SineAbs}, {"3.99", Function::Square}, {"4", Function::Saw},
	    {"5", Function::Triangle}, {"6.5", Function::Noise}, {"7", Function::Custom},  {"-0.9", Function::Linear},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.argument);
		// Clears the animator of the previous case so that index 0 is the new one. In the first
		// pass there is nothing to stop, which is harmless.
		crate->animateStopX();
		ASSERT_EQ(std::string(run(dstr("crate:animateX(0, 1, 1, ") + c.argument + ")")), "");
		ASSERT_EQ(crate->animators.size(), 1);
		EXPECT_EQ(crate->animators[0]->getAnimationFunction(), c.expected);
	}
}

TEST_F(IObservableApiTest, AnUnknownAnimationFunctionIsLoggedAndMakesNoAnimator)
{
	// 8 is the first number past Custom and -1 the first below Linear once cut. 0/0 gives NaN in
	// Lua, which compares false with everything, so a range check has to be written in a way that
	// still refuses it.
	const char* const numbers[] = {"99", "8", "-1", "0/0"};
	for (const char* number : numbers)
	{
		SCOPED_TRACE(number);
		log.clear();
		// select('#', ...) counts the returned values, so 0 means that the call returns nothing at
		// all. A returned nil would count as 1.
		EXPECT_EQ(value(dstr("select('#', crate:animateX(0, 1, 1, ") + number + "))"), "0");
		EXPECT_TRUE(crate->animators.empty());
		EXPECT_EQ(log.lines("vantor").size(), 1);
	}
	log.clear();
	// With all seven arguments given, the same refusal applies, and the message quotes the number
	// the script passed.
	run("crate:animateRed(0, 1, 1, 99, 0, 1, 0)");
	EXPECT_EQ(log.lines("vantor"), std::vector<dstr>{"ERROR: Cannot use animation_function '99', it does not exist!"});
	EXPECT_TRUE(crate->animators.empty());
}

TEST_F(IObservableApiTest, EachAnimateMethodMakesItsPropertysAnimator)
{
	const char* const properties[] = {"X",      "Y",     "Width",  "Height", "ScaleX", "ScaleY", "PivotX",
	                                  "PivotY", "Angle", "ZOrder", "Red",    "Green",  "Blue",   "Alpha"};
	for (const char* property : properties)
	{
		SCOPED_TRACE(property);
		// The method name is put together from the property name, which makes the list above the
		// single place to extend when a property is added.
		EXPECT_EQ(value(dstr("crate:animate") + property + "(1, 2, 3)"), dstr("<vantor.IObservableAnimator '") + property + "'>");
		ASSERT_EQ(crate->animators.size(), 1);
		EXPECT_EQ(animatorName(0), property);
		// Another property's stop leaves it; its own removes it.
		ASSERT_EQ(std::string(run(dstr("crate:animateStop") + (std::string(property) == "X" ? "Y" : "X") + "()")), "");
		EXPECT_EQ(crate->animators.size(), 1);
		ASSERT_EQ(std::string(run(dstr("crate:animateStop") + property + "()")), "");
		EXPECT_TRUE(crate->animators.empty());
	}
}

TEST_F(IObservableApiTest, StopRemovesOnlyThatPropertyAndItsStaleReferencesFail)
{
	// Two X animators with one Y between them show that a stop takes out every match and not just
	// the first or the last.
	ASSERT_EQ(std::string(run("first = crate:animateX(0, 1, 1) second = crate:animateY(0, 1, 1) third = crate:animateX(0, 2, 1)")), "");
	ASSERT_EQ(std::string(run("crate:animateStopX()")), "");
	ASSERT_EQ(crate->animators.size(), 1);
	EXPECT_EQ(animatorName(0), "Y");
	// The Y animator stays usable, while both removed ones raise an error on reading, printing and
	// writing. A script may therefore keep a reference past a stop, but has to expect the error.
	expectCases({
	    {"second.amplitude", "1"},
	    {"first.amplitude", "error: Method self-object is NULL!"},
	    {"third", "error: Method self-object is NULL!"},
	    {"do third.offset = 3 end", "error: Method self-object is NULL!"},
	});
}

TEST_F(IObservableApiTest, WaitingAndAnimatedFollowTheAnimators)
{
	expectCases({{"crate:isAnimated()", "false"}, {"crate:isWaitingAnimation()", "false"}});
	ASSERT_EQ(std::string(run("crate:animateX(0, 1, 1, 0, 0, 1, 0.5)")), "");
	expectCases({{"crate:isAnimated()", "false"}, {"crate:isWaitingAnimation()", "true"}});
	// The step uses up the delay exactly. From here on isAnimated is true too, while
	// isWaitingAnimation stays true, so the latter covers delayed and running animators alike.
	crate->updateAnimators(0.5f);
	expectCases({{"crate:isAnimated()", "true"}, {"crate:isWaitingAnimation()", "true"}});
}

TEST_F(IObservableApiTest, CallsWithWrongArgumentsRaiseTheCallErrors)
{
	// Three to seven arguments are accepted. A wrong count is reported with the method's name, a
	// wrong type with the argument's position, which leaves out the receiver: 'fast' is number 3
	// in crate:animateX(1, 2, 'fast').
	expectCases({
	    {"crate:animateX(1, 2)", "error: Cannot call animateX"},
	    {"crate:animateX()", "error: Cannot call animateX"},
	    {"crate:animateX(1, 2, 3, 4, 5, 6, 7, 8)", "error: Cannot call animateX"},
	    {"crate:animateX(1, 2, 'fast')", "error: passed argument 3"},
	    {"crate:animateAlpha(1, 2, 3, 'Sine')", "error: passed argument 4"},
	    {"crate:animateStopX(1)", "error: Cannot call animateStopX"},
	    {"crate:isAnimated(true)", "error: Cannot call isAnimated"},
	    {"crate:resetPivot(1)", "error: Cannot call resetPivot"},
	});
	EXPECT_TRUE(crate->animators.empty());
	EXPECT_TRUE(journal.empty());
}

TEST_F(IObservableApiTest, AReceiverThatIsNoObservableIsRefused)
{
	// A real native object of another bound class is the harder case for the receiver check than a
	// plain table, because it does hold a native pointer.
	setGlobal("animator", crate->animateX(0, 1, 1));
	expectCases({
	    {"vantor.IObservable.isAnimated({})", "error: Method self-object is NULL!"},
	    {"vantor.IObservable.animateX(animator, 0, 1, 1)", "error: Method self-object is NULL!"},
	    {"vantor.IObservable.resetPivot(mvec2(1, 2))", "error: Method self-object is NULL!"},
	    {"vantor.IObservable.animateStopX(nil)", "error: Method self-object is NULL!"},
	});
	// The one animator is the one made at the top: the refused calls neither added nor stopped
	// any.
	EXPECT_EQ(crate->animators.size(), 1);
	EXPECT_TRUE(journal.empty());
}

TEST_F(IObservableApiTest, ADeletedObservableIsAnErrorForScripts)
{
	// A second global holds the same object, so a reference remains in the script when the native
	// side deletes the crate.
	ASSERT_EQ(std::string(run("kept = crate")), "");
	crate.reset();
	expectCases({
	    {"kept.x", "error: Method self-object is NULL!"},
	    {"do kept.x = 1 end", "error: Method self-object is NULL!"},
	    {"kept:animateX(0, 1, 1)", "error: Method self-object is NULL!"},
	    {"tostring(kept)", "error: Method self-object is NULL!"},
	});
}

TEST_F(IObservableApiTest, FailedCallsKeepNoReferences)
{
	// The first round fills the binding layer's caches; the later ones must add nothing.
	int before = 0;
	for (int i = 0; i < 4; ++i)
	{
		if (i == 1)
		{
			// The size is taken after one full round, so what the first use of each error path
			// stores for good is not counted as a leak.
			before = registrySize();
		}
		run("crate.x = true");
		run("crate.weight = 1");
		run("return crate.weight");
		run("crate:animateX(1, 2)");
		run("crate:animateX(1, 2, 'fast')");
		// This call raises no error but is refused after its arguments were read, so it checks
		// another way out than the lines above.
		run("crate:animateX(0, 1, 1, 99)");
		run("vantor.IObservable.isAnimated({})");
	}
	EXPECT_EQ(registrySize(), before);
}

TEST_F(ScriptedYardTest, WhatAScriptSetsAndAnimatesReachesTheObserversUiObject)
{
	support::Crate crate;
	crate.width = 50.0f;
	crate.height = 40.0f;
	// The observer is declared after the crate it points to, so it is destroyed first at the end
	// of the test.
	support::CrateObserver observer(&crate, this->yard, "crate_view");
	// With this off, the view takes the crate's own 50 by 40, which the rectangle below expects.
	observer.useObjectSize = false;
	bindra::pushObject(bindra::L, &crate);
	lua_setglobal(bindra::L, "crate");
	ASSERT_EQ(std::string(support::luaRun(bindra::L, "crate.position = mvec2(12, 7) crate.z_order = 4.8 "
	                                                 "crate.color = vessa.Color(10, 20, 30, 255) crate:animateAlpha(255, -255, 2)")),
	          "");

	// The crate must be updated before the observer, since the observer passes on the values it
	// finds. In the other order the view would lag one step behind.
	crate.updateAnimators(0.25f);
	observer.update();
	vessaui::Object* view = this->object("crate_view");
	EXPECT_EQ(view->getRect(), mrect(12.0f, 7.0f, 50.0f, 40.0f));
	EXPECT_EQ(view->getZOrder(), 4);
	// The colour write set alpha to 255, and the animator replaced it with 255 - 127.5, cut to
	// 127. The other three bytes keep what the script wrote.
	EXPECT_EQ(view->getColor(), vessa::Color(10, 20, 30, 127));

	crate.updateAnimators(0.25f);
	observer.update();
	EXPECT_EQ(view->getColor().a, 0);
	// The second quarter second completes the single period, so the animator is gone and nothing
	// is left to wait for.
	EXPECT_EQ(support::luaEval(bindra::L, "crate:isWaitingAnimation()"), "false");
}
