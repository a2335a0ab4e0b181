/*
 * Times the path search of the graph alone, without a map. Three benchmarks pass start and target
 * indices to search, which builds a grid with makeGrid and repeats one search over it, inside a
 * search context made before the first search and destroyed after the last.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "ludra/pather/Path.h"

namespace
{
	using ludra::Position2;
	using ludra::pather::Graph;
	using ludra::pather::Path;

	constexpr int side = 100;

	// A side x side grid joined to its four neighbours; with a wall, column side / 2 is open only in its last row,
	// so a search from the left half to the right half has to go round it.
	std::unique_ptr<Graph> makeGrid(bool wall)
	{
		auto graph = std::make_unique<Graph>();
		darray<Graph::Node*> nodes;
		for (int y = 0; y < side; ++y)
		{
			for (int x = 0; x < side; ++x)
			{
				nodes.add(graph->createNode(Position2(x, y), ""));
			}
		}
		// With side 100 the wall is column 50 from row 0 to row 98: (50, 98) is blocked and (50,
		// 99) is the gap.
		auto blocked = [wall](int x, int y) { return wall && x == side / 2 && y < side - 1; };
		for (int y = 0; y < side; ++y)
		{
			for (int x = 0; x < side; ++x)
			{
				// A blocked node stays in the list without links, so the index y * side + x still
				// holds for the others.
				if (blocked(x, y))
				{
					continue;
				}
				if (x + 1 < side && !blocked(x + 1, y))
				{
					nodes[y * side + x]->connect(nodes[y * side + x + 1]);
				}
				if (y + 1 < side && !blocked(x, y + 1))
				{
					nodes[y * side + x]->connect(nodes[(y + 1) * side + x]);
				}
			}
		}
		return graph;
	}

	void search(benchmark::State& state, bool wall, int startIndex, int targetIndex)
	{
		ludra::pather::_createSearchContext();
		std::unique_ptr<Graph> graph = makeGrid(wall);
		darray<Graph::Node*> nodes = graph->getNodes();
		Graph::Node* start = nodes[startIndex];
		Graph::Node* target = nodes[targetIndex];
		std::unique_ptr<Path> path;
		for (auto _ : state)
		{
			// The reset also frees the path of the iteration before, so that cost is part of the
			// time.
			path.reset(graph->findPath(start, target));
			benchmark::DoNotOptimize(path.get());
		}
		// The length of the last path found; -1 stands for no path.
		state.counters["steps"] = (path != nullptr ? path->positions.size() : -1);
		state.counters["searches"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
		ludra::pather::_destroySearchContext();
	}

	void BM_PatherGridCornerToCorner(benchmark::State& state)
	{
		search(state, false, 0, side * side - 1);
	}
	BENCHMARK(BM_PatherGridCornerToCorner)->Unit(benchmark::kMillisecond);

	void BM_PatherGridAcrossTheMiddle(benchmark::State& state)
	{
		// Along row 50, from index 5000 at (0, 50) to 5099 at (99, 50).
		search(state, false, (side / 2) * side, (side / 2) * side + side - 1);
	}
	BENCHMARK(BM_PatherGridAcrossTheMiddle)->Unit(benchmark::kMillisecond);

	void BM_PatherGridRoundAWall(benchmark::State& state)
	{
		// From (0, 0) to (99, 0): 99 steps without the wall, but through the gap in row 99 the
		// shortest way is 99 down, 99 across and 99 back up, 297 in all.
		search(state, true, 0, side - 1);
	}
	BENCHMARK(BM_PatherGridRoundAWall)->Unit(benchmark::kMillisecond);
} // namespace
