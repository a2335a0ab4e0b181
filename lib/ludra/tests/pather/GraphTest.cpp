/*
 * Tests the graph of named positions that the path search runs on: building and editing it,
 * mending damaged contents, finding routes and copying it. Nodes belong to the graph that created
 * them, while a found path belongs to the caller, so the tests hold paths in unique pointers.
 * Routes are compared as text, in which the start node does not appear. Several results depend on
 * the order in which nodes were created or connected, so that order is part of the tests. The
 * captured log tells misuse, which logs an error, from an ordinary "no path", which does not.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dorvik/Util.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "ludra/pather/Path.h"
#include "strova/Factory.h"
#include "support/LogCapture.h"

namespace ludra::pather::test
{
	namespace
	{
		using Node = Graph::Node;

		// "x,y x,y ..." of a path's positions.
		dstr route(const Path* path)
		{
			// The positions begin with the first node after the start, so a route from 0,0 over
			// 3,4 to 3,10 reads "3,4 3,10".
			darray<dstr> parts;
			for (const Position2* position : path->positions)
			{
				parts.add(position->toString());
			}
			return dorvik::joined(parts, " ");
		}

		class GraphTest : public ::testing::Test
		{
		protected:
			Graph graph;
			support::DebugLogCapture log;

			Node* node(int x, int y, const dstr& name = "")
			{
				Node* result = this->graph.createNode(Position2(x, y), name);
				// An EXPECT and not an ASSERT, since fatal assertions can only be used in
				// functions returning void. A null node is still returned to the test.
				EXPECT_NE(result, nullptr) << x << "," << y;
				return result;
			}

			// findPath() returns a new object or null; wrapping it at once keeps failed checks
			// from leaking it.
			std::unique_ptr<Path> find(Node* start, Node* target) { return std::unique_ptr<Path>(this->graph.findPath(start, target)); }
		};

		TEST_F(GraphTest, CreatesAndFindsNodes)
		{
			Node* a = this->node(0, 0, "a");
			Node* b = this->node(5, 0);
			Node* c = this->node(9, 9, "c");
			Node* d = this->node(1, 1);
			EXPECT_EQ(this->graph.getNodes(), (darray<Node*>{a, b, c, d}));
			EXPECT_EQ(this->graph.getNode("a"), a);
			EXPECT_EQ(this->graph.getNode("c"), c);
			EXPECT_EQ(this->graph.getNode("C"), nullptr);
			// Unnamed nodes share the empty name, and the lookup returns the earliest of them: b
			// and not d.
			EXPECT_EQ(this->graph.getNode(""), b);
			EXPECT_EQ(a->position, Position2(0, 0));
			EXPECT_TRUE(a->neighbors.empty());

			// Taken position or taken name: null, the graph unchanged, nothing logged.
			EXPECT_EQ(this->graph.createNode(Position2(5, 0), "new"), nullptr);
			// The position is free but the name is not. The next line succeeds at the same
			// position, so the refused call reserved nothing, and an empty name may be used
			// repeatedly.
			EXPECT_EQ(this->graph.createNode(Position2(7, 7), "a"), nullptr);
			EXPECT_NE(this->graph.createNode(Position2(7, 7), ""), nullptr);
			EXPECT_EQ(this->graph.getNodes().size(), 5);
			EXPECT_TRUE(this->log.lines("ludra").empty());
		}

		// A graph as a damaged file can leave it.
		class DamagedGraph : public Graph
		{
		public:
			// Gives the test direct access to the node list, to plant entries that createNode()
			// would refuse.
			darray<Node*>& list() { return this->nodes; }
		};

		TEST(GraphRepairTest, NullRepeatedAndForeignEntriesAreMendedAndEveryNodeOwnedOnce)
		{
			DamagedGraph graph;
			Node* a = graph.createNode(Position2(0, 0), "a");
			Node* b = graph.createNode(Position2(5, 0), "b");
			// Only reachable as a neighbour, with a stray of its own behind it.
			Node* stray = new Node(Position2(9, 0), "stray");
			Node* further = new Node(Position2(12, 0), "further");
			// The count of 8 below adds up like this: a loses the null, the second b and itself
			// (3), stray loses its null (1), the node list loses the null and the second a (2),
			// and stray and further are added to the list (2).
			a->neighbors = {nullptr, b, b, a, stray};
			b->neighbors = {a};
			stray->neighbors = {further, nullptr};
			graph.list() = {a, nullptr, b, a};
			EXPECT_EQ(graph.repair(), 8);
			EXPECT_EQ(graph.getNodes(), (darray<Node*>{a, b, stray, further}));
			EXPECT_EQ(a->neighbors, (darray<Node*>{b, stray}));
			// Stray gets no edge back to a: repair() leaves one-way edges as they are.
			EXPECT_EQ(stray->neighbors, (darray<Node*>{further}));
			EXPECT_EQ(graph.repair(), 0) << "nothing left to mend";
			// Both adopted nodes now count as part of the graph, so a search may end at one and
			// pass through the other.
			std::unique_ptr<Path> path(graph.findPath(a, further));
			ASSERT_NE(path, nullptr);
			EXPECT_EQ(route(path.get()), "9,0 12,0");
			// The destructor deletes each node once (ASan would report a double free or a leak).
		}

		TEST_F(GraphTest, ConnectKeepsEachEdgeOnceOnBothEnds)
		{
			Node* a = this->node(0, 0);
			Node* b = this->node(1, 0);
			Node* c = this->node(2, 0);
			a->connect(b);
			a->connect(c);
			// The edge already exists from the other side, so this call and the next one change
			// nothing.
			b->connect(a);
			a->connect(b);
			EXPECT_EQ(a->neighbors, (darray<Node*>{b, c}));
			EXPECT_EQ(b->neighbors, (darray<Node*>{a}));
			EXPECT_EQ(c->neighbors, (darray<Node*>{a}));
			// Connecting a node to itself is accepted and adds a single entry. repair(), in
			// contrast, drops such entries.
			c->connect(c);
			EXPECT_EQ(c->neighbors, (darray<Node*>{a, c}));
		}

		TEST_F(GraphTest, RemoveNodeDropsItsEdges)
		{
			Node* a = this->node(0, 0);
			Node* b = this->node(1, 0);
			Node* c = this->node(2, 0);
			a->connect(b);
			b->connect(c);
			// The neighbours must forget b, or their lists would keep pointers to a node that is
			// no longer in the graph.
			EXPECT_TRUE(this->graph.removeNode(b));
			EXPECT_EQ(this->graph.getNodes(), (darray<Node*>{a, c}));
			EXPECT_TRUE(a->neighbors.empty());
			EXPECT_TRUE(c->neighbors.empty());
			EXPECT_FALSE(this->graph.removeNode(nullptr));

			Graph other;
			// It has the same position as a, which shows that membership is decided by the node
			// itself and not by its position.
			Node* foreign = other.createNode(Position2(0, 0), "");
			EXPECT_FALSE(this->graph.removeNode(foreign));
			EXPECT_EQ(this->find(foreign, a), nullptr);
			// The refused removals log nothing; the one line comes from the search.
			EXPECT_EQ(this->log.lines("ludra"), (std::vector<dstr>{"ERROR: Start node not part of the graph!"}));
		}

		TEST_F(GraphTest, FindClosestNode)
		{
			Node* a = this->node(0, 0);
			Node* b = this->node(4, 0);
			Node* c = this->node(0, 4);
			// The squared distances from (3, 1) are 10 to a, 2 to b and 18 to c. The second
			// argument names a node to leave out, so without b the answer is a.
			EXPECT_EQ(this->graph.findClosestNode(Position2(3, 1), nullptr), b);
			EXPECT_EQ(this->graph.findClosestNode(Position2(3, 1), b), a);
			// (2, 2) is as far from all three; the earliest wins.
			EXPECT_EQ(this->graph.findClosestNode(Position2(2, 2), nullptr), a);
			EXPECT_EQ(this->graph.findClosestNode(Position2(2, 2), a), b);
			EXPECT_EQ(this->graph.findClosestNode(Position2(-1, 9), nullptr), c);

			Graph single;
			Node* only = single.createNode(Position2(1, 1), "");
			// Null is returned when the only node is left out, and also when the graph is empty.
			EXPECT_EQ(single.findClosestNode(Position2(0, 0), only), nullptr);
			EXPECT_EQ(Graph().findClosestNode(Position2(0, 0), nullptr), nullptr);
		}

		TEST_F(GraphTest, PathAlongALine)
		{
			Node* a = this->node(0, 0);
			Node* b = this->node(3, 4);
			Node* c = this->node(3, 10);
			a->connect(b);
			b->connect(c);
			auto path = this->find(a, c);
			ASSERT_NE(path, nullptr);
			EXPECT_EQ(route(path.get()), "3,4 3,10");
			EXPECT_EQ(path->start, Position2(0, 0));
			EXPECT_EQ(path->target, Position2(3, 10));
			// Only the leg from 3,4 to 3,10 counts. The first leg from the start, of length 5, is
			// not included because the start is not among the positions.
			EXPECT_FLOAT_EQ(path->getDistance(), 6.0f);

			auto back = this->find(c, a);
			ASSERT_NE(back, nullptr);
			EXPECT_EQ(route(back.get()), "3,4 0,0");
		}

		TEST_F(GraphTest, EqualPrioritiesGoToTheNodeReachedFirst)
		{
			// The nodes form a square, so both ways from a to c are 20 long and only the order of
			// the neighbours can decide.
			Node* a = this->node(0, 0);
			Node* b = this->node(10, 0);
			Node* c = this->node(10, 10);
			Node* d = this->node(0, 10);
			a->connect(b);
			b->connect(c);
			a->connect(d);
			d->connect(c);
			auto path = this->find(a, c);
			ASSERT_NE(path, nullptr);
			EXPECT_EQ(route(path.get()), "10,0 10,10");

			// Listing D first makes it the first reached.
			a->neighbors = darray<Node*>{d, b};
			path = this->find(a, c);
			ASSERT_NE(path, nullptr);
			EXPECT_EQ(route(path.get()), "0,10 10,10");
		}

		// A lies nearer the target than B, so it is taken first and opens M with A as parent. When B comes
		// next, its shorter way to M is not looked at: the route runs S-A-M-T (32.4) and not S-B-M-T (23.2).
		TEST_F(GraphTest, ARecordKeepsItsFirstParentEvenWhenALaterOneIsCheaper)
		{
			Node* s = this->node(0, 0);
			Node* a = this->node(10, 5);
			Node* b = this->node(5, -5);
			Node* m = this->node(10, -5);
			Node* t = this->node(20, 0);
			s->connect(a);
			s->connect(b);
			a->connect(m);
			b->connect(m);
			m->connect(t);
			auto path = this->find(s, t);
			ASSERT_NE(path, nullptr);
			EXPECT_EQ(route(path.get()), "10,5 10,-5 20,0");
			// The legs A-M (10) and M-T (11.18) are counted; the leg from S to A is left out as
			// before.
			EXPECT_NEAR(path->getDistance(), 10.0f + 11.1803f, 1e-3f);

			// In this direction B is nearer to M than A (5 against 10) and also nearer to S (7.07
			// against 11.18), so B is taken first and the shorter route is found.
			auto back = this->find(t, s);
			ASSERT_NE(back, nullptr);
			EXPECT_EQ(route(back.get()), "10,-5 5,-5 0,0");
		}

		TEST_F(GraphTest, UnreachableAndSameNodeGiveNullSilently)
		{
			Node* a = this->node(0, 0);
			Node* b = this->node(1, 0);
			Node* c = this->node(5, 5);
			Node* d = this->node(6, 5);
			a->connect(b);
			c->connect(d);
			// The two pairs are not joined, so the search runs out of nodes. This is a normal
			// result and not an error.
			EXPECT_EQ(this->find(a, d), nullptr);
			EXPECT_EQ(this->find(a, a), nullptr);
			EXPECT_TRUE(this->log.lines("ludra").empty());
		}

		TEST_F(GraphTest, NodeChecksLogErrors)
		{
			Node* a = this->node(0, 0);
			Graph other;
			Node* foreign = other.createNode(Position2(1, 1), "");
			EXPECT_EQ(this->find(nullptr, a), nullptr);
			EXPECT_EQ(this->find(a, nullptr), nullptr);
			EXPECT_EQ(this->find(foreign, a), nullptr);
			EXPECT_EQ(this->find(a, foreign), nullptr);
			// One line per call, in call order: the null checks and the membership checks each
			// name the end that is wrong.
			EXPECT_EQ(this->log.lines("ludra"),
			          (std::vector<dstr>{"ERROR: Start node is NULL!", "ERROR: Target node is NULL!",
			                                    "ERROR: Start node not part of the graph!", "ERROR: Target node not part of the graph!"}));
		}

		TEST_F(GraphTest, RemovedNodeIsNoLongerPartOfTheGraph)
		{
			Node* a = this->node(0, 0);
			Node* b = this->node(1, 0);
			Node* c = this->node(2, 0);
			a->connect(b);
			b->connect(c);
			ASSERT_TRUE(this->graph.removeNode(c));
			// The position is free again after the removal, but the new node starts without edges.
			// The old connection from b does not pass to it.
			Node* again = this->node(2, 0);
			EXPECT_EQ(this->find(a, again), nullptr);
			EXPECT_TRUE(this->log.lines("ludra").empty());
		}

		TEST_F(GraphTest, SearchesRunOneAfterAnother)
		{
			// A 5 x 5 grid joined to its right and lower neighbours.
			Node* grid[5][5];
			for (int y = 0; y < 5; ++y)
			{
				for (int x = 0; x < 5; ++x)
				{
					grid[y][x] = this->node(x, y);
					// Nodes are created row by row, so the left and upper neighbours already exist
					// here. connect() adds both directions, which makes one call per edge enough.
					if (x > 0)
					{
						grid[y][x]->connect(grid[y][x - 1]);
					}
					if (y > 0)
					{
						grid[y][x]->connect(grid[y - 1][x]);
					}
				}
			}
			auto first = this->find(grid[0][0], grid[4][4]);
			ASSERT_NE(first, nullptr);
			// Four steps right and four down make 8 positions without the start, and 7 legs of
			// length 1 between them. The first step goes right, so 3 horizontal and 4 vertical
			// steps remain in the coordinates.
			EXPECT_EQ(first->positions.size(), 8);
			EXPECT_FLOAT_EQ(first->getDistance(), 7.0f);
			EXPECT_EQ(first->getDistanceCoordinates(), Position2(3, 4));
			// The second search crosses the same nodes, so traces left by the first one would show
			// here.
			auto second = this->find(grid[4][0], grid[0][4]);
			ASSERT_NE(second, nullptr);
			EXPECT_EQ(second->positions.size(), 8);
			// Index -1 counts from the end, so this is the target; the grid is indexed by y first,
			// hence (4, 0).
			EXPECT_EQ(*second->positions[-1], Position2(4, 0));
		}

		TEST_F(GraphTest, SerialisableClasses)
		{
			EXPECT_EQ(this->graph.getClassName(), "ludra::pather::Graph");
			for (const char* name : {"ludra::pather::Graph", "ludra::pather::Graph::Node", "ludra::pather::Path"})
			{
				std::unique_ptr<strova::Serializable> created(strova::Factory::create(name));
				ASSERT_NE(created, nullptr);
				EXPECT_EQ(created->getClassName(), name);
			}

			Node* a = this->node(1, 2, "a");
			Node* b = this->node(3, 4);
			a->connect(b);
			std::unique_ptr<strova::Serializable> copy(this->graph.clone());
			auto* cloned = dynamic_cast<Graph*>(copy.get());
			ASSERT_NE(cloned, nullptr);
			ASSERT_EQ(cloned->getNodes().size(), 2);
			Node* ca = cloned->getNode("a");
			ASSERT_NE(ca, nullptr);
			EXPECT_NE(ca, a);
			EXPECT_EQ(ca->position, Position2(1, 2));
			ASSERT_EQ(ca->neighbors.size(), 1);
			// The neighbour pointers must lead to the copy's own nodes. If they still led to the
			// original graph, the copy would depend on its lifetime.
			EXPECT_EQ(ca->neighbors[0], cloned->getNodes()[1]);
			EXPECT_EQ(cloned->getNodes()[1]->neighbors, (darray<Node*>{ca}));
			std::unique_ptr<Path> path(cloned->findPath(ca, cloned->getNodes()[1]));
			ASSERT_NE(path, nullptr);
			EXPECT_EQ(route(path.get()), "3,4");
		}
	} // namespace
} // namespace ludra::pather::test
