/*
 * Loads small diner maps, or fills a bare map by hand, and checks how the level map ties its parts
 * together. After a load the tests follow the pointers between queues, checkout, markers and
 * player, and read the log for complaints. Recording subclasses of the queues and of a map object
 * write to one shared log, which shows the order of a frame. The customer tests link a leader with
 * followers, queue some of them for destruction and run the pass, looking for pointers left
 * behind. The last ones cover reset and a save round trip.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dorvik/Stream.h"
#include "kelda/TempState.h"
#include "kelda/game/MapItem.h"
#include "strova/Variable.h"
#include "strova/strova.h"
#include "support/Diner.h"
#include "tarvos/TempState.h"
#include "tarvos/tarvos.h"

// The level map's queues and marker scripts, its checks of a level's map, the frame order of queues
// and objects, and the destruction pass that keeps a group's followers while their leader leads.
namespace kelda::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		class LevelMapQueuesTest : public DinerTest
		{
		};

		// Every advance and object update of a frame, in order.
		darray<dstr>& frameLog()
		{
			// Lives as long as the process, so a test that reads the log has to clear it first.
			static darray<dstr> entries;
			return entries;
		}

		// The override replaces the real advance without calling it, so these queues need no
		// customers or positions; they only report their turn.
		class RecordingSingleQueue : public game::CustomerSingleQueue
		{
		public:
			void _advance() override { frameLog().add("single " + this->dataName); }
		};

		class RecordingMultiQueue : public game::CustomerMultiQueue
		{
		public:
			void _advance() override { frameLog().add("multi " + this->dataName); }
		};

		// Unlike the queues, this logs and then runs the base update, so the map sees an ordinary
		// object.
		class RecordingObject : public tarvos::game::MapObject
		{
		public:
			void update(float time) override
			{
				frameLog().add("object " + this->id);
				tarvos::game::MapObject::update(time);
			}
		};

		// One load and its outcome. The file is the map to load, named tells whether a level
		// refers to it, and lines are the exact log lines that this load alone may add.
		struct LevelCheckCase
		{
			const char* file;
			bool named;
			std::vector<dstr> lines;
		};

		TEST_F(LevelMapQueuesTest, ALoadedLevelMapHasItsQueuesMarkersAndBoundCheckout)
		{
			ASSERT_NE(this->loadDiner(), nullptr);
			EXPECT_THAT(this->keldaLines(), IsEmpty());
			// These are ASSERTs because the lines below index into the lists or follow pointers,
			// which would crash if the load came up short.
			ASSERT_EQ(this->map->getCustomerSingleQueues().size(), 2);
			ASSERT_EQ(this->map->getCustomerMultiQueues().size(), 1);
			EXPECT_EQ(this->line()->positions.size(), 4);
			EXPECT_EQ(this->line()->getFrontSize(), 1);
			EXPECT_EQ(this->map->findCustomerSingleQueue("short")->positions.size(), 2);
			EXPECT_EQ(this->table()->positions.size(), 3);
			// The table points at an object of the same map, not at a copy or a name.
			EXPECT_EQ(this->table()->activationObject, this->object<game::MapItem>("bell"));
			// The combined list puts the single queues first, in their own order, and the multi
			// queues after them.
			EXPECT_THAT(this->map->getCustomerQueues(),
			            ElementsAre(this->line(), this->map->findCustomerSingleQueue("short"), this->table()));

			game::Checkout* till = this->map->getCheckout();
			ASSERT_NE(till, nullptr);
			// The checkout holds the queue object itself; its name is then read through that
			// pointer.
			EXPECT_EQ(till->customerSingleQueue, this->line());
			EXPECT_EQ(till->getCustomerSingleQueueName(), "line");
			EXPECT_FLOAT_EQ(till->getServeTime(), 1.25f);
			EXPECT_EQ(this->map->player, this->map->getMapObject("cook"));

			ASSERT_EQ(this->map->getCustomerSpawnScripts().size(), 1);
			ASSERT_EQ(this->map->getCustomerExitScripts().size(), 1);
			EXPECT_EQ(this->map->getCustomerSpawnScripts()[0]->script, "arrive.lua");
			// The script entry refers to the marker held in the map's own list, so the marker has
			// to live as long as the entry.
			EXPECT_EQ(this->map->getCustomerSpawnScripts()[0]->mapMarker, this->map->getMapMarkers()[0]);
			EXPECT_EQ(this->map->getCustomerExitScripts()[0]->script, "leave.lua");
			ASSERT_EQ(this->map->getExits().size(), 1);
			EXPECT_EQ(this->map->getExits()[0].position, ludra::Position2(500, 1000));
			EXPECT_EQ(this->map->getCheckoutQueue(), this->line());
		}
		TEST_F(LevelMapQueuesTest, TheLevelChecksLogOnceAndOnlyForALevelsMap)
		{
			const LevelCheckCase cases[] = {
			    {"diner.svx", true, {}},
			    {"diner_no_player.svx", true, {"ERROR: No player defined in map 'Diner'!"}},
			    {"diner_no_checkout.svx", true, {"ERROR: No checkout defined in map 'Diner'!"}},
			    {"diner_three_checkouts.svx", true, {"ERROR: Too many checkouts defined in map 'Diner'!"}},
			    {"diner_same_names.svx", true, {"WARNING: Map 'Diner' has multiple customer queues with the same name!"}},
			    {"diner_no_player.svx", false, {}},
			    {"diner_no_checkout.svx", false, {}},
			};
			for (const LevelCheckCase& check : cases)
			{
				SCOPED_TRACE(dorvik::format("%s named %d", check.file, check.named));
				if (!check.named)
				{
					// A level of another map does not make this one a level's map.
					auto* other = new data::Level();
					other->mapName = "Cellar";
					this->data.levels.add(other);
				}
				// The log keeps growing over the rounds. The count taken before the load is cut
				// off the front afterwards, which leaves only what this load wrote.
				const size_t before = this->log.lines("kelda").size();
				ASSERT_NE(this->loadDiner(check.file, check.named), nullptr);
				std::vector<dstr> lines = this->log.lines("kelda");
				lines.erase(lines.begin(), lines.begin() + before);
				EXPECT_EQ(lines, check.lines);
				// The typed lists are rebuilt either way.
				EXPECT_EQ(this->map->getMapItems().size(), 1);
				// Levels left in place would carry over to the next round. The rounds without a
				// named level come last and would then log errors they must not log.
				for (data::Level* level : this->data.levels)
				{
					delete level;
				}
				this->data.levels.clear();
			}
		}

		TEST_F(LevelMapQueuesTest, OfThreeCheckoutsOnlyTheFirstIsBound)
		{
			ASSERT_NE(this->loadDiner("diner_three_checkouts.svx"), nullptr);
			// All three stay in the list although the log calls them too many. Only the first gets
			// the queue; till2 keeps a null pointer, so code that walks the list must expect one.
			ASSERT_EQ(this->map->checkouts.size(), 3);
			EXPECT_EQ(this->map->getCheckout(), this->object<game::Checkout>("till"));
			EXPECT_EQ(this->object<game::Checkout>("till")->customerSingleQueue, this->line());
			EXPECT_EQ(this->object<game::Checkout>("till2")->customerSingleQueue, nullptr);
		}

		TEST_F(LevelMapQueuesTest, AQueueNameSharedBySingleAndMultiQueueFindsTheSingleOne)
		{
			ASSERT_NE(this->loadDiner("diner_same_names.svx"), nullptr);
			// The single queues are searched before the multi queues. The multi queue named "line"
			// exists too but is reached only through its own finder.
			EXPECT_EQ(this->map->findCustomerQueue("line"), this->line());
			EXPECT_NE(this->map->findCustomerMultiQueue("line"), nullptr);
			// Names are compared with case, and a name that matches nothing gives null.
			EXPECT_EQ(this->map->findCustomerQueue("Line"), nullptr);
			EXPECT_EQ(this->map->findCustomerQueue("nowhere"), nullptr);
		}

		TEST_F(LevelMapQueuesTest, ACheckoutWithoutItsQueueReadsAnEmptyName)
		{
			ASSERT_NE(this->loadDiner(), nullptr);
			game::Checkout* till = this->map->getCheckout();
			// The checkout accepts null here, and reading the name must not follow the missing
			// queue.
			till->setCustomerSingleQueue(nullptr);
			EXPECT_EQ(till->getCustomerSingleQueueName(), "");
			till->setCustomerSingleQueue(this->map->findCustomerSingleQueue("short"));
			EXPECT_EQ(till->getCustomerSingleQueueName(), "short");
		}

		TEST_F(LevelMapQueuesTest, QueuesAdvanceSingleThenMultiBeforeAnyObject)
		{
			auto* first = new RecordingSingleQueue();
			first->dataName = "a";
			auto* second = new RecordingSingleQueue();
			second->dataName = "b";
			auto* seat = new RecordingMultiQueue();
			seat->dataName = "c";
			// The multi queue is added first and the object last, so the expected order cannot
			// come from the order of adding between the two kinds of queue.
			this->map->customerMultiQueues.add(seat);
			this->map->customerSingleQueues.add(first);
			this->map->customerSingleQueues.add(second);
			auto* walker = new RecordingObject();
			walker->id = "walker";
			this->map->addMapObject(walker);
			// Adding the objects may already have logged something, and so may an earlier test;
			// only the frame below should count.
			frameLog().clear();

			this->map->update(0.1f);

			// The base map may update an object more than once a frame; the queues come first all the same.
			ASSERT_GE(frameLog().size(), 4);
			// Only the first four entries are compared, because further updates of the walker may
			// follow them.
			EXPECT_THAT(frameLog().sub(0, 4), ElementsAre("single a", "single b", "multi c", "object walker"));
			EXPECT_FLOAT_EQ(this->map->frameTime, 0.1f);
		}

		TEST_F(LevelMapQueuesTest, AQueuedFollowerStaysWhileItsLeaderLeads)
		{
			// The game's kind: the level's owner lets go of a held follower through it.
			TempState pointer;
			// The global pointer is redirected to a local object, so it has to be put back before
			// the test returns. The checks in between are EXPECTs, which do not leave the function
			// early.
			tarvos::TempState* saved = tarvos::tempState;
			tarvos::tempState = &pointer;
			game::Customer* leader = this->addCustomer("leader", "line_guest");
			game::Customer* first = this->addCustomer("first", "line_guest");
			game::Customer* second = this->addCustomer("second", "line_guest");
			// The first customer in the list becomes the leader, the rest its followers.
			game::CustomerMultiQueue::_linkGroup({leader, first, second});
			first->destructionQueued = true;
			second->destructionQueued = true;
			pointer.hovered = first;
			pointer.pushed = first;
			// The selection sits on the other follower, so the pass has to release the pointers
			// for both and not just for one.
			pointer.selected = second;

			this->map->destroyQueuedMapObjects();

			// Both survive the pass with their flag still set, which is what lets a later pass
			// pick them up without queueing them again.
			EXPECT_EQ(this->map->getMapObject("first"), first);
			EXPECT_EQ(this->map->getMapObject("second"), second);
			EXPECT_TRUE(first->destructionQueued && second->destructionQueued);
			EXPECT_EQ(pointer.hovered, nullptr);
			EXPECT_EQ(pointer.pushed, nullptr);
			EXPECT_EQ(pointer.selected, nullptr);
			EXPECT_THAT(this->map->getCustomers(), ElementsAre(leader, first, second));

			// The next pass after the leader stops leading deletes them.
			leader->leaderBehavior = false;
			this->map->destroyQueuedMapObjects();
			EXPECT_EQ(this->map->getMapObject("first"), nullptr);
			EXPECT_EQ(this->map->getMapObject("second"), nullptr);
			EXPECT_THAT(this->map->getCustomers(), ElementsAre(leader));
			// Both followers are deleted by now, so no entry for them may remain in the list when
			// the leader itself goes.
			leader->followers.clear();
			tarvos::tempState = saved;
		}

		TEST_F(LevelMapQueuesTest, AFollowerOfAQueuedLeaderGoesWithIt)
		{
			game::Customer* leader = this->addCustomer("leader", "line_guest");
			game::Customer* follower = this->addCustomer("follower", "line_guest");
			game::CustomerMultiQueue::_linkGroup({leader, follower});
			// A queued leader no longer holds its followers back. One pass removes the whole
			// group, whichever of them it meets first.
			leader->destructionQueued = true;
			follower->destructionQueued = true;

			this->map->destroyQueuedMapObjects();

			EXPECT_THAT(this->map->getCustomers(), IsEmpty());
			EXPECT_EQ(this->map->getMapObject("follower"), nullptr);
		}

		TEST_F(LevelMapQueuesTest, ADeletedCustomerLeavesNoPointerInItsGroupOrQueue)
		{
			ASSERT_NE(this->loadDiner(), nullptr);
			game::Customer* leader = this->addCustomer("leader", "line_guest");
			game::Customer* follower = this->addCustomer("follower", "line_guest");
			// Seating them one after the other forms the group: the first customer takes position
			// 0 and leads, the second takes position 1 and follows.
			ASSERT_TRUE(this->table()->addCustomer(leader));
			ASSERT_TRUE(this->table()->addCustomer(follower));
			// Only the leader is queued; the follower must outlive it with its own pointers in
			// order.
			leader->destructionQueued = true;

			this->map->destroyQueuedMapObjects();

			EXPECT_EQ(this->map->getMapObject("leader"), nullptr);
			EXPECT_EQ(follower->leader, nullptr);
			EXPECT_THAT(this->table()->getCustomers(), ElementsAre(follower));
			// The freed seat stays empty. The follower is not moved up from position 1.
			EXPECT_EQ(this->table()->positions[0]->customer, nullptr);
			EXPECT_EQ(this->table()->positions[1]->customer, follower);
			// Its state is read without touching the deleted leader.
			EXPECT_EQ(follower->getCurrentState(), game::Customer::State::Leaving);
		}

		TEST_F(LevelMapQueuesTest, AnObjectTheLoadDeletesLeavesNoSeatPointingAtIt)
		{
			// Without its definition the crate the table is served at does not survive the load.
			data::MapItem* crate = this->data.findMapItem("bread_crate");
			ASSERT_NE(crate, nullptr);
			crate->name = "renamed_crate";
			ASSERT_NE(this->loadDiner(), nullptr);
			crate->name = "bread_crate";
			EXPECT_EQ(this->map->getMapObject("bell"), nullptr);
			EXPECT_EQ(this->table()->activationObject, nullptr);
			// With no object to ask, the table still has a position of its own to give.
			EXPECT_EQ(this->table()->getActivationMapPosition(), ludra::Position2(800, 600));
		}

		TEST_F(LevelMapQueuesTest, CheckoutsJoinAndLeaveTheirList)
		{
			auto* till = new game::Checkout();
			till->id = "till";
			this->map->addMapObject(till);
			EXPECT_THAT(this->map->getCheckouts(), ElementsAre(till));
			EXPECT_EQ(this->map->getCheckout(), till);
			// A checkout is a map object but is not listed among the item stations.
			EXPECT_THAT(this->map->getMapItemBases(), IsEmpty());
			this->map->removeMapObject(till);
			EXPECT_THAT(this->map->getCheckouts(), IsEmpty());
			EXPECT_EQ(this->map->getCheckout(), nullptr);
			// Removing only takes the object off the map. It is not deleted there, so the caller
			// owns it again.
			delete till;
		}

		TEST_F(LevelMapQueuesTest, ResetDeletesQueuesAndMarkerScriptsButKeepsItemSetLevels)
		{
			ASSERT_NE(this->loadDiner(), nullptr);
			// The chosen levels are not part of the loaded map, so a reset, which empties the
			// rest, must leave this entry at 2.
			this->map->currentItemSetLevels["sandwiches"] = 2;
			this->map->reset();
			EXPECT_THAT(this->map->getCustomerQueues(), IsEmpty());
			EXPECT_THAT(this->map->getCustomerSpawnScripts(), IsEmpty());
			EXPECT_THAT(this->map->getCustomerExitScripts(), IsEmpty());
			EXPECT_THAT(this->map->getCheckouts(), IsEmpty());
			EXPECT_EQ(this->map->player, nullptr);
			EXPECT_EQ(this->map->currentItemSetLevels.at("sandwiches"), 2);
		}

		TEST_F(LevelMapQueuesTest, ASaveKeepsTheMembersAndMarkerScripts)
		{
			ASSERT_NE(this->loadDiner(), nullptr);
			this->map->currentItemSetLevels["sandwiches"] = 1;
			darray<dstr> names;
			// The variables are made for the caller, who has to delete each one after reading its
			// name.
			for (strova::Variable* variable : this->map->getVariables())
			{
				names.add(variable->name);
				delete variable;
			}
			// The members of the base map come first, so only the last nine names are compared.
			// Their order is part of the check: adding or moving a member changes this list.
			EXPECT_THAT(names.sub(names.size() - 9, 9),
			            ElementsAre("player", "workFrameAnimationName", "failFrameAnimationName", "inventoryFullFrameAnimationName",
			                        "customerSingleQueues", "customerMultiQueues", "customerSpawnScripts", "customerExitScripts",
			                        "currentItemSetLevels"));

			dorvik::Stream stream;
			ASSERT_TRUE(strova::serialize(stream, this->map));
			// Writing left the stream at its end; without the rewind there would be nothing to
			// read.
			stream.rewind();
			strova::Serializable* read = nullptr;
			ASSERT_TRUE(strova::deserialize(stream, read));
			std::unique_ptr<game::Map> copy(dynamic_cast<game::Map*>(read));
			ASSERT_NE(copy, nullptr);
			// Run by hand after reading, before anything looks at the player or the checkout of
			// the copy.
			copy->_afterLoad();
			// The comparisons from here on use the copy's own objects. A pointer that still led
			// into the original map would fail them.
			EXPECT_EQ(copy->player, copy->getMapObject("cook"));
			EXPECT_EQ(copy->workFrameAnimationName, "work");
			EXPECT_EQ(copy->failFrameAnimationName, "shrug");
			EXPECT_EQ(copy->inventoryFullFrameAnimationName, "arms_full");
			ASSERT_EQ(copy->getCustomerSingleQueues().size(), 2);
			EXPECT_EQ(copy->findCustomerSingleQueue("line")->positions.size(), 4);
			ASSERT_NE(copy->findCustomerMultiQueue("table"), nullptr);
			EXPECT_EQ(copy->findCustomerMultiQueue("table")->activationObject, copy->getMapObject("bell"));
			ASSERT_EQ(copy->getCustomerSpawnScripts().size(), 1);
			EXPECT_EQ(copy->getCustomerSpawnScripts()[0]->script, "arrive.lua");
			EXPECT_EQ(copy->getCustomerSpawnScripts()[0]->mapMarker, copy->getMapMarkers()[0]);
			EXPECT_EQ(copy->getCustomerExitScripts()[0]->script, "leave.lua");
			EXPECT_EQ(copy->currentItemSetLevels.at("sandwiches"), 1);
			// The link between checkout and queue has to hold inside the copy as well.
			EXPECT_EQ(copy->getCheckout()->customerSingleQueue, copy->findCustomerSingleQueue("line"));
		}
	} // namespace
} // namespace kelda::test
