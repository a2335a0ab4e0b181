/*
 * Tests the framework's global state: the start values, the registry of map object factories, the
 * classes created by name, and init() and destroy(). The plain tests read the globals as they
 * stand, so every fixture that changes the registry saves it first and puts it back afterwards.
 * StartupTest publishes hand-made managers and states where init() looks for them, while
 * FrameworkStartupTest runs init() on top of a started scene framework. Both then check the C++
 * pointers, the registered keys and the Lua classes that init() leaves behind.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bindra/Modules.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "ludra/DataManager.h"
#include "strova/Factory.h"
#include "support/FrameworkLua.h"
#include "support/HoverFixture.h"
#include "support/LuaCases.h"
#include "support/LuaFixture.h"
#include "support/ThrownMessage.h"
#include "tarvos/DataManager.h"
#include "tarvos/GameState.h"
#include "tarvos/TextureUsageTracker.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/menu/editor/Map.h"
#include "tarvos/menu/editor/Path.h"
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

namespace tarvos::test
{
	namespace
	{
		// An address that is only compared and must not be dereferenced or deleted. It proves that
		// a result came from recordingFactory.
		game::MapObject* sentinel = reinterpret_cast<game::MapObject*>(0x1000);
		data::MapObject* lastDefinition = nullptr;

		// Keeps its argument in lastDefinition, so a test can check that createMapObject passes
		// the definition through unchanged.
		game::MapObject* recordingFactory(data::MapObject* definition)
		{
			lastDefinition = definition;
			return sentinel;
		}

		// Returns null where recordingFactory returns the sentinel, so the result of
		// createMapObject tells which of the two is registered.
		game::MapObject* otherFactory(data::MapObject*)
		{
			return nullptr;
		}

		// Leaves the registry as the test found it.
		class FactoryRegistryTest : public ::testing::Test
		{
		protected:
			// Copied while the fixture is constructed, which happens before SetUp empties the
			// registry.
			std::map<dstr, MapObjectFactory> saved = mapObjectFactories;

			void SetUp() override { mapObjectFactories.clear(); }
			void TearDown() override { mapObjectFactories = this->saved; }
		};

		// A fresh Lua state with what the libraries below open before the framework starts, and the
		// application's objects published where the game-system base and the scene framework keep them.
		class StartupTest : public bindra::test::LuaTest
		{
		protected:
			// The member initialiser runs before SetUp, so this copy is taken before the registry
			// is cleared.
			std::map<dstr, MapObjectFactory> saved = mapObjectFactories;
			// The fixture owns these objects and the library globals only borrow them. They are
			// freed after TearDown, which is why TearDown sets the globals to null first.
			std::unique_ptr<DataManager> manager = std::make_unique<DataManager>("data", "database");
			std::unique_ptr<GameState> state = std::make_unique<GameState>();
			HoverState temp;
			std::unique_ptr<vantor::Input> input = std::make_unique<vantor::Input>();

			void SetUp() override
			{
				LuaTest::SetUp();
				// The log hook is static state that outlives a test, so it is reset before and
				// after each one. Otherwise a hook from an earlier test would change what the log
				// tests count.
				menu::overlay::LuaConsole::_resetLogHook();
				// init() registers its factories itself and the registry throws on a repeated
				// name, so it has to start empty.
				mapObjectFactories.clear();
				bindra::lib_mvec2::registerClasses();
				ludra::api::registerClasses();
				vantor::api::registerIObservableClass();
				vantor::api::registerIObservableAnimatorClass();
				vantor::GameState::_registerLuaMethods();
				vantor::TempState::_registerLuaMethods();
				// The scene framework's scene class, until it opens one itself.
				bindra::declareClass("vantor.scene.Base", bindra::_classBaseName(), "");
				// Closes the table that declareClass opened; the class stays without members of
				// its own.
				bindra::endTable();
				// init() takes its data manager, game state and temporary state from these
				// globals, so they must be set before a test calls it.
				ludra::dataManager = this->manager.get();
				vantor::gameState = this->state.get();
				vantor::tempState = &this->temp;
				vantor::input = this->input.get();
			}

			void TearDown() override
			{
				// The tracker exists only between init() and destroy(), so it shows whether the
				// framework still runs. A test that has already called destroy() isn't shut down
				// twice. The call comes first here because destroy() still needs the published
				// objects and the Lua state.
				if (textureUsageTracker != nullptr)
				{
					destroy();
				}
				ludra::dataManager = nullptr;
				vantor::gameState = nullptr;
				vantor::tempState = nullptr;
				vantor::input = nullptr;
				// Restored only after destroy(), which takes its own factories out of the
				// registry.
				mapObjectFactories = this->saved;
				menu::overlay::LuaConsole::_resetLogHook();
				LuaTest::TearDown();
			}

			// Captured messages with the framework's tag, in the order they were logged. This
			// fixture doesn't derive from TarvosLuaTest, so it filters the log itself.
			darray<dstr> tarvosLines()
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
		};

		// The scene framework started for real on the binding layer's state, the game-system base's
		// classes opened as its start-up would.
		class FrameworkStartupTest : public support::FrameworkLuaTest
		{
		protected:
			std::map<dstr, MapObjectFactory> saved = mapObjectFactories;
			darray<dstr> errors;

			void SetUp() override
			{
				menu::overlay::LuaConsole::_resetLogHook();
				mapObjectFactories.clear();
				support::FrameworkLuaTest::SetUp();
				// Opened after the scene framework is up, since the classes go onto the Lua state
				// that the base SetUp prepares.
				ludra::api::registerClasses();
			}

			void TearDown() override
			{
				// The scene framework goes down before the registry is restored and the log hook
				// reset, the reverse of the order in SetUp.
				support::FrameworkLuaTest::TearDown();
				mapObjectFactories = this->saved;
				menu::overlay::LuaConsole::_resetLogHook();
			}
		};
	} // namespace

	TEST(FrameworkStateTest, StartValues)
	{
		EXPECT_EQ(version, dversion(1, 0, 0, 0));
		EXPECT_EQ(version.toString(3), "1.0.0");
		EXPECT_EQ(logTag, "tarvos");
		EXPECT_EQ(errorOverlay, nullptr);
		EXPECT_EQ(consoleOverlay, nullptr);
		EXPECT_EQ(dataManager, nullptr);
		EXPECT_EQ(gameState, nullptr);
		EXPECT_EQ(tempState, nullptr);
		EXPECT_EQ(textureUsageTracker, nullptr);
		EXPECT_EQ(getScriptDumpPath(), "");
	}

	TEST(FrameworkStateTest, ScriptDumpPathIsACopy)
	{
		scriptDumpPath = "dump";
		dstr copy = getScriptDumpPath();
		// The global is emptied before the comparison, so "dump" can only come from the value
		// taken earlier. This also leaves the path empty, as StartValues expects it.
		scriptDumpPath = "";
		EXPECT_EQ(copy, "dump");
		EXPECT_EQ(getScriptDumpPath(), "");
	}

	TEST(FrameworkStateTest, SerialisableClassesCreateThemselvesByName)
	{
		for (const char* name : {"tarvos::data::Viewable", "tarvos::data::MapObject", "tarvos::data::Base", "tarvos::game::Animation",
		                         "tarvos::game::Viewable", "tarvos::game::Base", "tarvos::data::Interactable", "tarvos::Variable",
		                         "tarvos::game::ParticleAnimation", "tarvos::game::FrameAnimation", "tarvos::data::Animation",
		                         "tarvos::data::ParticleAnimation", "tarvos::data::FrameAnimation"})
		{
			// The factory hands over a new object, which the unique_ptr deletes at the end of each
			// pass. Asking the object for its class name catches a class registered under another
			// one's name.
			std::unique_ptr<strova::Serializable> object(strova::Factory::create(name));
			ASSERT_NE(object, nullptr) << name;
			EXPECT_EQ(object->getClassName(), name);
		}
	}

	TEST_F(FactoryRegistryTest, CreateCallsTheFactoryOfTheExactTypeName)
	{
		registerMapObjectFactory("MapObject", &recordingFactory);
		// Another address that is never dereferenced: the registry only passes it to the factory,
		// and recordingFactory only stores it.
		auto* definition = reinterpret_cast<data::MapObject*>(0x2000);
		EXPECT_EQ(createMapObject("MapObject", definition), sentinel);
		EXPECT_EQ(lastDefinition, definition);
		// The lookup respects case, and a name without a factory gives null instead of throwing.
		EXPECT_EQ(createMapObject("mapobject", definition), nullptr);
		EXPECT_EQ(createMapObject("Interactable", definition), nullptr);
	}

	TEST_F(FactoryRegistryTest, SecondRegistrationThrowsAndKeepsTheFirstFactory)
	{
		registerMapObjectFactory("MapObject", &recordingFactory);
		std::string message = support::thrownMessage<dorvik::_Exception>([] { registerMapObjectFactory("MapObject", &otherFactory); });
		// The message starts with the source file and a line number. Only the parts around that
		// number are compared, so the test survives edits that move the throwing line.
		EXPECT_TRUE(message.starts_with("[tarvos.cpp:")) << message;
		EXPECT_TRUE(message.ends_with("] MapObject factor for 'MapObject' already existy!")) << message;
		// The sentinel shows that the first factory is still in place; otherFactory would have
		// given null.
		EXPECT_EQ(createMapObject("MapObject", nullptr), sentinel);
	}

	TEST_F(FactoryRegistryTest, UnregisteringAnUnknownTypeThrowsAndChangesNothing)
	{
		registerMapObjectFactory("MapObject", &recordingFactory);
		std::string message = support::thrownMessage<dorvik::_Exception>([] { unregisterMapObjectFactory("Customer"); });
		EXPECT_TRUE(message.ends_with("] MapObject factor for 'Customer' doesn't exist!")) << message;
		// The failed call for "Customer" must leave the one registered entry alone.
		EXPECT_EQ(mapObjectFactories.size(), 1u);

		unregisterMapObjectFactory("MapObject");
		EXPECT_EQ(createMapObject("MapObject", nullptr), nullptr);
		// Once removed, a type counts as unknown, so unregistering it a second time throws just as
		// it did for "Customer".
		message = support::thrownMessage<dorvik::_Exception>([] { unregisterMapObjectFactory("MapObject"); });
		EXPECT_TRUE(message.ends_with("] MapObject factor for 'MapObject' doesn't exist!")) << message;
	}

	// Covers the names of SerialisableClassesCreateThemselvesByName and adds the map, script,
	// state and animator classes. A class newly registered with the factory belongs in this list.
	TEST(FrameworkStateTest, EveryRegisteredClassCreatesItsOwnClass)
	{
		for (const char* name : {"tarvos::data::Viewable",
		                         "tarvos::data::MapObject",
		                         "tarvos::data::Base",
		                         "tarvos::game::Animation",
		                         "tarvos::game::Viewable",
		                         "tarvos::game::MapObject",
		                         "tarvos::game::MapMarker",
		                         "tarvos::game::Base",
		                         "tarvos::game::Map",
		                         "tarvos::game::Interactable",
		                         "tarvos::game::MapLayer",
		                         "tarvos::data::Interactable",
		                         "tarvos::GameState",
		                         "tarvos::Variable",
		                         "tarvos::Interpreter",
		                         "tarvos::SequenceScript",
		                         "tarvos::Script",
		                         "tarvos::game::ParticleAnimation",
		                         "tarvos::game::FrameAnimation",
		                         "tarvos::game::MapObjectGroup",
		                         "tarvos::data::Animation",
		                         "tarvos::data::ParticleAnimation",
		                         "tarvos::data::FrameAnimation",
		                         "tarvos::animator::PositionCenterX",
		                         "tarvos::animator::PositionCenterY",
		                         "tarvos::animator::OffsetZ"})
		{
			std::unique_ptr<strova::Serializable> object(strova::Factory::create(name));
			// Ends the test at the first missing class, because the next check dereferences the
			// object.
			ASSERT_NE(object, nullptr) << name;
			EXPECT_EQ(object->getClassName(), name);
		}
	}

	TEST(FrameworkStateTest, EditorEnumerationsCountFromZeroInOrder)
	{
		using Mode = menu::editor::Path::Mode;
		using Display = menu::editor::Map::MapLayersDisplayMode;
		// Compares numbers and labels together, so both a reordered mode and a renamed one fail
		// here.
		EXPECT_EQ(Mode::getValues(), (dmap<int, dstr>{{0, "Select Only"}, {1, "Move"}, {2, "Path"}}));
		EXPECT_EQ(Display::getValues(), (dmap<int, dstr>{{0, "All"}, {1, "Dim Above"}, {2, "Hide Above"}}));
		EXPECT_EQ(Mode::Path.value, 2);
		EXPECT_EQ(Display::HideAbove.value, 2);
		EXPECT_TRUE(game::MapObject::directionSpeedFactors.empty());
	}

	TEST_F(StartupTest, InitStoresThePointersRegistersTheFactoriesAndKeysAndOpensTheClasses)
	{
		// F10 is registered ahead of init() to show how a repeated key is treated. It keeps its
		// place at the front, and init() adds F5, F9, F11 and Control behind it.
		input->registerKey(vessa::Key::F10);
		init(nullptr, nullptr);
		ASSERT_FALSE(tarvosLines().empty());
		EXPECT_EQ(tarvosLines()[0], "Initializing TARVOS: 1.0.0");
		EXPECT_EQ(dataManager, manager.get());
		EXPECT_EQ(gameState, state.get());
		EXPECT_EQ(tempState, &temp);
		// The running map's offset, hover and selection are the temporary state's, for any game state
		// (a loaded save is a new one).
		temp.mapOffset = mvec2(12.0f, -3.0f);
		EXPECT_EQ(state->getMapOffset().x, 12.0f);
		EXPECT_EQ(GameState().getMapOffset().y, -3.0f);
		EXPECT_NE(textureUsageTracker, nullptr);
		EXPECT_EQ(errorOverlay, nullptr);
		EXPECT_EQ(consoleOverlay, nullptr);
		darray<dstr> types;
		// The map iterates in key order, so "Interactable" comes first whatever the order of
		// registration was.
		for (const auto& [type, factory] : mapObjectFactories)
		{
			types.add(type);
		}
		EXPECT_EQ(types, (darray<dstr>{"Interactable", "MapObject"}));
		// Appended in order, the first of a repeated key kept.
		EXPECT_EQ(input->getKeys(),
		          (darray<vessa::Key>{vessa::Key::F10, vessa::Key::F5, vessa::Key::F9, vessa::Key::F11, vessa::Key::Control}));

		// Each pair holds Lua code and its expected result as text. The last one starts with "do
		// ", so it runs as a chunk, and its failure comes back as "error: " followed by the
		// message.
		support::expectLuaCases(bindra::L, {
		                                       {"getmetatable(tarvos) == tarvos.__class_metatable", "true"},
		                                       {"getmetatable(_G) == _G.__class_metatable", "true"},
		                                       {"type(tarvos.actions)", "table"},
		                                       {"type(tarvos.console)", "table"},
		                                       {"tarvos.Variable.Type.Position2", "302"},
		                                       {"tarvos.scene.Map.__class_name", "tarvos.scene.Map"},
		                                       {"tarvos.gameState ~= nil", "true"},
		                                       {"do self = 1 end", "error: Assigning 'self' is forbidden!"},
		                                   });
		// Objects reach their superclasses' keys: every superclass was declared before its subclasses.
		game::Interactable door;
		door.id = "door";
		bindra::pushObject(bindra::L, &door);
		// Takes the pushed object off the Lua stack again, so the stack is balanced for the cases
		// that follow.
		lua_setglobal(bindra::L, "door");
		support::expectLuaCases(bindra::L, {
		                                       {"door.activation_script", ""},
		                                       {"door.map_position", "<ludra.Position2 '0,0'>"},
		                                       {"door.visible", "true"},
		                                       {"type(door.move)", "function"},
		                                       {"type(door.animateX)", "function"},
		                                       {"tarvos.dataManager.loaded", "false"},
		                                   });
		// Looks the methods up on the class tables themselves, without an object, one method for
		// each class.
		for (const auto& [className, method] : darray<std::pair<dstr, dstr>>{{"tarvos.Interpreter", "hasScripts"},
		                                                                     {"tarvos.game.MapLayer", "getDerivedPoint"},
		                                                                     {"tarvos.game.MapObject", "move"},
		                                                                     {"tarvos.game.Interactable", "activate"},
		                                                                     {"tarvos.game.Map", "createMapObject"}})
		{
			EXPECT_EQ(support::luaValue(bindra::L, "type(" + className + "." + method + ")"), "function") << className << "." << method;
		}
	}

	TEST_F(StartupTest, TheInteractableFactoryBindsTheDefinitionAndItsDefaults)
	{
		init(nullptr, nullptr);
		// The created objects keep pointers to this definition, so it is declared before them and
		// destroyed after them.
		data::Interactable definition;
		definition.name = "door";
		definition.direction = ludra::Direction::Right;
		definition.useBorder = true;
		// The caller owns what createMapObject returns, so the unique_ptr has to delete it.
		std::unique_ptr<game::MapObject> created(createMapObject("Interactable", &definition));
		auto* door = dynamic_cast<game::Interactable*>(created.get());
		ASSERT_NE(door, nullptr);
		EXPECT_EQ(door->dataName, "door");
		EXPECT_EQ(door->interactableData, &definition);
		EXPECT_EQ(door->mapObjectData, &definition);
		EXPECT_EQ(door->direction, ludra::Direction::Right);
		EXPECT_TRUE(door->useBorder);
		// The type name alone chooses the factory. The same interactable definition asked for as
		// "MapObject" gives an object that isn't a game::Interactable but still takes the
		// definition's name.
		std::unique_ptr<game::MapObject> plain(createMapObject("MapObject", &definition));
		EXPECT_EQ(dynamic_cast<game::Interactable*>(plain.get()), nullptr);
		EXPECT_EQ(plain->dataName, "door");
	}

	TEST_F(StartupTest, WithoutAConsoleTheLogCallbackIsTheOneFromBeforeTheHook)
	{
		init(nullptr, nullptr);
		// The hook is in place even without a console. The line must still reach the fixture's
		// capture exactly once and must not be kept among the console's pending lines.
		EXPECT_TRUE(menu::overlay::LuaConsole::isLogHooked());
		dlog::write("test", "after init");
		EXPECT_EQ(countLogged("after init", "test"), 1);
		for (const dstr& line : menu::overlay::LuaConsole::getPendingLogLines())
		{
			EXPECT_FALSE(line.contains("after init")) << line;
		}
	}

	TEST_F(StartupTest, WithAConsoleTheConsoleCollectsTheLogOnce)
	{
		menu::overlay::LuaConsole console("console");
		// The application hooks the log first; init's own call changes nothing.
		menu::overlay::LuaConsole::hookLog();
		dlog::write("test", "before init");
		init(nullptr, &console);
		EXPECT_EQ(consoleOverlay, &console);
		dlog::write("test", "after init");
		// A count of 1 shows that the second hookLog() call, made inside init(), didn't chain the
		// hook to itself and pass each line on twice.
		EXPECT_EQ(countLogged("after init", "test"), 1);
		int collected = 0;
		for (const dstr& line : menu::overlay::LuaConsole::getPendingLogLines())
		{
			collected += (line.contains("before init") || line.contains("after init") ? 1 : 0);
		}
		// One line from before init() and one from after it, each collected once. A doubled hook
		// would give more than 2.
		EXPECT_EQ(collected, 2);
		// Called here and not left to TearDown, because the console is a local that is gone by
		// then while consoleOverlay would still point to it.
		destroy();
	}

	TEST_F(StartupTest, DestroyUnregistersTheFactoriesAndForgetsThePointers)
	{
		init(nullptr, nullptr);
		// Drops the lines written by init(), so that the comparison below sees only what destroy()
		// logs.
		clearLog();
		destroy();
		EXPECT_EQ(tarvosLines(), darray<dstr>{"Destroying TARVOS."});
		EXPECT_TRUE(mapObjectFactories.empty());
		EXPECT_EQ(textureUsageTracker, nullptr);
		EXPECT_EQ(dataManager, nullptr);
		EXPECT_EQ(gameState, nullptr);
		EXPECT_EQ(tempState, nullptr);
		// The game state keeps no pointer to the temporary state past the shut-down.
		temp.mapOffset = mvec2(12.0f, -3.0f);
		// The offset reads 0 although temp holds 12, which shows that the game state no longer
		// looks there.
		EXPECT_EQ(state->getMapOffset().x, 0.0f);
		EXPECT_EQ(support::luaValue(bindra::L, "tarvos.gameState"), "nil");
		// The Lua classes stay.
		EXPECT_EQ(support::luaValue(bindra::L, "tarvos.game.Map.__class_name"), "tarvos.game.Map");
	}

	TEST_F(StartupTest, ASecondInitWithoutDestroyThrowsTheRegistrysError)
	{
		init(nullptr, nullptr);
		std::string message = support::thrownMessage<dorvik::_Exception>([] { init(nullptr, nullptr); });
		// The error names "MapObject", the first registration that clashes. The set-up made by the
		// first init() is still there, so a single destroy() ends it.
		EXPECT_TRUE(message.ends_with("] MapObject factor for 'MapObject' already existy!")) << message;
		destroy();
		EXPECT_EQ(textureUsageTracker, nullptr);
	}

	TEST_F(FrameworkStartupTest, EveryClassOfTheFrameworkFindsItsSuperclassAfterTheSceneFramework)
	{
		// Static, so that the lambda can reach it without a capture. It keeps its contents between
		// repeated runs of the test, hence the clear().
		static darray<dstr> copyErrors;
		copyErrors.clear();
		dorvik::Log::Callback previous = dorvik::Log::exchangeCallback(
		    [](const dstr&, const dstr& message)
		    {
			    if (message.contains("Cannot copy table"))
			    {
				    copyErrors.add(message);
			    }
		    });
		init(nullptr, nullptr);
		// The callback is swapped only for the duration of init(), so just the copy errors raised
		// there are collected.
		dorvik::Log::setCallback(previous);
		for (const dstr& message : copyErrors)
		{
			// Only the source table is named before " to ".
			const dstr source = message.subString(0, message.indexOf(" to "));
			// A failed copy counts only if its source is one of the listed classes, since that
			// means a superclass was missing when a subclass was declared. Failures with other
			// sources are ignored.
			EXPECT_FALSE(source.contains("'tarvos.") || source.contains("'vantor.IObservable'") || source.contains("'vantor.GameState'") ||
			             source.contains("'vantor.TempState'") || source.contains("'ludra.DataManager'") ||
			             source.contains("'bindra.Class'"))
			    << message;
		}
		const darray<vessa::Key> keys = vantor::input->getKeys();
		// Keeps the start index below from going negative.
		ASSERT_GE(keys.size(), 5);
		darray<vessa::Key> last;
		// The scene framework may have registered keys of its own first, so only the tail is
		// compared. With 7 keys, for example, the loop reads indices 2 to 6. F10 stands between F9
		// and F11 here because nothing registered it earlier.
		for (int i = keys.size() - 5; i < keys.size(); ++i)
		{
			last.add(keys[i]);
		}
		EXPECT_EQ(last, (darray<vessa::Key>{vessa::Key::F5, vessa::Key::F9, vessa::Key::F10, vessa::Key::F11, vessa::Key::Control}));
		game::Interactable door;
		door.id = "door";
		setGlobal("door", &door);
		expectCases({
		    {"door.activation_script", ""},
		    {"door.map_position", "<ludra.Position2 '0,0'>"},
		    {"door.visible", "true"},
		    {"type(door.animateX)", "function"},
		    {"tostring(door)", "<tarvos.game.Interactable 'door'>"},
		    {"tarvos.tempState", "nil"},
		});
		// Shuts the framework down while the scene framework it was started on is still up.
		destroy();
	}
} // namespace tarvos::test
