/*
 * Leads customers through a line of waiting places to a group of front places, and completes the
 * checkout of those at the front. A registered customer gets one Lua script that walks it from the
 * last position towards a free front place and then waits on its order. Progress along the line is
 * kept in the entries of positions, which the scripts occupy, watch and release. Checkout goes
 * over the front customers and rewards completing several in one call.
 */
#include "kelda/game/CustomerSingleQueue.h"

#include "Registrar.h"
#include "kelda/GameState.h"
#include "kelda/data/Customer.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Map.h"
#include "tarvos/Interpreter.h"
#include "tarvos/ScriptBuilder.h"
#include "tarvos/SequenceScript.h"

namespace kelda::game
{
	namespace
	{
		detail::Registrar registration("kelda::game::CustomerSingleQueue", &CustomerSingleQueue::_create);

		const char* const actions = "tarvos.actions";
		const char* const states = "kelda.game.Customer.State";

		dstr waitWhileState(const char* state)
		{
			return dorvik::format("%s.waitWhile(self:getCurrentState() == %s.%s)", actions, states, state);
		}
	} // namespace

	CustomerSingleQueue::~CustomerSingleQueue() = default;

	strova::Serializable* CustomerSingleQueue::_create()
	{
		return new CustomerSingleQueue();
	}

	// The result is a new list, so the loop in tryProcessCustomers() does not walk the queue's own
	// data while checkouts change it.
	darray<Customer*> CustomerSingleQueue::getProcessableCustomers()
	{
		darray<Customer*> result;
		for (Customer* customer : this->getFrontCustomers())
		{
			if (customer->getCurrentState() == Customer::State::WaitingForCheckout)
			{
				result.add(customer);
			}
		}
		return result;
	}

	// Returns whether at least one checkout was completed. The bonus counts each customer after
	// the first: three customers give twice comboBonusScore, and a single one gives none.
	bool CustomerSingleQueue::tryProcessCustomers(tarvos::game::MapObject* mapObject)
	{
		int count = 0;
		Map* map = nullptr;
		for (Customer* customer : this->getProcessableCustomers())
		{
			// The list was made before the loop, so the state is read again in case an earlier
			// checkout changed it.
			if (customer->getCurrentState() == Customer::State::WaitingForCheckout)
			{
				customer->completeCheckout();
				map = (map != nullptr ? map : levelMapOf(customer));
				++count;
			}
		}
		if (count >= 2)
		{
			// As an order's score: added to the game, shown by the map's owner.
			const int bonus = comboBonusScore * (count - 1);
			if (GameState* state = currentGameState())
			{
				state->addScore(bonus);
			}
			if (map != nullptr)
			{
				map->queueScoreAnimation(mapObject, bonus, "combo");
			}
		}
		return count > 0;
	}

	// The last position serves as the entrance. With 6 positions and a front size of 2, the
	// customer walks to 5, occupies 4, 3 and 2 in turn, and then takes a front place. With no
	// places in between, the loop is skipped and it goes straight to the front.
	dstr CustomerSingleQueue::makeCustomerScript(const Customer* customer) const
	{
		const int count = this->positions.size();
		const int front = this->getFrontSize();
		// A map file may hold a null place: it stands nowhere.
		const Position* last = this->positions[count - 1];
		const ludra::Position2 entrance = last != nullptr ? last->getMapPosition() : ludra::Position2(-1, -1);
		tarvos::ScriptBuilder builder;
		builder.lines.add(dorvik::format("self:moveTo(%d, %d)", entrance.x, entrance.y));
		builder.newAction();
		builder.lines.add(dorvik::format("%s.waitWhile(self:isMoving())", actions));
		builder.newAction();
		builder.lines.add("self.waiting = false");
		// The entry check stands in the same action as the first occupy call below. A customer
		// turned away calls abortQueue() and returns before it takes a place.
		builder.lines.add("if not self.queue:canCustomerEnter(self) then");
		builder.lines.add("\tself:abortQueue()");
		builder.lines.add("\treturn");
		builder.lines.add("end");
		for (int i = count - 2; i >= front; --i)
		{
			builder.lines.add(dorvik::format("local position, direction = self:occupyQueuePosition(%d)", i));
			builder.lines.add("self:moveToPosition(position, direction)");
			builder.newAction();
			builder.lines.add(dorvik::format("%s.waitWhile(self:isWaitingInQueue())", actions));
			builder.newAction();
			// No new action starts here, so the release and the next occupy call share one action,
			// in that order. Occupying first would be refused while the old place is still held.
			builder.lines.add("self:releaseQueuePosition()");
		}
		builder.lines.add("local position, direction = self:occupyQueueFrontPosition()");
		builder.lines.add("self:moveToPosition(position, direction)");
		builder.newAction();
		builder.lines.add(dorvik::format("%s.waitWhile(self:isMoving())", actions));
		builder.newAction();
		builder.lines.add("self.waiting = true");
		builder.newAction();
		// For an order already served, the thinking, serving and consuming steps are skipped and
		// the script waits for the checkout alone.
		if (customer->isOrderServed())
		{
			builder.lines.add(waitWhileState("WaitingForCheckout"));
			builder.newAction();
		}
		else
		{
			if (customer->customerData != nullptr && customer->customerData->thinkTime > 0.0f)
			{
				builder.lines.add(waitWhileState("WaitingThinking"));
				builder.newAction();
			}
			builder.lines.add(waitWhileState("WaitingForServe"));
			builder.newAction();
			builder.lines.add(waitWhileState("Consuming"));
			builder.newAction();
		}
		return builder.getText();
	}

	// The size check protects makeCustomerScript(), which reads the entry at size - 1 without
	// testing for an empty queue.
	void CustomerSingleQueue::_registerCustomerScript(Customer* customer)
	{
		if (customer == nullptr || this->positions.size() == 0 || customer->interpreter == nullptr)
		{
			return;
		}
		auto* script = new tarvos::SequenceScript();
		script->setRawScript(this->makeCustomerScript(customer));
		customer->interpreter->addScript(script);
	}
} // namespace kelda::game
