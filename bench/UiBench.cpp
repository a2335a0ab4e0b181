#include <benchmark/benchmark.h>

#include <vector>

#include "vessa/Key.h"
#include "vessaui/Animator.h"
#include "vessaui/Event.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace
{
	// A screen-sized tree: rows of buttons-to-be, each with a child, under one root.
	struct Tree
	{
		vessaui::Object root = vessaui::Object("root");
		std::vector<vessaui::Object*> nodes;

		Tree(int rows, int columns)
		{
			this->root.setRect(mrect(0, 0, 1024, 768));
			for (int row = 0; row < rows; ++row)
			{
				vessaui::Object* line = new vessaui::Object("row");
				line->setRect(mrect(0, row * 20.0f, 1024, 20));
				this->root.addChild(line);
				this->nodes.push_back(line);
				for (int column = 0; column < columns; ++column)
				{
					vessaui::Object* cell = new vessaui::Object("cell");
					cell->setRect(mrect(column * 30.0f, 0, 28, 18));
					cell->setAngle(column % 3 == 0 ? 5.0f : 0.0f);
					line->addChild(cell);
					this->nodes.push_back(cell);
				}
			}
		}
		~Tree()
		{
			this->root.removeChildren(true);
			for (vessaui::Object* node : this->nodes)
			{
				delete node;
			}
		}
	};

	// Widgets trigger their events whether or not anything listens: one map lookup, no allocation.
	void BM_TriggerEventWithoutHandler(benchmark::State& state)
	{
		vessaui::Object object("button");
		for (auto _ : state)
		{
			benchmark::DoNotOptimize(object.triggerEvent(vessaui::Event::Click, vessa::Key::MouseL));
		}
	}
	BENCHMARK(BM_TriggerEventWithoutHandler);

	// Every button of a screen asks the root for the object under the cursor in its hover test; the
	// answer is computed once per frame.
	void BM_HoverQueriesOfAFrame(benchmark::State& state)
	{
		Tree tree(30, 30);
		vessaui::setCursorPosition(mvec2(500, 300));
		for (auto _ : state)
		{
			tree.root.clearChildUnderCursor();
			for (size_t i = 0; i < tree.nodes.size(); ++i)
			{
				benchmark::DoNotOptimize(tree.root.getChildUnderCursor());
			}
		}
		state.SetItemsProcessed(state.iterations() * (int64_t)tree.nodes.size());
	}
	BENCHMARK(BM_HoverQueriesOfAFrame);

	// One mouse press routed through a full screen that nothing consumes.
	void BM_MouseDownThroughAScreen(benchmark::State& state)
	{
		Tree tree(30, 30);
		for (auto _ : state)
		{
			benchmark::DoNotOptimize(tree.root.onMouseDown(vessa::Key::MouseL));
		}
	}
	BENCHMARK(BM_MouseDownThroughAScreen);

	// The per-frame update of a full screen.
	void BM_UpdateOfAScreen(benchmark::State& state)
	{
		Tree tree(30, 30);
		for (auto _ : state)
		{
			tree.root.update(0.016f);
		}
	}
	BENCHMARK(BM_UpdateOfAScreen);

	void BM_PropertyWriteAndRead(benchmark::State& state)
	{
		vessaui::Object object("o");
		for (auto _ : state)
		{
			object.setProperty("rect", "10,20,300,40");
			benchmark::DoNotOptimize(object.getProperty("alpha"));
		}
	}
	BENCHMARK(BM_PropertyWriteAndRead);
} // namespace
