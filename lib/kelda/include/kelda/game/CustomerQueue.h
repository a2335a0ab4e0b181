#pragma once

#include "bindra/Marshal.h"
#include "ludra/Direction.h"
#include "ludra/Position2.h"
#include "ludra/pather/Graph.h"
#include "tarvos/game/Base.h"

namespace tarvos::game
{
	class MapObject;
}

namespace kelda::game
{
	class Customer;

	// A named set of places where customers stand and the customers that belong to it. The places with
	// an activation node come first (the front), then the waiting line; the last place is the entrance.
	// Owns its places, not its customers.
	class CustomerQueue : public tarvos::game::Base, public bindra::Class
	{
	public:
		// One place of a queue.
		class Position : public strova::Serializable
		{
		public:
			// Not owned: nodes of the map's path graph.
			ludra::pather::Graph::Node* node = nullptr;
			// Where the cook stands to serve this place; set only on front places.
			ludra::pather::Graph::Node* activationNode = nullptr;
			// Not owned.
			Customer* customer = nullptr;
			ludra::Direction direction = ludra::Direction::Down;

			Position() = default;
			~Position() override;

			dstr getClassName() const override { return "kelda::game::CustomerQueue::Position"; }
			darray<strova::Variable*> getVariables() override;
			ludra::Direction getDirection() const { return this->direction; }
			// The node's position; (-1, -1) without a node.
			ludra::Position2 getMapPosition() const;

			static strova::Serializable* _create();
		};

		darray<dstr> orderCategoryBlacklist;
		// Owned.
		darray<Position*> positions;
		// Not owned, in joining order.
		darray<Customer*> customers;
		bool locked = false;

		CustomerQueue() = default;
		~CustomerQueue() override;
		CustomerQueue(const CustomerQueue&) = delete;
		CustomerQueue& operator=(const CustomerQueue&) = delete;

		dstr getClassName() const override { return "kelda::game::CustomerQueue"; }
		darray<strova::Variable*> getVariables() override;
		dstr getTypeName() const override { return "tarvos::game::Base"; }
		dstr getLuaClassName() const override { return "kelda.game.CustomerQueue"; }
		dstr getLuaMetatableName() const override { return "kelda.game.CustomerQueue.__class_metatable"; }

		virtual darray<Customer*> getProcessableCustomers() = 0;
		// Refuses while locked, with fewer than two places, or while the place before the entrance is taken.
		virtual bool canCustomerEnter(Customer* customer);
		virtual bool tryProcessCustomers(tarvos::game::MapObject* mapObject) = 0;
		// Joins and walks in by the subclass's script.
		virtual bool installCustomer(Customer* customer);
		virtual bool uninstallCustomer(Customer* customer);
		// Seated at once at the next place, without a walk-in script.
		virtual bool addCustomer(Customer* customer);
		virtual bool removeCustomer(Customer* customer);
		virtual void _registerCustomerScript(Customer* customer) = 0;
		// The player serves this queue's customers at an object of its own, not at the customers.
		virtual bool servesAtActivationObject() const { return false; }

		darray<Position*> getPositions() const { return this->positions; }
		darray<Customer*> getCustomers() const { return this->customers; }
		int getFrontSize() const;
		// The customers of the occupied places in place order, at most the front size of them.
		darray<Customer*> getFrontCustomers() const;
		// The held place's activation node position (its node without one); (-1, -1) when none is held.
		ludra::Position2 getCustomerActivationMapPosition(const Customer* customer) const;
		// The held place, or null.
		Position* findCustomerPosition(const Customer* customer) const;

		static void _registerLuaMethods();
	};
} // namespace kelda::game
