/*
 * Checks what kelda::init() sets up and kelda::destroy() takes away again. Starting points the
 * global pointers at the fixture's data manager, game state and temporary state, registers the
 * factories that make map objects by kind name, and declares the Lua classes; stopping clears the
 * pointers and the factories. The two calls have to alternate, because the factories refuse both a
 * second registration and a second removal. The tests reach the result from two sides: through the
 * C++ globals and through expressions run in the shared Lua state bindra::L. The profile test
 * stands apart, as it needs no started framework and touches only the static profile defaults.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dorvik/Exception.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Checkout.h"
#include "kelda/data/Customer.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "support/KeldaStartup.h"
#include "support/LuaCases.h"
#include "support/ThrownMessage.h"
#include "tarvos/tarvos.h"
#include "vantor/Input.h"
#include "vessa/Key.h"

namespace kelda::test
{
	namespace
	{
		// The keys whose default is the empty string. "Currency" is checked apart from them, since
		// its default is "0".
		const char* const profileKeys[] = {
		    "LevelsStars",      "LevelsUnlocked",
		    "LevelsSolved",     "LevelsScores",
		    "ItemSetGroups",    "ItemSetInterchangeables",
		    "UpgradableLevels", "UpgradedItemSetUpgradeBoosts",
		    "ItemsServed",      "ItemsUsed",
		};

		// Runs without the fixture: registerProfileDefaults() is called directly, with no
		// kelda::init() before it.
		TEST(ProfileDefaultsTest, ANewProfileReadsZeroCurrencyAndEmptyFrameworkKeys)
		{
			// The defaults are static and so shared by every test in the process; the copy lets
			// this test put them back as it found them.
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
			// Reached after a failed check too, because the EXPECT macros do not return from the
			// test. An ASSERT above would skip this line and leak the registered defaults into
			// later tests.
			ludra::Profile::defaults = saved;
		}

		TEST_F(StartupTest, InitLogsTheBannerAndTakesTheGameFrameworksObjects)
		{
			// The fixture has built its objects by now but leaves the start to the test, so each
			// test here chooses when the framework runs.
			kelda::init();

			EXPECT_EQ(kelda::version.toString(3), "1.0.0");
			// No render system here: both facts read 0.
			EXPECT_EQ(this->keldaLines(),
			          darray<dstr>({"Initializing KELDA: 1.0.0", "Render System Info:", "  - Max Texture Size: 0", "  - VRAM: 0"}));
			// The addresses are compared, not the contents: the globals must refer to the very
			// objects the fixture holds, with no second set beside them.
			EXPECT_EQ(kelda::dataManager, this->manager.get());
			EXPECT_EQ(kelda::gameState, this->state.get());
			EXPECT_EQ(kelda::tempState, this->temp.get());
			EXPECT_TRUE(this->input->getKeys().has(vessa::Key::F12));

			// Stopping clears the global pointers only as far as is checked here; the fixture
			// still holds its own pointers to the three objects.
			kelda::destroy();
			EXPECT_EQ(this->keldaLines().back(), "Destroying KELDA.");
			EXPECT_EQ(kelda::dataManager, nullptr);
			EXPECT_EQ(kelda::gameState, nullptr);
			EXPECT_EQ(kelda::tempState, nullptr);
		}

		TEST_F(StartupTest, TheFrameworksKindsAreMadeAtRunTimeOnlyWhileItIsStarted)
		{
			// The data records live on the stack and are declared before the map objects made from
			// them. Locals are destroyed in reverse order, so a map object that keeps a pointer to
			// its record, as the customer and the checkout do, never outlives it.
			data::MapItem crateData;
			crateData.name = "crate";
			crateData.itemName = "bread";
			data::Upgradable ovenData;
			ovenData.name = "oven";

			kelda::init();
			// The factory hands back a plain pointer that the caller has to delete, hence the
			// unique_ptr around each result.
			std::unique_ptr<tarvos::game::MapObject> crate(tarvos::createMapObject("MapItem", &crateData));
			auto* typed = dynamic_cast<game::MapItem*>(crate.get());
			// An ASSERT, because the next lines use the pointer and a wrong kind would give null
			// here.
			ASSERT_NE(typed, nullptr);
			EXPECT_EQ(typed->dataName, "crate");
			EXPECT_EQ(typed->getItemName(), "bread");
			// Without a data record the kind name alone decides which class is made; the same
			// holds for the processor below.
			std::unique_ptr<tarvos::game::MapObject> generator(tarvos::createMapObject("MapItemGenerator", nullptr));
			EXPECT_NE(dynamic_cast<game::MapItemGenerator*>(generator.get()), nullptr);
			std::unique_ptr<tarvos::game::MapObject> processor(tarvos::createMapObject("MapItemProcessor", nullptr));
			EXPECT_NE(dynamic_cast<game::MapItemProcessor*>(processor.get()), nullptr);
			std::unique_ptr<tarvos::game::MapObject> oven(tarvos::createMapObject("Upgradable", &ovenData));
			ASSERT_NE(dynamic_cast<game::Upgradable*>(oven.get()), nullptr);
			EXPECT_EQ(oven->dataName, "oven");

			data::Customer guestData;
			guestData.name = "guest";
			std::unique_ptr<tarvos::game::MapObject> guest(tarvos::createMapObject("Customer", &guestData));
			auto* customer = dynamic_cast<game::Customer*>(guest.get());
			ASSERT_NE(customer, nullptr);
			EXPECT_TRUE(customer->isPermanent());
			// The customer keeps the address of the record it was made from, so the record must
			// stay alive as long as the customer does.
			EXPECT_EQ(customer->customerData, &guestData);
			EXPECT_EQ(customer->dataName, "guest");

			data::Checkout tillData;
			tillData.name = "till";
			std::unique_ptr<tarvos::game::MapObject> till(tarvos::createMapObject("Checkout", &tillData));
			auto* checkout = dynamic_cast<game::Checkout*>(till.get());
			ASSERT_NE(checkout, nullptr);
			EXPECT_EQ(checkout->checkoutData, &tillData);

			// The objects made above are still alive here and are deleted at the end of the test,
			// after the framework has stopped.
			kelda::destroy();
			// With its factory gone a kind name answers null and does not throw. The same records
			// as before are passed, so the only thing that changed is the registration.
			EXPECT_EQ(tarvos::createMapObject("MapItem", &crateData), nullptr);
			EXPECT_EQ(tarvos::createMapObject("Customer", &guestData), nullptr);
			EXPECT_EQ(tarvos::createMapObject("Upgradable", &ovenData), nullptr);
		}

		TEST_F(StartupTest, ASecondInitOrAnUnmatchedDestroyFails)
		{
			kelda::init();
			// Only the end of the message is compared, since a prefix closed by "]" comes before
			// it. That the message names 'MapItem' shows this is the kind at which the second
			// start fails.
			std::string message = support::thrownMessage<dorvik::_Exception>([] { kelda::init(); });
			EXPECT_TRUE(message.ends_with("] MapObject factor for 'MapItem' already existy!")) << message;
			// Matches the first init. The refused second one must have left the registrations in
			// place, or this call would throw as the next one does.
			kelda::destroy();
			message = support::thrownMessage<dorvik::_Exception>([] { kelda::destroy(); });
			EXPECT_TRUE(message.ends_with("] MapObject factor for 'MapItem' doesn't exist!")) << message;
		}

		TEST_F(StartupTest, TheRootTableAnswersTheThreeObjectsUntilShutDown)
		{
			kelda::init();
			// Written through the fixture's pointer after the start and read back through Lua
			// below, which shows that the Lua side sees the live object and not a copy taken
			// during init.
			this->state->levelName = "pantry";
			this->temp->shopOnly = true;
			// Each case pairs a Lua expression with its answer as text; an answer starting with
			// "error: " expects the expression to fail. So an unknown name such as kelda.levels
			// raises an error, where a plain Lua table would give nil.
			support::expectLuaCases(bindra::L, {
			                                       {"kelda.gameState.level_name", "pantry"},
			                                       {"kelda.gameState.inventory_limit", "3"},
			                                       {"#kelda.dataManager.items", "0"},
			                                       {"kelda.tempState.shop_only", "true"},
			                                       {"kelda.levels", "error: Cannot find property: kelda.levels"},
			                                       {"type(kelda.actions.showMessage)", "function"},
			                                   });
			kelda::destroy();
			// The table "kelda" itself outlives the shutdown: indexing it still works, and the
			// three names answer nil without raising an error.
			support::expectLuaCases(bindra::L, {
			                                       {"kelda.gameState", "nil"},
			                                       {"kelda.dataManager", "nil"},
			                                       {"kelda.tempState", "nil"},
			                                   });
		}

		TEST_F(StartupTest, TheLuaClassesAreDeclaredWithTheirSuperclasses)
		{
			// No object is made in this test. The value 10 of combo_bonus_score is therefore read
			// from the class table itself, not from a checkout.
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
			                                       {"type(kelda.game.Customer)", "table"},
			                                       {"type(kelda.game.CustomerQueue)", "table"},
			                                       {"type(kelda.game.CustomerMultiQueue)", "table"},
			                                       {"type(kelda.game.Checkout)", "table"},
			                                       {"type(kelda.game.Map)", "table"},
			                                       {"kelda.game.Checkout.combo_bonus_score", "10"},
			                                       {"type(kelda.scene.Game)", "table"},
			                                       {"type(kelda.scene.Shop)", "table"},
			                                       {"type(kelda.scene.Levels)", "table"},
			                                   });
		}

		TEST_F(StartupTest, EachSubclassIsDeclaredAfterItsSuperclassAndCopiesItsMethods)
		{
			// The chunk below defines a global Lua function and returns nothing, hence the
			// expected "". The function stays in bindra::L, where the cases after it call it. It
			// counts the methods it compared, so that a superclass table without a single function
			// answers "none" and cannot pass as "all".
			kelda::init();
			// A class copies its superclass's table when it is declared: a superclass declared later would
			// leave the copy without the superclass's methods. Answers "all" when every method was copied,
			// else the first one missing.
			ASSERT_EQ(support::luaRun(bindra::L, "function copied(sub, super)\n"
			                                     "\tlocal copy = sub.__superclass_table\n"
			                                     "\tif type(copy) ~= 'table' then return 'no copy' end\n"
			                                     "\tlocal count = 0\n"
			                                     "\tfor key, value in pairs(super) do\n"
			                                     "\t\tif type(value) == 'function' then\n"
			                                     "\t\t\tif copy[key] ~= value then return 'missing ' .. key end\n"
			                                     "\t\t\tcount = count + 1\n"
			                                     "\t\tend\n"
			                                     "\tend\n"
			                                     "\treturn count > 0 and 'all' or 'none'\n"
			                                     "end\n"),
			          "");
			// In the last case the answer is "missing " plus a method name. The order of pairs()
			// is not fixed, so which name comes first may vary; sub(1, 7) keeps just the seven
			// letters of "missing".
			support::expectLuaCases(bindra::L, {
			                                       {"copied(kelda.game.MapItem, kelda.game.MapItemBase)", "all"},
			                                       {"copied(kelda.game.MapItemGenerator, kelda.game.MapItemBase)", "all"},
			                                       {"copied(kelda.game.MapItemProcessor, kelda.game.MapItemBase)", "all"},
			                                       {"copied(kelda.game.CustomerMultiQueue, kelda.game.CustomerQueue)", "all"},
			                                       {"copied(kelda.game.Customer, tarvos.game.Interactable)", "all"},
			                                       {"copied(kelda.game.Checkout, tarvos.game.Interactable)", "all"},
			                                       {"copied(kelda.GameState, tarvos.GameState)", "all"},
			                                       // Not its superclass: the check tells them apart.
			                                       {"copied(kelda.game.Customer, kelda.game.CustomerQueue):sub(1, 7)", "missing"},
			                                   });
		}
	} // namespace
} // namespace kelda::test
