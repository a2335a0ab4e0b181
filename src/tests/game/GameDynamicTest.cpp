/*
 * Checks the level's effects layer: score texts, coin sounds, the ingredient combo, flying items,
 * new product announcements and the skip button. The fixture builds a game state, a temporary
 * state and item definitions and points the tarvos and kelda globals at them. Tests queue records
 * in the temporary state and run frames; in a frame the HUD updates before the effects, so what
 * the effects hand over is seen by the HUD one frame later. Most expectations are therefore tied
 * to a number of frames at 1/60 s. open() has to come before any step that needs the two menus.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "Menu/Game/Dynamic.h"
#include "Menu/Game/Gui.h"
#include "Scene/Game.h"
#include "System/ViewCoordinates.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/kelda.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "support/Screens.h"
#include "tarvos/Interpreter.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/LabelBase.h"
#include "vessauiparticle/vessauiparticle.h"

namespace
{
	const dstr tomato = "gui.gui/button_menu";
	const dstr bread = "gui.gui/button_yellow";
	const dstr sandwich = "gui.gui/button_icon_ok";

	// The owner's menu list, as the level scene fills it.
	struct MenuList : vantor::Context
	{
		// Naming the member through the derived type gets past its access check, while the
		// resulting pointer belongs to the class that declares it and so works on any context. No
		// MenuList object is needed.
		static darray<vantor::Context*>& of(vantor::Context* context) { return context->*(&MenuList::menus); }
	};

	// The effects layer and its sibling HUD on the pack's datasets, over a game state and a temporary
	// state of their own, with item definitions in a data manager of the test's.
	class GameDynamicTest : public game::ScreensTest
	{
	protected:
		kelda::GameState state;
		kelda::TempState temp;
		kelda::data::Level level;
		std::unique_ptr<kelda::DataManager> data;
		tarvos::game::MapLayer layer;
		// Owned by the fixture although the caller lists them too; null until open() is called,
		// which TearDown allows for because deleting null does nothing.
		Menu::Game::Dynamic* effects = nullptr;
		Menu::Game::Gui* hud = nullptr;

		void SetUp() override
		{
			// The particle libraries come up before the base fixture and go down after it, so that
			// they outlive the screens that may use them.
			vessaparticle::init();
			vessauiparticle::init();
			vessauiparticle::setDefaultPath("../../../graphics/particles");
			ScreensTest::SetUp();
			sonra::manager->createSoundsFromPath("data/audio/sound", "sound", "");
			start();
			level.timeLimit = 100;
			level.scores = darray<int32_t>{100, 200, 300, 400};
			state.level = &level;
			// The globals only borrow the fixture's members, so TearDown sets them to null before
			// those members are destroyed.
			tarvos::gameState = &state;
			tarvos::tempState = &temp;
			data = std::make_unique<kelda::DataManager>("", "");
			kelda::dataManager = data.get();
			// Items named after pictures of the pack, as the game names its pictures after the items.
			define(tomato, {});
			define(bread, {});
			define(sandwich, {tomato, bread});
		}
		void TearDown() override
		{
			darray<vantor::Context*>& menus = MenuList::of(caller);
			// Taken off the caller's list before they are deleted; otherwise the base TearDown
			// would find dangling pointers there.
			menus.remove(effects);
			menus.remove(hud);
			delete effects;
			delete hud;
			// Items refer to definitions held by the data manager, so they are deleted before it
			// is reset further down.
			for (kelda::game::Item* item : state.items)
			{
				delete item;
			}
			state.items.clear();
			for (kelda::game::Item* item : state.ingredients)
			{
				delete item;
			}
			state.ingredients.clear();
			kelda::dataManager = nullptr;
			data.reset();
			tarvos::tempState = nullptr;
			tarvos::gameState = nullptr;
			state.level = nullptr;
			ScreensTest::TearDown();
			vessauiparticle::destroy();
			vessaparticle::destroy();
		}
		// The definition is handed to the data manager and not deleted by the fixture. Name and
		// picture are the same string, which lets tests compare an image name with an item name
		// directly.
		void define(const dstr& name, const darray<dstr>& recipe)
		{
			auto* item = new kelda::data::Item();
			item->name = name;
			item->imageName = name;
			item->recipe = recipe;
			data->items.add(item);
		}
		// The name must have been defined before. The test puts the result into state.items or
		// state.ingredients, whose contents TearDown deletes; an item taken out again has to be
		// deleted by the test.
		kelda::game::Item* make(const dstr& name)
		{
			auto* item = new kelda::game::Item();
			item->setDataObject(data->findItem(name));
			return item;
		}
		void open()
		{
			hud = new Menu::Game::Gui(caller);
			effects = new Menu::Game::Dynamic(caller);
			// The order in the list is the order of the updates: the HUD first, then the effects.
			MenuList::of(caller).add(hud);
			MenuList::of(caller).add(effects);
			try
			{
				hud->setup();
				effects->setup();
			}
			catch (dorvik::_Exception& e)
			{
				// GoogleTest prints the what() of a standard exception, so the engine's message is
				// passed on in one.
				throw std::runtime_error(e.getFullMessage().c_str());
			}
		}
		// One frame of the scene manager's clock: the caller scene updates the HUD, then the effects.
		void step(float delta = 1.0f / 60.0f)
		{
			try
			{
				frame(delta);
			}
			catch (dorvik::_Exception& e)
			{
				throw std::runtime_error(e.getFullMessage().c_str());
			}
		}
		void steps(int count, float delta = 1.0f / 60.0f)
		{
			for (int i = 0; i < count; ++i)
			{
				step(delta);
			}
		}
		vessaui::Object* object(const dstr& name) { return effects->getDataset()->getObject(name); }
		// The score texts on screen, oldest first.
		darray<vessaui::Object*> scoreTexts()
		{
			darray<vessaui::Object*> result;
			for (vessaui::Object* child : object("container_animations")->getChildObjects())
			{
				if (child->getName().startsWith("score_container_"))
				{
					result.add(child);
				}
			}
			return result;
		}
		// The coins the HUD launched.
		int coins()
		{
			// Counts coins already launched as objects; those still waiting are in
			// hud->scoreCoins.
			int count = 0;
			for (vessaui::Object* child : hud->getDataset()->getObject("container_animations")->getChildObjects())
			{
				count += (child->getName().startsWith("score_coin_container_") ? 1 : 0);
			}
			return count;
		}
		// The same arguments give equal records, and equal records show once. A test that wants
		// two texts therefore varies the name, the value or x.
		kelda::TempState::ScoreAnimation record(const dstr& name, int value, float x = 300.0f)
		{
			kelda::TempState::ScoreAnimation result;
			result.mapLayer = &layer;
			result.x = x;
			result.y = 400.0f;
			result.width = 60.0f;
			result.height = 80.0f;
			result.value = value;
			result.name = name;
			return result;
		}
		// Where a score text of that record starts, before it rises.
		float startY(const kelda::TempState::ScoreAnimation& r, float height, float offset)
		{
			mrect rect = System::convertScreenRectToView(r.mapLayer, mrect(r.x, r.y, r.width, r.height));
			float mapHeight = System::convertScreenToView(r.mapLayer, mvec2((float)r.mapSize.x, (float)r.mapSize.y)).y;
			// The text sits on the upper side of its rectangle's bottom edge, moved up by its own
			// height and the map's. The position is cut to a whole number before the style's
			// offset is added, so the order of the two matters.
			return std::trunc(rect.y + rect.h - height - mapHeight) + offset;
		}
	};
} // namespace

TEST(GameDynamicValues, EveryScoreNameHasItsTextsFontsColoursOffsetAndSound)
{
	struct Case
	{
		const char* name;
		const char* firstKey;
		const char* firstFont;
		const char* firstColours;
		const char* secondFont;
		const char* secondColours;
		float yOffset;
		bool coin;
	};
	const Case cases[] = {
	    {"combo", "texts.ScoreAnimationCombo", "score", "B7E6FD/0976B5", "score", "B7E6FD/0976B5", 0.0f, true},
	    {"full-order", "texts.ScoreAnimationFullOrder", "score:0.9", "C1F984/39A104", "score:0.9", "B8FBFF/12ABBF", -60.0f, true},
	    {"quick-serve", "texts.ScoreAnimationQuickServe", "score", "C1F984/39A104", "score", "B8FBFF/12ABBF", -20.0f, true},
	    {"bonus", "texts.ScoreAnimationBonus", "score:0.7", "FEFEE6/CD5700", "score:0.7", "FEFEE6/CD5700", 80.0f, true},
	    {"mouse", "texts.ScoreAnimationMouse", "score", "C1F984/39A104", "score", "B8FBFF/12ABBF", 0.0f, true},
	    {"task", "texts.ScoreAnimationTask", "score", "C1F984/39A104", "score", "B8FBFF/12ABBF", 0.0f, false},
	    {"secret", "texts.ScoreAnimationSecret", "score", "B7E6FD/0976B5", "", "/", 40.0f, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The value 25 comes back inside the second key, as "{+%s} {25}".
		Menu::Game::Dynamic::ScoreStyle style = Menu::Game::Dynamic::scoreStyle(c.name, 25);
		EXPECT_EQ(c.firstKey, style.firstKey);
		EXPECT_EQ(c.firstFont, style.firstFont);
		EXPECT_EQ(dstr(c.firstColours), style.firstTextColor + "/" + style.firstEffectColor);
		EXPECT_EQ(c.secondFont, style.secondFont);
		EXPECT_EQ(dstr(c.secondColours), style.secondTextColor + "/" + style.secondEffectColor);
		// "secret" has no second font, and then the second key must be empty too, so no number is
		// shown.
		EXPECT_EQ(dstr(c.secondFont) == "" ? dstr() : dstr("{+%s} {25}"), style.secondKey);
		EXPECT_EQ(c.yOffset, style.yOffset);
		EXPECT_EQ(c.coin, style.coinSound);
	}
}

// The rows fit value * 0.03, held between 1 and 1.5: 33 gives 0.99 and is raised to 1, 40 gives
// 1.2, 50 gives 1.5, and 500 is cut to 1.5. A negative value ends at 1 as well.
TEST(GameDynamicValues, APlainScoreGrowsWithItsValueBetweenOneAndOneAndAHalf)
{
	struct Case
	{
		int value;
		const char* font;
	};
	const Case cases[] = {{-5, "score:1.000000"}, {10, "score:1.000000"}, {33, "score:1.000000"},
	                      {40, "score:1.200000"}, {50, "score:1.500000"}, {500, "score:1.500000"}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.value);
		Menu::Game::Dynamic::ScoreStyle style = Menu::Game::Dynamic::scoreStyle("served", c.value);
		EXPECT_EQ(c.font, style.firstFont);
		EXPECT_EQ("{%s} {" + dstr(c.value) + "}", style.firstKey);
		EXPECT_EQ("FFF97B", style.firstTextColor);
		EXPECT_EQ("CD5700", style.firstEffectColor);
		EXPECT_EQ("", style.secondKey);
		EXPECT_EQ(40.0f, style.yOffset);
		EXPECT_TRUE(style.coinSound);
	}
}

TEST_F(GameDynamicTest, ScoreTextsShowTheirKeysAndHandTheCoinToTheHud)
{
	open();
	temp.addScoreAnimation(record("full-order", 30));
	// The first frame makes the text and queues its coin; the HUD has already had its turn by
	// then, so the coin is launched in the second.
	step();
	step();
	darray<vessaui::Object*> texts = scoreTexts();
	ASSERT_EQ(1, texts.size());
	EXPECT_FALSE(temp.hasScoreAnimations());
	darray<vessaui::Object*> labels = texts[0]->getChildObjects();
	ASSERT_EQ(2, labels.size());
	auto* first = dynamic_cast<vessaui::Label*>(labels[0]);
	auto* second = dynamic_cast<vessaui::Label*>(labels[1]);
	ASSERT_TRUE(first != nullptr && second != nullptr);
	EXPECT_EQ("texts.ScoreAnimationFullOrder", first->getTextKey());
	EXPECT_EQ("score:0.9", first->getFont());
	EXPECT_EQ(vessa::Color("C1F984"), first->getTextColor());
	EXPECT_EQ(lettra::TextEffect::Border, first->getEffect());
	EXPECT_NE("", first->getText());
	// The number follows the words, in its own colours.
	EXPECT_EQ("+30", second->getText());
	EXPECT_EQ(vessa::Color("B8FBFF"), second->getTextColor());
	// The second label starts where the first one ends, so the number moves with the length of the
	// translated words.
	EXPECT_EQ(first->getWidth(), second->getX());
	EXPECT_GT(first->getWidth(), 0.0f);
	// The container is as large as the first label alone; the number sticks out of it.
	EXPECT_EQ(first->getSize(), texts[0]->getSize());
	// The HUD launched its coin in the next frame.
	EXPECT_EQ(0, hud->scoreCoins.size());
	EXPECT_EQ(1, coins());
}

TEST_F(GameDynamicTest, AScoreOfZeroShowsItsTextButGivesNoCoin)
{
	open();
	// Handed to the HUD for its next update.
	temp.addScoreAnimation(record("served", 0));
	step();
	EXPECT_EQ(1, scoreTexts().size());
	EXPECT_EQ(0, hud->scoreCoins.size());
	temp.addScoreAnimation(record("served", 12, 500.0f));
	// Twenty frames are a third of a second, enough for the quarter second between two texts and
	// for the HUD to launch the coin one frame later.
	steps(20);
	EXPECT_EQ(2, scoreTexts().size());
	EXPECT_EQ(1, coins());
}

TEST_F(GameDynamicTest, TwoRecordsStartAQuarterSecondApartWithTheOvershootApplied)
{
	open();
	kelda::TempState::ScoreAnimation a = record("served", 10, 200.0f);
	kelda::TempState::ScoreAnimation b = record("served", 10, 600.0f);
	temp.addScoreAnimation(a);
	temp.addScoreAnimation(b);
	// A coarse clock: the first text starts 0.1 s late, the second 0.05 s.
	step(0.1f);
	ASSERT_EQ(1, scoreTexts().size());
	ASSERT_EQ(1, temp.scoreAnimations.size());
	vessaui::Object* first = scoreTexts()[0];
	// It rises 30 units a second, for the overshoot and for the frame's own update.
	EXPECT_NEAR(startY(a, first->getHeight(), 40.0f) - 30.0f * 0.2f, first->getY(), 0.05f);
	// The wait of 0.25 s starts anew with the first text and runs 0.15, 0.05, -0.05 over the next
	// three frames. The second text thus appears in the third of them, 0.05 s late.
	step(0.1f);
	step(0.1f);
	EXPECT_EQ(1, scoreTexts().size());
	step(0.1f);
	ASSERT_EQ(2, scoreTexts().size());
	EXPECT_FALSE(temp.hasScoreAnimations());
	vessaui::Object* second = scoreTexts()[1];
	// The lateness of 0.05 s and the frame's own 0.1 s make 0.15 s, or 4.5 units at 30 units a
	// second.
	EXPECT_NEAR(startY(b, second->getHeight(), 40.0f) - 30.0f * 0.15f, second->getY(), 0.05f);
}

TEST_F(GameDynamicTest, EqualRecordsQueuedTwiceShowOnce)
{
	open();
	temp.addScoreAnimation(record("served", 10));
	temp.addScoreAnimation(record("served", 10));
	// Half a second, well past the quarter second after which a second text would have started.
	steps(30);
	EXPECT_EQ(1, scoreTexts().size());
}

TEST_F(GameDynamicTest, ATextNearAnEdgeIsPulledInsideByTwentyUnits)
{
	open();
	vessaui::Object* animations = object("container_animations");
	struct Case
	{
		float x;
		bool right;
	};
	const Case cases[] = {{-5000.0f, false}, {100000.0f, true}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.x);
		temp.addScoreAnimation(record("combo", 40, c.x));
		steps(20);
		// Index -1 is the last child, the text that was just added; the one from the case before
		// may still be on screen.
		vessaui::Object* text = scoreTexts()[-1];
		// Added up from the labels, because the container's own width covers only the first of
		// them.
		float width = 0.0f;
		for (vessaui::Object* label : text->getChildObjects())
		{
			width += label->getWidth();
		}
		EXPECT_EQ(c.right ? animations->getWidth() - width - 20.0f : 20.0f, text->getX());
	}
}

TEST_F(GameDynamicTest, NoScoreTextStartsOnceTheLevelIsFinished)
{
	open();
	state.finished = true;
	temp.addScoreAnimation(record("served", 10));
	steps(30);
	EXPECT_EQ(0, scoreTexts().size());
	// The record is not thrown away, it just stays in the queue.
	EXPECT_EQ(1, temp.scoreAnimations.size());
}

TEST_F(GameDynamicTest, FadedScoreTextsAreDestroyedWhileTheQueueIsEmpty)
{
	open();
	vessaui::Object* animations = object("container_animations");
	// The container has children of its own, so the test compares with this count and not with
	// zero.
	int before = animations->getChildObjects().size();
	temp.addScoreAnimation(record("served", 10));
	temp.addScoreAnimation(record("secret", 10, 700.0f));
	steps(30);
	EXPECT_EQ(before + 2, animations->getChildObjects().size());
	// Visible for 2.5 s, faded out half a second later.
	steps(60 * 3 + 30);
	EXPECT_EQ(before, animations->getChildObjects().size());
	// Clearing up must spare the dataset's own object.
	EXPECT_TRUE(effects->getDataset()->hasObject("container_animation"));
}

// The highest coin sound still playing decides: with 0, 1 and 2 playing the next is 3, and with 2
// and 8 playing it stays at 8. "coin_9" is not part of the ladder, so it counts as silence and the
// ladder starts again at 0.
TEST(GameDynamicValues, QuickCoinSoundsClimbTheLadderUpToTheEighth)
{
	struct Case
	{
		darray<dstr> playing;
		const char* next;
	};
	const Case cases[] = {
	    {{}, "coin_0"},         {{"coin_0"}, "coin_1"}, {{"coin_0", "coin_1", "coin_2"}, "coin_3"}, {{"coin_3"}, "coin_4"},
	    {{"coin_7"}, "coin_8"}, {{"coin_8"}, "coin_8"}, {{"coin_2", "coin_8"}, "coin_8"},           {{"coin_9", "item_jump"}, "coin_0"}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.playing.size() > 0 ? c.playing[0] : dstr("silence"));
		EXPECT_EQ(c.next, Menu::Game::Dynamic::nextCoinSound([&c](const dstr& sound) { return c.playing.has(sound); }));
	}
}

TEST_F(GameDynamicTest, TheComboShowsTheIngredientsAndFadesWhenTheyGo)
{
	open();
	vessaui::Object* combo = object("container_combo");
	step();
	EXPECT_EQ(0, combo->getAlpha());
	state.ingredients.add(make(tomato));
	// One frame only starts the fade; the 30 frames further down let it reach full alpha.
	step();
	EXPECT_TRUE(combo->hasDynamicAnimation());
	EXPECT_EQ(tomato, effects->getDataset()->getObject<vessaui::ImageBox>("image_combo_0")->getImageName());
	steps(30);
	EXPECT_EQ(255, combo->getAlpha());
	// removeAt() hands back the pointer, so the item is freed here and TearDown does not meet it
	// again.
	delete state.ingredients.removeAt(0);
	steps(30);
	EXPECT_EQ(0, combo->getAlpha());
	// The picture is cleared only after the fade; during it the ingredient can still be seen.
	EXPECT_EQ(nullptr, effects->getDataset()->getObject<vessaui::ImageBox>("image_combo_0")->getImage());
}

TEST_F(GameDynamicTest, ACompletedCombinationShowsItsPartnerAndHoldsTheTransfers)
{
	open();
	auto* image0 = effects->getDataset()->getObject<vessaui::ImageBox>("image_combo_0");
	auto* image1 = effects->getDataset()->getObject<vessaui::ImageBox>("image_combo_1");
	state.ingredients.add(make(tomato));
	// The combo has to show the tomato before it disappears, since the effects compare the new
	// item's recipe with what was on display.
	steps(30);
	// The tomato goes into a sandwich in the inventory.
	delete state.ingredients.removeAt(0);
	state.items.add(make(sandwich));
	tarvos::game::MapObject counter;
	temp.addItemAnimation(kelda::TempState::ItemAnimation(sandwich, nullptr, &counter));
	step();
	EXPECT_NEAR(0.35f, effects->comboTimer, 1e-4f);
	// The sandwich is made of tomato and bread; the tomato was already shown, so its partner is
	// the bread.
	EXPECT_EQ(bread, image1->getImageName());
	EXPECT_TRUE(image0->hasDynamicAnimation());
	EXPECT_TRUE(image1->hasDynamicAnimation());
	// The transfer waits for the combo.
	EXPECT_EQ(1, temp.itemAnimations.size());
	steps(30);
	// Both pictures meet halfway between their two places.
	float middle = (effects->comboPosition1.x - effects->comboPosition0.x) * 0.5f + effects->comboPosition0.x;
	EXPECT_NEAR(middle, image0->getX(), 0.5f);
	EXPECT_NEAR(middle, image1->getX(), 0.5f);
	EXPECT_EQ(0.0f, effects->comboTimer);
	// With the timer at zero the held transfer is let through and leaves the queue.
	EXPECT_FALSE(temp.hasItemAnimations());
}

TEST_F(GameDynamicTest, ItemsWithADestinationFlyThereAndGoOnceLanded)
{
	open();
	vessaui::Object* flights = object("container_item_animations");
	tarvos::game::MapObject counter;
	tarvos::game::MapObject shelf;
	kelda::game::Item* held = make(tomato);
	// In the inventory before the first frame, so that the HUD's slot 0 already has the item when
	// its transfer arrives.
	state.items.add(held);
	step();
	temp.addItemAnimation(kelda::TempState::ItemAnimation(bread, &shelf, &counter));
	temp.addItemAnimation(kelda::TempState::ItemAnimation(bread, &shelf, &counter));
	// Without a definition: dropped; without a destination: the HUD's.
	temp.addItemAnimation(kelda::TempState::ItemAnimation("nothing", nullptr, &counter));
	temp.addItemAnimation(kelda::TempState::ItemAnimation(held, nullptr, nullptr));
	step();
	// One flight, although the same transfer was queued twice.
	ASSERT_EQ(1, flights->getChildObjects().size());
	vessaui::Object* flight = flights->getChildObjects()[0];
	EXPECT_TRUE(flight->isVisible());
	EXPECT_TRUE(flight->getName().startsWith("container_animation_"));
	ASSERT_EQ(1, flight->getChildObjects().size());
	auto* image = dynamic_cast<vessaui::ImageBox*>(flight->getChildObjects()[0]);
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(bread, image->getImageName());
	// The HUD took the record without a destination.
	EXPECT_FALSE(temp.hasItemAnimations());
	EXPECT_TRUE(hud->getDataset()->getObject("bottom_container_item_0")->hasDynamicAnimation());
	// Just over half a second, after which the flight has landed and its container is gone.
	steps(31);
	EXPECT_EQ(0, flights->getChildObjects().size());
	EXPECT_TRUE(effects->getDataset()->hasObject("container_animation"));
}

namespace
{
	// The level scene's announcement of new products, over the HUD of the effects fixture.
	class AnnouncingScene : public Scene::Game
	{
	public:
		// Borrows the HUD as the scene's menu; the fixture still owns it and deletes it after the
		// scene on the test's stack is gone. The using lines below open the two methods to the
		// tests.
		explicit AnnouncingScene(vantor::menu::Base* hud) { this->guiMenu = hud; }
		using Scene::Game::_onNextMapPrepared;
		using Scene::Game::_updateNewProducts;
	};

	class GameNewProductTest : public GameDynamicTest
	{
	protected:
		static void announce(AnnouncingScene& scene)
		{
			try
			{
				scene._updateNewProducts();
			}
			catch (dorvik::_Exception& e)
			{
				throw std::runtime_error(e.getFullMessage().c_str());
			}
		}
		void SetUp() override
		{
			// Has to run first, because it creates the data manager that receives the item set.
			GameDynamicTest::SetUp();
			auto* desserts = new kelda::data::ItemSet();
			desserts->name = "desserts";
			for (const char* name : {"cakes", "pies"})
			{
				auto* group = new kelda::data::ItemSet::Group();
				group->name = name;
				// Different pictures, so that the test can tell which group is being announced.
				group->imageName = (dstr(name) == "cakes" ? tomato : bread);
				desserts->groups.add(group);
			}
			data->itemSets.add(desserts);
		}
	};
} // namespace

TEST_F(GameNewProductTest, NewProductsAreAnnouncedOneAtATimeAndUnknownOnesDropped)
{
	// The map's texts are found in the dataset named after the map.
	kelda::game::Map map;
	map.name = "texts";
	state.map = &map;
	open();
	AnnouncingScene scene(hud);
	vessaui::Dataset* dataset = hud->getDataset();
	vessaui::Object* container = dataset->getObject("container_new_product");
	auto* picture = dataset->getObject<vessaui::ImageBox>("image_item");
	temp.newUpgradeBoostNames = darray<dstr>{"cakes", "unknown", "pies"};
	// One call takes one name: "cakes" leaves the list and the other two stay.
	announce(scene);
	EXPECT_EQ((darray<dstr>{"unknown", "pies"}), temp.newUpgradeBoostNames);
	EXPECT_EQ(tomato, picture->getImageName());
	EXPECT_TRUE(container->isVisible());
	EXPECT_EQ("{%f} texts.InGameUnlocked texts.ItemSetGroup_cakes",
	          dataset->getObject<vessaui::LabelBase>("label_new_product_description")->getTextKey());
	// It slides down from above the screen, and the next waits while it shows.
	step();
	EXPECT_LT(container->getY(), 0.0f);
	steps(60);
	EXPECT_NEAR(0.0f, container->getY(), 0.5f);
	// Called while the panel is still showing, it must leave the list as it is.
	announce(scene);
	EXPECT_EQ(2, temp.newUpgradeBoostNames.size());
	// Gone after about six seconds; the unknown name goes without an announcement.
	steps(60 * 6);
	EXPECT_LE(container->getY(), -container->getHeight() + 0.5f);
	// "unknown" belongs to no group. The call uses it up without touching picture or panel, so
	// "pies" needs a call of its own.
	announce(scene);
	EXPECT_EQ((darray<dstr>{"pies"}), temp.newUpgradeBoostNames);
	EXPECT_EQ(tomato, picture->getImageName());
	EXPECT_FALSE(container->isAnimated());
	announce(scene);
	EXPECT_EQ(0, temp.newUpgradeBoostNames.size());
	EXPECT_EQ(bread, picture->getImageName());
	// The map lives on this test's stack, and the state that points to it is still used in
	// TearDown.
	state.map = nullptr;
}

TEST_F(GameNewProductTest, TheNextMapOfALevelComesInBehindASlowTransition)
{
	open();
	ASSERT_NE(nullptr, vantor::transitionManager);
	AnnouncingScene scene(hud);
	scene._onNextMapPrepared();
	EXPECT_TRUE(vantor::transitionManager->activated);
	EXPECT_EQ(1, vantor::transitionManager->mode);
	// Half the speed of the transition after a skipped start script, which runs at 2.
	EXPECT_EQ(1.0f, vantor::transitionManager->startSpeed);
	EXPECT_EQ(1.0f, vantor::transitionManager->finishSpeed);
	EXPECT_FALSE(vantor::transitionManager->waitForInput);
}

TEST_F(GameNewProductTest, LeavingANormalLevelKeepsItsState)
{
	open();
	state.levelName = "bertin_restaurant_1";
	state.score = 300;
	// Created and destroyed at once, so that nothing but the scene's construction and destruction
	// could change the score.
	delete new AnnouncingScene(hud);
	EXPECT_EQ(300, state.score);
}

TEST_F(GameDynamicTest, SkippingTheStartScriptRestartsTheLevelBehindATransition)
{
	open();
	auto* interpreter = new tarvos::Interpreter();
	interpreter->paused = true;
	state.interpreter = interpreter;
	// The button fades in while the script runs.
	steps(30);
	vessaui::Object* skip = object("button_skip_cutscene");
	// The click is made on a button that has fully faded in, after half a second of frames.
	ASSERT_EQ(255, skip->getAlpha());
	click(skip);
	steps(1);
	EXPECT_TRUE(temp.skipLevelStartScript);
	// The new scene is only lined up at this point; the change itself happens behind the
	// transition.
	EXPECT_NE(nullptr, manager()->getNextScene());
	ASSERT_NE(nullptr, vantor::transitionManager);
	// The one frame after the click may already have turned a requested transition into a running
	// one, so either state is accepted.
	EXPECT_TRUE(vantor::transitionManager->activated || vantor::transitionManager->running);
	EXPECT_EQ(1, vantor::transitionManager->mode);
	EXPECT_EQ(2.0f, vantor::transitionManager->startSpeed);
	EXPECT_EQ(2.0f, vantor::transitionManager->finishSpeed);
}
