#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "System/ViewCoordinates.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Map.h"
#include "kelda/menu/game/Message.h"
#include "support/GameDriver.h"
#include "support/KeepPicture.h"
#include "support/RunningLevel.h"
#include "tarvos/Interpreter.h"
#include "tarvos/game/MapObject.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/menu/Transition.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/Image.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

// The first level as a new player meets it: the opening banner names the restaurant, a bubble over the
// cook welcomes, then one lesson step at a time lets only the pot, then the guest, then the register
// take a click, each step's bubble over the object it names; after the last step every click works.
namespace
{
	using State = kelda::game::Customer::State;
	// One guest takes about 14 s from the door to the register.
	constexpr int guestFrames = 30 * 60;

	using driver::cookIdle;
	using driver::guestIn;
	using driver::runningMap;

	int carried()
	{
		return kelda::currentGameState()->getItems().size();
	}

	int stepIndex()
	{
		return kelda::currentGameState()->tutorialStepIndex;
	}

	kelda::menu::game::Message* messageMenu()
	{
		vantor::scene::Base* scene = vantor::sceneManager->getScene();
		return (scene != nullptr ? dynamic_cast<kelda::menu::game::Message*>(scene->getMenu("menu/game/message")) : nullptr);
	}

	// The window that shows the key, fully faded in; -1 when none does.
	int shownWindow(driver::GameDriver& game, const std::string& key)
	{
		kelda::menu::game::Message* menu = messageMenu();
		for (int i = 0; menu != nullptr && i < menu->getWindows().size(); ++i)
		{
			vessaui::Object* container = game.findObject("menu/game/message", "container_message_" + std::to_string(i));
			if (menu->getWindows()[i].textKey == key.c_str() && container != nullptr && container->isDerivedVisible() &&
			    container->getAlpha() == 255)
			{
				return i;
			}
		}
		return -1;
	}

	// The map object's hit rectangle in view units.
	mrect viewRect(tarvos::game::MapObject* object)
	{
		const ludra::Position2 topLeft = object->getMapPositionTopLeft();
		const ludra::Position2 size = object->getMapSize();
		return System::convertScreenRectToView(object->mapLayer, mrect((float)topLeft.x, (float)topLeft.y, (float)size.x, (float)size.y));
	}

	// The bubble stands above the object and its pointer ends at the object's top, within its width.
	void expectBubbleAt(driver::GameDriver& game, int window, tarvos::game::MapObject* object, const std::string& what)
	{
		SCOPED_TRACE(what);
		vessaui::Object* root = game.findObject("menu/game/message", "root");
		vessaui::Object* container = game.findObject("menu/game/message", "container_message_" + std::to_string(window));
		vessaui::Object* pointer = game.findObject("menu/game/message", "image_pointer_bottom_" + std::to_string(window));
		ASSERT_TRUE(root != nullptr && container != nullptr && pointer != nullptr);
		ASSERT_TRUE(pointer->isDerivedVisible()) << "the pointer under the bubble";
		const mrect target = viewRect(object);
		const mrect bubble = container->getBoundingRect(root);
		const mrect tip = pointer->getBoundingRect(root);
		EXPECT_LE(bubble.y + bubble.h, target.y + 2.0f) << "above the object";
		EXPECT_NEAR(tip.y + tip.h, target.y, 4.0f) << "the pointer ends at the object's top";
		EXPECT_GE(tip.x, target.x - tip.w) << "the pointer over the object";
		EXPECT_LE(tip.x + tip.w, target.x + target.w + tip.w);
		// The whole bubble is on the screen.
		EXPECT_GE(bubble.x, 0.0f);
		EXPECT_LE(bubble.x + bubble.w, root->getWidth());
		EXPECT_GE(bubble.y, 0.0f);
	}

	std::string bubbleText(driver::GameDriver& game, int window)
	{
		auto* label = dynamic_cast<vessaui::LabelBase*>(game.findObject("menu/game/message", "label_message_" + std::to_string(window)));
		return (label != nullptr ? std::string(label->getText().c_str()) : "");
	}

	// The next frame's picture, kept for a look when OLVENA_SHOTS names a folder.
	void keepPicture(driver::GameDriver& game, const std::string& name)
	{
		if (std::getenv("OLVENA_SHOTS") != nullptr)
		{
			std::unique_ptr<vessa::Image> picture = game.screenshot();
			ASSERT_NE(nullptr, picture);
			driver::keepPicture(*picture, name);
		}
	}

	// From a first start to the first level, with the name the first-profile screen offers.
	void enterFirstLevel(driver::GameDriver& game)
	{
		ASSERT_TRUE(game.start());
		ASSERT_TRUE(game.waitForScene("Scene::ProfileNewFirst", 3000));
		ASSERT_TRUE(game.click("menu/profile_new_first", "button_ok"));
		ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
		ASSERT_EQ("bertin_restaurant_1", kelda::currentGameState()->levelName);
	}

	// A click that the lesson refuses: nothing moves, nothing is carried, the step stays.
	void expectRefused(driver::GameDriver& game, tarvos::game::MapObject* object, const std::string& what)
	{
		SCOPED_TRACE(what);
		const int before = stepIndex();
		const int items = carried();
		ASSERT_TRUE(game.clickMapObject(object));
		game.step(10);
		EXPECT_TRUE(cookIdle()) << "the cook does not go";
		EXPECT_EQ(items, carried());
		EXPECT_EQ(before, stepIndex());
	}
} // namespace

TEST(Tutorial, theFirstLevelTeachesThePotTheGuestAndTheRegisterOneClickAtATime)
{
	driver::GameDriver game;
	ASSERT_NO_FATAL_FAILURE(enterFirstLevel(game));
	kelda::GameState* state = kelda::currentGameState();
	kelda::TempState* temp = kelda::currentTempState();
	kelda::game::Map* map = runningMap();
	tarvos::game::MapObject* pot = map->getMapObject("pot");
	tarvos::game::MapObject* checkout = map->getMapObject("checkout");
	tarvos::game::MapObject* breadBox = map->getMapObject("bread_box");
	ASSERT_TRUE(pot != nullptr && checkout != nullptr && breadBox != nullptr);

	// The day opens under the banner with the restaurant's name, once the way in has uncovered the
	// scene; the cook welcomes, and meanwhile no station takes a click.
	vessaui::Object* banner = game.findObject("scene/game", "image_restaurant_opened");
	ASSERT_NE(nullptr, banner);
	ASSERT_TRUE(game.waitUntil(
	    [&]
	    {
		    vantor::menu::Transition* cover = vantor::transitionManager->getTransition();
		    if (vantor::transitionManager->running || cover->getRoot()->isAnimated())
		    {
			    EXPECT_FALSE(banner->isDerivedVisible() && banner->getAlpha() > 0) << "the banner behind the way in";
		    }
		    return banner->isDerivedVisible() && banner->getAlpha() == 255;
	    },
	    "the opening banner", 300));
	auto* name = dynamic_cast<vessaui::LabelBase*>(game.findObject("scene/game", "label_restaurant_opened"));
	auto* sign = dynamic_cast<vessaui::LabelBase*>(game.findObject("scene/game", "label_restaurant_opened_sign"));
	ASSERT_TRUE(name != nullptr && sign != nullptr);
	EXPECT_EQ("Bertin's Diner", name->getText());
	EXPECT_EQ("Open!", sign->getText());
	EXPECT_TRUE(game.findObject("scene/game", "label_restaurant_opened")->isDerivedVisible());
	EXPECT_TRUE(state->tutorialActive);
	const int window = shownWindow(game, "texts.Tutorial_bertin_restaurant_1_welcome");
	ASSERT_GE(window, 0) << "the welcome";
	expectBubbleAt(game, window, map->player, "welcome over the cook");
	EXPECT_NE(std::string::npos, bubbleText(game, window).find("Welcome"));
	keepPicture(game, "tutorial_0_welcome");
	expectRefused(game, pot, "the pot during the welcome");

	// Step: the pot. The bubble over the pot names it; a click elsewhere does nothing; the pot's starts
	// the cook and opens the next step.
	ASSERT_TRUE(game.waitUntil([&] { return shownWindow(game, "texts.LevelStart_bertin_restaurant_1") >= 0; }, "the pot's step", 600));
	int step = shownWindow(game, "texts.LevelStart_bertin_restaurant_1");
	expectBubbleAt(game, step, pot, "the pot's bubble");
	EXPECT_NE(std::string::npos, bubbleText(game, step).find("pot"));
	EXPECT_EQ(temp->selectObjectData, (darray<dstr>{"pot"}));
	keepPicture(game, "tutorial_1_pot");
	expectRefused(game, checkout, "the register before its step");
	expectRefused(game, breadBox, "another station");
	// The lesson never locks the player in: the pause button works, and the step waits.
	ASSERT_TRUE(game.click("menu/game/gui", "bottom_button_pause"));
	ASSERT_TRUE(game.waitForObject("menu/game/pause", "button_continue"));
	ASSERT_TRUE(game.click("menu/game/pause", "button_continue"));
	ASSERT_TRUE(game.waitUntil([&] { return !game.findObject("menu/game/pause", "button_continue")->isDerivedVisible(); }, "the level again",
	                           300));
	EXPECT_EQ(1, stepIndex());
	ASSERT_GE(shownWindow(game, "texts.LevelStart_bertin_restaurant_1"), 0) << "the pot's bubble still there";
	ASSERT_TRUE(game.clickMapObject(pot));
	EXPECT_EQ(2, stepIndex());
	EXPECT_FALSE(cookIdle()) << "the cook goes to the pot";
	ASSERT_TRUE(game.waitUntil([&] { return carried() == 1 && cookIdle(); }, "a soup carried", 600));

	// Step: the guest, once one waits for the order. Until then nothing takes a click.
	expectRefused(game, pot, "the pot again, before the guest's step");
	kelda::game::Customer* guest = nullptr;
	ASSERT_TRUE(game.waitUntil([&] { return (guest = guestIn(State::WaitingForServe)) != nullptr; }, "a guest ordering", guestFrames));
	ASSERT_TRUE(game.waitUntil([&] { return shownWindow(game, "texts.Tutorial_bertin_restaurant_1_guest") >= 0; }, "the guest's step", 120));
	step = shownWindow(game, "texts.Tutorial_bertin_restaurant_1_guest");
	expectBubbleAt(game, step, guest, "the guest's bubble");
	EXPECT_NE(std::string::npos, bubbleText(game, step).find("guest"));
	EXPECT_EQ(shownWindow(game, "texts.LevelStart_bertin_restaurant_1"), -1) << "the pot's bubble is gone";
	keepPicture(game, "tutorial_2_guest");
	// The pot, still the last selection, does not send the cook again.
	expectRefused(game, pot, "the pot during the guest's step");
	expectRefused(game, checkout, "the register during the guest's step");
	ASSERT_TRUE(game.clickMapObject(guest));
	EXPECT_EQ(3, stepIndex());
	ASSERT_TRUE(game.waitUntil([&] { return guest->getCurrentState() == State::WaitingForCheckout && cookIdle(); },
	                           "the guest served and done eating", guestFrames));

	// Step: the register.
	ASSERT_TRUE(game.waitUntil([&] { return shownWindow(game, "texts.Tutorial_bertin_restaurant_1_register") >= 0; }, "the register's step",
	                           120));
	step = shownWindow(game, "texts.Tutorial_bertin_restaurant_1_register");
	expectBubbleAt(game, step, checkout, "the register's bubble");
	EXPECT_NE(std::string::npos, bubbleText(game, step).find("register"));
	keepPicture(game, "tutorial_3_register");
	expectRefused(game, pot, "the pot during the register's step");
	const int scoreBefore = state->score;
	ASSERT_TRUE(game.clickMapObject(checkout));
	ASSERT_TRUE(game.waitUntil([&] { return !runningMap()->getCustomers().has(guest) || state->score > scoreBefore; }, "the payment", guestFrames));

	// The lesson is over: a closing word over the cook, and every station takes its click.
	ASSERT_TRUE(game.waitUntil([&] { return !state->tutorialActive; }, "the lesson's end", 60));
	EXPECT_EQ(4, stepIndex());
	EXPECT_TRUE(temp->selectObjectData.size() == 0);
	ASSERT_TRUE(game.waitUntil([&] { return shownWindow(game, "texts.Tutorial_bertin_restaurant_1_done") >= 0; }, "the closing word", 120));
	keepPicture(game, "tutorial_4_done");
	ASSERT_TRUE(game.waitUntil([&] { return cookIdle(); }, "the cook back", 600));
	ASSERT_TRUE(game.clickMapObject(pot));
	EXPECT_FALSE(cookIdle()) << "the pot works without a lesson";
	ASSERT_TRUE(game.waitUntil([&] { return carried() == 1 && cookIdle(); }, "a soup carried", 600));
	EXPECT_EQ(0, game.quitThroughOverlay());
}
