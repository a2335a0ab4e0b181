/*
 * Tests the property animators as saved objects: their names, their list of saved members,
 * cloning, and round trips through a stream and through a whole game save. One table names the
 * property classes, and oneOfEach() turns it into a set of animators with differing values.
 * savedState() renders an animator as text, so one comparison covers its saved members and a
 * failure prints both sides. Raw pointers are moved between lists by hand, so an animator must not
 * end up in two lists that both free it.
 */
#include "vantor/IObservableAnimator.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "dorvik/Stream.h"
#include "ludra/SaveManager.h"
#include "ludra/ludra.h"
#include "strova/strova.h"
#include "support/Observables.h"
#include "support/ThrownMessage.h"
#include "vantor/IObservable.h"

namespace
{
	using Function = vantor::IObservable::AnimationFunction;

	// Every property class with the name it saves under and the one the UI library knows it by.
	struct PropertyClass
	{
		const char* savedName;
		const char* uiName;
		// Each call makes a new object, which the caller has to delete or hand on.
		std::function<vantor::IObservableAnimator*()> make;
	};

	const std::vector<PropertyClass>& propertyClasses()
	{
		using namespace vantor::animator;
		// Built once, on the first call. The position counts: oneOfEach() passes it to
		// fillDistinct() as the index, so X gets 0 and Alpha 13. A new property class has to be
		// entered here to be covered by the tests that loop over the table.
		static const std::vector<PropertyClass> classes = {
		    {"vantor::animator::X", "X", [] { return new X(); }},
		    {"vantor::animator::Y", "Y", [] { return new Y(); }},
		    {"vantor::animator::Width", "Width", [] { return new Width(); }},
		    {"vantor::animator::Height", "Height", [] { return new Height(); }},
		    {"vantor::animator::ScaleX", "ScaleX", [] { return new ScaleX(); }},
		    {"vantor::animator::ScaleY", "ScaleY", [] { return new ScaleY(); }},
		    {"vantor::animator::PivotX", "PivotX", [] { return new PivotX(); }},
		    {"vantor::animator::PivotY", "PivotY", [] { return new PivotY(); }},
		    {"vantor::animator::Angle", "Angle", [] { return new Angle(); }},
		    {"vantor::animator::ZOrder", "ZOrder", [] { return new ZOrder(); }},
		    {"vantor::animator::Red", "Red", [] { return new Red(); }},
		    {"vantor::animator::Green", "Green", [] { return new Green(); }},
		    {"vantor::animator::Blue", "Blue", [] { return new Blue(); }},
		    {"vantor::animator::Alpha", "Alpha", [] { return new Alpha(); }},
		};
		return classes;
	}

	dstr savedName(vantor::IObservableAnimator* animator)
	{
		// An animator has two bases that offer getClassName(), and they answer differently: this
		// one gives "vantor::animator::X", the UI one just "X". The cast picks the name used for
		// saving.
		return static_cast<strova::Serializable*>(animator)->getClassName();
	}

	// Every saved member away from its initial value, different for each index.
	void fillDistinct(vantor::IObservableAnimator* animator, int index)
	{
		// Index 1, for example, gives a disabled but awake animator with timer 1.25, periods -2,
		// speed 4.5 and discrete step 8. The fractions are quarters and halves, which a float
		// holds exactly. Delay, speed and discrete step stay above the limits their setters clamp
		// to, so the values are stored as given.
		float f = (float)index;
		animator->setEnabled(index % 2 == 0);
		animator->setAwake(index % 3 != 0);
		// Wraps after eight values, so Angle at index 8 starts over with the function X has.
		animator->setAnimationFunction(Function(index % 8));
		animator->setTimer(0.25f + f);
		animator->setDelay(1.5f + f);
		animator->setPeriods(-1.0f - f);
		animator->setAmplitude(2.5f + f);
		animator->setSpeed(3.5f + f);
		animator->setOffset(-4.5f - f);
		animator->setMultiplier(5.5f + f);
		animator->setAcceleration(-6.5f + f);
		animator->setDiscreteStep(7 + index);
		animator->setResetOnExpire(index % 2 == 1);
		animator->setInheritValue(index % 4 == 1);
		// Has to follow setInheritValue(), which passes false for an even index and would
		// otherwise undo part of what setTarget() sets. Odd indexes leave the target unused, so
		// both states are covered.
		if (index % 2 == 0)
		{
			// Also sets use target and inherit value.
			animator->setTarget(8.5f + f);
		}
	}

	// The saved members as text, for comparing two animators in one expectation.
	std::string savedState(vantor::IObservableAnimator* animator)
	{
		std::string text = std::string(savedName(animator)) + " " + std::string(animator->getAnimationFunction().getName());
		const float floats[] = {animator->getTimer(),      animator->getDelay(),        animator->getPeriods(),
		                        animator->getAmplitude(),  animator->getSpeed(),        animator->getOffset(),
		                        animator->getMultiplier(), animator->getAcceleration(), animator->getTarget()};
		for (float value : floats)
		{
			// Six decimals are printed, enough for the quarters and halves used here; a smaller
			// difference would not show.
			text += " " + std::to_string(value);
		}
		const bool flags[] = {animator->isEnabled(), animator->isAwake(), animator->isResetOnExpire(), animator->isInheritValue(),
		                      animator->isUseTarget()};
		for (bool flag : flags)
		{
			text += (flag ? " 1" : " 0");
		}
		return text + " " + std::to_string(animator->getDiscreteStep());
	}

	std::vector<std::string> savedStates(const darray<vantor::IObservableAnimator*>& animators)
	{
		// Keeps the order of the list, so comparing two results also compares the order of the
		// animators.
		std::vector<std::string> states;
		for (vantor::IObservableAnimator* animator : animators)
		{
			states.push_back(savedState(animator));
		}
		return states;
	}

	darray<vantor::IObservableAnimator*> oneOfEach()
	{
		darray<vantor::IObservableAnimator*> animators;
		int index = 0;
		for (const PropertyClass& c : propertyClasses())
		{
			vantor::IObservableAnimator* animator = c.make();
			fillDistinct(animator, index++);
			// The list holds raw pointers, so whoever receives it has to delete the animators or
			// pass them to an object that does.
			animators.add(animator);
		}
		return animators;
	}
} // namespace

TEST(IObservableAnimatorTest, EachPropertyClassHasItsOwnNamesAndTheSharedScriptClass)
{
	for (const PropertyClass& c : propertyClasses())
	{
		SCOPED_TRACE(c.savedName);
		vantor::IObservableAnimator* animator = c.make();
		EXPECT_EQ(savedName(animator), c.savedName);
		EXPECT_EQ(static_cast<vessaui::Animator*>(animator)->getClassName(), c.uiName);
		// Unlike the two names above, the script names are the same for every property class.
		EXPECT_EQ(animator->getLuaClassName(), "vantor.IObservableAnimator");
		EXPECT_EQ(animator->getLuaMetatableName(), "vantor.IObservableAnimator.__class_metatable");
		// The factory makes the same class back from the name it saves under.
		strova::Serializable* made = strova::Factory::create(savedName(animator));
		// Applied to a dereferenced object, typeid gives its real class and not that of the
		// pointer. A null result from the factory would throw std::bad_typeid here and fail the
		// test.
		EXPECT_EQ(typeid(*made), typeid(*animator));
		delete made;
		delete animator;
	}
}

TEST(IObservableAnimatorTest, SavedMembersAreTheSixteenInTheirOrder)
{
	vantor::animator::Alpha animator;
	// The descriptors are made for the caller, who has to delete each one after reading it.
	darray<strova::Variable*> variables = animator.getVariables();
	std::vector<std::string> members;
	for (strova::Variable* variable : variables)
	{
		members.push_back(std::string(variable->name) + ":" + std::string(variable->type->identifier.getName()));
		delete variable;
	}
	// A saved member that is added, dropped, retyped or moved shows up here. fillDistinct() and
	// savedState() then need the same change, or the round trips below would not notice a lost
	// value.
	EXPECT_EQ(members, (std::vector<std::string>{"enabled:Bool", "awake:Bool", "animationFunction:Denum", "timer:Float", "delay:Float",
	                                             "periods:Float", "amplitude:Float", "speed:Float", "offset:Float", "multiplier:Float",
	                                             "acceleration:Float", "discreteStep:Int32", "resetOnExpire:Bool", "inheritValue:Bool",
	                                             "target:Float", "useTarget:Bool"}));
}

TEST(IObservableAnimatorTest, NewAnimatorHasTheUiAnimatorsInitialValues)
{
	vantor::animator::X animator;
	// Reads in the order of savedState(): the function, nine floats from timer to target with
	// periods 1, amplitude 0.5 and speed 1, then five flags with only enabled and awake set, and
	// last the discrete step 0.
	EXPECT_EQ(savedState(&animator), "vantor::animator::X Linear 0.000000 0.000000 1.000000 0.500000 1.000000 0.000000 0.000000 "
	                                 "0.000000 0.000000 1 1 0 0 0 0");
	EXPECT_EQ(animator.getObservable(), nullptr);
}

TEST(IObservableAnimatorTest, UiCloningIsRefused)
{
	vantor::animator::Red animator;
	const vessaui::Animator& asUi = animator;
	// clone() throws before the delete is reached; the delete would only free a copy if one were
	// returned after all.
	std::string message = support::thrownMessage<dorvik::_Exception>([&] { delete asUi.clone(); });
	// Searching backwards from position 0 makes this a test of how the message starts. What stands
	// between the colon and the closing bracket is not compared.
	EXPECT_EQ(message.rfind("[IObservableAnimator.cpp:", 0), 0u) << message;
	EXPECT_TRUE(dstr(message).endsWith("] Cannot clone 'IObservableAnimator' instances!")) << message;
}

TEST(IObservableAnimatorTest, SerialiserCloneKeepsClassAndSavedMembers)
{
	darray<vantor::IObservableAnimator*> originals = oneOfEach();
	for (vantor::IObservableAnimator* original : originals)
	{
		SCOPED_TRACE(std::string(savedName(original)));
		// The copy comes back through this reference and belongs to the test. Cloning through the
		// serialiser works where the UI library's clone() refuses.
		strova::Serializable* copy = nullptr;
		ASSERT_TRUE(strova::clone(original, copy));
		auto* animator = dynamic_cast<vantor::IObservableAnimator*>(copy);
		ASSERT_NE(animator, nullptr);
		EXPECT_EQ(savedState(animator), savedState(original));
		delete copy;
		delete original;
	}
}

TEST(IObservableAnimatorTest, OneOfEachPropertyClassSurvivesAWriteAndARead)
{
	support::AnimatorShelf shelf;
	shelf.animators = oneOfEach();
	dorvik::Stream stream;
	ASSERT_TRUE(strova::serialize(stream, &shelf));
	// Writing leaves the stream position behind the data, so without the rewind the read would not
	// find it.
	stream.rewind();
	strova::Serializable* read = nullptr;
	ASSERT_TRUE(strova::deserialize(stream, read));
	auto* loaded = dynamic_cast<support::AnimatorShelf*>(read);
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(savedStates(loaded->animators), savedStates(shelf.animators));
	for (int i = 0; i < loaded->animators.size(); ++i)
	{
		EXPECT_EQ(typeid(*loaded->animators[i]), typeid(*shelf.animators[i]));
		// The observable is not among the saved members, so a loaded animator starts without one.
		EXPECT_EQ(loaded->animators[i]->getObservable(), nullptr);
	}
	delete read;
}

TEST(IObservableAnimatorTest, LoadedAnimatorCarriesOnWhereTheSavedOneStopped)
{
	support::Crate before;
	before.animateX(10.0f, 8.0f, 1.0f, Function::Linear, 0.0f, 1.0f, 0.0f);
	before.updateAnimators(0.25f);
	support::AnimatorShelf shelf;
	shelf.animators = before.animators;
	// The shelf holds the same pointers now; emptying the crate's list keeps the two from sharing
	// animators.
	before.animators.clear();
	dorvik::Stream stream;
	strova::serialize(stream, &shelf);
	stream.rewind();
	strova::Serializable* read = nullptr;
	ASSERT_TRUE(strova::deserialize(stream, read));
	support::Crate after;
	// Swapped out before read is deleted, so the shelf goes away with the crate's empty list and
	// the animators live on.
	std::swap(after.animators, static_cast<support::AnimatorShelf*>(read)->animators);
	delete read;
	// The timer had reached 0.25 before the save, so this step brings it to 0.5 and x to 10 + 8 *
	// 0.5 = 14. A timer restarted by the load would give 12. The last 0.5 s completes the single
	// period at 10 + 8 = 18, and the expired animator is removed.
	after.updateAnimators(0.25f);
	EXPECT_FLOAT_EQ(after.x, 14.0f);
	after.updateAnimators(0.5f);
	EXPECT_FLOAT_EQ(after.x, 18.0f);
	EXPECT_EQ(after.animators.size(), 0);
}

namespace
{
	// A save folder of its own and the live game state the save manager loads into.
	class AnimatedSaveTest : public ::testing::Test
	{
	protected:
		std::string root;
		ludra::SaveManager manager;
		support::AnimatedKitchen live;

		void SetUp() override
		{
			// mkdtemp() writes the final name over the X's, so this has to be a writable array and
			// not a pointer to a literal.
			char pattern[] = "/tmp/vantor-save-XXXXXX";
			ASSERT_NE(mkdtemp(pattern), nullptr);
			this->root = pattern;
			// The save folder does not exist yet inside the new directory, so saving has to create
			// it.
			this->manager.path = dstr(this->root.c_str()) + "/save/";
			ludra::gameVersion = dversion(1, 0, 0, 3);
			ludra::gameState = &this->live;
			// saveGame() is static and is called without a manager, while load() is called on the
			// member. Pointing the global at that member makes both use the same path.
			ludra::saveManager = &this->manager;
		}

		void TearDown() override
		{
			// The globals point at members of this fixture, so they are reset before those members
			// are destroyed.
			ludra::saveManager = nullptr;
			ludra::gameState = nullptr;
			ludra::gameVersion = dversion();
			std::filesystem::remove_all(this->root);
		}
	};
} // namespace

TEST_F(AnimatedSaveTest, GameSavedDuringAnimationsLoadsBackIntoTheLiveState)
{
	this->live.setup();
	this->live.start();
	this->live.level = 4;
	this->live.animators = oneOfEach();
	// Kept as text because the animators themselves are deleted before the comparison.
	std::vector<std::string> saved = savedStates(this->live.animators);
	ludra::SaveManager::saveGame(&this->live);

	// The game goes on and changes everything the save holds.
	this->live.level = 9;
	// Clearing the list drops the pointers without freeing them, so the deletes come first. The
	// single Width added afterwards cannot be mistaken for the 14 saved animators.
	for (vantor::IObservableAnimator* animator : this->live.animators)
	{
		delete animator;
	}
	this->live.animators.clear();
	this->live.animators.add(new vantor::animator::Width());

	ASSERT_TRUE(this->manager.load(this->manager._makeFilename()));
	// The values came into the existing object, so pointers to it held elsewhere stay valid across
	// a load.
	EXPECT_EQ(ludra::gameState, &this->live);
	EXPECT_EQ(this->live.level, 4);
	EXPECT_EQ(savedStates(this->live.animators), saved);
	EXPECT_TRUE(this->live.running);
}
