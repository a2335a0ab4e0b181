/*
 * Covers the tutorial data classes: the defaults of a new step, creation by class name through the
 * strova factory, a round trip through a binary stream, and deletion. A tutorial takes steps
 * allocated with new and frees them itself, so the tests never delete a step directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dorvik/Stream.h"
#include "ludra/Tutorial.h"
#include "strova/strova.h"

namespace ludra::test
{
	TEST(TutorialTest, NewStepIsSkippableAndKeepsTheState)
	{
		Tutorial::Step step;
		EXPECT_EQ(step.name, "");
		EXPECT_EQ(step.type, 0);
		EXPECT_EQ(step.data, "");
		EXPECT_EQ(step.textKey, "");
		EXPECT_TRUE(step.skippable);
		EXPECT_FALSE(step.restoreState);
	}

	TEST(TutorialTest, FactoryMakesBothClasses)
	{
		std::unique_ptr<strova::Serializable> tutorial(strova::Factory::create("ludra::Tutorial"));
		std::unique_ptr<strova::Serializable> step(strova::Factory::create("ludra::Tutorial::Step"));
		// Both casts are asserted because the lines below would otherwise dereference a null
		// pointer.
		ASSERT_NE(dynamic_cast<Tutorial*>(tutorial.get()), nullptr);
		auto* typedStep = dynamic_cast<Tutorial::Step*>(step.get());
		ASSERT_NE(typedStep, nullptr);
		EXPECT_TRUE(typedStep->skippable);
		EXPECT_EQ(tutorial->getClassName(), "ludra::Tutorial");
		EXPECT_EQ(step->getClassName(), "ludra::Tutorial::Step");
	}

	TEST(TutorialTest, MembersSurviveTheBinaryForm)
	{
		Tutorial tutorial;
		tutorial.name = "kitchen";
		auto* first = new Tutorial::Step();
		first->name = "grab";
		first->type = -7;
		first->data = "pan";
		first->textKey = "tut_grab";
		first->skippable = false;
		first->restoreState = true;
		tutorial.steps.add(first);
		// The second step keeps its defaults, so its two flags are the opposite of the first
		// step's and a swapped or skipped field shows up.
		tutorial.steps.add(new Tutorial::Step());

		dorvik::Stream stream;
		strova::serialize(stream, &tutorial);
		// Writing leaves the stream at its end; reading has to start from the beginning.
		stream.rewind();
		strova::Serializable* read = nullptr;
		strova::deserialize(stream, read);
		// Ownership is taken before the assertions, since a failed ASSERT returns from the test at
		// once and would leak the object.
		std::unique_ptr<strova::Serializable> owner(read);
		auto* copy = dynamic_cast<Tutorial*>(read);
		ASSERT_NE(copy, nullptr);
		EXPECT_EQ(copy->name, "kitchen");
		ASSERT_EQ(copy->steps.size(), 2);
		EXPECT_EQ(copy->steps[0]->name, "grab");
		EXPECT_EQ(copy->steps[0]->type, -7);
		EXPECT_EQ(copy->steps[0]->data, "pan");
		EXPECT_EQ(copy->steps[0]->textKey, "tut_grab");
		EXPECT_FALSE(copy->steps[0]->skippable);
		EXPECT_TRUE(copy->steps[0]->restoreState);
		EXPECT_TRUE(copy->steps[1]->skippable);
		EXPECT_FALSE(copy->steps[1]->restoreState);
	}

	TEST(TutorialTest, StepHeldTwiceIsDeletedOnce)
	{
		// Data files may refer to one object from several places; ASan reports a second delete.
		auto* tutorial = new Tutorial();
		auto* step = new Tutorial::Step();
		tutorial->steps.add(step);
		// The null entry sits between the two references to the same step, so deletion also has to
		// cope with an empty slot.
		tutorial->steps.add(nullptr);
		tutorial->steps.add(step);
		delete tutorial;
	}
} // namespace ludra::test
