/*
 * Times the update of a level map alone, with customers standing in queues, customers walking and
 * stations. The fixture creates the queues before the customers, because each customer is offered
 * to a queue and joins the walkers when refused. Every frame first gives idle walkers a new move
 * and then advances the map. The game state is cleared before the fixture's own data objects are
 * destructed, since map objects refer to them.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "dorvik/Log.h"
#include "kelda/GameState.h"
#include "kelda/data/Customer.h"
#include "kelda/data/MapItem.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "tarvos/tarvos.h"

// A cooking level's frame: a level map with 8 lines, 4 seats, 150 customers (those that found a place
// wait there, the others walk back and forth) and 60 stock map items, advanced 1,000 frames of 1/60 s
// per iteration (frames per second).
namespace
{
	using ludra::Position2;

	constexpr float frameTime = 1.0f / 60.0f;
	// One iteration is 1000 / 60, or about 16.7 seconds of game time.
	constexpr int framesPerRun = 1000;

	struct CookingLevel
	{
		kelda::GameState state;
		kelda::data::Customer guest;
		kelda::data::MapItem crate;
		kelda::game::Map* map = nullptr;
		// Borrowed pointers to customers that were also added to the map.
		darray<kelda::game::Customer*> walkers;

		CookingLevel()
		{
			dorvik::Log::outputEnabled = false;
			this->guest.name = "guest";
			this->guest.waitTimes = {1000.0f, 1000.0f, 1000.0f, 1000.0f, 1000.0f};
			this->crate.name = "crate";
			this->crate.itemName = "bread";
			tarvos::gameState = &this->state;
			this->map = new kelda::game::Map();
			this->map->name = "bench";
			this->state.map = this->map;
			this->map->setOwner(&this->state);
			for (int i = 0; i < 8; ++i)
			{
				auto* line = new kelda::game::CustomerSingleQueue();
				line->dataName = dorvik::format("line%d", i);
				// A line has six places with the activation node at the first; a seat below has
				// four, with it at the last.
				this->addPlaces(line, 6, 0, i * 100);
				this->map->customerSingleQueues.add(line);
			}
			for (int i = 0; i < 4; ++i)
			{
				auto* seat = new kelda::game::CustomerMultiQueue();
				seat->dataName = dorvik::format("seat%d", i);
				this->addPlaces(seat, 4, 3, 1000 + i * 100);
				this->map->customerMultiQueues.add(seat);
			}
			darray<kelda::game::CustomerQueue*> queues = this->map->getCustomerQueues();
			for (int i = 0; i < 150; ++i)
			{
				auto* customer = new kelda::game::Customer(false);
				customer->setDataObject(&this->guest);
				customer->id = dorvik::format("c%d", i);
				// Rows of 30: customer 65 starts at x = 2000 + 5 * 80 = 2400, y = 2 * 20 = 40.
				// Start positions must be multiples of 80 in x, which frame() relies on to choose
				// a direction.
				customer->setMapPosition(Position2(2000 + i % 30 * 80, i / 30 * 20));
				this->map->addMapObject(customer);
				// Customers go round the queues in turn, so customer 12 tries queue 0 again. The
				// 12 queues have 8 * 6 + 4 * 4 = 64 places for 150 customers.
				if (!queues[i % queues.size()]->addCustomer(customer))
				{
					this->walkers.add(customer);
				}
				else
				{
					customer->waiting = true;
				}
			}
			for (int i = 0; i < 60; ++i)
			{
				auto* mapItem = new kelda::game::MapItem();
				mapItem->_setDataObject(&this->crate);
				mapItem->id = dorvik::format("m%d", i);
				mapItem->setMapPosition(Position2(i * 40, 3000));
				this->map->addMapObject(mapItem);
			}
		}

		~CookingLevel()
		{
			// Must happen here, while guest and crate still exist: the members are destructed
			// after this body, both of them before state.
			this->state._clear();
			tarvos::gameState = nullptr;
		}

		// Adds count places, 100 apart along x, to the queue. The place at activationIndex also
		// gets a node 50 further down, halfway to the next queue's row; an index outside the range
		// would give none.
		void addPlaces(kelda::game::CustomerQueue* queue, int count, int activationIndex, int y)
		{
			for (int i = 0; i < count; ++i)
			{
				auto* position = new kelda::game::CustomerQueue::Position();
				position->node = this->map->graph->createNode(Position2(100 * i, y), "");
				if (i == activationIndex)
				{
					position->activationNode = this->map->graph->createNode(Position2(100 * i, y + 50), "");
				}
				queue->positions.add(position);
			}
		}

		void frame()
		{
			for (kelda::game::Customer* walker : this->walkers)
			{
				if (!walker->isMoving())
				{
					// A walker at 2400 has remainder 0 and goes right to 2440; there the remainder
					// is 40 and it goes back left. A step other than 40 would break this
					// alternation.
					const bool out = walker->getMapPosition().x % 80 == 0;
					walker->move(out ? ludra::Direction::Right : ludra::Direction::Left, 40, ludra::Direction::None);
				}
			}
			this->map->update(frameTime);
		}
	};

	void BM_LevelMapFrames(benchmark::State& state)
	{
		CookingLevel level;
		// Sets the walkers moving before the timing starts.
		level.frame();
		for (auto _ : state)
		{
			for (int i = 0; i < framesPerRun; ++i)
			{
				level.frame();
			}
		}
		// An iteration holds many frames, so the count is multiplied by framesPerRun to give
		// frames per second.
		state.counters["frames/s"] = benchmark::Counter((double)state.iterations() * framesPerRun, benchmark::Counter::kIsRate);
	}
	BENCHMARK(BM_LevelMapFrames)->Unit(benchmark::kMillisecond);
} // namespace
