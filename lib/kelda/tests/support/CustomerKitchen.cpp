/*
 * Builds customers and queues for tests on the kitchen map. SetUp loads the customer definitions
 * and installs hooks on the map that read the fixture's own exits and checkout queue. Tests then
 * lay out a queue as path nodes, add customers and either let the queue's script walk them to a
 * place or seat them directly with an order. Queues belong to the fixture and customers to the
 * map, so TearDown has to destroy them in a fixed order.
 */
#include "support/CustomerKitchen.h"

#include "kelda/kelda.h"
#include "ludra/pather/Node.h"
#include "tarvos/Interpreter.h"
#include "tarvos/SequenceScript.h"
#include "tarvos/game/MapObject.h"

namespace kelda::test
{
	namespace
	{
		// Customers need a branch of their own, because findTypedMapObject answers for the
		// "MapObject" key alone. The result is null when the published lookup is not a DataDouble.
		tarvos::data::MapObject* findDefinition(const dstr& typeKey, const dstr& name)
		{
			auto* data = dynamic_cast<DataDouble*>(dataLookup);
			if (data == nullptr)
			{
				return nullptr;
			}
			return typeKey == "Customer" ? data->findCustomer(name) : data->findTypedMapObject(typeKey, name);
		}
	} // namespace

	bool LineQueue::tryProcessCustomers(tarvos::game::MapObject*)
	{
		bool processed = false;
		for (game::Customer* customer : this->getProcessableCustomers())
		{
			// The call stands to the left of ||, so later customers are still processed after one
			// has succeeded.
			processed = customer->tryCompleteCheckout() || processed;
		}
		return processed;
	}

	void LineQueue::_registerCustomerScript(game::Customer* customer)
	{
		// Recorded before the interpreter check, so customers without one are listed too.
		this->scripted.add(customer);
		if (customer->interpreter == nullptr)
		{
			return;
		}
		// The last position serves as the entrance, so the queue must have at least one.
		const ludra::Position2 entrance = this->positions[this->positions.size() - 1]->getMapPosition();
		auto* script = new tarvos::SequenceScript();
		// The place is taken in the third step, after the walk to the entrance, so the customer
		// gets what is free on arrival and not what was free when the script was made.
		script->setRawScript(dorvik::format("return {\n"
		                                    "\tfunction() self:moveTo(%d, %d) end,\n"
		                                    "\tfunction() tarvos.actions.waitWhile(self:isMoving()) end,\n"
		                                    "\tfunction() local p, d = self:occupyQueueFrontPosition(); self:moveTo(p.x, p.y, d) end,\n"
		                                    "\tfunction() tarvos.actions.waitWhile(self:isMoving()) end,\n"
		                                    "\tfunction() self.waiting = true end,\n"
		                                    "}\n",
		                                    entrance.x, entrance.y));
		customer->interpreter->addScript(script);
	}

	darray<game::Customer::Exit>& CustomerKitchenTest::exits()
	{
		// One list for the whole test program, which is why SetUp empties it.
		static darray<game::Customer::Exit> list;
		return list;
	}

	void CustomerKitchenTest::SetUp()
	{
		KitchenTest::SetUp();
		// Apart from the shared database, whose tables other tests list exactly.
		ASSERT_TRUE(this->data.manager._loadArrayOrFolder("customer_fixtures", this->data.customers));
		this->kitchenMap->definitions = &findDefinition;
		game::Customer::defaultMood = 4;
		game::Customer::defaultMoodScores = {{5, 50}, {4, 40}, {3, 30}, {2, 20}, {1, 10}};
		exits().clear();
		this->kitchenMap->unlockedLevelCount = [](data::ItemSet*) { return 0; };
		this->kitchenMap->exits = []() { return exits(); };
		// The member is read at the time of the call, so a test may set checkout after SetUp.
		this->kitchenMap->checkoutQueue = [this]() { return this->checkout; };
	}

	void CustomerKitchenTest::TearDown()
	{
		// These are static and would carry over into later tests.
		game::Customer::defaultMoodScores.clear();
		game::Customer::defaultMood = 4;
		// Customers leave their queues' places before the map deletes them.
		this->state.reset();
		this->queues.clear();
		KitchenTest::TearDown();
	}

	game::Customer* CustomerKitchenTest::addCustomer(const dstr& id, const dstr& definition, bool permanent)
	{
		auto* customer = new game::Customer(permanent);
		data::Customer* found = this->data.findCustomer(definition);
		EXPECT_NE(found, nullptr) << definition;
		customer->setDataObject(found);
		customer->id = id;
		this->map->addMapObject(customer);
		return customer;
	}

	LineQueue* CustomerKitchenTest::makeQueue(const dstr& name, int frontCount, int count)
	{
		auto* queue = new LineQueue();
		queue->dataName = name;
		ludra::pather::Graph* graph = this->map->graph;
		ludra::pather::Graph::Node* previous = nullptr;
		// Each earlier queue moves the row down by 200: the first lies at y 500 with activation
		// nodes at 600, the second at 700 and 800.
		const int row = 500 + 200 * (int)this->queues.size();
		for (int i = 0; i < count; ++i)
		{
			auto* position = new game::CustomerQueue::Position();
			position->node = graph->createNode(ludra::Position2(100 + 100 * i, row), dorvik::format("%s_%d", name.c_str(), i));
			if (previous != nullptr)
			{
				// Linked both ways, so customers can walk towards the front and back out.
				previous->neighbors.add(position->node);
				position->node->neighbors.add(previous);
			}
			previous = position->node;
			if (i < frontCount)
			{
				position->activationNode = graph->createNode(ludra::Position2(100 + 100 * i, row + 100), "");
				position->activationNode->neighbors.add(position->node);
				position->node->neighbors.add(position->activationNode);
				position->direction = ludra::Direction::Up;
			}
			else
			{
				// The front is at the smallest x, so those waiting behind it look left towards it.
				position->direction = ludra::Direction::Left;
			}
			queue->positions.add(position);
		}
		this->queues.emplace_back(queue);
		return queue;
	}

	void CustomerKitchenTest::seatWaiting(game::Customer* customer, const darray<dstr>& order)
	{
		this->state->finalItems.clear();
		for (const dstr& name : order)
		{
			// An item ordered twice is listed once as a final item, while the order keeps both.
			// The list is rebuilt on each call, so seating a second customer replaces the items of
			// the first.
			if (!this->state->finalItems.has(this->item(name)))
			{
				this->state->finalItems.add(this->item(name));
			}
		}
		customer->startOrder(order);
		customer->waiting = true;
	}
} // namespace kelda::test
