#pragma once

#include "kelda/game/CustomerQueue.h"

namespace tarvos::game
{
	class Interactable;
}

namespace kelda::game
{
	// A seat for one group: the first customer leads and holds the group's one order, the others follow.
	// Every member sits at its own place; the group is served when all are seated and, after the leader
	// has eaten, leaves with the followers staggered.
	class CustomerMultiQueue : public CustomerQueue
	{
	public:
		bool hideShadows = false;
		float followerDelayTime = 0.35f;
		// Not owned: an interactable of the map, or null.
		tarvos::game::Interactable* activationObject = nullptr;

		CustomerMultiQueue() = default;
		~CustomerMultiQueue() override;

		dstr getClassName() const override { return "kelda::game::CustomerMultiQueue"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.game.CustomerMultiQueue"; }
		dstr getLuaMetatableName() const override { return "kelda.game.CustomerMultiQueue.__class_metatable"; }

		// The leader alone.
		darray<Customer*> getProcessableCustomers() override;
		// Every place but the entrance is free or held by the customer's own group.
		bool canCustomerEnter(Customer* customer) override;
		// Serves the group's order through its leader.
		bool tryProcessCustomers(tarvos::game::MapObject* mapObject) override;
		bool uninstallCustomer(Customer* customer) override;
		bool addCustomer(Customer* customer) override;
		bool removeCustomer(Customer* customer) override;
		void _registerCustomerScript(Customer* customer) override;

		// Every member is seated.
		bool isReady() const;
		// Sends the player to serve the group; false without places or customers.
		bool activate();
		ludra::Position2 getActivationMapPosition() const;
		// The texts of the generated scripts.
		dstr makeArrivalScript(const Customer* customer, int placeIndex) const;
		dstr makeDepartureScript(const Customer* customer) const;
		dstr makeActivationScript() const;

		// The first leads the others.
		static void _linkGroup(const darray<Customer*>& customers);
		// Customer i sits at place i of its queue.
		static void _reseatCustomers(const darray<Customer*>& customers);

		static strova::Serializable* _create();
		static void _registerLuaMethods();

	protected:
		// 0 for a leader or a lone customer, else 1 + its index among its leader's followers.
		static int _placeIndex(const Customer* customer);
	};
} // namespace kelda::game
