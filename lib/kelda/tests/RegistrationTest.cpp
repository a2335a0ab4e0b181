/*
 * Checks the two name registries the framework fills: the serialiser's factory, keyed by names
 * with "::", and the Lua classes, named with dots. The factory tests run over two fixed lists:
 * names from the first must be held, created and carried through a stream, while names from the
 * second must be refused with an exception. The Lua test asks objects built directly for their
 * names, and the last test checks that a state's getters hand out copies. The tests share no
 * fixture, only these constant lists and the registry view, so a new concrete class has to be
 * entered in the first list or the exact comparison fails.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dorvik/Exception.h"
#include "dorvik/Stream.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Checkout.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerQueue.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "strova/Factory.h"
#include "strova/strova.h"
#include "support/ThrownMessage.h"

// What the framework makes known to the serialiser and to scripts before anything is read.
namespace kelda::test
{
	namespace
	{
		// Every class a data file, map or save may name, as the writer stores it.
		const char* const registeredNames[] = {
		    "kelda::data::Level",
		    "kelda::data::Level::CustomerSpawn",
		    "kelda::game::Upgradable",
		    "kelda::game::Upgradable::Level",
		    "kelda::game::MapItemGenerator",
		    "kelda::game::CustomerSingleQueue",
		    "kelda::game::MapItemProcessor",
		    "kelda::game::Customer",
		    "kelda::game::MapItem",
		    "kelda::game::Checkout",
		    "kelda::game::Item",
		    "kelda::game::Map",
		    "kelda::game::Map::MapMarkerScript",
		    "kelda::game::CustomerMultiQueue",
		    "kelda::game::CustomerQueue::Position",
		    "kelda::data::Upgradable",
		    "kelda::data::Upgradable::Level",
		    "kelda::data::Upgradable::Level::Object",
		    "kelda::data::MapItemGenerator",
		    "kelda::data::MapItemGenerator::Item",
		    "kelda::data::MapItemProcessor",
		    "kelda::data::MapItemProcessor::Definition",
		    "kelda::data::Customer",
		    "kelda::data::Customer::StateDisplay",
		    "kelda::data::Item",
		    "kelda::data::ItemSet",
		    "kelda::data::ItemSet::Interchangeable",
		    "kelda::data::ItemSet::Group",
		    "kelda::GameState",
		    "kelda::GameState::MessageData",
		    "kelda::data::MapItem",
		    "kelda::data::Checkout",
		};

		// Bases that must stay without a creator. One that gained a creator would fail twice: as
		// an unexpected name in the exact comparison, and in the refusal test, where no exception
		// would come.
		const char* const abstractNames[] = {
		    "kelda::game::CustomerQueue",
		    "kelda::game::MapItemBase",
		    "kelda::data::MapItemBase",
		    "kelda::data::ItemSet::UpgradeBoostBase",
		};

		// The registry's own view of what it holds.
		class RegistryView : public strova::Factory
		{
		public:
			// Deriving from the factory gives this class access to _registry(). The names come
			// back in the registry's own order, so a caller that compares them has to sort first.
			// Classes that other libraries register fall outside the "kelda::" prefix and are left
			// out.
			static darray<dstr> frameworkNames()
			{
				darray<dstr> names;
				for (const auto& [name, creator] : _registry())
				{
					// Other tests register their own stand-ins under "kelda::test::".
					if (name.starts_with("kelda::") && !name.starts_with("kelda::test::"))
					{
						names.add(name);
					}
				}
				return names;
			}
		};
	} // namespace

	// The comparison works in both directions: a class that lost its registration fails, and so
	// does a newly registered one that the list does not name. A name entered twice in the list
	// fails too, because the arrays are compared element by element.
	TEST(RegistrationTest, TheFactoryHoldsExactlyTheFrameworksConcreteClasses)
	{
		darray<dstr> expected;
		for (const char* name : registeredNames)
		{
			expected.add(name);
		}
		darray<dstr> held = RegistryView::frameworkNames();
		// Sorting both sides takes out the order of registration and the order in which the list
		// above is written.
		std::sort(held.begin(), held.end());
		std::sort(expected.begin(), expected.end());
		EXPECT_EQ(held, expected);
	}

	TEST(RegistrationTest, EveryConcreteClassIsCreatedFromItsStoredName)
	{
		for (const char* name : registeredNames)
		{
			// The factory returns a raw pointer that the caller has to free. The null check is an
			// ASSERT because the next check dereferences the object; it ends the whole test at the
			// first name that fails.
			std::unique_ptr<strova::Serializable> created(strova::Factory::create(name));
			ASSERT_NE(created, nullptr) << name;
			// The writer stores this name; the reader must find the creator under it again.
			EXPECT_EQ(created->getClassName(), name);
		}
		// Made by the reader, a customer is permanent until its stored members say otherwise.
		std::unique_ptr<strova::Serializable> customer(strova::Factory::create("kelda::game::Customer"));
		EXPECT_TRUE(dynamic_cast<game::Customer*>(customer.get())->isPermanent());
	}

	// Only the class name is compared after the round trip, not the members. An object with its
	// default values must be writable and readable for each name, so a class whose fresh state
	// cannot be stored shows up here.
	TEST(RegistrationTest, EveryClassSurvivesAWriteAndReadAsItself)
	{
		for (const char* name : registeredNames)
		{
			std::unique_ptr<strova::Serializable> written(strova::Factory::create(name));
			dorvik::Stream stream;
			ASSERT_TRUE(strova::serialize(stream, written.get())) << name;
			// Writing leaves the stream behind the data, so it goes back to the start before the
			// reader takes over.
			stream.rewind();
			strova::Serializable* read = nullptr;
			ASSERT_TRUE(strova::deserialize(stream, read)) << name;
			// Ownership is taken before the remaining checks, so the object is freed even when one
			// of them ends the test.
			std::unique_ptr<strova::Serializable> owned(read);
			ASSERT_NE(read, nullptr) << name;
			EXPECT_EQ(read->getClassName(), name);
		}
	}

	TEST(RegistrationTest, AbstractBasesAndOtherSpellingsHaveNoCreator)
	{
		darray<dstr> refused;
		for (const char* name : abstractNames)
		{
			refused.add(name);
		}
		// Lookup needs the whole stored name. The first two are the Lua spellings of classes that
		// are registered with "::", and the third lacks the outer namespace.
		refused.add("kelda.game.MapItem");
		refused.add("kelda.data.Level");
		refused.add("game::MapItem");
		for (const dstr& name : refused)
		{
			// The temporary unique_ptr frees the object should the creation succeed after all.
			// Only the end of the message is compared, so text the exception puts in front of it
			// does not matter.
			const std::string message =
			    support::thrownMessage<dorvik::_Exception>([&] { std::unique_ptr<strova::Serializable>(strova::Factory::create(name)); });
			EXPECT_TRUE(message.ends_with("Detected class not registered as a Serializable: '" + name + "'")) << message;
		}
	}

	// The refusal reaches the caller of the XML reader as an exception, not as a false result: ok
	// keeps its initial false because the throw skips the assignment.
	TEST(RegistrationTest, AFileNamingAnAbstractClassIsNotRead)
	{
		for (const char* name : {"kelda::game::MapItemBase", "kelda.game.MapItem"})
		{
			const dstr xml = dstr("<Strova version=\"3.0\"><Object name=\"") + name + "\"/></Strova>";
			dorvik::Stream stream(xml.data(), (int)xml.size());
			strova::Serializable* read = nullptr;
			bool ok = false;
			const std::string message = support::thrownMessage<dorvik::_Exception>(
			    [&]
			    {
				    ok = strova::deserializeFromXml(stream, read);
				    // Reached only when nothing was thrown; it frees an object that was read
				    // against expectation.
				    delete read;
			    });
			EXPECT_FALSE(ok) << name;
			EXPECT_TRUE(message.ends_with(dstr("Detected class not registered as a Serializable: '") + name + "'")) << message;
		}
	}

	TEST(RegistrationTest, ScriptsSeeEachClassUnderItsLuaNames)
	{
		// Declared first and therefore destroyed last, after the states and objects below it.
		DataManager manager("data", "database");
		GameState state;
		TempState temp;
		data::Level level;
		data::Item item;
		data::ItemSet itemSet;
		data::Customer customer;
		data::Checkout checkout;
		data::Upgradable upgradable;
		data::MapItem mapItem;
		data::MapItemGenerator generator;
		data::MapItemGenerator::Item generated;
		data::MapItemProcessor processor;
		game::Customer guest(false);
		game::Checkout till;
		game::CustomerSingleQueue line;
		game::CustomerMultiQueue seats;
		game::Item held;
		game::Map map;
		game::MapItem crate;
		game::MapItemGenerator counter;
		game::MapItemProcessor pot;
		game::Upgradable oven;
		// Plain pointers to the locals above, seen through their scripting base. In most rows the
		// Lua name is the C++ name with dots, down to nested classes:
		// kelda::data::MapItemGenerator::Item becomes "kelda.data.MapItemGenerator.Item".
		const std::pair<bindra::Class*, const char*> cases[] = {
		    {&manager, "kelda.DataManager"},
		    {&state, "kelda.GameState"},
		    {&temp, "kelda.TempState"},
		    {&level, "kelda.data.Level"},
		    {&item, "kelda.data.Item"},
		    {&itemSet, "kelda.data.ItemSet"},
		    {&customer, "kelda.data.Customer"},
		    {&checkout, "kelda.data.Checkout"},
		    {&upgradable, "kelda.data.Upgradable"},
		    {&mapItem, "kelda.data.MapItem"},
		    {&generator, "kelda.data.MapItemGenerator"},
		    {&generated, "kelda.data.MapItemGenerator.Item"},
		    {&processor, "kelda.data.MapItemProcessor"},
		    {&guest, "kelda.game.Customer"},
		    {&till, "kelda.game.Checkout"},
		    // A single queue is seen as the queue base.
		    {&line, "kelda.game.CustomerQueue"},
		    {&seats, "kelda.game.CustomerMultiQueue"},
		    {&held, "kelda.game.Item"},
		    {&map, "kelda.game.Map"},
		    {&crate, "kelda.game.MapItem"},
		    {&counter, "kelda.game.MapItemGenerator"},
		    {&pot, "kelda.game.MapItemProcessor"},
		    {&oven, "kelda.game.Upgradable"},
		};
		for (const auto& [object, luaName] : cases)
		{
			EXPECT_EQ(object->getLuaClassName(), luaName);
			EXPECT_EQ(object->getLuaMetatableName(), dstr(luaName) + ".__class_metatable");
		}
		// Records without a Lua class of their own.
		data::Level::CustomerSpawn spawn;
		data::ItemSet::Interchangeable step;
		data::ItemSet::Group group;
		data::Upgradable::Level upgradeLevel;
		data::Upgradable::Level::Object image;
		data::MapItemProcessor::Definition recipe;
		// These records are registered with the factory under their own names, yet scripts see
		// them as the common data base. A stored name therefore does not imply a Lua class of the
		// same name.
		for (bindra::Class* record : std::initializer_list<bindra::Class*>{&spawn, &step, &group, &upgradeLevel, &image, &recipe})
		{
			EXPECT_EQ(record->getLuaClassName(), "tarvos.data.Base");
		}
	}

	// Each value returned by a getter is changed, and the state must not notice. The copies are
	// shallow: the lists are separate, but the items in them are the same objects.
	TEST(RegistrationTest, StateAccessorsGiveCopiesOfTheStatesOwnObjects)
	{
		GameState state;
		auto* bread = new game::Item();
		auto* cheese = new game::Item();
		state.items = {bread};
		state.ingredients = {cheese};
		state.levelName = "pantry";
		state.unlockedUpgradeBoostNames = {"deluxe"};

		darray<game::Item*> items = state.getItems();
		items.add(cheese);
		darray<game::Item*> ingredients = state.getIngredients();
		ingredients.clear();
		dstr name = state.getLevelName();
		name += "!";
		darray<dstr> unlocked = state.getUnlockedUpgradeBoostNames();
		unlocked.clear();

		EXPECT_EQ(state.items.size(), 1);
		EXPECT_EQ(state.getItems()[0], bread);
		EXPECT_EQ(state.ingredients.size(), 1);
		EXPECT_EQ(state.getIngredients()[0], cheese);
		EXPECT_EQ(state.levelName, "pantry");
		EXPECT_EQ(state.unlockedUpgradeBoostNames.size(), 1);
		EXPECT_EQ(logTag, "kelda");
	}
} // namespace kelda::test
