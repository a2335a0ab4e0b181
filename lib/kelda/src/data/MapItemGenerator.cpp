/*
 * Keeps a generator's list of nested Item entries and answers questions about it by name. The
 * generator and its Item are registered separately, each with its own _create(). Lookups walk the
 * list in order and pass over null entries.
 */
#include "kelda/data/MapItemGenerator.h"

#include "Owned.h"
#include "Registrar.h"
#include "strova/Variable.h"

namespace kelda::data
{
	namespace
	{
		detail::Registrar generatorRegistration("kelda::data::MapItemGenerator", &MapItemGenerator::_create);
		detail::Registrar itemRegistration("kelda::data::MapItemGenerator::Item", &MapItemGenerator::Item::_create);
	} // namespace

	MapItemGenerator::Item::~Item() = default;

	strova::Serializable* MapItemGenerator::Item::_create()
	{
		return new Item();
	}

	darray<strova::Variable*> MapItemGenerator::Item::getVariables()
	{
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_VARIABLE(imageName));
		return variables;
	}

	MapItemGenerator::~MapItemGenerator()
	{
		// getVariables() lists items as STROVA_OWNED, so the entries must go together with the
		// generator.
		detail::deleteOwned(this->items);
	}

	strova::Serializable* MapItemGenerator::_create()
	{
		return new MapItemGenerator();
	}

	darray<strova::Variable*> MapItemGenerator::getVariables()
	{
		darray<strova::Variable*> variables = MapItemBase::getVariables();
		variables.add(STROVA_OWNED(items));
		return variables;
	}

	darray<dstr> MapItemGenerator::getItemNames() const
	{
		darray<dstr> names;
		for (const Item* item : this->items)
		{
			if (item != nullptr)
			{
				names.add(item->name);
			}
		}
		return names;
	}

	MapItemGenerator::Item* MapItemGenerator::findItem(const dstr& name) const
	{
		// The first match wins: of two entries with one name, the later is never returned. The
		// pointer still belongs to the generator.
		for (Item* item : this->items)
		{
			if (item != nullptr && item->name == name)
			{
				return item;
			}
		}
		return nullptr;
	}
} // namespace kelda::data
