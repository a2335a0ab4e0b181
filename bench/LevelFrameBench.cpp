/*
 * Times the update of the game state for a running level, without a scene or any drawing. A
 * fixture builds the data, the map and the objects in code and puts them straight into the wanted
 * state, and its destructor undoes the global setup. The benchmark updates once to let the
 * customers reach their state, checks it, and then times one update per iteration.
 */
#include <benchmark/benchmark.h>

#include "bindra/bindra.h"
#include "dorvik/Log.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "ludra/GameState.h"
#include "tarvos/GameState.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

// The level's whole frame (the time-management game state's update) with 150 customers waiting for service,
// 60 map items (half of them cooking) and 20 carried items, one frame of 1/60 s per iteration (frames per
// second).
namespace
{
	constexpr float frameTime = 1.0f / 60.0f;

	// Owns the states and managers that the library globals point at, so just one may exist at a
	// time. The level is a plain member, while the map and its objects are created on the heap.
	struct Restaurant
	{
		kelda::DataManager manager{"data", "database"};
		kelda::GameState state;
		vantor::SceneManager scenes{nullptr, false};
		kelda::data::Level level;

		Restaurant(int customerCount, int mapItemCount, int itemCount)
		{
			dorvik::Log::outputEnabled = false;
			bindra::init("", "");
			auto* soup = new kelda::data::Item();
			soup->name = "soup";
			this->manager.items.add(soup);
			// Patient enough never to leave during a run: every frame sees customers waiting for service.
			auto* guest = new kelda::data::Customer();
			guest->name = "guest";
			// At 1/60 a frame this is 60 million frames.
			guest->waitTimes = {1.0e6f, 1.0e6f, 1.0e6f, 1.0e6f, 1.0e6f};
			this->manager.customers.add(guest);
			auto* pot = new kelda::data::MapItem();
			pot->name = "pot";
			pot->itemName = "soup";
			pot->maxStockCount = 5;
			// Cooking takes 4.0 * 60 = 240 frames, and the overprocess time is 360 frames.
			pot->processTime = 4.0f;
			pot->overprocessTime = 6.0f;
			this->manager.mapItems.add(pot);
			tarvos::dataManager = &this->manager;
			tarvos::gameState = &this->state;
			ludra::gameState = &this->state;
			vantor::sceneManager = &this->scenes;
			this->scenes.timeDelta = frameTime;
			this->level.name = "bench";
			// 1 << 30 is 1,073,741,824, still within a 32-bit int and far more than a run uses up.
			this->level.timeLimit = 1 << 30;
			auto* map = new kelda::game::Map();
			map->name = "bench";
			// The same map is stored as map and as gameMap; the benchmark reads the customers
			// through gameMap, so the two must stay equal.
			this->state.map = map;
			map->setOwner(&this->state);
			this->state.gameMap = map;
			this->state.level = &this->level;
			// The flags are set by hand in place of a level start.
			this->state.levelStarted = true;
			this->state.running = true;
			// The limit equals the number of carried items, so the inventory is exactly full.
			this->state.inventoryLimit = itemCount;
			for (int i = 0; i < customerCount; ++i)
			{
				auto* customer = new kelda::game::Customer(false);
				customer->id = dorvik::format("guest_%d", i);
				customer->setDataObject(guest);
				// The order is written straight into the fields; the check in BM_LevelFrame
				// confirms that this leads to WaitingForServe.
				customer->waiting = true;
				customer->orderNames = {"soup"};
				customer->currentOrderNames = {"soup"};
				map->addMapObject(customer);
			}
			for (int i = 0; i < mapItemCount; ++i)
			{
				auto* station = new kelda::game::MapItem();
				station->id = dorvik::format("pot_%d", i);
				station->_setDataObject(pot);
				// Stock runs from 0 to 4, below the maximum of 5. As 5 and 2 share no factor, each
				// stock count occurs both with and without cooking: pot 2 has 2 and cooks, pot 7
				// has 2 and does not.
				station->stockCount = i % 5;
				// Half the pots cook.
				station->processing = i % 2 == 0;
				map->addMapObject(station);
			}
			for (int i = 0; i < itemCount; ++i)
			{
				auto* item = new kelda::game::Item();
				item->setDataObject(soup);
				this->state.items.add(item);
			}
		}

		~Restaurant()
		{
			// The level belongs to this fixture, so the state drops its pointer before it is
			// cleared.
			this->state.level = nullptr;
			this->state._clear();
			vantor::sceneManager = nullptr;
			tarvos::gameState = nullptr;
			ludra::gameState = nullptr;
			tarvos::dataManager = nullptr;
			bindra::destroy();
		}
	};

	void BM_LevelFrame(benchmark::State& state)
	{
		Restaurant restaurant(150, 60, 20);
		// This update also keeps first-frame work out of the timing.
		restaurant.state.update();
		const darray<kelda::game::Customer*> customers = restaurant.state.gameMap->getCustomers();
		// The size is tested first, so customers[0] is not read from an empty list.
		if (customers.size() != 150 || customers[0]->getCurrentState() != kelda::game::Customer::State::WaitingForServe)
		{
			state.SkipWithError("the customers are not waiting for service");
			// Leaving here still runs the fixture's destructor, which resets the globals.
			return;
		}
		for (auto _ : state)
		{
			restaurant.state.update();
		}
		state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
	}
	BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond);
} // namespace
