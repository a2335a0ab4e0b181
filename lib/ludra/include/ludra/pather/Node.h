#pragma once

#include "ludra/pather/Graph.h"

namespace ludra::pather
{
	// A node of a path graph: its position, an optional name and its neighbours (not owned, edges kept on both ends).
	class Graph::Node : public strova::Serializable
	{
	public:
		Position2 position;
		dstr id;
		darray<Node*> neighbors;

		Node() = default;
		Node(const Position2& position, const dstr& id) : position(position), id(id) {}
		Node(const Node&) = delete;
		Node& operator=(const Node&) = delete;

		// Adds the edge on both ends; a node stands at most once in a list.
		void connect(Node* other);

		dstr getClassName() const override;
		darray<strova::Variable*> getVariables() override;
	};
} // namespace ludra::pather
