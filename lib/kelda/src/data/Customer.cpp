/*
 * Describes a customer to the serializer and owns its display entries, kept in one list per state.
 * Both classes register a factory under their class name during static initialization, and
 * getVariables extends the list of the superclass. findStateDisplay picks the entry for a
 * direction from whichever list the caller passes.
 */
#include "kelda/data/Customer.h"

#include "Owned.h"
#include "Registrar.h"
#include "strova/Variable.h"

namespace kelda::data
{
	namespace
	{
		detail::Registrar customerRegistration("kelda::data::Customer", &Customer::_create);
		detail::Registrar stateDisplayRegistration("kelda::data::Customer::StateDisplay", &Customer::StateDisplay::_create);
	} // namespace

	Customer::StateDisplay::~StateDisplay() = default;

	strova::Serializable* Customer::StateDisplay::_create()
	{
		return new StateDisplay();
	}

	darray<strova::Variable*> Customer::StateDisplay::getVariables()
	{
		darray<strova::Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(direction));
		variables.add(STROVA_VARIABLE(pose));
		variables.add(STROVA_VARIABLE(frameAnimationName));
		variables.add(STROVA_VARIABLE(particleAnimationName));
		return variables;
	}

	Customer::~Customer()
	{
		// One entry may stand in several lists of a hostile file.
		darray<StateDisplay*> all;
		for (darray<StateDisplay*>* list : {&this->neutralStateDisplays, &this->thinkStateDisplays, &this->orderStateDisplays,
		                                    &this->consumeStateDisplays, &this->checkoutStateDisplays})
		{
			all.add(*list);
			list->clear();
		}
		// Freed in one call over the merged list, because separate calls per list could not notice
		// a pointer that two lists share and would delete it twice.
		detail::deleteOwned(all);
	}

	strova::Serializable* Customer::_create()
	{
		return new Customer();
	}

	darray<strova::Variable*> Customer::getVariables()
	{
		darray<strova::Variable*> variables = Interactable::getVariables();
		variables.add(STROVA_VARIABLE(thinkTime));
		variables.add(STROVA_VARIABLE(waitTimes));
		variables.add(STROVA_VARIABLE(consumeTime));
		variables.add(STROVA_VARIABLE(serveTime));
		variables.add(STROVA_VARIABLE(checkoutScore));
		variables.add(STROVA_VARIABLE(orderCategoryBlacklist));
		variables.add(STROVA_VARIABLE(moodPoses));
		variables.add(STROVA_VARIABLE(moodExpressions));
		// The five lists marked as owned are the ones the destructor gathers; a further owned list
		// has to be added in both places.
		variables.add(STROVA_OWNED(neutralStateDisplays));
		variables.add(STROVA_OWNED(thinkStateDisplays));
		variables.add(STROVA_OWNED(orderStateDisplays));
		variables.add(STROVA_OWNED(consumeStateDisplays));
		variables.add(STROVA_OWNED(checkoutStateDisplays));
		return variables;
	}

	// An entry with the exact direction wins over one with Direction::None, even if the latter
	// stands earlier; within a pass the first match counts. Returns null when neither exists. The
	// entry still belongs to its list.
	Customer::StateDisplay* Customer::findStateDisplay(const ludra::Direction& direction, const darray<StateDisplay*>& displays)
	{
		for (StateDisplay* display : displays)
		{
			if (display != nullptr && display->direction.value == direction.value)
			{
				return display;
			}
		}
		for (StateDisplay* display : displays)
		{
			if (display != nullptr && display->direction.value == ludra::Direction::None.value)
			{
				return display;
			}
		}
		return nullptr;
	}
} // namespace kelda::data
