/*
 * Resolves what an item is made of in two ways: getExpandedRecipe breaks the recipe down to
 * components without a recipe of their own, while getCompleteComboSequence also keeps the
 * intermediate names. Both recurse through items found in the global dataLookup and cache their
 * result in each item, so later changes to the tables do not show in a cached result.
 */
#include "kelda/data/Item.h"

#include "Registrar.h"
#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/kelda.h"
#include "strova/Variable.h"

namespace kelda::data
{
	namespace
	{
		detail::Registrar registration("kelda::data::Item", &Item::_create);
	}

	Item::~Item() = default;

	strova::Serializable* Item::_create()
	{
		return new Item();
	}

	darray<strova::Variable*> Item::getVariables()
	{
		darray<strova::Variable*> variables = Viewable::getVariables();
		variables.add(STROVA_VARIABLE(categories));
		variables.add(STROVA_VARIABLE(recipe));
		return variables;
	}

	darray<dstr> Item::getExpandedRecipe()
	{
		// Size 0 stands for not computed yet, so an item without a recipe is worked out again on
		// each call.
		if (this->expandedRecipe.size() == 0)
		{
			darray<Item*> path;
			this->expandedRecipe = this->_expandRecipe(path);
		}
		return this->expandedRecipe;
	}

	// path holds the items being expanded, outermost first. A sandwich of bread and ham, with
	// bread made of dough, gives dough and ham. Repeated components stay repeated, and names
	// without an item are dropped.
	darray<dstr> Item::_expandRecipe(darray<Item*>& path)
	{
		if (this->expandedRecipe.size() > 0)
		{
			return this->expandedRecipe;
		}
		path.add(this);
		darray<dstr> result;
		for (const dstr& name : this->recipe)
		{
			Item* component = dataLookup != nullptr ? dataLookup->findItem(name) : nullptr;
			if (component == nullptr)
			{
				continue;
			}
			if (component->recipe.size() == 0)
			{
				result.add(name);
				continue;
			}
			const int start = path.indexOf(component);
			if (start >= 0)
			{
				// A data file made the recipe loop back: that branch is not followed. Reported once per
				// cycle: every item on it is marked, and a cycle whose items are all marked is known.
				bool reported = true;
				dstr cycle;
				for (int i = start; i < path.size(); ++i)
				{
					reported = reported && path[i]->recipeCycleReported;
					path[i]->recipeCycleReported = true;
					cycle += path[i]->name + " > ";
				}
				if (!reported)
				{
					dlog::errorf(logTag, "Recipe of item '%s' forms a cycle: %s%s", this->name.c_str(), cycle.c_str(), name.c_str());
				}
				continue;
			}
			result.add(component->_expandRecipe(path));
		}
		// Takes this item off again, so that a sibling component using it too is not mistaken for
		// a cycle.
		path.removeAt(-1);
		this->expandedRecipe = result;
		return result;
	}

	darray<dstr> Item::getCompleteComboSequence()
	{
		if (this->completeComboSequenceComputed)
		{
			return this->completeComboSequence;
		}
		// First: a cycle reaching this item again takes the cache as it stands and ends.
		this->completeComboSequenceComputed = true;
		darray<dstr> start = this->recipe;
		if (start.size() == 0 && dataLookup != nullptr)
		{
			// An item without a recipe counts as made from the input of the first processor that
			// yields it.
			for (MapItemProcessor* processor : dataLookup->getMapItemProcessors())
			{
				const MapItemProcessor::Definition* entry =
				    processor != nullptr ? processor->findDefinitionByProcessedItemName(this->name) : nullptr;
				if (entry != nullptr)
				{
					start.add(entry->name);
					break;
				}
			}
		}
		// Direct components come first, then the sequence of each: A from B and C, with B from D,
		// gives B, C, D. Storing them before the recursion lets a cycle find them.
		this->completeComboSequence = start;
		for (const dstr& name : start)
		{
			Item* component = dataLookup != nullptr ? dataLookup->findItem(name) : nullptr;
			if (component != nullptr)
			{
				this->completeComboSequence.add(component->getCompleteComboSequence());
			}
		}
		return this->completeComboSequence;
	}
} // namespace kelda::data
