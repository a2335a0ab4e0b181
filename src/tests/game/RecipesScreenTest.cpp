#include <gtest/gtest.h>

#include "Menu/Recipes.h"
#include "Scene/Recipes.h"
#include "ludra/Profile.h"
#include "support/Screens.h"
#include "vessaui/Event.h"
#include "vessaui/LabelBase.h"

namespace
{
	class RecipesScreenTest : public game::ScreensTest
	{
	protected:
		ludra::Profile player{"Tester"};
		Menu::Recipes* menu = nullptr;

		void SetUp() override
		{
			ScreensTest::SetUp();
			ludra::profile = &player;
			manager()->registerScene("Scene::Recipes", []() { return new Scene::Recipes(); });
			start();
		}
		void TearDown() override
		{
			if (vantor::sceneManager != nullptr)
			{
				vantor::destroy();
			}
			ludra::profile = nullptr;
			ScreensTest::TearDown();
		}
		void enter(const darray<dstr>& solved)
		{
			player.values["LevelsSolved"] = ludra::Profile::_joinArray(solved);
			player.values["NewRecipesUnlocked"] = "1";
			try
			{
				manager()->switchScene("Scene::Recipes");
				frames(10);
			}
			catch (dorvik::_Exception& e)
			{
				FAIL() << e.getFullMessage().c_str();
			}
			auto* scene = dynamic_cast<Scene::Recipes*>(manager()->getScene());
			ASSERT_NE(nullptr, scene);
			menu = scene->getMenu();
		}
		dstr key(const dstr& name) { return textKey(menu, name); }
		bool visible(const dstr& name) { return menu->getObject(name)->isVisible(); }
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
	ASSERT_NO_FATAL_FAILURE(enter({"bertin_restaurant_10", "bertin_restaurant_2", "tomaso_restaurant_9"}));
	EXPECT_EQ(darray<dstr>{"bertin_restaurant_10"}, menu->unlockedRecipes);
	EXPECT_EQ("0", player.get("NewRecipesUnlocked"));
	EXPECT_EQ("texts.Recipe_bertin_restaurant_10_0", key("label_title_dynamic"));
	EXPECT_EQ("texts.Recipe_bertin_restaurant_10_1", key("label_ingredients_dynamic"));
	EXPECT_FALSE(visible("lock_left_dynamic"));
	turn("button_page_next");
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
	for (int i = 0; i < 5; ++i)
	{
		turn("button_page_next");
	}
	EXPECT_EQ("barbecue_10", menu->currentRecipe);
	EXPECT_FALSE(menu->getObject("button_page_next")->isEnabled());
	menu->getObject("button_page_next")->triggerEvent(vessaui::Event::Click);
	frames(3);
	EXPECT_EQ("barbecue_10", menu->currentRecipe);
	EXPECT_LE(menu->pageTurnTime, 0.0f);
}
