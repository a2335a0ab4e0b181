/*
 * Links graph nodes with each other and lists the fields of a node that are serialized.
 */
#include "ludra/pather/Node.h"

#include "strova/Variable.h"

namespace ludra::pather
{
	// Links both ways. Removing duplicates lets the same pair be connected again without a second
	// entry.
	void Graph::Node::connect(Node* other)
	{
		this->neighbors.add(other);
		this->neighbors.removeDuplicates();
		other->neighbors.add(this);
		other->neighbors.removeDuplicates();
	}

	dstr Graph::Node::getClassName() const
	{
		return "ludra::pather::Graph::Node";
	}

	darray<strova::Variable*> Graph::Node::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_VARIABLE(position));
		variables.add(STROVA_VARIABLE(id));
		variables.add(STROVA_REFERENCE(neighbors));
		return variables;
	}
} // namespace ludra::pather
