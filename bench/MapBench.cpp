/*
 * Times two parts of the tarvos map library in a world built in code. For the frame benchmark,
 * Level sets up the Lua environment, the global pointers and the walking objects, and its
 * destructor takes them down; during an update the objects' scripts call back into walk and
 * moving, which reach the map through benchMap. The path benchmark needs none of this and fills
 * the graph of its own map.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "bindra/bindra.h"
#include "dorvik/Log.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "ludra/pather/Path.h"
#include "tarvos/DataManager.h"
#include "tarvos/GameState.h"
#include "tarvos/Interpreter.h"
#include "tarvos/ScriptBuilder.h"
#include "tarvos/SequenceScript.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"

// The level's frame: a map whose awake objects walk back and forth under looping sequence scripts, one
// frame of 1/60 s per iteration (frames per second); and the map's path search between two positions off
// a 100 x 100 grid graph (searches per second).
namespace
{
	using ludra::Position2;

	constexpr float frameTime = 1.0f / 60.0f;

	tarvos::game::Map* benchMap = nullptr;

	// walk(id): a step of 40 units, away from the start and back again.
	int walk(lua_State* state)
	{
		tarvos::game::MapObject* mapObject = benchMap->getMapObject(luaL_checkstring(state, 1));
		if (mapObject != nullptr && !mapObject->isMoving())
		{
			// The objects start at multiples of 80, so the remainder tells which end of the walk
			// this is: at 240 it is 0 and the step goes right to 280, where it is 40 and the step
			// goes left again. Between the two ends it would mean nothing, hence the isMoving
			// test.
			const bool out = mapObject->getMapPosition().x % 80 == 0;
			mapObject->move(out ? ludra::Direction::Right : ludra::Direction::Left, 40, ludra::Direction::None);
		}
		return 0;
	}

	int moving(lua_State* state)
	{
		tarvos::game::MapObject* mapObject = benchMap->getMapObject(luaL_checkstring(state, 1));
		lua_pushboolean(state, mapObject != nullptr && mapObject->isMoving());
		return 1;
	}

	struct Level
	{
		tarvos::DataManager manager{"data", "database"};
		tarvos::GameState state;

		explicit Level(int objectCount)
		{
			dorvik::Log::outputEnabled = false;
			bindra::init("", "");
			tarvos::Interpreter::_registerLuaMethods();
			auto* walker = new tarvos::data::MapObject();
			walker->name = "walker";
			this->manager.mapObjects.add(walker);
			this->manager.indexMapObjects();
			tarvos::dataManager = &this->manager;
			tarvos::gameState = &this->state;
			this->state.map = new tarvos::game::Map();
			this->state.map->name = "bench";
			this->state.map->setOwner(&this->state);
			// walk and moving use this pointer without a check, so it is set before an update can
			// run a script.
			benchMap = this->state.map;
			bindra::createEnvironment("bench");
			lua_register(bindra::L, "walk", &walk);
			lua_register(bindra::L, "moving", &moving);
			for (int i = 0; i < objectCount; ++i)
			{
				auto* mapObject = new tarvos::game::MapObject();
				mapObject->id = dorvik::format("o%d", i);
				mapObject->dataName = "walker";
				mapObject->_resolveDataObject();
				// Forty objects to a row, 80 apart, twice the length of a step: object 85 stands
				// at x = 5 * 80 = 400, y = 2 * 10 = 20.
				mapObject->setMapPosition(Position2(i % 40 * 80, i / 40 * 10));
				const dstr quoted = "'" + mapObject->id + "'";
				auto* script = new tarvos::SequenceScript(true);
				script->setRawScript(
				    tarvos::makeActionsScript({"walk(" + quoted + ")", "tarvos.actions.waitWhile(moving(" + quoted + "))"}));
				mapObject->interpreter->addScript(script);
				// Once the wait ends the script starts over, and the next walk turns the object
				// round.
				mapObject->interpreter->looping = true;
				this->state.map->addMapObject(mapObject);
			}
		}

		~Level()
		{
			// The state is emptied while the global pointers and the Lua environment of its
			// scripts still exist; those go afterwards.
			this->state._clear();
			tarvos::gameState = nullptr;
			tarvos::dataManager = nullptr;
			benchMap = nullptr;
			bindra::destroy();
		}
	};

	void BM_MapFrame(benchmark::State& state)
	{
		Level level((int)state.range(0));
		// The scripts load and the first walks start before the timed frames.
		level.state.map->update(frameTime);
		for (auto _ : state)
		{
			level.state.map->update(frameTime);
		}
		state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
	}
	BENCHMARK(BM_MapFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

	void BM_MapFindPathOffTheGraph(benchmark::State& state)
	{
		constexpr int side = 100;
		constexpr int spacing = 10;
		tarvos::game::Map map;
		darray<ludra::pather::Graph::Node*> nodes;
		for (int y = 0; y < side; ++y)
		{
			for (int x = 0; x < side; ++x)
			{
				// Added row by row, so node (x, y) has index y * side + x, which the linking below
				// relies on: (3, 2) is 203.
				nodes.add(map.graph->createNode(Position2(x * spacing, y * spacing), ""));
			}
		}
		for (int y = 0; y < side; ++y)
		{
			for (int x = 0; x < side; ++x)
			{
				if (x + 1 < side)
				{
					nodes[y * side + x]->connect(nodes[y * side + x + 1]);
				}
				if (y + 1 < side)
				{
					nodes[y * side + x]->connect(nodes[(y + 1) * side + x]);
				}
			}
		}
		int64_t found = 0;
		for (auto _ : state)
		{
			// The last node stands at (990, 990), so both positions lie outside the grid: the
			// start 7 units before the first column, the target (1004, 994) beyond the last node.
			std::unique_ptr<ludra::pather::Path> path(map.findPath(Position2(-7, 3), Position2(side * spacing + 4, side * spacing - 6)));
			found += (path != nullptr ? 1 : 0);
			benchmark::DoNotOptimize(path.get());
		}
		// A null path adds nothing to the count, so one failed search is enough to make the totals
		// differ.
		if (found != (int64_t)state.iterations())
		{
			state.SkipWithError("a search found no path");
		}
		state.counters["searches/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
	}
	BENCHMARK(BM_MapFindPathOffTheGraph)->Unit(benchmark::kMillisecond);
} // namespace
