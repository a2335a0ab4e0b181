/*
 * Seats a group of customers together and has it served as one. The first customer leads and the
 * others follow; the last position is the entrance, the ones before it are seats. Arrival,
 * departure and the player's visit are written as Lua scripts and queued on interpreters, so they
 * run over many updates while this class only answers their questions. Links and seats are rebuilt
 * whenever a customer is removed.
 */
#include "kelda/game/CustomerMultiQueue.h"

#include "game/CookScript.h"
#include <charconv>

#include "Registrar.h"
#include "dorvik/Log.h"
#include "kelda/GameState.h"
#include "kelda/LuaText.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Map.h"
#include "kelda/kelda.h"
#include "ludra/pather/Node.h"
#include "strova/Variable.h"
#include "tarvos/Interpreter.h"
#include "tarvos/ScriptBuilder.h"
#include "tarvos/SequenceScript.h"
#include "tarvos/game/Interactable.h"

namespace kelda::game
{
	namespace
	{
		detail::Registrar registration("kelda::game::CustomerMultiQueue", &CustomerMultiQueue::_create);

		const char* const actions = "tarvos.actions";
		const char* const states = "kelda.game.Customer.State";

		// Like "%g", whatever the process's locale.
		dstr shortNumber(float value)
		{
			char text[32] = {};
			// Six digits in general format keep float noise out of the script: 0.1f becomes 0.1.
			const std::to_chars_result result = std::to_chars(text, text + sizeof(text) - 1, (double)value, std::chars_format::general, 6);
			return dstr(text, (int)(result.ptr - text));
		}

		// A map file may hold a null place: it stands nowhere.
		ludra::Position2 entranceOf(const darray<CustomerQueue::Position*>& positions)
		{
			const CustomerQueue::Position* last = positions.size() > 0 ? positions[positions.size() - 1] : nullptr;
			return last != nullptr ? last->getMapPosition() : ludra::Position2(-1, -1);
		}

		// Does not check the interpreter; callers have to do so first.
		void appendScript(tarvos::game::MapObject* object, const dstr& text)
		{
			auto* script = new tarvos::SequenceScript();
			script->setRawScript(text);
			object->interpreter->addScript(script);
		}
	} // namespace

	CustomerMultiQueue::~CustomerMultiQueue() = default;

	strova::Serializable* CustomerMultiQueue::_create()
	{
		return new CustomerMultiQueue();
	}

	darray<strova::Variable*> CustomerMultiQueue::getVariables()
	{
		darray<strova::Variable*> variables = CustomerQueue::getVariables();
		variables.add(STROVA_VARIABLE(hideShadows));
		variables.add(STROVA_VARIABLE(followerDelayTime));
		variables.add(STROVA_REFERENCE(activationObject));
		return variables;
	}

	// Rebuilds the group from the list order: for A, B, C, A leads and his followers are B and C.
	// Old links are overwritten, so it can be run again after each change.
	void CustomerMultiQueue::_linkGroup(const darray<Customer*>& customers)
	{
		if (customers.size() == 0)
		{
			return;
		}
		Customer* leader = customers[0];
		leader->leader = nullptr;
		leader->followers.clear();
		leader->leaderBehavior = true;
		leader->followerBehavior = false;
		for (int i = 1; i < customers.size(); ++i)
		{
			Customer* follower = customers[i];
			leader->followers.add(follower);
			follower->leader = leader;
			follower->followers.clear();
			follower->leaderBehavior = false;
			follower->followerBehavior = true;
		}
	}

	void CustomerMultiQueue::_reseatCustomers(const darray<Customer*>& customers)
	{
		// Release all places before taking any: after the leader is gone, the customer from seat 1
		// moves to seat 0 and the next one needs seat 1 free.
		for (Customer* customer : customers)
		{
			customer->releaseQueuePosition();
		}
		for (int i = 0; i < customers.size(); ++i)
		{
			Customer* customer = customers[i];
			const ludra::Position2 position = customer->occupyQueuePosition(i);
			if (position == ludra::Position2(-1, -1))
			{
				// No place was given, so the customer stays where he stands.
				continue;
			}
			customer->setMapPosition(position);
			customer->direction = customer->getQueuePositionDirection();
		}
	}

	// The leader sits at 0 and followers right after him: with followers B and C, B gets 1 and C
	// gets 2. A customer missing from his leader's list falls back to 0.
	int CustomerMultiQueue::_placeIndex(const Customer* customer)
	{
		if (customer->leader == nullptr)
		{
			return 0;
		}
		const int index = customer->leader->followers.indexOf(const_cast<Customer*>(customer));
		return index >= 0 ? index + 1 : 0;
	}

	darray<Customer*> CustomerMultiQueue::getProcessableCustomers()
	{
		darray<Customer*> result;
		if (this->customers.size() > 0)
		{
			// Only the leader is offered, since serving him serves the group.
			result.add(this->customers[0]);
		}
		return result;
	}

	// Tells whether the seats are free for the customer's group. Fellow members may already sit
	// there, but one stranger is enough to refuse. The arrival script asks this before the leader
	// takes his own seat.
	bool CustomerMultiQueue::canCustomerEnter(Customer* customer)
	{
		// Fewer than two positions leave no seat besides the entrance.
		if (customer == nullptr || this->locked || this->positions.size() < 2)
		{
			return false;
		}
		darray<Customer*> group;
		if (customer->leaderBehavior)
		{
			group = customer->followers;
		}
		else if (customer->leader != nullptr)
		{
			group.add(customer->leader);
			for (Customer* follower : customer->leader->followers)
			{
				if (follower != customer)
				{
					group.add(follower);
				}
			}
		}
		// Stops before the last position, because the entrance may be occupied without blocking
		// the group.
		for (int i = 0; i < this->positions.size() - 1; ++i)
		{
			const Customer* holder = this->positions[i] != nullptr ? this->positions[i]->customer : nullptr;
			if (holder != nullptr && !group.has(const_cast<Customer*>(holder)))
			{
				return false;
			}
		}
		return true;
	}

	bool CustomerMultiQueue::tryProcessCustomers(tarvos::game::MapObject*)
	{
		return this->customers.size() > 0 && this->customers[0]->tryServe();
	}

	bool CustomerMultiQueue::addCustomer(Customer* customer)
	{
		if (!CustomerQueue::addCustomer(customer))
		{
			return false;
		}
		_linkGroup(this->customers);
		return true;
	}

	// Takes a customer out, clears his links, then lets the rest close up. If A leaves A, B, C, B
	// becomes leader at seat 0 and C follows at seat 1.
	bool CustomerMultiQueue::removeCustomer(Customer* customer)
	{
		if (!CustomerQueue::removeCustomer(customer))
		{
			return false;
		}
		if (customer->leaderBehavior)
		{
			customer->followers.clear();
			customer->leaderBehavior = false;
		}
		else if (customer->followerBehavior)
		{
			customer->leader = nullptr;
			customer->followerBehavior = false;
		}
		else
		{
			dlog::errorf(logTag, "Removing customer '%s' from queue '%s', but it's neither leader, nor follower!", customer->id.c_str(),
			             this->dataName.c_str());
			// Put back through the base class, which leaves the links as they were, and reported
			// as not removed.
			if (!CustomerQueue::addCustomer(customer))
			{
				dlog::errorf(logTag, "Could not add customer '%s' back queue '%s', inconsistent state!", customer->id.c_str(),
				             this->dataName.c_str());
			}
			return false;
		}
		_linkGroup(this->customers);
		_reseatCustomers(this->customers);
		return true;
	}

	// Writes the way in: walk to the entrance, take the seat, wait for the group, then stay until
	// the visit's phases are over. Entrance, seat number and shadow setting are fixed when the
	// text is written.
	dstr CustomerMultiQueue::makeArrivalScript(const Customer* customer, int placeIndex) const
	{
		const ludra::Position2 entrance = entranceOf(this->positions);
		tarvos::ScriptBuilder builder;
		builder.lines.add(dorvik::format("self:moveTo(%d, %d)", entrance.x, entrance.y));
		builder.newAction();
		builder.lines.add(dorvik::format("%s.waitWhile(self:isMoving())", actions));
		builder.newAction();
		// Only the leader asks for entry, and he gives up the queue if strangers hold the seats.
		if (placeIndex == 0)
		{
			builder.lines.add("self.waiting = false");
			builder.lines.add("if not self.queue:canCustomerEnter(self) then");
			builder.lines.add("\tself:abortQueue()");
			builder.lines.add("end");
			builder.newAction();
		}
		builder.lines.add(dorvik::format("local position, direction = self:occupyQueuePosition(%d)", placeIndex));
		builder.lines.add("self.map_position = position");
		builder.lines.add("self.direction = direction");
		builder.lines.add("self.waiting = true");
		if (this->hideShadows)
		{
			builder.lines.add("self.use_shadow = false");
		}
		builder.newAction();
		// Holds members back until the whole group is seated.
		builder.lines.add(dorvik::format("%s.waitWhile(not self.queue:isReady())", actions));
		builder.newAction();
		if (placeIndex > 0)
		{
			// Followers have no order phases of their own; they sit until their state turns to
			// Leaving.
			builder.lines.add(dorvik::format("%s.waitWhile(self:getCurrentState() ~= %s.Leaving)", actions, states));
			builder.newAction();
		}
		else if (customer->isOrderServed())
		{
			builder.lines.add("self:completeOrder()");
			builder.newAction();
		}
		else
		{
			// One action per phase, in the order they occur; a phase that does not apply is passed
			// at once.
			for (const char* state : {"WaitingThinking", "WaitingForServe", "Consuming"})
			{
				builder.lines.add(dorvik::format("%s.waitWhile(self:getCurrentState() == %s.%s)", actions, states, state));
				builder.newAction();
			}
		}
		return builder.getText();
	}

	void CustomerMultiQueue::_registerCustomerScript(Customer* customer)
	{
		const int placeIndex = _placeIndex(customer);
		// The last position is the entrance: with four positions, seats 0 to 2 are valid and 3 is
		// refused.
		if (placeIndex >= this->positions.size() - 1)
		{
			dlog::errorf(logTag, "Cannot register new script for customer '%s' in CustomerMultiQueue '%s'! Not enough positions!",
			             customer->id.c_str(), this->dataName.c_str());
			return;
		}
		if (customer->interpreter != nullptr)
		{
			appendScript(customer, this->makeArrivalScript(customer, placeIndex));
		}
	}

	// Writes the way out. A customer who never sat down only finishes his walk and, if shadows
	// were hidden, gets his shadow back.
	dstr CustomerMultiQueue::makeDepartureScript(const Customer* customer) const
	{
		tarvos::ScriptBuilder builder;
		builder.lines.add(dorvik::format("%s.waitWhile(self:isMoving())", actions));
		builder.newAction();
		if (customer->waiting)
		{
			const Customer* leader = customer->leader;
			if (this->followerDelayTime > 0.0f && leader != nullptr)
			{
				int index = leader->followers.indexOf(const_cast<Customer*>(customer));
				// A leader who left unserved in bad mood takes the first turn, so each follower
				// starts one step later. With a delay of 0.5, B and C wait 0 and 0.5 otherwise,
				// but 0.5 and 1 here.
				if (leader->getMood() <= 0 && !leader->isOrderServed())
				{
					++index;
				}
				if (index > 0)
				{
					const float delay = (float)index * this->followerDelayTime;
					// Keeps the neutral display on while he waits his turn, even though the mood
					// may be 0.
					builder.lines.add("self.waiting_follower = true");
					builder.lines.add(dorvik::format("%s.startWaiting(%s)", actions, shortNumber(delay).c_str()));
					builder.newAction();
					builder.lines.add("self.waiting_follower = false");
				}
			}
			if (this->positions.size() > 0)
			{
				const ludra::Position2 entrance = entranceOf(this->positions);
				// Back to the entrance before waiting ends, so he sets off from there and not from
				// the seat.
				builder.lines.add(dorvik::format("self.map_position = ludra.Position2(%d, %d)", entrance.x, entrance.y));
			}
			builder.lines.add("self.waiting = false");
		}
		if (this->hideShadows)
		{
			builder.lines.add("self.use_shadow = true");
		}
		builder.newAction();
		return builder.getText();
	}

	bool CustomerMultiQueue::uninstallCustomer(Customer* customer)
	{
		if (!CustomerQueue::uninstallCustomer(customer))
		{
			return false;
		}
		if (customer->interpreter != nullptr)
		{
			appendScript(customer, this->makeDepartureScript(customer));
		}
		// Only after the departure script is written, which reads the leader to work out the
		// delay.
		customer->leader = nullptr;
		return true;
	}

	// True once each customer in the list waits at his seat; an empty queue is not ready.
	bool CustomerMultiQueue::isReady() const
	{
		if (this->customers.size() == 0)
		{
			return false;
		}
		for (const Customer* customer : this->customers)
		{
			if (!customer->waiting)
			{
				return false;
			}
		}
		return true;
	}

	ludra::Position2 CustomerMultiQueue::getActivationMapPosition() const
	{
		if (this->positions.size() == 0)
		{
			dlog::warnf(logTag, "Attempting to get activation map position from CustomerMultiQueue '%s', but it has no positions!",
			            this->dataName.c_str());
			return ludra::Position2(-1, -1);
		}
		const Position* last = this->positions[this->positions.size() - 1];
		if (last == nullptr)
		{
			return ludra::Position2(-1, -1);
		}
		// The activation node of the entrance goes first, if there is one; otherwise the player
		// walks to the entrance itself.
		if (last->activationNode != nullptr)
		{
			return last->activationNode->position;
		}
		return last->getMapPosition();
	}

	// Writes the player's visit. Queue and leader are named in the text and looked up again on
	// arrival, because either may have changed during the walk.
	dstr CustomerMultiQueue::makeActivationScript() const
	{
		const ludra::Position2 position = this->getActivationMapPosition();
		const dstr leaderId = this->customers.size() > 0 ? this->customers[0]->id : dstr();
		tarvos::ScriptBuilder builder;
		cookScript::walkTo(builder, position);
		builder.lines.add("local map = kelda.gameState.map");
		builder.lines.add(dorvik::format("local queue = map:findCustomerMultiQueue('%s')", escapeLuaString(this->dataName).c_str()));
		builder.lines.add("local activation_object = queue.activation_object");
		builder.lines.add("if activation_object ~= nil then");
		// Releases the lock taken in activate() before anything is served, so that a failed visit
		// does not keep it.
		builder.lines.add("\tactivation_object:releaseActivationLock()");
		builder.lines.add("end");
		builder.lines.add(dorvik::format("local customer = map:getMapObject('%s')", escapeLuaString(leaderId).c_str()));
		builder.lines.add("if customer ~= nil then");
		builder.lines.add("\tif activation_object == nil then");
		builder.lines.add("\t\tcustomer:releaseActivationLock()");
		builder.lines.add("\tend");
		builder.lines.add("\tlocal customer_queue = customer.queue");
		// The leader may have moved to another queue meanwhile; then nothing is served and the
		// fail animation follows.
		builder.lines.add("\tif customer_queue ~= nil and customer_queue.data_name == queue.data_name then");
		builder.lines.add("\t\tif activation_object ~= nil then");
		builder.lines.add("\t\t\tself:turnToward(activation_object)");
		builder.lines.add("\t\telse");
		builder.lines.add("\t\t\tself:turnToward(customer)");
		builder.lines.add("\t\tend");
		builder.lines.add("\t\tif queue:tryProcessCustomers(activation_object) then");
		cookScript::workForServeTime(builder, "customer", 3);
		// Skips the fail animation; the later action that stops the work animation still runs.
		builder.lines.add("\t\t\treturn");
		builder.lines.add("\t\tend");
		builder.lines.add("\tend");
		builder.lines.add("end");
		cookScript::failOrStopWork(builder);
		return builder.getText();
	}

	bool CustomerMultiQueue::activate()
	{
		if (this->positions.size() == 0 || this->customers.size() == 0)
		{
			return false;
		}
		GameState* state = currentGameState();
		auto* map = state != nullptr ? dynamic_cast<Map*>(state->map) : nullptr;
		tarvos::game::MapObject* player = map != nullptr ? map->player : nullptr;
		// Without a player nobody would release the lock taken below.
		if (player == nullptr || player->interpreter == nullptr)
		{
			dlog::errorf(logTag, "CustomerMultiQueue '%s' cannot be served, the map has no player!", this->dataName.c_str());
			return false;
		}
		// The choice has to match the script, which releases the activation object if there is one
		// and the leader otherwise.
		if (this->activationObject != nullptr)
		{
			++this->activationObject->activationLocks;
		}
		else
		{
			++this->customers[0]->activationLocks;
		}
		appendScript(player, this->makeActivationScript());
		return true;
	}
} // namespace kelda::game
