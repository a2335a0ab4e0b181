#pragma once

#include "kelda/game/CustomerQueue.h"

namespace kelda::game
{
	// The line at the checkout: customers walk in place by place to a front place, are served and eat
	// there, then wait until the player processes the line at the checkout.
	class CustomerSingleQueue : public CustomerQueue
	{
	public:
		// What the checkout adds per extra customer paying in one go.
		static constexpr int comboBonusScore = 10;

		CustomerSingleQueue() = default;
		~CustomerSingleQueue() override;

		dstr getClassName() const override { return "kelda::game::CustomerSingleQueue"; }
		// The front customers that wait for checkout.
		darray<Customer*> getProcessableCustomers() override;
		// Every processable customer pays; two or more together earn a combo bonus. False when nobody paid.
		bool tryProcessCustomers(tarvos::game::MapObject* mapObject) override;
		void _registerCustomerScript(Customer* customer) override;
		// The walk-in script of the customer: entrance, each waiting place, a front place, its order states.
		dstr makeCustomerScript(const Customer* customer) const;

		static strova::Serializable* _create();
	};
} // namespace kelda::game
