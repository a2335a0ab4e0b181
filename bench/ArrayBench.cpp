/*
 * Times sorting, filling, reading, searching and de-duplicating of darray, and text-key lookup in
 * dmap. The inputs come from two helpers, randomTexts building on randomInts, which reseeds the
 * generator on entry. Fixed inputs are built before the timed loop, so only the operation itself
 * is measured; the fill benchmarks instead build their array inside it.
 */
#include <benchmark/benchmark.h>

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/Random.h"
#include "dorvik/String.h"

namespace
{
	darray<int> randomInts(int count)
	{
		// The constant seed gives the same sequence for a given count, so timings of different
		// runs compare like with like.
		dorvik::srand(42);
		darray<int> result;
		result.reserve(count);
		for (int i = 0; i < count; ++i)
		{
			result.add(dorvik::rand30());
		}
		return result;
	}

	darray<dstr> randomTexts(int count)
	{
		darray<dstr> result;
		for (int value : randomInts(count))
		{
			result.add(dstr(value));
		}
		return result;
	}
} // namespace

static void arraySortedInts(benchmark::State& state)
{
	darray<int> array = randomInts((int)state.range(0));
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(array.sorted());
	}
	// Hands N to the complexity fit, which needs the times of several sizes: 100, 1000, 10000 and
	// 100000.
	state.SetComplexityN(state.range(0));
}
BENCHMARK(arraySortedInts)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oNLogN);

static void arraySortedTexts(benchmark::State& state)
{
	darray<dstr> array = randomTexts((int)state.range(0));
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(array.sorted());
	}
}
BENCHMARK(arraySortedTexts)->Arg(10000);

static void arrayAdd(benchmark::State& state)
{
	for (auto _ : state)
	{
		// A new array per pass, so growth from empty is part of the time.
		darray<int> array;
		for (int i = 0; i < state.range(0); ++i)
		{
			array.add(i);
		}
		benchmark::DoNotOptimize(array.data());
	}
}
BENCHMARK(arrayAdd)->Arg(10000);

// Insertion at the front moves every element: quadratic over the whole fill.
static void arrayInsertAtFront(benchmark::State& state)
{
	for (auto _ : state)
	{
		darray<int> array;
		for (int i = 0; i < state.range(0); ++i)
		{
			array.insertAt(0, i);
		}
		benchmark::DoNotOptimize(array.data());
	}
}
BENCHMARK(arrayInsertAtFront)->Arg(1000);

static void arrayIndexedRead(benchmark::State& state)
{
	darray<int> array = randomInts(10000);
	for (auto _ : state)
	{
		// 64 bits wide, as 10000 large ints can add up past the int range.
		int64_t sum = 0;
		for (int i = 0; i < array.size(); ++i)
		{
			sum += array[i];
		}
		benchmark::DoNotOptimize(sum);
	}
}
BENCHMARK(arrayIndexedRead);

static void arrayIndexOfMissing(benchmark::State& state)
{
	darray<dstr> array = randomTexts(1000);
	for (auto _ : state)
	{
		// The texts are made from numbers, so none matches and the search cannot stop early.
		benchmark::DoNotOptimize(array.indexOf("missing"));
	}
}
BENCHMARK(arrayIndexOfMissing);

static void arrayRemoveDuplicates(benchmark::State& state)
{
	darray<int> array;
	for (int i = 0; i < state.range(0); ++i)
	{
		// Only 100 distinct values whatever the size: 1000 elements hold each one 10 times, 10000
		// hold each 100 times.
		array.add(i % 100);
	}
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(array.removedDuplicates());
	}
}
BENCHMARK(arrayRemoveDuplicates)->Arg(1000)->Arg(10000);

static void arrayRandom(benchmark::State& state)
{
	darray<int> array = randomInts(1000);
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(array.random());
	}
}
BENCHMARK(arrayRandom);

static void mapTextKeysLookup(benchmark::State& state)
{
	dmap<dstr, int> map;
	darray<dstr> keys = randomTexts(1000);
	for (int i = 0; i < keys.size(); ++i)
	{
		map[keys[i]] = i;
	}
	int i = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(map.tryGet(keys[i], -1));
		// Steps through the keys in turn, wrapping from 999 to 0, so the index stays valid for any
		// iteration count.
		i = (i + 1) % keys.size();
	}
}
BENCHMARK(mapTextKeysLookup);
