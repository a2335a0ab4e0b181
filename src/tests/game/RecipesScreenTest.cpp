/*
 * Opens the recipe book with a chosen set of solved levels and checks which recipes can be read,
 * how the page buttons behave and where the dish picture lies. Font, map datasets, profile and
 * scene are all set up before the manager starts, because the book measures text and takes its
 * pictures from them. Each test enters the scene, turns pages by click events and reads the
 * widgets. There are two sets of pages: the dynamic ones are read right after opening, the static
 * ones once a turn has settled.
 */
#include <gtest/gtest.h>

#include "Menu/Recipes.h"
#include "Scene/Recipes.h"
#include "System/Fonts.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/FontTtf.h"
#include "ludra/Profile.h"
#include "support/Screens.h"
#include "vessaui/Event.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"

namespace
{
	class RecipesScreenTest : public game::ScreensTest
	{
	protected:
		// Owned by the fixture; the global profile pointer refers to it between SetUp and
		// TearDown.
		ludra::Profile player{"Tester"};
		Menu::Recipes* menu = nullptr;

		void SetUp() override
		{
			ScreensTest::SetUp();
			// The pages' text in the game's own recipe font, so a page measures as it shows.
			for (const System::FontRow& row : System::fontTable("en"))
			{
				// Just the recipe row of the English table is registered, and it serves the German
				// pages as well.
				if (row.name == "recipe")
				{
					lettra::renderer->registerFont(new lettrattf::FontTtf(dstr("data/gui/fonts/") + row.file, row.name, row.height, 1.0f,
					                                                      row.lineHeight, row.descender, 0.0f, 0.0f, false));
				}
			}
			// The game registers the maps' datasets unloaded; the book loads those its dishes come from.
			for (const char* name : {"bertin_restaurant", "marisel_restaurant", "tomaso_restaurant", "farmer_market"})
			{
				auto* map = new vessaui::Dataset(dstr("data/graphics/maps/") + name + ".dts");
				map->setTextsPaths(darray<dstr>{""});
				manager()->registerDataset(map);
			}
			ludra::profile = &player;
			manager()->registerScene("Scene::Recipes", []() { return new Scene::Recipes(); });
			start();
		}
		void TearDown() override
		{
			// The engine is destroyed while the profile is still set, so a scene that reads it on
			// the way out finds it. The pointer is cleared after that.
			if (vantor::sceneManager != nullptr)
			{
				vantor::destroy();
			}
			ludra::profile = nullptr;
			ScreensTest::TearDown();
		}
		void enter(const darray<dstr>& solved)
		{
			// Written before the scene switch, since the book works out the readable recipes as it
			// opens. The new-recipes flag starts at 1 so that a test can see the book reset it.
			player.values["LevelsSolved"] = ludra::Profile::_joinArray(solved);
			player.values["NewRecipesUnlocked"] = "1";
			try
			{
				manager()->switchScene("Scene::Recipes");
				frames(10);
			}
			catch (dorvik::_Exception& e)
			{
				// Reports the exception's own message. FAIL leaves just this function, so callers
				// wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test before `menu` is used.
				FAIL() << e.getFullMessage().c_str();
			}
			auto* scene = dynamic_cast<Scene::Recipes*>(manager()->getScene());
			ASSERT_NE(nullptr, scene);
			menu = scene->getMenu();
		}
		dstr key(const dstr& name) { return textKey(menu, name); }
		bool visible(const dstr& name) { return menu->getObject(name)->isVisible(); }
		// The page's dish: shown, of the recipe's item art, large, inside the page and below the page's
		// text as the font measures it.
		void expectDishBelowText(const dstr& page, const dstr& label, const dstr& image)
		{
			auto* dish = menu->getDataset()->getObject<vessaui::ImageBox>("dish_" + page);
			EXPECT_TRUE(dish->isVisible()) << page.c_str();
			EXPECT_EQ(image, dish->getImageName());
			EXPECT_NE(nullptr, dish->getImage());
			EXPECT_GE(dish->getWidth(), Menu::Recipes::dishLeastSize);
			EXPECT_EQ(dish->getWidth(), dish->getHeight());
			vessaui::Object* pageObject = menu->getObject("page_" + page);
			// Both rectangles use derived positions, so page and dish are compared in the same
			// coordinates even though they are separate objects.
			mrect area(pageObject->getDerivedPosition(), pageObject->getSize());
			mrect box(dish->getDerivedPosition(), dish->getSize());
			EXPECT_GE(box.x, area.x);
			EXPECT_LE(box.x + box.w, area.x + area.w);
			EXPECT_LE(box.y + box.h, area.y + area.h);
			auto* text = menu->getDataset()->getObject<vessaui::LabelBase>(label);
			// Measured at the label's width, so wrapped lines count towards the height.
			float textHeight = lettra::renderer->getTextHeight(text->getFont(), text->getText(), menu->getObject(label)->getWidth());
			// A height of zero would let the next check pass without proving anything about the
			// text.
			EXPECT_GT(textHeight, 0.0f);
			EXPECT_GE(box.y, menu->getObject(label)->getDerivedPosition().y + textHeight) << page.c_str();
		}
		void expectNoDish(const dstr& page) { EXPECT_FALSE(visible("dish_" + page)) << page.c_str(); }
		// A turn blocks input for 1.3 s; a few frames more let it end.
		void turn(const dstr& button)
		{
			menu->getObject(button)->triggerEvent(vessaui::Event::Click);
			frames(100);
		}
	};
} // namespace

TEST_F(RecipesScreenTest, OnlyTheSolvedTenthLevelsOfTheRegionsAreReadable)
{
	// Level 2 of one region and level 9 of another are solved too, but neither is a tenth level,
	// so a single recipe is readable.
	ASSERT_NO_FATAL_FAILURE(enter({"bertin_restaurant_10", "bertin_restaurant_2", "tomaso_restaurant_9"}));
	EXPECT_EQ(darray<dstr>{"bertin_restaurant_10"}, menu->unlockedRecipes);
	EXPECT_EQ("0", player.get("NewRecipesUnlocked"));
	EXPECT_EQ("texts.Recipe_bertin_restaurant_10_0", key("label_title_dynamic"));
	EXPECT_EQ("texts.Recipe_bertin_restaurant_10_1", key("label_ingredients_dynamic"));
	EXPECT_FALSE(visible("lock_left_dynamic"));
	turn("button_page_next");
	// Locked recipes keep their place in the book: the title is shown, with a lock on both pages
	// and no ingredients.
	EXPECT_EQ("marisel_restaurant_10", menu->currentRecipe);
	EXPECT_EQ("texts.Recipe_marisel_restaurant_10_0", key("label_title_static"));
	EXPECT_TRUE(visible("lock_left_static"));
	EXPECT_TRUE(visible("lock_right_static"));
	EXPECT_EQ("", key("label_ingredients_static"));
}

TEST_F(RecipesScreenTest, ForwardAndBackLeaveTheFirstRecipeOpenWithPreviousDisabled)
{
	ASSERT_NO_FATAL_FAILURE(enter({"bertin_restaurant_10"}));
	turn("button_page_next");
	EXPECT_TRUE(menu->getObject("button_page_previous")->isEnabled());
	turn("button_page_previous");
	// Back at the first recipe, the settled text is on the static pages, and there is nothing
	// before it to turn to.
	EXPECT_EQ("bertin_restaurant_10", menu->currentRecipe);
	EXPECT_EQ("texts.Recipe_bertin_restaurant_10_0", key("label_title_static"));
	EXPECT_EQ("texts.Recipe_bertin_restaurant_10_1", key("label_ingredients_static"));
	EXPECT_EQ("texts.Recipe_bertin_restaurant_10_2", key("label_directions_static"));
	EXPECT_FALSE(visible("lock_left_static"));
	EXPECT_FALSE(menu->getObject("button_page_previous")->isEnabled());
	EXPECT_TRUE(menu->getObject("button_page_next")->isEnabled());
}

TEST_F(RecipesScreenTest, NextOnTheLastRecipeDoesNothing)
{
	ASSERT_NO_FATAL_FAILURE(enter({}));
	// With nothing solved every recipe is locked, yet five turns still reach the last one.
	for (int i = 0; i < 5; ++i)
	{
		turn("button_page_next");
	}
	EXPECT_EQ("barbecue_10", menu->currentRecipe);
	EXPECT_FALSE(menu->getObject("button_page_next")->isEnabled());
	// The event is sent straight to the disabled button. Three frames are far less than a page
	// turn takes, so a turn started by mistake would still show in pageTurnTime.
	menu->getObject("button_page_next")->triggerEvent(vessaui::Event::Click);
	frames(3);
	EXPECT_EQ("barbecue_10", menu->currentRecipe);
	EXPECT_LE(menu->pageTurnTime, 0.0f);
}

TEST_F(RecipesScreenTest, AReadableRecipeShowsItsDishUnderTheIngredientsInEitherLanguage)
{
	for (const char* language : {"en", "de"})
	{
		SCOPED_TRACE(language);
		// Set before the scene is entered, so the book is filled in this language. Texts of
		// another length move the dish, and its place is measured again.
		vessaui::setLocalization(language);
		ASSERT_NO_FATAL_FAILURE(enter({"bertin_restaurant_10", "marisel_restaurant_10", "tomaso_restaurant_10", "farmer_market_10"}));
		expectDishBelowText("left_dynamic", "label_ingredients_dynamic", "bertin_restaurant.items/tomato_soup");
		// The dish goes on one page of a pair, so the right page stays free when the left has
		// room.
		expectNoDish("right_dynamic");
		for (const char* dish : {"marisel_restaurant.items/chowder", "tomaso_restaurant.items/spaghetti_pomodoro",
		                         "farmer_market.items/cheese_bread"})
		{
			SCOPED_TRACE(dish);
			turn("button_page_next");
			expectDishBelowText("left_static", "label_ingredients_static", dish);
			expectNoDish("right_static");
			// The leaf turned over carries the new recipe's dish too.
			expectDishBelowText("left_dynamic", "label_ingredients_dynamic", dish);
		}
	}
}

TEST_F(RecipesScreenTest, IngredientsFillingTheLeftPagePutTheDishUnderTheDirections)
{
	ASSERT_NO_FATAL_FAILURE(enter({"bertin_restaurant_10"}));
	auto* ingredients = menu->getDataset()->getObject<vessaui::LabelBase>("label_ingredients_dynamic");
	// Twelve short lines in all, enough to leave no room for the dish on the left page.
	dstr lines = "salt";
	for (int i = 0; i < 11; ++i)
	{
		lines += "\nsalt";
	}
	ingredients->setText(lines);
	// Refreshing places the dish again around the text now in the labels; it does not put the
	// recipe's own text back, which this test relies on.
	menu->refresh();
	expectNoDish("left_dynamic");
	expectDishBelowText("right_dynamic", "label_directions_dynamic", "bertin_restaurant.items/tomato_soup");
	// Text filling both pages leaves the dish out rather than over the words.
	menu->getDataset()->getObject<vessaui::LabelBase>("label_directions_dynamic")->setText(lines + "\n" + lines);
	// The directions now hold twenty-four lines, so neither page has room.
	menu->refresh();
	expectNoDish("left_dynamic");
	expectNoDish("right_dynamic");
}

TEST_F(RecipesScreenTest, ALockedRecipeShowsItsLockAndNoDish)
{
	// The first recipe is locked and the second readable; the book still opens at the first.
	ASSERT_NO_FATAL_FAILURE(enter({"marisel_restaurant_10"}));
	EXPECT_TRUE(visible("lock_left_dynamic"));
	expectNoDish("left_dynamic");
	expectNoDish("right_dynamic");
	turn("button_page_next");
	expectDishBelowText("left_static", "label_ingredients_static", "marisel_restaurant.items/chowder");
	// Turning back to the locked recipe has to clear the dish that the static page was showing for
	// the readable one.
	turn("button_page_previous");
	EXPECT_TRUE(visible("lock_left_static"));
	for (const char* page : {"left_static", "right_static", "right_dynamic"})
	{
		expectNoDish(page);
	}
}
