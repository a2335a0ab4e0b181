#pragma once

#include <memory>
#include <vector>

#include "kelda/game/Customer.h"
#include "kelda/game/CustomerQueue.h"
#include "support/Kitchen.h"

namespace kelda::test
{
	// The smallest queue that can run: its front customers are processable and pay when processed; a
	// newly installed customer walks to the entrance, then to the first free place from the front,
	// faces it and starts waiting.
	class LineQueue : public game::CustomerQueue
	{
	public:
		// Every customer it was asked to script, in order.
		darray<game::Customer*> scripted;

		dstr getClassName() const override { return "kelda::test::LineQueue"; }
		darray<game::Customer*> getProcessableCustomers() override { return this->getFrontCustomers(); }
		bool tryProcessCustomers(tarvos::game::MapObject* mapObject) override;
		void _registerCustomerScript(game::Customer* customer) override;

		static strova::Serializable* _create() { return new LineQueue(); }
	};

	// The kitchen with customers: the customer definitions answered under their type key, the mood
	// scores the game fills in, the map's checkout queue (checkout) and exits (exits()) set by the test,
	// no upgrade level unlocked, and queues whose places are nodes of the map's path graph.
	class CustomerKitchenTest : public KitchenTest
	{
	public:
		static darray<game::Customer::Exit>& exits();

	protected:
		std::vector<std::unique_ptr<game::CustomerQueue>> queues;
		game::CustomerQueue* checkout = nullptr;

		void SetUp() override;
		void TearDown() override;

		// Bound to the definition of that name, with that id, added to the map.
		game::Customer* addCustomer(const dstr& id, const dstr& definition, bool permanent = false);
		// A queue with front places first (each with an activation node one step below its place), then
		// the waiting places and the entrance, in a row from x = 100 in steps of 100 at y = 500.
		LineQueue* makeQueue(const dstr& name, int frontCount, int count);
		// The customer waits at its place with an open order of these items.
		void seatWaiting(game::Customer* customer, const darray<dstr>& order);
	};
} // namespace kelda::test
