#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "tarvos/game/MapObject.h"

// The movement part of the map's frame: 1,000 map objects, each walking a zigzag path of 200 positions
// 23 units apart, advanced and updated at 60 frames per second until all stand. The counter gives
// object frames per second; the paths are set up outside the timed part.
namespace
{
	constexpr int objectCount = 1000;
	constexpr int positionCount = 200;
	constexpr float frameTime = 1.0f / 60.0f;

	void BM_MapObjectWalking(benchmark::State& state)
	{
		int64_t objectFrames = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			std::vector<std::unique_ptr<tarvos::game::MapObject>> objects;
			for (int i = 0; i < objectCount; ++i)
			{
				auto object = std::make_unique<tarvos::game::MapObject>();
				object->setMapPosition(ludra::Position2(i, 0));
				darray<ludra::Position2> positions;
				for (int k = 1; k <= positionCount; ++k)
				{
					positions.add(ludra::Position2(i + k * 23, (k % 2) * 23));
				}
				object->movePath(positions, ludra::Direction::Down);
				objects.push_back(std::move(object));
			}
			state.ResumeTiming();
			bool moving = true;
			while (moving)
			{
				moving = false;
				for (const auto& object : objects)
				{
					object->advance(frameTime);
					object->update(frameTime);
					moving = moving || object->isMoving();
					++objectFrames;
				}
			}
			state.PauseTiming();
			objects.clear();
			state.ResumeTiming();
		}
		state.counters["object_frames"] = benchmark::Counter((double)objectFrames, benchmark::Counter::kIsRate);
	}
	BENCHMARK(BM_MapObjectWalking)->Unit(benchmark::kMillisecond);
} // namespace
