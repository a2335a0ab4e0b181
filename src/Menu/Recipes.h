#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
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
		// The finished dish under a recipe's text: drawn this large where the page has room, smaller down to
		// the least size, else not at all.
		static constexpr float dishSize = 240.0f;
		static constexpr float dishLeastSize = 160.0f;

		// The picture of a recipe's finished dish ("" for none).
		static dstr dishImage(const dstr& recipe);

		darray<dstr> recipeIds;
		darray<dstr> unlockedRecipes;
		dstr currentRecipe;
		float pageTurnTime = 0.0f;
		// The recipe each page ("left_static", ...) shows.
		dmap<dstr, dstr> pageRecipes;

		vessaui::Object* createDataset() override;
		bool refresh() override;
		bool _turnToNextPage(vessaui::Object* button);
		bool _turnToPreviousPage(vessaui::Object* button);

	protected:
		void _registerButtons() override;
		// The item datasets that hold the recipes' dish pictures.
		darray<dstr> _dishDatasets() const;
		void _update() override;
		void _fitPage(const dstr& labelName, const dstr& scrollAreaName);
		// The line under a left page's lock that names the level opening the recipe.
		void _showHint(const dstr& recipe, const dstr& lockName, bool locked);
		// One side of the book: the title (empty for none), the text label with its key suffix, the lock.
		void _fillSide(const dstr& recipe, const dstr& titleName, const dstr& labelName, int textIndex, const dstr& lockName);
		// A side's dish picture, set while its recipe is readable.
		void _setDish(const dstr& recipe, const dstr& lockName, bool unlocked);
		// The height a page's text leaves free below it.
		float _dishRoom(const dstr& page);
		// Shows each page's dish under the ingredients if they leave it room, else under the directions.
		void _placeDishes();
		void _turn(int direction);
		void _animateLeaf(vessaui::Object* folding, vessaui::Object* unfolding);
	};
} // namespace Menu
