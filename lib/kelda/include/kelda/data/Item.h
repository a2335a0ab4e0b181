#pragma once

#include "tarvos/data/Viewable.h"

namespace kelda::data
{
	// The definition of a thing the cook carries and serves: its picture, categories and recipe. The
	// derived recipe answers are cached on first use and never invalidated.
	class Item : public tarvos::data::Viewable
	{
	public:
		darray<dstr> categories;
		// Item names this item is made of, in order; a name may repeat.
		darray<dstr> recipe;

		Item() = default;
		~Item() override;

		dstr getClassName() const override { return "kelda::data::Item"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.data.Item"; }
		dstr getLuaMetatableName() const override { return "kelda.data.Item.__class_metatable"; }

		// The leaves of the recipe tree, depth first, repetitions kept; unknown names are skipped and a
		// recipe cycle is reported once and not followed.
		darray<dstr> getExpandedRecipe();
		// Every item that takes part in making this one: the direct components (or the input a
		// processor turns into it), then each component's own sequence.
		darray<dstr> getCompleteComboSequence();

		static strova::Serializable* _create();
		static void _registerLuaMethods();

	protected:
		darray<dstr> expandedRecipe;
		darray<dstr> completeComboSequence;
		bool completeComboSequenceComputed = false;
		// Set once a cycle through this item has been logged, so a recomputed expansion logs no more.
		bool recipeCycleReported = false;

		// path: the items being expanded, outermost first.
		darray<dstr> _expandRecipe(darray<Item*>& path);
	};
} // namespace kelda::data
