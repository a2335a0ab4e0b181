/*
 * Extends the customer kitchen to queues and exits that the map itself answers for. A test either
 * adds a line to the kitchen map or replaces that map with one read from a file. A separate
 * temporary state is published for the test, and the previous one is put back at the end.
 */
#include "support/Diner.h"

#include "dorvik/File.h"
#include "dorvik/Stream.h"
#include "ludra/pather/Node.h"
#include "strova/strova.h"
#include "tarvos/tarvos.h"

namespace kelda::test
{
	void DinerTest::SetUp()
	{
		// The base class installs the checkout and exit hooks, so they can be removed only after
		// it.
		CustomerKitchenTest::SetUp();
		// The map answers for its own checkout and exits.
		this->kitchenMap->checkoutQueue = nullptr;
		this->kitchenMap->exits = nullptr;
		this->savedTemp = tarvos::tempState;
		this->temp = std::make_unique<TempState>();
		tarvos::tempState = this->temp.get();
		// seatPaying orders this item, so it has to exist.
		if (this->item("A") == nullptr)
		{
			this->addItem("A");
		}
	}

	void DinerTest::TearDown()
	{
		// The customers go while the temporary state is still published; only then is it replaced
		// and freed.
		CustomerKitchenTest::TearDown();
		tarvos::tempState = this->savedTemp;
		this->temp.reset();
	}

	game::CustomerSingleQueue* DinerTest::addLine(const dstr& name, int frontCount, int count)
	{
		auto* queue = new game::CustomerSingleQueue();
		queue->dataName = name;
		ludra::pather::Graph* graph = this->map->graph;
		ludra::pather::Graph::Node* previous = nullptr;
		for (int i = 0; i < count; ++i)
		{
			auto* position = new game::CustomerQueue::Position();
			position->node = graph->createNode(ludra::Position2(100 + 100 * i, 1200), dorvik::format("%s_%d", name.c_str(), i));
			if (previous != nullptr)
			{
				previous->neighbors.add(position->node);
				position->node->neighbors.add(previous);
			}
			previous = position->node;
			if (i < frontCount)
			{
				position->activationNode = graph->createNode(ludra::Position2(100 + 100 * i, 1300), "");
				position->activationNode->neighbors.add(position->node);
				position->node->neighbors.add(position->activationNode);
			}
			queue->positions.add(position);
		}
		// Entered in the map's own list, not in the fixture's queues as makeQueue does.
		this->map->customerSingleQueues.add(queue);
		return queue;
	}

	void DinerTest::seatPaying(game::Customer* customer, game::CustomerQueue* queue)
	{
		ASSERT_TRUE(queue->addCustomer(customer));
		this->seatWaiting(customer, {"A"});
		// The order is opened and then emptied, which leaves the customer waiting with nothing
		// more to be served.
		customer->currentOrderNames.clear();
	}

	game::Map* DinerTest::loadDiner(const dstr& file, bool named)
	{
		if (named && this->data.levels.size() == 0)
		{
			auto* level = new data::Level();
			level->name = "diner_1";
			level->mapName = "Diner";
			this->data.levels.add(level);
		}
		const dstr text = dorvik::File::readWhole("maps/" + file);
		// The stream is given the text's buffer, so the text must stay alive while it is read.
		dorvik::Stream stream(text.data(), (int)text.size());
		strova::Serializable* loaded = nullptr;
		EXPECT_TRUE(strova::deserializeFromXml(stream, loaded)) << file;
		auto* diner = dynamic_cast<game::Map*>(loaded);
		EXPECT_NE(diner, nullptr) << file;
		if (diner == nullptr)
		{
			// Something other than a map, or nothing, was read; the fixture's current map stays in
			// place.
			delete loaded;
			return nullptr;
		}
		diner->_afterLoad();
		// Pointers to objects of the old map are invalid from here on, so customers and ovens must
		// be added after loading.
		delete this->state->map;
		this->kitchenMap = nullptr;
		this->state->map = diner;
		diner->setOwner(this->state.get());
		this->map = diner;
		return diner;
	}
} // namespace kelda::test
