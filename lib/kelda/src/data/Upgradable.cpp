/*
 * Stores upgrade data as a tree: an Upgradable owns its Levels, and a Level owns its Objects.
 * Destroying the top releases the rest, as each destructor passes its own list on. The three types
 * are registered separately and report their fields on top of their base's.
 */
#include "kelda/data/Upgradable.h"

#include "Owned.h"
#include "Registrar.h"
#include "strova/Variable.h"

namespace kelda::data
{
	namespace
	{
		detail::Registrar upgradableRegistration("kelda::data::Upgradable", &Upgradable::_create);
		detail::Registrar levelRegistration("kelda::data::Upgradable::Level", &Upgradable::Level::_create);
		detail::Registrar objectRegistration("kelda::data::Upgradable::Level::Object", &Upgradable::Level::Object::_create);
	} // namespace

	Upgradable::Level::Object::~Object() = default;

	strova::Serializable* Upgradable::Level::Object::_create()
	{
		return new Object();
	}

	darray<strova::Variable*> Upgradable::Level::Object::getVariables()
	{
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_VARIABLE(imageName));
		variables.add(STROVA_VARIABLE(mapPositionOffset));
		variables.add(STROVA_VARIABLE(offsetZ));
		return variables;
	}

	Upgradable::Level::~Level()
	{
		detail::deleteOwned(this->objects);
	}

	strova::Serializable* Upgradable::Level::_create()
	{
		return new Level();
	}

	darray<strova::Variable*> Upgradable::Level::getVariables()
	{
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_VARIABLE(price));
		// Customer.cpp combines these across upgradables: boostCustomerWaitingSpeed is multiplied,
		// so 1 is neutral, while boostBonusScore is added, so 0 is neutral.
		variables.add(STROVA_VARIABLE(boostItemProcessingSpeed));
		variables.add(STROVA_VARIABLE(boostItemOverprocessingSpeed));
		variables.add(STROVA_VARIABLE(boostBonusScore));
		variables.add(STROVA_VARIABLE(boostCustomerWaitingSpeed));
		variables.add(STROVA_OWNED(objects));
		return variables;
	}

	Upgradable::~Upgradable()
	{
		detail::deleteOwned(this->levels);
	}

	strova::Serializable* Upgradable::_create()
	{
		return new Upgradable();
	}

	darray<strova::Variable*> Upgradable::getVariables()
	{
		darray<strova::Variable*> variables = Interactable::getVariables();
		// The place in this list is the level number: Customer.cpp indexes it with the game
		// object's level, so reordering entries changes what a level grants.
		variables.add(STROVA_OWNED(levels));
		return variables;
	}
} // namespace kelda::data
