/*
 * Tests a level map through its Lua interface and, in the last test, through scripts that run
 * while the map updates. The base fixture builds the map in C++ and publishes the map, a layer and
 * two queues as globals; snippets then read properties, create customers or pass wrong arguments,
 * and the C++ side confirms the effect. A derived fixture adds what running scripts need, namely
 * the interpreter class and an environment named after the map. Its test moves time forward frame
 * by frame and checks where the customers end up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "kelda/GameState.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "ludra/pather/Node.h"
#include "support/KeldaLua.h"
#include "support/ObservableStandIn.h"
#include "tarvos/Interpreter.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/Viewable.h"
#include "tarvos/tarvos.h"

namespace tarvos::api
{
	// The game framework's map classes, as its start-up declares them.
	void registerMapClass();
	void registerMapLayerClass();
	// The root table "tarvos" and the global guard that resolves "self" for the running script.
	void registerClasses();
} // namespace tarvos::api

// The Lua classes of the level map, the checkout and the seat of a group, over a small level map made
// here: a cook, two checkouts, a line of two front places and a table of three places.
namespace kelda::test
{
	namespace
	{
		using game::Customer;

		class LuaLevelMapTest : public KeldaLuaTest
		{
		protected:
			std::unique_ptr<GameState> state;
			game::Map* map = nullptr;
			game::CustomerSingleQueue* line = nullptr;
			game::CustomerMultiQueue* table = nullptr;

			void SetUp() override
			{
				KeldaLuaTest::SetUp();
				declareObservableStandIn();
				// General classes are registered ahead of the ones that build on them, for example
				// the framework's map class before game::Map and CustomerQueue before
				// CustomerMultiQueue. Keep to this order when adding a class, as lookups such as
				// map.name are passed on to the superclass.
				tarvos::game::Viewable::_registerLuaMethods();
				tarvos::game::MapObject::_registerLuaMethods();
				tarvos::game::Interactable::_registerLuaMethods();
				game::MapItemBase::_registerLuaMethods();
				game::MapItem::_registerLuaMethods();
				tarvos::api::registerMapClass();
				tarvos::api::registerMapLayerClass();
				Customer::_registerLuaMethods();
				game::CustomerQueue::_registerLuaMethods();
				game::CustomerMultiQueue::_registerLuaMethods();
				game::Checkout::_registerLuaMethods();
				game::Map::_registerLuaMethods();
				this->state = std::make_unique<GameState>();
				this->map = new game::Map();
				this->map->name = "Diner";
				this->state->map = this->map;
				this->map->setOwner(this->state.get());
				tarvos::gameState = this->state.get();
				this->state->finalItems = {this->data.findItem("bread")};

				auto* floor = new tarvos::game::MapLayer();
				floor->dataName = "floor";
				this->map->mapLayers.add(floor);
				auto* cook = new tarvos::game::MapObject();
				cook->id = "cook";
				// The x positions differ between the cook (10), till (20) and till2 (30), so a
				// test can tell from map_position_x alone which object a property returned.
				cook->mapPosition = ludra::Position2(10, 0);
				this->map->addMapObject(cook);
				this->map->player = cook;
				int x = 20;
				for (const char* id : {"till", "till2"})
				{
					auto* till = new game::Checkout();
					till->id = id;
					till->mapPosition = ludra::Position2(x, 0);
					x += 10;
					// Both checkouts share the definition "till" although their ids differ. The
					// name has to be set before the definition is resolved from it.
					till->dataName = "till";
					till->_resolveDataObject();
					this->map->addMapObject(till);
				}
				this->line = new game::CustomerSingleQueue();
				this->line->dataName = "line";
				this->addPlaces(this->line, 3, {0, 1}, 100);
				this->map->customerSingleQueues.add(this->line);
				// With two checkouts on the map, getCheckout() gives the first one added, so the
				// line belongs to "till" and "till2" stays free for the table.
				this->map->getCheckout()->setCustomerSingleQueue(this->line);
				this->table = new game::CustomerMultiQueue();
				this->table->dataName = "table";
				// Only the last place gets an activation node. It lies at x = 100 * 3 = 300 and y
				// = 300 + 50 = 350, which is the "300,350" expected of
				// seat.activation_map_position.
				this->addPlaces(this->table, 3, {2}, 300);
				this->table->activationObject = this->map->getTypedMapObject<game::Checkout>("till2");
				this->map->customerMultiQueues.add(this->table);

				publish("map", this->map);
				publish("floor", floor);
				publish("line", this->line);
				publish("seat", this->table);
			}

			void TearDown() override
			{
				// The global goes first, then the state it pointed to, and the base fixture last,
				// in the reverse order of the set-up.
				tarvos::gameState = nullptr;
				this->state.reset();
				KeldaLuaTest::TearDown();
			}

			// Appends count places to the queue, 100 apart along the given y. Indexes listed in
			// front count from 0 and also get an activation node 50 further down; an index outside
			// 0 to count - 1 matches no place and has no effect. The nodes are not connected to
			// each other, so this suits tests in which nobody has to walk.
			void addPlaces(game::CustomerQueue* queue, int count, std::initializer_list<int> front, int y)
			{
				for (int i = 0; i < count; ++i)
				{
					auto* position = new game::CustomerQueue::Position();
					position->node = this->map->graph->createNode(ludra::Position2(100 * (i + 1), y), "");
					for (int index : front)
					{
						if (index == i)
						{
							position->activationNode = this->map->graph->createNode(ludra::Position2(100 * (i + 1), y + 50), "");
						}
					}
					queue->positions.add(position);
				}
			}
		};

		TEST_F(LuaLevelMapTest, PropertiesReadTheMapAndTheSuperclassAnswersTheRest)
		{
			this->map->workFrameAnimationName = "work";
			// Several cases join a count and a name into one text: "1line" is one queue whose
			// first entry is called "line". The combined list puts single queues before multi
			// queues, hence "linetable". A search by name also respects the kind, so 'table' is
			// not found among the single queues. A number written to an animation name is stored
			// as text.
			expectCases({
			    {"#map.customers .. #map.upgradables .. #map.map_items .. #map.map_item_generators .. #map.map_item_processors", "00000"},
			    {"map.player.map_position_x", "10"},
			    {"map.work_frame_animation_name", "work"},
			    {"do map.work_frame_animation_name = 5 return map.work_frame_animation_name end", "5"},
			    {"do map.fail_frame_animation_name = 'shrug' return map.fail_frame_animation_name end", "shrug"},
			    {"do map.inventory_full_frame_animation_name = 'full' return map.inventory_full_frame_animation_name end", "full"},
			    {"#map.customer_single_queues .. map.customer_single_queues[1].data_name", "1line"},
			    {"#map.customer_multi_queues .. map.customer_multi_queues[1].data_name", "1table"},
			    {"map.customer_queues[1].data_name .. map.customer_queues[2].data_name", "linetable"},
			    {"map.checkout.map_position_x", "20"},
			    {"map.name", "Diner"},
			    {"map:findCustomerQueue('table').data_name", "table"},
			    {"map:findCustomerSingleQueue('table')", "nil"},
			    {"map:findCustomerMultiQueue('table').data_name", "table"},
			    {"map:findCustomerQueue('nowhere')", "nil"},
			});
			EXPECT_EQ(this->map->inventoryFullFrameAnimationName, "full");
			// A value of another kind goes to the superclass, which has no such property.
			EXPECT_TRUE(value("do map.work_frame_animation_name = {} end").starts_with("error:"));
			// The "5" comes from a case in the table above; the refused table value must not have
			// replaced it.
			EXPECT_EQ(this->map->workFrameAnimationName, "5");
		}

		TEST_F(LuaLevelMapTest, AMapWithoutCheckoutsHasNone)
		{
			for (game::Checkout* till : this->map->getCheckouts())
			{
				this->map->removeMapObject(till);
				delete till;
			}
			// The seat still points at "till2", which the loop has just deleted, so the pointer
			// has to be dropped before anything uses it.
			this->table->activationObject = nullptr;
			EXPECT_EQ(value("map.checkout"), "nil");
		}

		TEST_F(LuaLevelMapTest, CreatingCustomersOrdersTheFirstLinksTheGroupAndSeatsIt)
		{
			// Set before the creation so that the new customers can take it over together with the
			// extra category passed in the call.
			this->table->orderCategoryBlacklist = {"soup"};
			// "21table10" reads as two customers made, one follower of the leader, the queue
			// "table", one ordered item for the first customer and none for the second. The order
			// of the group is held by its leader alone.
			expectCases({
			    {"local made = map:createCustomers({'g1', 'g2'}, {'regular', 'regular'}, floor, seat, 1, {'K'}) "
			     "return #made .. #made[2].leader.followers .. made[1].queue.data_name .. #made[1].current_order_names .. "
			     "#made[2].current_order_names",
			     "21table10"},
			    {"#seat.customers", "2"},
			    {"#map.customers .. #map.customers[1].followers", "21"},
			});
			// The extra category "K" must end up with the customer and not in the table's own
			// list, or it would also apply to later groups.
			EXPECT_THAT(this->table->orderCategoryBlacklist, ::testing::ElementsAre("soup"));
			Customer* first = this->map->getTypedMapObject<Customer>("g1");
			ASSERT_NE(first, nullptr);
			EXPECT_EQ(this->map->getTypedMapObject<Customer>("g2")->leader, first);
			EXPECT_TRUE(first->currentOrderCategoryBlacklist.has("K"));
			EXPECT_TRUE(first->currentOrderCategoryBlacklist.has("soup"));
			EXPECT_TRUE(first->interpreter != nullptr);
		}

		TEST_F(LuaLevelMapTest, PermanentCustomersSitDownAtOnceWithoutAnOrder)
		{
			// Unlike createCustomers, this call takes no order count. The text "trueline0" stands
			// for the permanent flag, the queue's name and an empty order.
			expectCases({
			    {"local made = map:createPermanentCustomers({'p1'}, {'regular'}, floor, line) "
			     "return tostring(made[1].permanent) .. made[1].queue.data_name .. #made[1].current_order_names",
			     "trueline0"},
			});
			// The place is taken by the call itself; the map has not been updated in between.
			EXPECT_EQ(this->line->positions[0]->customer, this->map->getTypedMapObject<Customer>("p1"));
		}

		TEST_F(LuaLevelMapTest, RefusedCreationsGiveNilOrRaiseTheArgumentError)
		{
			// Well-formed calls that cannot be carried out give nil: lists of unequal length,
			// empty lists, an id the map already uses, and the same id twice in one call.
			expectCases({
			    {"map:createCustomers({'a', 'b'}, {'regular'}, floor, line, 1)", "nil"},
			    {"map:createCustomers({}, {}, floor, line, 1)", "nil"},
			    {"map:createPermanentCustomers({'cook'}, {'regular'}, floor, line)", "nil"},
			    {"map:createCustomers({'a', 'a'}, {'regular', 'regular'}, floor, line, 1)", "nil"},
			});
			// Covers the duplicate id above in particular: the first 'a' must not stay behind when
			// the second is refused.
			EXPECT_EQ(this->map->getCustomers().size(), 0);
			// Here the arguments themselves are wrong: the count is missing or no number, the
			// categories are not a list, or an object is of the wrong class. These raise an error
			// instead of giving nil.
			for (const char* call : {
			         "map:createCustomers({'a'}, {'regular'}, floor, line)",
			         "map:createCustomers({'a'}, {'regular'}, floor, line, 'many')",
			         "map:createCustomers({'a'}, {'regular'}, floor, line, true)",
			         "map:createCustomers({'a'}, {'regular'}, floor, line, 1, 'K')",
			         "map:createCustomers({'a'}, {'regular'}, floor, map.checkout, 1)",
			         "map:createCustomers({'a'}, {'regular'}, line, line, 1)",
			         "map:createPermanentCustomers({'a'}, {'regular'}, floor, map.player)",
			     })
			{
				// The call after the arrow runs again only when the check fails, since the message
				// is not built otherwise.
				EXPECT_TRUE(value(call).starts_with("error:")) << call << " -> " << value(call);
			}
			EXPECT_EQ(this->map->getCustomers().size(), 0);
			// A numeric string is a count.
			EXPECT_EQ(value("#map:createCustomers({'a'}, {'regular'}, floor, line, '2')"), "1");
			// The count is the number of items in the order and not of customers: '2' gives one
			// customer who orders two items. The call can use the id 'a' because the refused calls
			// left it free.
			EXPECT_EQ(this->map->getTypedMapObject<Customer>("a")->currentOrderNames.size(), 2);
		}

		TEST_F(LuaLevelMapTest, TheCheckoutAndTheTableAnswerTheirProperties)
		{
			// Passing the checkout to canCustomerEnter gives plain false on the seat but an error
			// on the line, so the two queues are not interchangeable in this respect.
			expectCases({
			    {"map.checkout.customer_single_queue_name", "line"},
			    {"map.checkout.customer_single_queue.data_name", "line"},
			    {"map.checkout.serve_time", "1.25"},
			    {"map.checkout.map_position_x", "20"},
			    {"kelda.game.Checkout.combo_bonus_score", "10"},
			    {"kelda.game.Checkout.checkout_sound_name", ""},
			    {"tostring(seat.hide_shadows)", "false"},
			    {"seat.activation_object.map_position_x", "30"},
			    {"seat.activation_map_position.x .. ',' .. seat.activation_map_position.y", "300,350"},
			    {"seat.data_name", "table"},
			    {"tostring(seat:isReady()) .. tostring(seat:activate())", "falsefalse"},
			    {"tostring(seat:canCustomerEnter(map.checkout))", "false"},
			    {"tostring(line:canCustomerEnter(map.checkout))", "error: "},
			});
			// The sound name is a static member, and the publish call after the assignment brings
			// the new value to the Lua class field.
			game::Checkout::checkoutSoundName = "cha-ching";
			game::Checkout::_publishCheckoutSoundName();
			EXPECT_EQ(value("kelda.game.Checkout.checkout_sound_name"), "cha-ching");
			// A static member outlives the fixture, so it is put back to what the cases above
			// expect. The check before it does not end the test on failure, so this line is
			// reached either way.
			game::Checkout::checkoutSoundName = "";
		}
		TEST_F(LuaLevelMapTest, ItemSetMethodsReachTheMapsItemSetState)
		{
			publish("sandwiches", this->data.findItemSet("sandwiches"));
			// A map without map items has no item sets; adding the bread crate below brings in
			// two, "sandwiches" and "soups".
			EXPECT_EQ(value("#map:findItemSets()"), "0");
			auto* crate = new game::MapItem();
			crate->_setDataObject(this->data.findMapItem("bread_crate"));
			crate->id = "crate";
			this->map->addMapObject(crate);
			publish("crate", crate);
			// The names are sorted in Lua so that the test does not depend on the order in which
			// the sets are found. The index 1.9 loses its fraction and is stored as 1, and an
			// unknown upgrade step answers 0.
			expectCases({
			    {"local names = {} for _, set in ipairs(map:findItemSets()) do names[#names + 1] = set.name end "
			     "table.sort(names) return table.concat(names, ',')",
			     "sandwiches,soups"},
			    {"map:getCurrentItemSetLevel(sandwiches)", "0"},
			    {"do map:setItemSetGroupIndex(sandwiches, 1.9) return map:getCurrentItemSetLevel(sandwiches) end", "1"},
			    {"map:getUpgradeBoostBaseUses(sandwiches, 'no such step')", "0"},
			});
			// Levels are kept under the name of the set, not under the object.
			EXPECT_EQ(this->map->currentItemSetLevels.at("sandwiches"), 1);
			// Objects of another class raise the argument error instead of reaching the map as null.
			for (const char* call :
			     {"map:getCurrentItemSetLevel(crate)", "map:setItemSetGroupIndex(map.checkout, 0)",
			      "map:setItemSetInterchangeableIndex(sandwiches, 0, map.checkout)", "map:findItemSetInterchangeableIndices(map.player)",
			      "map:setItemSetInterchangeableIndices(crate, {0})", "map:getUpgradeBoostBaseUses(crate, 'basic')"})
			{
				EXPECT_TRUE(value(call).starts_with("error:")) << call << " -> " << value(call);
			}
		}

		// A level whose generated scripts run: the interpreter's class and an environment for them.
		class LuaLevelMapScriptTest : public LuaLevelMapTest
		{
		protected:
			// The base set-up has to come first because the environment takes the Lua name of the
			// map made there. If the environment cannot be created, the fatal check keeps the test
			// body from running.
			void SetUp() override
			{
				LuaLevelMapTest::SetUp();
				tarvos::api::registerClasses();
				tarvos::Interpreter::_registerLuaMethods();
				// The scripts run in the map's table.
				ASSERT_TRUE(bindra::createEnvironment(this->map->getLuaName()));
			}

			// A line of four places (place 0 in front) along y = 600, its nodes joined in a row.
			game::CustomerSingleQueue* addWalkingLine()
			{
				auto* queue = new game::CustomerSingleQueue();
				queue->dataName = "walk";
				// Stays null for place 0, which has no place ahead of it to be joined to.
				ludra::pather::Graph::Node* previous = nullptr;
				for (int i = 0; i < 4; ++i)
				{
					auto* position = new game::CustomerQueue::Position();
					position->node = this->map->graph->createNode(ludra::Position2(100 * (i + 1), 600), "");
					if (i == 0)
					{
						position->activationNode = this->map->graph->createNode(ludra::Position2(100, 650), "");
						position->activationNode->connect(position->node);
					}
					if (previous != nullptr)
					{
						// Links each place to the one before it, so the nodes form a chain from
						// 400 down to 100. Without these links there would be no path along the
						// line.
						previous->connect(position->node);
					}
					previous = position->node;
					queue->positions.add(position);
				}
				this->map->customerSingleQueues.add(queue);
				return queue;
			}
		};

		TEST_F(LuaLevelMapScriptTest, WalkInScriptsBringCustomersToTheFrontAndTheWaitingPlaces)
		{
			game::CustomerSingleQueue* walk = this->addWalkingLine();
			// A line takes as many at once as it has front places: one by one.
			darray<Customer*> made;
			// Each call fills its own list, and the results are joined in order: made[0] is
			// "first" and made[1] is "second", as the checks at the end assume.
			for (const char* id : {"first", "second"})
			{
				darray<Customer*> one;
				ASSERT_TRUE(this->map->createCustomers({id}, {"regular"}, this->map->getMapLayers()[0], walk, false, &one));
				made.add(one);
			}
			for (Customer* customer : made)
			{
				// Both start at the node of the last place, so the first has 300 to walk to the
				// front and the second 200 to the place behind it. They are installed in this
				// order, which decides who gets place 0.
				customer->setMapPosition(ludra::Position2(400, 600));
				customer->startOrder(1, {});
				ASSERT_TRUE(walk->installCustomer(customer));
			}
			// 600 frames of 0.05 make 30 seconds of game time, in which both walks have to finish.
			for (int frame = 0; frame < 600; ++frame)
			{
				this->map->update(0.05f);
			}
			EXPECT_EQ(made[0]->getMapPosition(), ludra::Position2(100, 600));
			EXPECT_TRUE(made[0]->waiting);
			EXPECT_EQ(walk->positions[0]->customer, made[0]);
			// The second waits at the first waiting place until the front is free.
			EXPECT_EQ(made[1]->getMapPosition(), ludra::Position2(200, 600));
			EXPECT_FALSE(made[1]->waiting);
			// A script error may show up only in the log while the positions still come out right,
			// so the log is searched too. The part "rror" matches both "Error" and "error";
			// capitals need the separate check.
			for (const bindra::test::LogLine& line : this->logLines())
			{
				EXPECT_FALSE(line.message.contains("ERROR") || line.message.contains("rror")) << line.message;
			}
		}
	} // namespace
} // namespace kelda::test
