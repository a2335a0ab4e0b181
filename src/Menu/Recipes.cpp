/*
 * Shows a recipe book whose pages turn with an animation, each recipe spread over a left page of
 * ingredients and a right page of directions. Each side exists twice, as a static page that lies
 * still and a dynamic one that folds. createDataset works out the unlocked recipes and fills the
 * dynamic pages; _turn spreads the old and the new recipe over all four pages and starts the
 * animation, and _update settles the static pages once the time has run out. Texts must be set
 * before _fitPage measures them, and measured before _placeDishes uses the space they leave.
 */
#include "Menu/Recipes.h"

#include <algorithm>

#include "System/DataManager.h"
#include "System/Game.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "ludra/Profile.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"
#include "vessaui/ScrollArea.h"

namespace Menu
{
	namespace
	{
		// Index 0 is the title, 1 the ingredients and 2 the directions: farmer_market_10 with
		// index 1 gives texts.Recipe_farmer_market_10_1.
		dstr recipeKey(const dstr& recipe, int index)
		{
			return "texts.Recipe_" + recipe + "_" + dstr(index);
		}

		// A recipe's id is the level that opens it.
		dstr lockedHintKey(const dstr& recipe)
		{
			return "{%f} texts.RecipeLocked texts.LevelTitle_" + recipe;
		}

		// The left pages carry the hint under their lock.
		dstr hintName(const dstr& lockName)
		{
			return dstr(lockName).replace("lock_", "hint_");
		}

		dstr dishName(const dstr& lockName)
		{
			return dstr(lockName).replace("lock_", "dish_");
		}
	} // namespace

	Recipes::Recipes(vantor::Context* owner) : vantor::menu::Base(owner, "menu/recipes")
	{
		this->cancelButtonName = "button_back";
		// The order of the regions is the order of the pages. The list must not be empty, since
		// its first entry becomes the opening page.
		for (const dstr& region : System::regionList.split(","))
		{
			this->recipeIds.add(region + "_10");
		}
		this->currentRecipe = this->recipeIds[0];
	}

	Recipes::~Recipes() = default;

	dstr Recipes::dishImage(const dstr& recipe)
	{
		// Each region's signature dish as its kitchen serves it; regions still to come have none yet.
		static const dmap<dstr, dstr> images = {
		    {"bertin_restaurant_10", "bertin_restaurant.items/tomato_soup"},
		    {"marisel_restaurant_10", "marisel_restaurant.items/chowder"},
		    {"tomaso_restaurant_10", "tomaso_restaurant.items/spaghetti_pomodoro"},
		    {"farmer_market_10", "farmer_market.items/cheese_bread"},
		};
		return images.tryGet(recipe, "");
	}

	darray<dstr> Recipes::_dishDatasets() const
	{
		darray<dstr> result;
		for (const dstr& recipe : this->recipeIds)
		{
			dstr image = dishImage(recipe);
			if (image != "")
			{
				// The dataset's name is the part before the first dot:
				// farmer_market.items/cheese_bread gives farmer_market.
				result.add(image.split('.')[0]);
			}
		}
		return result;
	}

	void Recipes::_registerButtons()
	{
		this->_registerButton(this->getObject("button_back"),
		                      [this](vessaui::Object*)
		                      {
			                      vantor::sceneManager->switchScene("Scene::Levels");
			                      // Deactivates the datasets that createDataset activated; both
			                      // take the list from _dishDatasets, which keeps the two in step.
			                      for (const dstr& dataset : this->_dishDatasets())
			                      {
				                      vantor::sceneManager->deactivateDataset(dataset);
			                      }
			                      if (vantor::transitionManager != nullptr)
			                      {
				                      vantor::transitionManager->activate(1, 4.0f, 4.0f, false);
			                      }
			                      return true;
		                      });
		this->_registerButton(this->getObject("button_page_previous"),
		                      [this](vessaui::Object* object) { return this->_turnToPreviousPage(object); });
		this->_registerButton(this->getObject("button_page_next"),
		                      [this](vessaui::Object* object) { return this->_turnToNextPage(object); });
	}

	vessaui::Object* Recipes::createDataset()
	{
		vessaui::Object* result = vantor::menu::Base::createDataset();
		this->unlockedRecipes.clear();
		// Without a profile the list is empty and every recipe stays locked. Solved levels that
		// open no recipe are passed over, and so are repeats.
		darray<dstr> solved = (ludra::profile != nullptr ? ludra::profile->getArray("LevelsSolved") : darray<dstr>());
		for (const dstr& id : solved)
		{
			if (this->recipeIds.has(id) && !this->unlockedRecipes.has(id))
			{
				this->unlockedRecipes.add(id);
			}
		}
		// The dishes are the restaurants' item art, whose datasets otherwise load only with a level.
		if (vantor::sceneManager != nullptr)
		{
			for (const dstr& dataset : this->_dishDatasets())
			{
				vantor::sceneManager->activateDataset(dataset, true);
			}
		}
		this->currentRecipe = this->recipeIds[0];
		this->dataset->getObject<vessaui::LabelBase>("label_title_dynamic")->setTextKey(recipeKey(this->currentRecipe, 0));
		if (!this->unlockedRecipes.has(this->currentRecipe))
		{
			// A locked first recipe shows the lock on all four pages, but its hint only on the
			// dynamic left one; the static pages get their own content with the first turn.
			for (const char* lock : {"lock_left_static", "lock_right_static", "lock_left_dynamic", "lock_right_dynamic"})
			{
				this->getObject(lock)->setVisible(true);
			}
			this->_showHint(this->currentRecipe, "lock_left_dynamic", true);
		}
		else
		{
			this->dataset->getObject<vessaui::LabelBase>("label_ingredients_dynamic")->setTextKey(recipeKey(this->currentRecipe, 1));
			this->dataset->getObject<vessaui::LabelBase>("label_directions_dynamic")->setTextKey(recipeKey(this->currentRecipe, 2));
		}
		bool unlocked = this->unlockedRecipes.has(this->currentRecipe);
		// Entries from an earlier dataset are dropped. Only the dynamic pages get a recipe here,
		// the static ones follow in _turn.
		this->pageRecipes.clear();
		this->_setDish(this->currentRecipe, "lock_left_dynamic", unlocked);
		this->_setDish(this->currentRecipe, "lock_right_dynamic", unlocked);
		return result;
	}

	bool Recipes::refresh()
	{
		bool result = vantor::menu::Base::refresh();
		this->clearPreselection();
		if (this->dataset != nullptr)
		{
			// Only the dynamic pages are measured here; _turn and _update fit the static ones when
			// they change their text.
			this->_fitPage("label_ingredients_dynamic", "scroll_area_left_dynamic");
			this->_fitPage("label_directions_dynamic", "scroll_area_right_dynamic");
			this->_placeDishes();
		}
		return result;
	}

	// Makes a page as tall as its text wrapped to the label's width, so it has to run after each
	// change of text. Without a renderer only the margin of 20 remains as height.
	void Recipes::_fitPage(const dstr& labelName, const dstr& scrollAreaName)
	{
		vessaui::LabelBase* label = this->dataset->getObject<vessaui::LabelBase>(labelName);
		vessaui::Object* labelObject = this->getObject(labelName);
		float height = 0.0f;
		if (lettra::renderer != nullptr)
		{
			height = lettra::renderer->getTextHeight(label->getFont(), label->getText(), labelObject->getWidth());
		}
		labelObject->setHeight(height + 20.0f);
		vessaui::ScrollArea* area = this->dataset->getObject<vessaui::ScrollArea>(scrollAreaName);
		area->setHeight(labelObject->getHeight());
		// A newly fitted page starts at its top, even if the previous text was scrolled down.
		area->setScrollOffsetY(0.0f);
	}

	// Text, lock, hint and dish follow from one unlocked test, so a side cannot show a lock over a
	// readable recipe. Heights are left as they were: the caller fits the page and places the
	// dishes afterwards.
	void Recipes::_fillSide(const dstr& recipe, const dstr& titleName, const dstr& labelName, int textIndex, const dstr& lockName)
	{
		if (titleName != "")
		{
			this->dataset->getObject<vessaui::LabelBase>(titleName)->setTextKey(recipeKey(recipe, 0));
		}
		vessaui::LabelBase* label = this->dataset->getObject<vessaui::LabelBase>(labelName);
		bool unlocked = this->unlockedRecipes.has(recipe);
		if (unlocked)
		{
			label->setTextKey(recipeKey(recipe, textIndex));
		}
		else
		{
			// Emptying the text drops the key too; an empty key would be looked up and missed.
			label->setText("");
		}
		this->getObject(lockName)->setVisible(!unlocked);
		this->_showHint(recipe, lockName, !unlocked);
		this->_setDish(recipe, lockName, unlocked);
	}

	void Recipes::_setDish(const dstr& recipe, const dstr& lockName, bool unlocked)
	{
		vessaui::ImageBox* dish = this->dataset->getObject<vessaui::ImageBox>(dishName(lockName));
		dish->setImageByName(unlocked ? dishImage(recipe) : dstr(""));
		// The dish stays hidden until _placeDishes, because the room for it is known only once the
		// label has been fitted.
		dish->setVisible(false);
		// Recorded for locked recipes too, under the lock's name without its prefix:
		// lock_left_static gives left_static.
		this->pageRecipes[dstr(lockName).replace("lock_", "")] = recipe;
	}

	float Recipes::_dishRoom(const dstr& page)
	{
		// The text label's height is its text's plus a margin, so the room starts right below it.
		vessaui::Object* clip = this->getObject("clip_" + page);
		// left_static leads to label_ingredients_static, right_static to label_directions_static.
		// The room is zero or negative when the text fills the clip or runs past it.
		vessaui::Object* label =
		    this->getObject((page.startsWith("left") ? "label_ingredients_" : "label_directions_") + page.split("_")[1]);
		return clip->getHeight() - label->getHeight();
	}

	void Recipes::_placeDishes()
	{
		for (const char* name : {"left_static", "left_dynamic", "right_static", "right_dynamic"})
		{
			dstr page = name;
			vessaui::ImageBox* dish = this->dataset->getObject<vessaui::ImageBox>("dish_" + page);
			float room = this->_dishRoom(page);
			// A locked recipe fails this test through its empty image name, a crowded page through
			// a room below 160.
			bool shown = (dish->getImageName() != "" && room >= dishLeastSize);
			if (shown && page.startsWith("right"))
			{
				// A right page only carries the dish its left page had no room for; both left pages hold
				// the same text when they hold the same recipe.
				for (const char* left : {"left_static", "left_dynamic"})
				{
					// In a turn the matching left page may be of the other kind: going forward,
					// right_static belongs with left_dynamic. Comparing recipes instead of name
					// endings finds it in both directions.
					if (this->pageRecipes.tryGet(left, "") == this->pageRecipes[page] && this->_dishRoom(left) >= dishLeastSize)
					{
						shown = false;
					}
				}
			}
			dish->setVisible(shown);
			if (shown)
			{
				vessaui::Object* clip = this->getObject("clip_" + page);
				// With a clip at y 100 that is 600 high and a label 300 high, the room is 300: the
				// size is 240, the top 400, and the dish starts at y 430, centred in the gap. A
				// room of 200 gives a dish of 200 that fills it.
				float size = std::min(dishSize, room);
				float top = clip->getY() + clip->getHeight() - room;
				dish->setRect(mrect(clip->getX() + (clip->getWidth() - size) / 2.0f, top + (room - size) / 2.0f, size, size));
			}
		}
	}

	void Recipes::_showHint(const dstr& recipe, const dstr& lockName, bool locked)
	{
		dstr name = hintName(lockName);
		// Sides without a hint object end here, so callers may pass any lock's name.
		if (!this->dataset->hasObject(name))
		{
			return;
		}
		// A restaurant still to come has no level to name yet: its recipe shows the lock alone.
		System::DataManager* data = System::getDataManager();
		bool playable = (data != nullptr && data->findLevel(recipe) != nullptr);
		vessaui::LabelBase* hint = this->dataset->getObject<vessaui::LabelBase>(name);
		// The key changes only when the hint will be seen; otherwise the old text stays in the
		// hidden label.
		if (locked && playable)
		{
			hint->setTextKey(lockedHintKey(recipe));
		}
		this->getObject(name)->setVisible(locked && playable);
	}

	bool Recipes::_turnToNextPage(vessaui::Object*)
	{
		this->_turn(1);
		return true;
	}

	bool Recipes::_turnToPreviousPage(vessaui::Object*)
	{
		this->_turn(-1);
		return true;
	}

	// Two halves of one motion: the first page narrows to nothing, then the other widens. A sine
	// begun at a quarter period falls from 1 to 0, one begun at 0 rises from 0 to 1. Red therefore
	// goes from 223 + 32 = 255 down to 223 while folding and back up while unfolding, which
	// darkens the leaf in mid-turn.
	void Recipes::_animateLeaf(vessaui::Object* folding, vessaui::Object* unfolding)
	{
		using Function = vessaui::Animator::AnimationFunction;
		// The starting states are set by hand because the animations begin after a delay, and an
		// earlier turn may have left the folding page at zero width.
		folding->setScaleX(1.0f);
		folding->setColor(vessa::Color(255, 255, 255, 255));
		unfolding->setScaleX(0.0f);
		folding->animateScaleX(0.0f, 1.0f, 2.5f, Function::Sine, 0.25f, 0.25f, 0.25f);
		folding->animateRed(223.0f, 32.0f, 2.5f, Function::Sine, 0.25f, 0.25f, 0.25f);
		folding->animateGreen(223.0f, 32.0f, 2.5f, Function::Sine, 0.25f, 0.25f, 0.25f);
		folding->animateBlue(191.0f, 64.0f, 2.5f, Function::Sine, 0.25f, 0.25f, 0.25f);
		unfolding->animateScaleX(0.0f, 1.0f, 2.5f, Function::Sine, 0.0f, 0.25f, 0.65f);
		unfolding->animateRed(223.0f, 32.0f, 2.5f, Function::Sine, 0.0f, 0.25f, 0.65f);
		unfolding->animateGreen(223.0f, 32.0f, 2.5f, Function::Sine, 0.0f, 0.25f, 0.65f);
		unfolding->animateBlue(191.0f, 64.0f, 2.5f, Function::Sine, 0.0f, 0.25f, 0.65f);
	}

	void Recipes::_turn(int direction)
	{
		int index = this->recipeIds.indexOf(this->currentRecipe);
		int target = index + direction;
		// A step past the first or last recipe, or from a recipe that is not in the list, leaves
		// the book as it is.
		if (index < 0 || target < 0 || target >= this->recipeIds.size() || this->dataset == nullptr)
		{
			return;
		}
		dstr oldRecipe = this->recipeIds[index];
		dstr newRecipe = this->recipeIds[target];
		// Recipe a goes to the dynamic left and static right page, b to the other two. Going
		// forward, the old right page folds away from the new one, then the new left page unfolds
		// over the old one. Going back mirrors this.
		dstr a = (direction > 0 ? newRecipe : oldRecipe);
		dstr b = (direction > 0 ? oldRecipe : newRecipe);
		this->_fillSide(a, "label_title_dynamic", "label_ingredients_dynamic", 1, "lock_left_dynamic");
		this->_fillSide(a, "", "label_directions_static", 2, "lock_right_static");
		this->_fillSide(b, "label_title_static", "label_ingredients_static", 1, "lock_left_static");
		this->_fillSide(b, "", "label_directions_dynamic", 2, "lock_right_dynamic");
		// All four pages are fitted before the dishes are placed, since a right page's dish
		// depends on the room on the left pages.
		this->_fitPage("label_ingredients_dynamic", "scroll_area_left_dynamic");
		this->_fitPage("label_directions_static", "scroll_area_right_static");
		this->_fitPage("label_ingredients_static", "scroll_area_left_static");
		this->_fitPage("label_directions_dynamic", "scroll_area_right_dynamic");
		this->_placeDishes();
		using Function = vessaui::Animator::AnimationFunction;
		// The page edges shrink as the turn starts and grow back at its end. With a quarter wave
		// taking 1/speed seconds, the steps run from 0 to 0.25, 0.25 to 0.65, 0.65 to 1.05 and
		// 1.05 to 1.3, which is pageTurnDuration. A changed speed or delay has to keep that sum.
		for (const char* edge : {"image_edge_next", "image_edge_previous"})
		{
			vessaui::Object* object = this->getObject(edge);
			object->animateScaleY(1.0f, -1.0f, 4.0f, Function::Sine, 0.0f, 0.25f, 0.0f);
			object->animateScaleY(0.0f, 1.0f, 4.0f, Function::Sine, 0.0f, 0.25f, 1.05f);
		}
		vessaui::Object* left = this->getObject("page_left_dynamic");
		vessaui::Object* right = this->getObject("page_right_dynamic");
		if (direction > 0)
		{
			this->_animateLeaf(right, left);
		}
		else
		{
			this->_animateLeaf(left, right);
		}
		this->pageTurnTime = pageTurnDuration;
		this->waitFor(pageTurnDuration);
		for (vantor::Context* menu : this->menus)
		{
			menu->waitFor(pageTurnDuration);
		}
		// Set while the leaf is still moving; _update reads it when the countdown ends.
		this->currentRecipe = newRecipe;
	}

	void Recipes::_update()
	{
		vantor::menu::Base::_update();
		if (this->pageTurnTime <= 0.0f || this->dataset == nullptr)
		{
			return;
		}
		// Without a scene manager no time passes, and the turn stays unfinished.
		this->pageTurnTime -= (vantor::sceneManager != nullptr ? vantor::sceneManager->timeDelta : 0.0f);
		if (this->pageTurnTime > 0.0f)
		{
			return;
		}
		// Reached once per turn, since the time left is now zero or less and the check at the top
		// returns from then on. One static page still holds the recipe just left, so both are set
		// to the current one.
		this->_fillSide(this->currentRecipe, "label_title_static", "label_ingredients_static", 1, "lock_left_static");
		this->_fillSide(this->currentRecipe, "", "label_directions_static", 2, "lock_right_static");
		this->_fitPage("label_ingredients_static", "scroll_area_left_static");
		this->_fitPage("label_directions_static", "scroll_area_right_static");
		this->_placeDishes();
		this->getObject("button_page_previous")->setEnabled(this->currentRecipe != this->recipeIds[0]);
		this->getObject("button_page_next")->setEnabled(this->currentRecipe != this->recipeIds[this->recipeIds.size() - 1]);
	}
} // namespace Menu
