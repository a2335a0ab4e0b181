/*
 * Registers three test types with strova during static initialisation and lists their saved
 * members. Each getVariables starts from its base's list and appends its own, so inherited members
 * stay included.
 */
#include "support/TestStates.h"

#include <utility>

#include "strova/strova.h"

namespace ludra::test
{
	namespace
	{
		strova::Registration<KitchenState> registerKitchen("test::KitchenState");
		strova::Registration<ForgetfulState> registerForgetful("test::ForgetfulState");
		strova::Registration<Recipe> registerRecipe("test::Recipe");
	} // namespace

	// Runs before the base destructor, which therefore sees loaded as false.
	KitchenState::~KitchenState()
	{
		// Keeps the base's warning out of tests that end with a state still set up.
		this->loaded = false;
	}

	darray<strova::Variable*> KitchenState::getVariables()
	{
		darray<strova::Variable*> variables = GameState::getVariables();
		variables.add(STROVA_VARIABLE(score));
		variables.add(STROVA_VARIABLE(chef));
		variables.add(STROVA_VARIABLE(dishes));
		return variables;
	}

	// The cast is unchecked: other must be a KitchenState. A new saved member belongs both here
	// and in getVariables; the counters and setupSucceeds stay with their object.
	void KitchenState::_swapData(GameState& other)
	{
		GameState::_swapData(other);
		KitchenState& kitchen = static_cast<KitchenState&>(other);
		std::swap(this->score, kitchen.score);
		std::swap(this->chef, kitchen.chef);
		std::swap(this->dishes, kitchen.dishes);
	}

	void KitchenState::_setup()
	{
		// Skipping the base call leaves loaded as it was, which imitates a failed setup.
		if (this->setupSucceeds)
		{
			GameState::_setup();
		}
	}

	darray<strova::Variable*> ForgetfulState::getVariables()
	{
		darray<strova::Variable*> variables = GameState::getVariables();
		variables.add(STROVA_VARIABLE(level));
		return variables;
	}

	darray<strova::Variable*> Recipe::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_VARIABLE(title));
		return variables;
	}
} // namespace ludra::test
