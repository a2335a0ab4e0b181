/*
 * Deletes the animators that the test objects own, lists the members to be saved and registers the
 * two serializable classes by name during static initialization. Each destructor hands its own
 * array to one shared helper. The variable lists start from the base class's list, so inherited
 * variables stay in.
 */
#include "support/Observables.h"

#include <utility>

#include "strova/Factory.h"
#include "strova/Variable.h"

namespace support
{
	namespace
	{
		const strova::Registration<AnimatorShelf> registerShelf("test::AnimatorShelf");
		const strova::Registration<AnimatedKitchen> registerKitchen("test::AnimatedKitchen");

		void deleteAll(darray<vantor::IObservableAnimator*>& animators)
		{
			for (vantor::IObservableAnimator* animator : animators)
			{
				delete animator;
			}
			animators.clear();
		}
	} // namespace

	Crate::~Crate()
	{
		deleteAll(this->animators);
	}

	AnimatorShelf::~AnimatorShelf()
	{
		deleteAll(this->animators);
	}

	darray<strova::Variable*> AnimatorShelf::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_VARIABLE(animators));
		return variables;
	}

	AnimatedKitchen::~AnimatedKitchen()
	{
		deleteAll(this->animators);
		// Keeps the base's warning out of tests that end with a state still set up.
		this->loaded = false;
	}

	darray<strova::Variable*> AnimatedKitchen::getVariables()
	{
		darray<strova::Variable*> variables = ludra::GameState::getVariables();
		variables.add(STROVA_VARIABLE(level));
		variables.add(STROVA_VARIABLE(animators));
		return variables;
	}

	void AnimatedKitchen::_swapData(ludra::GameState& other)
	{
		ludra::GameState::_swapData(other);
		// The cast is unchecked, so other must be an AnimatedKitchen.
		AnimatedKitchen& kitchen = static_cast<AnimatedKitchen&>(other);
		std::swap(this->level, kitchen.level);
		// Swapping the arrays leaves each animator with one owner, so the two destructors never
		// delete the same pointer.
		std::swap(this->animators, kitchen.animators);
	}
} // namespace support
