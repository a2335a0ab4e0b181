/*
 * Times strova writing and reading two shapes of data: a graph of many small linked nodes and one
 * object with two large arrays. The write cases build their object once and serialize it into a
 * new stream in each iteration. The read cases serialize once, free the source, then rewind and
 * deserialize the same stream again and again. Each loaded object is deleted with the timer
 * paused, so that only loading is measured.
 */
#include <benchmark/benchmark.h>

#include "dorvik/Stream.h"
#include "strova/strova.h"

namespace
{
	// A node of a save-game-like graph: numbers, a name, a position, a parent it refers to and children it owns.
	class Node : public strova::Serializable
	{
	public:
		int32_t id = 0;
		float weight = 0.0f;
		dstr name;
		mvec2 position;
		Node* parent = nullptr;
		darray<Node*> children;

		dstr getClassName() const override { return "bench::Node"; }
		darray<strova::Variable*> getVariables() override
		{
			// The base class's variables come first and the node's own are appended, so whatever
			// the base lists stays part of the record.
			darray<strova::Variable*> variables = strova::Serializable::getVariables();
			variables.add(STROVA_VARIABLE(id));
			variables.add(STROVA_VARIABLE(weight));
			variables.add(STROVA_VARIABLE(name));
			variables.add(STROVA_VARIABLE(position));
			// The parent is listed as a reference and the children as owned, which matches
			// deleteGraph: it frees nodes through children and never through parent.
			variables.add(STROVA_REFERENCE(parent));
			variables.add(STROVA_OWNED(children));
			return variables;
		}
	};

	// The registered name is the same string that getClassName() returns; change both together.
	const strova::Registration<Node> registerNode("bench::Node");

	// One large object: a table of numbers and a list of distinct names, as a level or a catalogue would hold.
	class Table : public strova::Serializable
	{
	public:
		darray<int32_t> values;
		darray<dstr> names;

		dstr getClassName() const override { return "bench::Table"; }
		darray<strova::Variable*> getVariables() override
		{
			darray<strova::Variable*> variables = strova::Serializable::getVariables();
			variables.add(STROVA_VARIABLE(values));
			variables.add(STROVA_VARIABLE(names));
			return variables;
		}
	};

	const strova::Registration<Table> registerTable("bench::Table");

	Table* makeTable(int values, int names)
	{
		Table* table = new Table();
		for (int i = 0; i < values; ++i)
		{
			// Gives a mix of negative and positive numbers: with 250000 values they run from
			// -250000 to 1499993 in steps of 7.
			table->values.add(i * 7 - values);
		}
		for (int i = 0; i < names; ++i)
		{
			table->names.add(dstr("kitchen item number ") + dstr(i));
		}
		return table;
	}

	// A root whose children are the other nodes in order; each node's parent is node i / 2, so nothing nests deeply.
	darray<Node*> makeGraph(int count)
	{
		darray<Node*> nodes;
		for (int i = 0; i < count; ++i)
		{
			Node* node = new Node();
			node->id = i;
			node->weight = (float)i * 0.5f;
			// Names repeat after 100 nodes, so nodes 0 and 100 are both "node0"; the table's
			// names, in contrast, are all distinct.
			node->name = dstr("node") + dstr(i % 100);
			node->position = mvec2((float)i, (float)-i);
			// For i > 0, i / 2 is smaller than i, so the parent has already been added: node 1
			// gets node 0 and node 5 gets node 2.
			node->parent = i > 0 ? nodes[i / 2] : nullptr;
			nodes.add(node);
		}
		for (int i = 1; i < count; ++i)
		{
			nodes[0]->children.add(nodes[i]);
		}
		return nodes;
	}

	// Frees the root and its direct children, one level deep. That is the whole graph, because
	// makeGraph hangs every other node on node 0. If the root is null, the cast gives null and the
	// delete does nothing.
	void deleteGraph(strova::Serializable* root)
	{
		Node* node = dynamic_cast<Node*>(root);
		if (node != nullptr)
		{
			for (Node* child : node->children)
			{
				delete child;
			}
		}
		delete root;
	}
} // namespace

static void strovaWriteGraph(benchmark::State& state)
{
	darray<Node*> nodes = makeGraph((int)state.range(0));
	int64_t size = 0;
	for (auto _ : state)
	{
		dorvik::Stream stream;
		strova::serialize(stream, nodes[0]);
		// Overwritten rather than summed, since every iteration writes the same object; the total
		// is this size times the iteration count.
		size = stream.size();
		benchmark::DoNotOptimize(size);
	}
	state.SetBytesProcessed((int64_t)state.iterations() * size);
	deleteGraph(nodes[0]);
}
BENCHMARK(strovaWriteGraph)->Arg(10000)->Unit(benchmark::kMillisecond);

static void strovaReadGraph(benchmark::State& state)
{
	darray<Node*> nodes = makeGraph((int)state.range(0));
	dorvik::Stream stream;
	strova::serialize(stream, nodes[0]);
	deleteGraph(nodes[0]);
	for (auto _ : state)
	{
		// Each pass has to start at the first byte, while the write or the read before it has
		// moved the stream's position on.
		stream.rewind();
		strova::Serializable* root = nullptr;
		strova::deserialize(stream, root);
		state.PauseTiming();
		deleteGraph(root);
		state.ResumeTiming();
	}
	state.SetBytesProcessed((int64_t)state.iterations() * stream.size());
}
BENCHMARK(strovaReadGraph)->Arg(10000)->Unit(benchmark::kMillisecond);

static void strovaWriteTable(benchmark::State& state)
{
	Table* table = makeTable((int)state.range(0), (int)state.range(1));
	int64_t size = 0;
	for (auto _ : state)
	{
		dorvik::Stream stream;
		strova::serialize(stream, table);
		size = stream.size();
		benchmark::DoNotOptimize(size);
	}
	state.SetBytesProcessed((int64_t)state.iterations() * size);
	delete table;
}
// range(0) is the count of numbers, 250000, and range(1) the count of names, 10000.
BENCHMARK(strovaWriteTable)->Args({250000, 10000})->Unit(benchmark::kMillisecond);

static void strovaReadTable(benchmark::State& state)
{
	Table* table = makeTable((int)state.range(0), (int)state.range(1));
	dorvik::Stream stream;
	strova::serialize(stream, table);
	delete table;
	for (auto _ : state)
	{
		stream.rewind();
		strova::Serializable* root = nullptr;
		strova::deserialize(stream, root);
		state.PauseTiming();
		delete root;
		state.ResumeTiming();
	}
	state.SetBytesProcessed((int64_t)state.iterations() * stream.size());
}
BENCHMARK(strovaReadTable)->Args({250000, 10000})->Unit(benchmark::kMillisecond);
