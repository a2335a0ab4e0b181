/*
 * Keeps a graph of positioned nodes and finds paths through it with an A* style search. The graph
 * owns its nodes, while the neighbour lists only point at them. findPath() does not write to the
 * nodes: prepare() copies their positions and links into records of the shared search context, the
 * loop moves records from the open to the closed list, and makePath() follows the parent links
 * back to build the result. repair() brings node and neighbour lists back into order.
 */
#include "ludra/pather/Graph.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "Numbers.h"
#include "dorvik/Log.h"
#include "ludra/ludra.h"
#include "ludra/pather/Node.h"
#include "ludra/pather/Path.h"
#include "pather/SearchContext.h"
#include "strova/Factory.h"
#include "strova/Variable.h"

namespace ludra::pather
{
	// One context serves the searches of all graphs and is cleared at the start of each, so two
	// searches must not overlap.
	SearchContext* _searchContext = nullptr;

	namespace
	{
		// These objects register the classes during static initialization, under the same names
		// that getClassName() returns; the two must stay equal.
		strova::Registration<Graph> graphRegistration("ludra::pather::Graph");
		strova::Registration<Graph::Node> nodeRegistration("ludra::pather::Graph::Node");
		strova::Registration<Path> pathRegistration("ludra::pather::Path");

		using detail::SearchRecord;

		// Straight-line distance: (0,0) to (3,4) gives 5. It serves both as the cost of a step and
		// as the estimate to the target.
		float distance(int x1, int y1, int x2, int y2)
		{
			float dx = (float)ludra::detail::wrapSub(x1, x2);
			float dy = (float)ludra::detail::wrapSub(y1, y2);
			return std::sqrt(dx * dx + dy * dy);
		}

		uint64_t positionKey(int x, int y)
		{
			// Each half goes through uint32_t first; otherwise the sign bits of a negative y would
			// overwrite the half of x. (1,-1) gives 0x00000001FFFFFFFF.
			return ((uint64_t)(uint32_t)x << 32) | (uint32_t)y;
		}

		// Builds one record per node in graph order. A neighbour's record is the first one at its position;
		// the map only spares the linear scan that finds it.
		void prepare(SearchContext& context, const darray<Graph::Node*>& nodes, const Graph::Node* target)
		{
			context.clear();
			// Room for all records at once: the map and the neighbour lists keep pointers to them,
			// which a reallocation while filling would invalidate.
			context.records.reserve(nodes.size());
			std::unordered_map<uint64_t, SearchRecord*> firstAt;
			for (Graph::Node* node : nodes)
			{
				SearchRecord& record = context.records.emplace_back();
				record.x = node->position.x;
				record.y = node->position.y;
				record.estimate = distance(record.x, record.y, target->position.x, target->position.y);
				// emplace() leaves an existing entry alone, so the first node at a position keeps
				// it.
				firstAt.emplace(positionKey(record.x, record.y), &record);
			}
			// A second pass, because a neighbour may come later in the list than the node that
			// links to it. Neighbours whose position no node of the graph has are left out.
			for (int i = 0; i < nodes.size(); ++i)
			{
				SearchRecord& record = context.records[i];
				for (Graph::Node* neighbor : nodes[i]->neighbors)
				{
					auto found = firstAt.find(positionKey(neighbor->position.x, neighbor->position.y));
					if (found != firstAt.end())
					{
						record.neighbors.add(found->second);
					}
				}
			}
		}

		// Takes the first record at the position, the same choice prepare() makes for neighbours,
		// so the start and target records are the ones the links lead to.
		SearchRecord* recordAt(SearchContext& context, const Position2& position)
		{
			for (SearchRecord& record : context.records)
			{
				if (record.x == position.x && record.y == position.y)
				{
					return &record;
				}
			}
			return nullptr;
		}

		// The open record of smallest cost plus estimate; among equals the one that entered the list first.
		int bestOpenIndex(const SearchContext& context)
		{
			// Expects at least one open record; findPath() calls it only while the list has
			// entries.
			int best = 0;
			float bestPriority = context.open[0]->cost + context.open[0]->estimate;
			for (int i = 1; i < context.open.size(); ++i)
			{
				float priority = context.open[i]->cost + context.open[i]->estimate;
				if (priority < bestPriority)
				{
					best = i;
					bestPriority = priority;
				}
			}
			return best;
		}

		// Walks from the target back to the start and then reverses the order. The start itself is
		// not among the positions: a way A, B, C gives B and C. If both nodes share a position
		// they share a record, and the list is empty. The new positions belong to the Path, whose
		// destructor deletes them.
		Path* makePath(SearchRecord* startRecord, SearchRecord* targetRecord, const Position2& start, const Position2& target)
		{
			darray<Position2> backwards;
			for (SearchRecord* record = targetRecord; record != nullptr && record != startRecord; record = record->parent)
			{
				backwards.add(Position2(record->x, record->y));
			}
			darray<Position2*> positions;
			for (int i = backwards.size() - 1; i >= 0; --i)
			{
				positions.add(new Position2(backwards[i]));
			}
			return new Path(start, target, positions);
		}
	} // namespace

	void _createSearchContext()
	{
		// Does nothing if a context exists, so start-up and findPath() can both call it.
		if (_searchContext == nullptr)
		{
			_searchContext = new SearchContext();
		}
	}

	void _destroySearchContext()
	{
		delete _searchContext;
		_searchContext = nullptr;
	}

	// The graph owns its nodes, so a pointer to one must not be used after the graph is gone.
	Graph::~Graph()
	{
		for (Node* node : this->nodes)
		{
			delete node;
		}
	}

	// Drops null and repeated entries from the node list, then null, repeated and self links from
	// the neighbour lists, adopts linked nodes that the list lacks, and returns the number of
	// changes. With nodes A, A, null and A linked to A and B, the list becomes A, B and the result
	// is 4. One-way links stay one-way.
	int Graph::repair()
	{
		int changed = 0;
		darray<Node*> kept;
		std::unordered_set<Node*> known;
		for (Node* node : this->nodes)
		{
			if (node == nullptr || !known.insert(node).second)
			{
				++changed;
				continue;
			}
			kept.add(node);
		}
		// Grows while strays are adopted, so theirs are checked too.
		for (int i = 0; i < kept.size(); ++i)
		{
			Node* node = kept[i];
			darray<Node*> neighbors;
			std::unordered_set<Node*> seen;
			for (Node* neighbor : node->neighbors)
			{
				if (neighbor == nullptr || neighbor == node || !seen.insert(neighbor).second)
				{
					++changed;
					continue;
				}
				if (known.insert(neighbor).second)
				{
					kept.add(neighbor);
					++changed;
				}
				neighbors.add(neighbor);
			}
			node->neighbors = neighbors;
		}
		this->nodes = kept;
		return changed;
	}

	Graph::Node* Graph::getNode(const dstr& name) const
	{
		for (Node* node : this->nodes)
		{
			if (node->id == name)
			{
				return node;
			}
		}
		return nullptr;
	}

	// Returns null if the position is taken or a non-empty name is in use; any number of nodes may
	// go unnamed. Distinct positions matter because the search tells nodes apart by position
	// alone.
	Graph::Node* Graph::createNode(const Position2& position, const dstr& name)
	{
		for (Node* node : this->nodes)
		{
			if (node->position == position || (!name.empty() && node->id == name))
			{
				return nullptr;
			}
		}
		Node* node = new Node(position, name);
		this->_addNode(node);
		return node;
	}

	void Graph::_addNode(Node* node)
	{
		if (node == nullptr)
		{
			dlog::warn(logTag, "Node is NULL!");
			return;
		}
		// A node listed twice would be deleted twice by the destructor.
		if (this->nodes.indexOf(node) >= 0)
		{
			dlog::warnf(logTag, "Node (%d,%d) already in graph!", node->position.x, node->position.y);
			return;
		}
		this->nodes.add(node);
	}

	bool Graph::removeNode(Node* node)
	{
		int index = (node != nullptr ? this->nodes.indexOf(node) : -1);
		if (index < 0)
		{
			return false;
		}
		this->nodes.removeAt(index);
		for (Node* other : this->nodes)
		{
			// The other nodes must drop their links before the node is deleted, or they would
			// point at freed memory. The caller's pointer is invalid after a successful call.
			other->neighbors.removeAll(node);
		}
		delete node;
		return true;
	}

	// Compares squared distances, which have the same order as the real ones and need no root. Of
	// equally close nodes the first in the list wins; null means that there is no node besides the
	// ignored one.
	Graph::Node* Graph::findClosestNode(const Position2& position, Node* ignore) const
	{
		Node* closest = nullptr;
		int closestDistance = 0;
		for (Node* node : this->nodes)
		{
			if (node == ignore)
			{
				continue;
			}
			int dx = ludra::detail::wrapSub(node->position.x, position.x);
			int dy = ludra::detail::wrapSub(node->position.y, position.y);
			int squared = ludra::detail::wrapAdd(ludra::detail::wrapMul(dx, dx), ludra::detail::wrapMul(dy, dy));
			if (closest == nullptr || squared < closestDistance)
			{
				closest = node;
				closestDistance = squared;
			}
		}
		return closest;
	}

	// Returns a new Path, or null if an argument is unsuitable, start and target are the same
	// node, or no way leads to the target.
	Path* Graph::findPath(Node* start, Node* target)
	{
		if (start == nullptr)
		{
			dlog::error(logTag, "Start node is NULL!");
			return nullptr;
		}
		if (target == nullptr)
		{
			dlog::error(logTag, "Target node is NULL!");
			return nullptr;
		}
		if (this->nodes.indexOf(start) < 0)
		{
			dlog::error(logTag, "Start node not part of the graph!");
			return nullptr;
		}
		if (this->nodes.indexOf(target) < 0)
		{
			dlog::error(logTag, "Target node not part of the graph!");
			return nullptr;
		}
		if (start == target)
		{
			return nullptr;
		}
		// Normally made by the library's start-up; a search before it still works.
		_createSearchContext();
		SearchContext& context = *_searchContext;
		prepare(context, this->nodes, target);
		// Both lookups find a record, as the checks above made sure that both nodes are in the
		// list prepare() has just copied.
		SearchRecord* startRecord = recordAt(context, start->position);
		SearchRecord* targetRecord = recordAt(context, target->position);
		startRecord->inOpen = true;
		context.open.add(startRecord);
		while (context.open.size() > 0)
		{
			SearchRecord* current = context.open.removeAt(bestOpenIndex(context));
			current->inOpen = false;
			current->inClosed = true;
			context.closed.add(current);
			if (current == targetRecord)
			{
				return makePath(startRecord, targetRecord, start->position, target->position);
			}
			// A record already open keeps the parent it was first reached from, even when current is cheaper.
			darray<SearchRecord*> candidates;
			for (SearchRecord* neighbor : current->neighbors)
			{
				if (!neighbor->inOpen && !neighbor->inClosed)
				{
					candidates.add(neighbor);
				}
			}
			for (SearchRecord* candidate : candidates)
			{
				candidate->parent = current;
				candidate->stepCost = distance(current->x, current->y, candidate->x, candidate->y);
				// Cost adds up along the parents: from a record of cost 10, a neighbour 3 across
				// and 4 down has a step cost of 5 and a cost of 15.
				candidate->cost = current->cost + candidate->stepCost;
				candidate->inOpen = true;
				context.open.add(candidate);
			}
		}
		// The open list ran empty, so everything reachable from the start was visited without
		// meeting the target.
		return nullptr;
	}

	dstr Graph::getClassName() const
	{
		return "ludra::pather::Graph";
	}

	darray<strova::Variable*> Graph::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		// Declared as owned, while a node's neighbours are declared as references, matching who
		// deletes the nodes.
		variables.add(STROVA_OWNED(nodes));
		return variables;
	}
} // namespace ludra::pather
