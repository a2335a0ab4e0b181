#include <gtest/gtest.h>

#include "Menu/Levels.h"
#include "Menu/PlayLevel.h"
#include "Scene/Levels.h"
#include "System/TempState.h"
#include "kelda/DataLookup.h"
#include "kelda/data/Level.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "support/Screens.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ProgressBase.h"
#include "vessaui/ScrollArea.h"
#include "vessauiparticle/vessauiparticle.h"

namespace
{
	// The pack's three levels of the first region, with thresholds the tests choose.
	class LevelTable : public kelda::DataLookup
	{
	public:
		darray<kelda::data::Level*> levels;
		~LevelTable() override
		{
			for (kelda::data::Level* level : levels)
			{
				delete level;
			}
		}
		void add(const dstr& name, const darray<int32_t>& scores)
		{
			kelda::data::Level* level = new kelda::data::Level();
			level->name = name;
			level->scores = scores;
			levels.add(level);
		}
		darray<kelda::data::Item*> getItems() const override { return {}; }
		darray<kelda::data::MapItem*> getMapItems() const override { return {}; }
		darray<kelda::data::MapItemGenerator*> getMapItemGenerators() const override { return {}; }
		darray<kelda::data::MapItemProcessor*> getMapItemProcessors() const override { return {}; }
		kelda::data::Item* findItem(const dstr&) const override { return nullptr; }
		kelda::data::Upgradable* findUpgradable(const dstr&) const override { return nullptr; }
		kelda::data::Customer* findCustomer(const dstr&) const override { return nullptr; }
		darray<kelda::data::ItemSet*> getItemSets() const override { return {}; }
		darray<kelda::data::Level*> getLevels() const override { return levels; }
	};

	class LevelMapScreenTest : public game::ScreensTest
	{
	protected:
		LevelTable table;
		ludra::Profile player{"Tester"};
		System::TempState temp;
		Scene::Levels* scene = nullptr;
		Menu::Levels* menu = nullptr;

		void SetUp() override
		{
			ScreensTest::SetUp();
			// The map's star and unlock glows are particle objects.
			vessaparticle::init();
			vessauiparticle::init();
			vessauiparticle::setDefaultPath("../../../graphics/particles");
			table.add("bertin_restaurant_1", {1000, 2000, 3000});
			table.add("bertin_restaurant_2", {1000, 2000, 3000});
			table.add("bertin_restaurant_x1", {500});
			kelda::dataLookup = &table;
			kelda::tempState = &temp;
			ludra::profile = &player;
			manager()->registerScene("Scene::Levels", []() { return new Scene::Levels(); });
			start();
		}
		void TearDown() override
		{
			if (vantor::sceneManager != nullptr)
			{
				vantor::destroy();
			}
			ludra::profile = nullptr;
			kelda::tempState = nullptr;
			kelda::dataLookup = nullptr;
			vessauiparticle::destroy();
			vessaparticle::destroy();
			ScreensTest::TearDown();
		}
		void set(const dstr& key, const darray<dstr>& values) { player.values[key] = ludra::Profile::_joinArray(values); }
		void enter()
		{
			try
			{
				manager()->switchScene("Scene::Levels");
				frames(10);
			}
			catch (dorvik::_Exception& e)
			{
				FAIL() << e.getFullMessage().c_str();
			}
			scene = dynamic_cast<Scene::Levels*>(manager()->getScene());
			ASSERT_NE(nullptr, scene);
			menu = dynamic_cast<Menu::Levels*>(scene->getLevelsMenu());
			ASSERT_NE(nullptr, menu);
		}
		dstr image(vantor::Context* context, const dstr& name)
		{
			return context->getDataset()->getObject<vessaui::ImageBox>(name)->getImageName();
		}
	};
} // namespace

TEST_F(LevelMapScreenTest, StarsAndMarksFollowTheProfile)
{
	set("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_2", "bertin_restaurant_x1"});
	set("LevelsSolved", {"bertin_restaurant_1", "bertin_restaurant_x1"});
	player.values["LevelsStars"] = "bertin_restaurant_1\t2";
	set("LevelsMouseFound", {"bertin_restaurant_1"});
	set("LevelsTaskCompleted", {"bertin_restaurant_x1"});
	enter();
	const char* expected[] = {"gui.gui/star_level_on", "gui.gui/star_level_on", "gui.gui/star_level_off"};
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_EQ(expected[i], image(menu, "star_" + dstr(i) + "_bertin_restaurant_1")) << i;
		EXPECT_EQ("gui.gui/star_level_off", image(menu, "star_" + dstr(i) + "_bertin_restaurant_2")) << i;
	}
	EXPECT_EQ("gui.gui/button_level_finished", image(menu, "button_bertin_restaurant_1"));
	EXPECT_EQ("gui.gui/button_bonus_finished", image(menu, "button_bertin_restaurant_x1"));
	EXPECT_TRUE(menu->getObject("checkmark_mouse_bertin_restaurant_1")->isVisible());
	EXPECT_FALSE(menu->getObject("checkmark_mouse_bertin_restaurant_2")->isVisible());
	EXPECT_TRUE(menu->getObject("checkmark_task_bertin_restaurant_x1")->isVisible());
	EXPECT_FALSE(menu->getObject("checkmark_task_bertin_restaurant_1")->isVisible());
	EXPECT_TRUE(menu->getObject("button_bertin_restaurant_2")->isEnabled());
}

TEST_F(LevelMapScreenTest, ClickingASecondLevelRestoresTheFirstBeforeHighlighting)
{
	set("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_2"});
	player.values["LevelsStars"] = "bertin_restaurant_1\t2";
	enter();
	dstr normal = image(menu, "button_bertin_restaurant_1");
	click(menu->getObject("button_bertin_restaurant_1"));
	frames(60);
	EXPECT_EQ("bertin_restaurant_1", menu->selectedLevelName);
	EXPECT_EQ("bertin_restaurant_1", temp.selectedLevelName);
	EXPECT_EQ(normal + "_selected", image(menu, "button_bertin_restaurant_1"));
	EXPECT_EQ("gui.gui/star_level_selected", image(menu, "star_1_bertin_restaurant_1"));
	EXPECT_EQ("gui.gui/star_level_off", image(menu, "star_2_bertin_restaurant_1"));
	EXPECT_TRUE(menu->playLevelMenu->isVisible());
	click(menu->playLevelMenu->getObject("button_exit"));
	frames(60);
	EXPECT_EQ("", menu->selectedLevelName);
	EXPECT_FALSE(menu->playLevelMenu->isVisible());
	EXPECT_TRUE(menu->inputAllowed);
	EXPECT_TRUE(menu->getObject("button_bertin_restaurant_2")->isEnabled());
	EXPECT_TRUE(menu->getObject("button_bertin_restaurant_2")->isVisible());
	click(menu->getObject("button_bertin_restaurant_2"));
	frames(3);
	EXPECT_EQ(normal, image(menu, "button_bertin_restaurant_1"));
	EXPECT_EQ("gui.gui/star_level_on", image(menu, "star_1_bertin_restaurant_1"));
	EXPECT_EQ("bertin_restaurant_2", menu->highlightedLevel);
}

TEST_F(LevelMapScreenTest, TheStartBubbleShowsTheBestScoreOnTheBar)
{
	set("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_x1"});
	player.values["LevelsStars"] = "bertin_restaurant_1\t1";
	player.values["LevelsScores"] = "bertin_restaurant_1\t1500";
	enter();
	click(menu->getObject("button_bertin_restaurant_1"));
	frames(60);
	Menu::PlayLevel* bubble = menu->playLevelMenu;
	EXPECT_FALSE(bubble->specialLevel);
	EXPECT_NEAR(0.5f, bubble->getDataset()->getObject<vessaui::ProgressBase>("progress_score")->getProgress(), 1e-5f);
	EXPECT_EQ("gui.gui/star_score_on", image(bubble, "image_star_0"));
	EXPECT_EQ("gui.gui/star_score_off", image(bubble, "image_star_1"));
	EXPECT_EQ("texts.LevelTitle_bertin_restaurant_1", textKey(bubble, "label_task_title"));
	EXPECT_TRUE(bubble->getObject("container_mouse")->isVisible());
	float buttonY = menu->getObject("button_bertin_restaurant_1")->getY();
	EXPECT_FLOAT_EQ(buttonY - 52.0f, bubble->getObject("dialog_tooth_left")->getY());

	click(bubble->getObject("button_exit"));
	frames(60);
	click(menu->getObject("button_bertin_restaurant_x1"));
	frames(3);
	EXPECT_TRUE(bubble->specialLevel);
	vessaui::Object* tasks = bubble->getObject("container_tasks");
	vessaui::Object* task = bubble->getObject("container_task");
	EXPECT_FLOAT_EQ(tasks->getWidth() * 0.5f - task->getWidth() * 0.5f, task->getX());
	buttonY = menu->getObject("button_bertin_restaurant_x1")->getY();
	EXPECT_FLOAT_EQ(buttonY - 74.0f, bubble->getObject("dialog_tooth_left")->getY());
	EXPECT_TRUE(menu->getObject("selector_bertin_restaurant_x1")->isVisible());
}

TEST_F(LevelMapScreenTest, NewlyUnlockedLevelsWobbleOnceAndHoldTheInput)
{
	set("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_2"});
	temp.newlyUnlockedLevels = {"bertin_restaurant_2"};
	temp.selectedLevelName = "bertin_restaurant_1";
	enter();
	EXPECT_TRUE(menu->getObject("particle_unlocked_bertin_restaurant_2")->isEnabled());
	EXPECT_GT(menu->waitTime, 0.0f);
	EXPECT_TRUE(temp.newlyUnlockedLevels.size() == 0);
	manager()->switchScene("caller");
	frames(10);
	enter();
	EXPECT_FALSE(menu->getObject("particle_unlocked_bertin_restaurant_2")->isEnabled());
	EXPECT_FLOAT_EQ(0.0f, menu->waitTime);
}

TEST_F(LevelMapScreenTest, PathsOpenForUnlockedRegularLevelsButTheFirst)
{
	set("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_2"});
	enter();
	vessaui::Dataset* map = scene->getDataset();
	if (map->hasObject("path_bertin_restaurant_2"))
	{
		EXPECT_EQ(dstr::npos, map->getObject<vessaui::ImageBox>("path_bertin_restaurant_2")->getImageName().find("_locked_"));
	}
	else
	{
		ADD_FAILURE() << "the map has no path to the second level";
	}
}
