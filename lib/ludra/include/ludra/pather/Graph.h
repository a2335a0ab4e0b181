#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "ludra/Position2.h"
#include "strova/Serializable.h"

namespace ludra::pather
{
	class Path;
	class SearchContext;

	// The walkable network of a map: nodes at distinct grid positions joined by undirected edges.
	class Graph : public strova::Serializable
	{
	public:
		class Node;

		Graph() = default;
		~Graph() override;
		Graph(const Graph&) = delete;
		Graph& operator=(const Graph&) = delete;

		darray<Node*> getNodes() const { return this->nodes; }
		// The first node of that name (the empty name finds the first unnamed node), or null.
		Node* getNode(const dstr& name) const;
		// Null, silently, when the position or the non-empty name is taken.
		Node* createNode(const Position2& position, const dstr& name);
		// Drops the node from every neighbour list and deletes it; false for null or a foreign node.
		bool removeNode(Node* node);
		// The node nearest to the position, ignore excepted; the earlier node wins a tie.
		Node* findClosestNode(const Position2& position, Node* ignore) const;
		// A new path owned by the caller, or null: for the same node, an unreachable target, or (logged) a
		// node that is null or not in this graph. Each node keeps the predecessor it is first reached from,
		// so the route is not always the shortest. Uses the one search context: not reentrant.
		Path* findPath(Node* start, Node* target);
		// For a graph read from a file: drops null and repeated nodes, and null, repeated and self entries of
		// the neighbour lists; a neighbour missing from the node list is adopted (the graph then owns it).
		// The number of entries changed.
		int repair();

		dstr getClassName() const override;
		darray<strova::Variable*> getVariables() override;

	protected:
		// Owned, in creation (or load) order.
		darray<Node*> nodes;

		void _addNode(Node* node);
	};

	// The search records of the last search; made by the library's start-up, deleted by its shut-down.
	extern SearchContext* _searchContext;
	void _createSearchContext();
	void _destroySearchContext();
} // namespace ludra::pather
