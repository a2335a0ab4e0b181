/*
 * Holds the definitions of a processing station, each tying its own name to the processedItemName
 * it results in. A definition can be found from either side, and the list of item names is built
 * from the results. Searches run in list order and skip null entries.
 */
#include "kelda/data/MapItemProcessor.h"

#include "Owned.h"
#include "Registrar.h"
#include "strova/Variable.h"

namespace kelda::data
{
	namespace
	{
		detail::Registrar processorRegistration("kelda::data::MapItemProcessor", &MapItemProcessor::_create);
		detail::Registrar definitionRegistration("kelda::data::MapItemProcessor::Definition", &MapItemProcessor::Definition::_create);
	} // namespace

	MapItemProcessor::Definition::~Definition() = default;

	strova::Serializable* MapItemProcessor::Definition::_create()
	{
		return new Definition();
	}

	darray<strova::Variable*> MapItemProcessor::Definition::getVariables()
	{
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_VARIABLE(processingImageNames));
		variables.add(STROVA_VARIABLE(processedImageName));
		variables.add(STROVA_VARIABLE(overprocessedImageNames));
		variables.add(STROVA_VARIABLE(processedItemName));
		variables.add(STROVA_VARIABLE(processTime));
		variables.add(STROVA_VARIABLE(overprocessTime));
		return variables;
	}

	MapItemProcessor::~MapItemProcessor()
	{
		// Matches the STROVA_OWNED entry in getVariables(); pointers handed out by the find
		// methods are invalid after this.
		detail::deleteOwned(this->definitions);
	}

	strova::Serializable* MapItemProcessor::_create()
	{
		return new MapItemProcessor();
	}

	darray<strova::Variable*> MapItemProcessor::getVariables()
	{
		darray<strova::Variable*> variables = MapItemBase::getVariables();
		variables.add(STROVA_VARIABLE(processingImageName));
		variables.add(STROVA_VARIABLE(processedImageName));
		variables.add(STROVA_VARIABLE(itemDisplayOffset));
		variables.add(STROVA_VARIABLE(processedItemDisplayOffset));
		variables.add(STROVA_OWNED(definitions));
		return variables;
	}

	darray<dstr> MapItemProcessor::getItemNames() const
	{
		// These are result names, not the definitions' own names. Two definitions with the same
		// result put it in the list twice.
		darray<dstr> names;
		for (const Definition* definition : this->definitions)
		{
			if (definition != nullptr)
			{
				names.add(definition->processedItemName);
			}
		}
		return names;
	}

	// Searches by the definition's own name; null means that none carries it, so callers have to
	// check.
	MapItemProcessor::Definition* MapItemProcessor::findDefinition(const dstr& name) const
	{
		for (Definition* definition : this->definitions)
		{
			if (definition != nullptr && definition->name == name)
			{
				return definition;
			}
		}
		return nullptr;
	}

	// The reverse search. If definitions a and b both result in x, asking for x gives a, the
	// earlier one.
	MapItemProcessor::Definition* MapItemProcessor::findDefinitionByProcessedItemName(const dstr& name) const
	{
		for (Definition* definition : this->definitions)
		{
			if (definition != nullptr && definition->processedItemName == name)
			{
				return definition;
			}
		}
		return nullptr;
	}
} // namespace kelda::data
