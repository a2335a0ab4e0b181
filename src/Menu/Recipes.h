#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vantor/menu/Base.h"

namespace Menu
{
	// The recipe book: one recipe per region, readable once the region's tenth level is solved, turned
	// page by page.
	class Recipes : public vantor::menu::Base
	{
	public:
		explicit Recipes(vantor::Context* owner);
		~Recipes() override;

		static constexpr float pageTurnDuration = 1.3f;

		darray<dstr> recipeIds;
		darray<dstr> unlockedRecipes;
		dstr currentRecipe;
		float pageTurnTime = 0.0f;

		vessaui::Object* createDataset() override;
		bool refresh() override;
		bool _turnToNextPage(vessaui::Object* button);
		bool _turnToPreviousPage(vessaui::Object* button);

	protected:
		void _registerButtons() override;
		void _update() override;
		void _fitPage(const dstr& labelName, const dstr& scrollAreaName);
		// The line under a left page's lock that names the level opening the recipe.
		void _showHint(const dstr& recipe, const dstr& lockName, bool locked);
		// One side of the book: the title (empty for none), the text label with its key suffix, the lock.
		void _fillSide(const dstr& recipe, const dstr& titleName, const dstr& labelName, int textIndex, const dstr& lockName);
		void _turn(int direction);
		void _animateLeaf(vessaui::Object* folding, vessaui::Object* unfolding);
	};
} // namespace Menu
