/*
 * Keeps customers in an ordered row of positions and tracks who stands where. Positions with an
 * activation node form the front, and the last position is treated as the entrance and kept out of
 * the capacity. Customers join and leave in two ways: installCustomer and uninstallCustomer handle
 * one customer and leave the others in place, while addCustomer and removeCustomer put customers
 * directly on their positions and close the gaps. Both ways maintain the customers list together
 * with each customer's queue pointer.
 */
#include "kelda/game/CustomerQueue.h"

#include "Owned.h"
#include "Registrar.h"
#include "dorvik/Log.h"
#include "kelda/game/Customer.h"
#include "kelda/kelda.h"
#include "ludra/pather/Node.h"
#include "strova/Variable.h"

namespace kelda::game
{
	namespace
	{
		detail::Registrar positionRegistration("kelda::game::CustomerQueue::Position", &CustomerQueue::Position::_create);
	} // namespace

	CustomerQueue::Position::~Position() = default;

	strova::Serializable* CustomerQueue::Position::_create()
	{
		return new Position();
	}

	darray<strova::Variable*> CustomerQueue::Position::getVariables()
	{
		darray<strova::Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_REFERENCE(node));
		variables.add(STROVA_REFERENCE(activationNode));
		variables.add(STROVA_REFERENCE(customer));
		variables.add(STROVA_VARIABLE(direction));
		return variables;
	}

	// (-1, -1) stands for "no place on the map"; removeCustomer tests for the same value.
	ludra::Position2 CustomerQueue::Position::getMapPosition() const
	{
		return this->node != nullptr ? this->node->position : ludra::Position2(-1, -1);
	}

	CustomerQueue::~CustomerQueue()
	{
		// The queue owns its positions but only refers to its customers, as the variable list
		// below also declares.
		detail::deleteOwned(this->positions);
	}

	darray<strova::Variable*> CustomerQueue::getVariables()
	{
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_VARIABLE(orderCategoryBlacklist));
		variables.add(STROVA_OWNED(positions));
		variables.add(STROVA_REFERENCE(customers));
		variables.add(STROVA_VARIABLE(locked));
		return variables;
	}

	int CustomerQueue::getFrontSize() const
	{
		int count = 0;
		for (const Position* position : this->positions)
		{
			if (position != nullptr && position->activationNode != nullptr)
			{
				++count;
			}
		}
		return count;
	}

	// Returns the first occupied positions' customers in row order, at most as many as there are
	// front positions. They need not stand at the front yet: with two front positions and
	// customers at indices 1, 3 and 4, those at 1 and 3 are returned.
	darray<Customer*> CustomerQueue::getFrontCustomers() const
	{
		darray<Customer*> occupied;
		for (const Position* position : this->positions)
		{
			if (position != nullptr && position->customer != nullptr)
			{
				occupied.add(position->customer);
			}
		}
		const int count = std::min(this->getFrontSize(), occupied.size());
		return occupied.sub(0, count);
	}

	CustomerQueue::Position* CustomerQueue::findCustomerPosition(const Customer* customer) const
	{
		// Without this check a null customer would match the first free position.
		if (customer == nullptr)
		{
			return nullptr;
		}
		for (Position* position : this->positions)
		{
			if (position != nullptr && position->customer == customer)
			{
				return position;
			}
		}
		return nullptr;
	}

	// Gives the activation node's place if the position has one, else the position's own node;
	// (-1, -1) if the customer holds no position.
	ludra::Position2 CustomerQueue::getCustomerActivationMapPosition(const Customer* customer) const
	{
		const Position* position = this->findCustomerPosition(customer);
		if (position == nullptr)
		{
			return ludra::Position2(-1, -1);
		}
		if (position->activationNode != nullptr)
		{
			return position->activationNode->position;
		}
		return position->getMapPosition();
	}

	// Tests the position just before the last one: with five positions, index 3 must be free. A
	// row of fewer than two has no such position and admits nobody.
	bool CustomerQueue::canCustomerEnter(Customer*)
	{
		if (this->locked || this->positions.size() < 2)
		{
			return false;
		}
		const Position* beforeEntrance = this->positions[this->positions.size() - 2];
		return beforeEntrance != nullptr && beforeEntrance->customer == nullptr;
	}

	// Makes the customer a member first and leaves its placement to the script registered at the
	// end. Unlike addCustomer it checks no capacity, and a queue lacking positions or front
	// positions still keeps the customer and returns true, only without a script.
	bool CustomerQueue::installCustomer(Customer* customer)
	{
		if (customer == nullptr)
		{
			return false;
		}
		dlog::debugf(logTag, "Installing customer '%s' in queue: %s", customer->id.c_str(), this->dataName.c_str());
		if (this->customers.has(customer))
		{
			dlog::warnf(logTag, "CustomerQueue '%s' already has customer '%s' installed!", this->dataName.c_str(), customer->id.c_str());
			return false;
		}
		this->customers.add(customer);
		customer->queue = this;
		if (this->positions.size() == 0)
		{
			dlog::errorf(logTag, "CustomerQueue '%s' does not have any positions defined!", this->dataName.c_str());
			return true;
		}
		if (this->getFrontSize() == 0)
		{
			dlog::errorf(logTag, "CustomerQueue '%s' does not have any front positions defined!", this->dataName.c_str());
		}
		else
		{
			this->_registerCustomerScript(customer);
		}
		return true;
	}

	// Frees the customer's position without moving anyone else up, and records this queue's name
	// in the customer's history, which removeCustomer does not do.
	bool CustomerQueue::uninstallCustomer(Customer* customer)
	{
		if (customer == nullptr)
		{
			return false;
		}
		dlog::debugf(logTag, "Uninstalling customer '%s' from queue: %s", customer->id.c_str(), this->dataName.c_str());
		if (!this->customers.has(customer))
		{
			dlog::warnf(logTag, "CustomerQueue '%s' doesn't have customer '%s' installed!", this->dataName.c_str(), customer->id.c_str());
			return false;
		}
		if (Position* position = this->findCustomerPosition(customer))
		{
			position->customer = nullptr;
		}
		this->customers.remove(customer);
		customer->queue = nullptr;
		customer->previousQueueNames.add(this->dataName);
		return true;
	}

	// Places the customer at once and refuses before changing anything if the queue cannot take
	// it.
	bool CustomerQueue::addCustomer(Customer* customer)
	{
		if (customer == nullptr)
		{
			return false;
		}
		dlog::debugf(logTag, "Adding customer '%s' to queue: %s", customer->id.c_str(), this->dataName.c_str());
		if (this->customers.has(customer))
		{
			dlog::errorf(logTag, "CustomerQueue '%s' already has customer '%s' added!", this->dataName.c_str(), customer->id.c_str());
			return false;
		}
		if (this->positions.size() == 0)
		{
			dlog::errorf(logTag, "CustomerQueue '%s' does not have any positions defined!", this->dataName.c_str());
			return false;
		}
		// One position stays in reserve: five positions take four customers, and a single position
		// takes none.
		if (this->customers.size() >= this->positions.size() - 1)
		{
			dlog::errorf(logTag, "CustomerQueue '%s' does not have any more empty positions!", this->dataName.c_str());
			return false;
		}
		if (this->getFrontSize() == 0)
		{
			dlog::errorf(logTag, "CustomerQueue '%s' does not have any front positions defined!", this->dataName.c_str());
			return false;
		}
		this->customers.add(customer);
		customer->queue = this;
		// The customer is already in the list, so size - 1 is its own index: the first one gets 0.
		const ludra::Position2 position = customer->occupyQueuePosition(this->customers.size() - 1);
		customer->setMapPosition(position);
		customer->direction = customer->getQueuePositionDirection();
		return true;
	}

	// Takes the customer out and closes the gap by seating everyone again by list index: with A, B
	// and C at 0, 1 and 2, removing A puts B at 0 and C at 1.
	bool CustomerQueue::removeCustomer(Customer* customer)
	{
		if (customer == nullptr)
		{
			return false;
		}
		dlog::debugf(logTag, "Removing customer '%s' from queue: %s", customer->id.c_str(), this->dataName.c_str());
		if (!this->customers.has(customer))
		{
			dlog::errorf(logTag, "CustomerQueue '%s' doesn't have customer '%s' added!", this->dataName.c_str(), customer->id.c_str());
			return false;
		}
		// A queue read from a file may list null or repeated customers.
		this->customers.removeAll(nullptr);
		// A repeated customer would otherwise be seated twice in the loop below, and a null one
		// would be dereferenced.
		this->customers.removeDuplicates();
		// All positions are released before any is taken again, so nobody moves up into a place
		// that is still held.
		for (Customer* member : this->customers)
		{
			member->releaseQueuePosition();
		}
		this->customers.remove(customer);
		customer->queue = nullptr;
		customer->direction = ludra::Direction::Down;
		for (int i = 0; i < this->customers.size(); ++i)
		{
			Customer* member = this->customers[i];
			const ludra::Position2 position = member->occupyQueuePosition(i);
			if (position == ludra::Position2(-1, -1))
			{
				// No place was given, so the customer keeps its old map position and direction.
				continue;
			}
			member->setMapPosition(position);
			member->direction = member->getQueuePositionDirection();
		}
		return true;
	}
} // namespace kelda::game
