#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "bindra/Modules.h"
#include "dorvik/Exception.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/DataManager.h"
#include "ludra/Profile.h"
#include "support/LuaCases.h"
#include "support/LuaFixture.h"
#include "support/ThrownMessage.h"
#include "tarvos/menu/overlay/LuaConsole.h"
#include "tarvos/tarvos.h"
#include "vantor/GameState.h"
#include "vantor/Input.h"
#include "vantor/TempState.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"

// Openers of lower libraries without a public header, run here as their start-ups would.
namespace ludra::api
{
	void registerClasses();
}

namespace vantor::api
{
	void registerIObservableClass();
	void registerIObservableAnimatorClass();
} // namespace vantor::api

namespace kelda::test
{
	namespace
	{
		const char* const profileKeys[] = {
		    "LevelsStars",      "LevelsUnlocked",
		    "LevelsSolved",     "LevelsScores",
		    "ItemSetGroups",    "ItemSetInterchangeables",
		    "UpgradableLevels", "UpgradedItemSetUpgradeBoosts",
		    "ItemsServed",      "ItemsUsed",
		};

		TEST(ProfileDefaultsTest, ANewProfileReadsZeroCurrencyAndEmptyFrameworkKeys)
		{
			const dmap<dstr, dstr> saved = ludra::Profile::defaults;
			registerProfileDefaults();
			ludra::Profile fresh("newcomer");
			EXPECT_EQ(fresh.get("Currency"), "0");
			for (const char* key : profileKeys)
			{
				// Declared (so saved), and empty.
				EXPECT_TRUE(ludra::Profile::defaults.hasKey(key)) << key;
				EXPECT_EQ(fresh.get(key), "") << key;
			}
			ludra::Profile::defaults = saved;
		}

		// The game framework started on a fresh Lua state with this framework's objects published as the
		// game's, as the game's start-up leaves them before the framework starts.
		class StartupTest : public bindra::test::LuaTest
		{
		protected:
			std::map<dstr, tarvos::MapObjectFactory> saved = tarvos::mapObjectFactories;
			std::unique_ptr<DataManager> manager = std::make_unique<DataManager>("data", "database");
			std::unique_ptr<GameState> state = std::make_unique<GameState>();
			std::unique_ptr<TempState> temp = std::make_unique<TempState>();
			std::unique_ptr<vantor::Input> input = std::make_unique<vantor::Input>();
			bool started = false;

			void SetUp() override
			{
				LuaTest::SetUp();
				tarvos::menu::overlay::LuaConsole::_resetLogHook();
				tarvos::mapObjectFactories.clear();
				bindra::lib_mvec2::registerClasses();
				ludra::api::registerClasses();
				vantor::api::registerIObservableClass();
				vantor::api::registerIObservableAnimatorClass();
				vantor::GameState::_registerLuaMethods();
				vantor::TempState::_registerLuaMethods();
				bindra::declareClass("vantor.scene.Base", bindra::_classBaseName(), "");
				bindra::endTable();
				ludra::dataManager = this->manager.get();
				vantor::gameState = this->state.get();
				vantor::tempState = this->temp.get();
				vantor::input = this->input.get();
				tarvos::init(nullptr, nullptr);
			}

			void TearDown() override
			{
				if (kelda::gameState != nullptr)
				{
					kelda::destroy();
				}
				tarvos::destroy();
				ludra::dataManager = nullptr;
				vantor::gameState = nullptr;
				vantor::tempState = nullptr;
				vantor::input = nullptr;
				tarvos::mapObjectFactories = this->saved;
				tarvos::menu::overlay::LuaConsole::_resetLogHook();
				LuaTest::TearDown();
			}

			darray<dstr> keldaLines()
			{
				darray<dstr> lines;
				for (const bindra::test::LogLine& line : this->logLines())
				{
					if (line.tag == logTag)
					{
						lines.add(line.message);
					}
				}
				return lines;
			}

			dstr eval(const dstr& expression) { return support::luaEval(bindra::L, expression); }
		};

		TEST_F(StartupTest, InitLogsTheBannerAndTakesTheGameFrameworksObjects)
		{
			kelda::init();

			EXPECT_EQ(kelda::version.toString(3), "1.0.0");
			// No render system here: both facts read 0.
			EXPECT_EQ(this->keldaLines(),
			          darray<dstr>({"Initializing KELDA: 1.0.0", "Render System Info:", "  - Max Texture Size: 0", "  - VRAM: 0"}));
			EXPECT_EQ(kelda::dataManager, this->manager.get());
			EXPECT_EQ(kelda::gameState, this->state.get());
			EXPECT_EQ(kelda::tempState, this->temp.get());
			EXPECT_TRUE(this->input->getKeys().has(vessa::Key::F12));

			kelda::destroy();
			EXPECT_EQ(this->keldaLines().back(), "Destroying KELDA.");
			EXPECT_EQ(kelda::dataManager, nullptr);
			EXPECT_EQ(kelda::gameState, nullptr);
			EXPECT_EQ(kelda::tempState, nullptr);
		}

		TEST_F(StartupTest, TheFrameworksKindsAreMadeAtRunTimeOnlyWhileItIsStarted)
		{
			data::MapItem crateData;
			crateData.name = "crate";
			crateData.itemName = "bread";
			data::Upgradable ovenData;
			ovenData.name = "oven";

			kelda::init();
			std::unique_ptr<tarvos::game::MapObject> crate(tarvos::createMapObject("MapItem", &crateData));
			auto* typed = dynamic_cast<game::MapItem*>(crate.get());
			ASSERT_NE(typed, nullptr);
			EXPECT_EQ(typed->dataName, "crate");
			EXPECT_EQ(typed->getItemName(), "bread");
			std::unique_ptr<tarvos::game::MapObject> generator(tarvos::createMapObject("MapItemGenerator", nullptr));
			EXPECT_NE(dynamic_cast<game::MapItemGenerator*>(generator.get()), nullptr);
			std::unique_ptr<tarvos::game::MapObject> processor(tarvos::createMapObject("MapItemProcessor", nullptr));
			EXPECT_NE(dynamic_cast<game::MapItemProcessor*>(processor.get()), nullptr);
			std::unique_ptr<tarvos::game::MapObject> oven(tarvos::createMapObject("Upgradable", &ovenData));
			ASSERT_NE(dynamic_cast<game::Upgradable*>(oven.get()), nullptr);
			EXPECT_EQ(oven->dataName, "oven");

			kelda::destroy();
			EXPECT_EQ(tarvos::createMapObject("MapItem", &crateData), nullptr);
			EXPECT_EQ(tarvos::createMapObject("Upgradable", &ovenData), nullptr);
		}

		TEST_F(StartupTest, ASecondInitOrAnUnmatchedDestroyFails)
		{
			kelda::init();
			std::string message = support::thrownMessage<dorvik::_Exception>([] { kelda::init(); });
			EXPECT_TRUE(message.ends_with("] MapObject factor for 'MapItem' already existy!")) << message;
			kelda::destroy();
			message = support::thrownMessage<dorvik::_Exception>([] { kelda::destroy(); });
			EXPECT_TRUE(message.ends_with("] MapObject factor for 'MapItem' doesn't exist!")) << message;
		}

		TEST_F(StartupTest, TheRootTableAnswersTheThreeObjectsUntilShutDown)
		{
			kelda::init();
			this->state->levelName = "pantry";
			this->temp->shopOnly = true;
			support::expectLuaCases(bindra::L, {
			                                       {"kelda.gameState.level_name", "pantry"},
			                                       {"kelda.gameState.inventory_limit", "3"},
			                                       {"#kelda.dataManager.items", "0"},
			                                       {"kelda.tempState.shop_only", "true"},
			                                       {"kelda.levels", "error: Cannot find property: kelda.levels"},
			                                       {"type(kelda.actions.showMessage)", "function"},
			                                   });
			kelda::destroy();
			support::expectLuaCases(bindra::L, {
			                                       {"kelda.gameState", "nil"},
			                                       {"kelda.dataManager", "nil"},
			                                       {"kelda.tempState", "nil"},
			                                   });
		}

		TEST_F(StartupTest, TheLuaClassesAreDeclaredWithTheirSuperclasses)
		{
			kelda::init();
			// Each class table reaches its superclass's members: declared after it.
			support::expectLuaCases(bindra::L, {
			                                       {"type(kelda.GameState)", "table"},
			                                       {"type(kelda.DataManager)", "table"},
			                                       {"type(kelda.TempState)", "table"},
			                                       {"type(kelda.data.MapItem)", "table"},
			                                       {"type(kelda.data.Level)", "table"},
			                                       {"type(kelda.game.MapItemGenerator)", "table"},
			                                       {"type(kelda.game.Upgradable)", "table"},
			                                       {"type(kelda.game.Item)", "table"},
			                                       {"type(kelda.game.Map)", "table"},
			                                       {"kelda.game.Checkout.combo_bonus_score", "10"},
			                                       {"type(kelda.game.CustomerMultiQueue)", "table"},
			                                   });
		}
	} // namespace
} // namespace kelda::test
