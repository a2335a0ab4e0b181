/*
 * Times single draws from dorvik::rand(), seeded once before the loop.
 */
#include <benchmark/benchmark.h>

#include "dorvik/Random.h"

static void randomDraw(benchmark::State& state)
{
	dorvik::srand(1);
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(dorvik::rand());
	}
}
BENCHMARK(randomDraw);
