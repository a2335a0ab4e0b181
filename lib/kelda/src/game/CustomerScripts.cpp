/*
 * Drives a customer's visit by building Lua text and queueing it on interpreters, and manages the
 * customer's place in its queue. Serving works differently: activating a customer queues a
 * walk-and-serve script on the map's player, not on the customer. The scripts call back into
 * methods that occupy and release places, finish orders and send customers away. A customer does
 * not store its place; it is found by searching the queue's positions, so those entries are the
 * shared state. A customer may lack an interpreter, a queue or a definition, which is why those
 * pointers are tested before use.
 */
#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "game/CookScript.h"
#include "kelda/GameState.h"
#include "kelda/LuaText.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerQueue.h"
#include "kelda/game/Map.h"
#include "kelda/kelda.h"
#include "tarvos/Interpreter.h"
#include "tarvos/ScriptBuilder.h"
#include "tarvos/SequenceScript.h"

namespace kelda::game
{
	namespace
	{
		const char* const actions = "tarvos.actions";
		const char* const states = "kelda.game.Customer.State";

		// The state name is pasted in as Lua source. "Consuming" gives a wait on
		// self:getCurrentState() == kelda.game.Customer.State.Consuming, so the name must match
		// the entry that Lua sees.
		dstr waitWhileState(const char* state)
		{
			return dorvik::format("%s.waitWhile(self:getCurrentState() == %s.%s)", actions, states, state);
		}
	} // namespace

	void Customer::_resetInterpreter()
	{
		if (this->interpreter != nullptr)
		{
			this->interpreter->reset();
		}
	}

	// Without an interpreter the text is dropped silently, and callers such as _startConsuming()
	// do not learn of it.
	void Customer::_appendScript(const dstr& text)
	{
		if (this->interpreter == nullptr)
		{
			return;
		}
		auto* script = new tarvos::SequenceScript();
		script->setRawScript(text);
		this->interpreter->addScript(script);
	}

	// The text carries the customer's id instead of a pointer and looks it up after the walking
	// part. If the customer is gone by then, the lookup gives nil and the script falls through to
	// failOrStopWork(), as it does when tryServe() refuses. After a successful serve the inner
	// return keeps that last part from running.
	dstr Customer::makeServeScript() const
	{
		const ludra::Position2 position = this->getActivationMapPosition();
		tarvos::ScriptBuilder builder;
		cookScript::walkTo(builder, position);
		builder.lines.add("local map = kelda.gameState.map");
		// Escaping keeps a quote in the id from ending the Lua string literal early.
		builder.lines.add(dorvik::format("local customer = map:getMapObject('%s')", escapeLuaString(this->id).c_str()));
		builder.lines.add("if customer ~= nil then");
		builder.lines.add("\tself:turnToward(customer)");
		builder.lines.add("\tcustomer:releaseActivationLock()");
		builder.lines.add("\tif customer:tryServe() then");
		cookScript::workForServeTime(builder, "customer", 2);
		builder.lines.add("\t\treturn");
		builder.lines.add("\tend");
		builder.lines.add("end");
		cookScript::failOrStopWork(builder);
		return builder.getText();
	}

	// The base class goes first, and true from it means the activation is already dealt with.
	// Otherwise the serve script goes to the player's interpreter. A map without a player, or a
	// player without an interpreter, is logged and gives false.
	bool Customer::_activate()
	{
		if (Interactable::_activate())
		{
			return true;
		}
		Map* map = levelMapOf(this);
		tarvos::game::MapObject* player = map != nullptr ? map->player : nullptr;
		if (player == nullptr || player->interpreter == nullptr)
		{
			dlog::errorf(logTag, "Customer '%s' cannot be served, the map has no player!", this->id.c_str());
			return false;
		}
		auto* script = new tarvos::SequenceScript();
		script->setRawScript(this->makeServeScript());
		player->interpreter->addScript(script);
		// An idle cook starts walking in this frame.
		player->interpreter->executeImmediately();
		return true;
	}

	// An order already served leaves just completeOrder() to run. Otherwise the script waits
	// through thinking, waiting for serve and consuming in that order, with a separate action for
	// each. The thinking step is left out when there is no think time or no definition.
	dstr Customer::makePermanentOrderScript() const
	{
		tarvos::ScriptBuilder builder;
		if (!this->isOrderServed())
		{
			if (this->customerData != nullptr && this->customerData->thinkTime > 0.0f)
			{
				builder.lines.add(waitWhileState("WaitingThinking"));
				builder.newAction();
			}
			builder.lines.add(waitWhileState("WaitingForServe"));
			builder.newAction();
			builder.lines.add(waitWhileState("Consuming"));
			builder.newAction();
		}
		builder.lines.add("self:completeOrder()");
		builder.newAction();
		return builder.getText();
	}

	dstr Customer::makeConsumeScript()
	{
		return tarvos::makeActionScript(waitWhileState("Consuming"));
	}

	dstr Customer::makeCheckoutWaitScript()
	{
		return tarvos::makeActionScript(waitWhileState("WaitingForCheckout"));
	}

	// With an exit, the customer walks there and is queued for destruction once it stops moving. A
	// null exit leaves out the walk, so the customer is queued for destruction where it stands.
	dstr Customer::makeExitScript(const Exit* exit)
	{
		tarvos::ScriptBuilder builder;
		if (exit != nullptr)
		{
			builder.lines.add(dorvik::format("self:moveTo(%d, %d)", exit->position.x, exit->position.y));
			builder.newAction();
			builder.lines.add(dorvik::format("%s.waitWhile(self:isMoving())", actions));
			builder.newAction();
		}
		builder.lines.add("tarvos.gameState.map:queueDestroyMapObject(self)");
		builder.newAction();
		return builder.getText();
	}

	// timeConsumed starts at the full consume time, and the appended script waits until the
	// Consuming state ends. A missing definition counts as a time of 0, which completes the order
	// at once without a script.
	void Customer::_startConsuming()
	{
		this->currentOrderNames.clear();
		const float consumeTime = this->customerData != nullptr ? this->customerData->consumeTime : 0.0f;
		if (consumeTime > 0.0f)
		{
			this->timeConsumed = consumeTime;
			this->_appendScript(makeConsumeScript());
		}
		else
		{
			this->completeOrder();
		}
	}

	// For a permanent customer this just clears the waiting flags of the group; it keeps its queue
	// and its scripts. Other customers leave their queue and receive the exit scripts.
	void Customer::completeInteraction(const Exit* exit)
	{
		if (this->permanent)
		{
			this->waiting = false;
			for (Customer* follower : this->followers)
			{
				if (follower != nullptr)
				{
					follower->waiting = false;
				}
			}
			return;
		}
		// The reset comes before the exit scripts are added, so that it affects the old work and
		// not the walk out.
		this->_resetInterpreter();
		this->activationLocks = 0;
		if (this->queue != nullptr)
		{
			this->queue->uninstallCustomer(this);
		}
		else
		{
			dlog::warnf(logTag, "Called Customer::completeInteraction() on '%s', but no CustomerQueue is assigned!", this->id.c_str());
		}
		// used may point at chosen, so chosen has to live until the followers' calls at the end
		// are done. Drawing the exit once and passing it on sends the whole group the same way.
		Exit chosen;
		const Exit* used = exit;
		if (used == nullptr)
		{
			const Map* map = levelMapOf(this);
			const darray<Exit> exits = map != nullptr ? map->getExits() : darray<Exit>();
			if (exits.size() > 0)
			{
				chosen = exits.random();
				used = &chosen;
			}
		}
		// The exit's own script is added before the walk and destruction script below.
		if (used != nullptr && used->script != "" && this->interpreter != nullptr)
		{
			const tarvos::game::Map* scriptMap = this->interpreter->getMap();
			const dstr folder = scriptMap != nullptr ? scriptMap->getScriptFolder() : dstr();
			this->interpreter->addScript(new tarvos::SequenceScript(dorvik::Dir::joinPath(folder, used->script), false));
		}
		this->_appendScript(makeExitScript(used));
		// Only a group's leader takes its followers along: a save with a circle of groups must end.
		if (this->leader != nullptr)
		{
			return;
		}
		for (Customer* follower : this->followers)
		{
			if (follower != nullptr && follower != this)
			{
				follower->completeInteraction(used);
			}
		}
	}

	// Forces the timers before leaving: timeThought reaches the full think time, timeWaited
	// becomes huge and timeConsumed is zero. Followers get the same timers, but their waiting flag
	// becomes false while this customer's becomes true. The null exit lets completeInteraction()
	// draw one at random, unless the customer is permanent.
	void Customer::abortQueue()
	{
		const float thinkTime = this->customerData != nullptr ? this->customerData->thinkTime : 0.0f;
		this->waiting = true;
		this->timeThought = thinkTime;
		this->timeWaited = 10000000.0f;
		this->timeConsumed = 0.0f;
		for (Customer* follower : this->followers)
		{
			if (follower != nullptr && follower != this)
			{
				follower->waiting = false;
				follower->timeThought = follower->customerData != nullptr ? follower->customerData->thinkTime : 0.0f;
				follower->timeWaited = 10000000.0f;
				follower->timeConsumed = 0.0f;
			}
		}
		this->completeInteraction(nullptr);
	}

	void Customer::resetTimers()
	{
		this->timeThought = 0.0f;
		this->timeWaited = 0.0f;
		this->timeConsumed = 0.0f;
	}

	// Gives -1 for a customer without a queue or without a place. occupyQueuePosition() refuses a
	// second place, so the first match is enough.
	int Customer::_findQueuePositionIndex() const
	{
		if (this->queue == nullptr)
		{
			return -1;
		}
		const darray<CustomerQueue::Position*>& positions = this->queue->positions;
		for (int i = 0; i < positions.size(); ++i)
		{
			if (positions[i] != nullptr && positions[i]->customer == this)
			{
				return i;
			}
		}
		return -1;
	}

	// Takes a free place and returns its map position. A refusal is logged, changes nothing and
	// returns (-1, -1). A negative index counts from the end: with 5 places, -1 becomes 4, while
	// -6 becomes -1 and is refused.
	ludra::Position2 Customer::occupyQueuePosition(int index)
	{
		const ludra::Position2 invalid(-1, -1);
		if (this->queue == nullptr)
		{
			dlog::errorf(logTag, "Customer '%s' cannot occupy queue-position %d, no queue assigned!", this->id.c_str(), index);
			return invalid;
		}
		// The old place has to be released first, which is why the queue script calls
		// releaseQueuePosition() before it occupies the next one.
		if (this->_findQueuePositionIndex() >= 0)
		{
			dlog::errorf(logTag, "Customer '%s' cannot occupy queue-position %d, it already occupies another position!", this->id.c_str(),
			             index);
			return invalid;
		}
		const darray<CustomerQueue::Position*>& positions = this->queue->positions;
		const int resolved = index < 0 ? index + positions.size() : index;
		if (resolved < 0 || resolved >= positions.size() || positions[resolved] == nullptr)
		{
			dlog::errorf(logTag, "Customer '%s' cannot occupy queue-position %d, it does not exist!", this->id.c_str(), index);
			return invalid;
		}
		CustomerQueue::Position* position = positions[resolved];
		if (position->customer != nullptr)
		{
			dlog::errorf(logTag, "Customer '%s' cannot occupy queue-position %d, it's already occupied by customer '%s'!", this->id.c_str(),
			             index, position->customer->id.c_str());
			return invalid;
		}
		position->customer = this;
		dlog::debugf(logTag, "Customer '%s' occupied queue-position %d.", this->id.c_str(), index);
		return position->getMapPosition();
	}

	ludra::Position2 Customer::occupyQueueFrontPosition()
	{
		if (this->queue == nullptr)
		{
			dlog::errorf(logTag, "Customer '%s' cannot occupy a queue-front-position, no queue assigned!", this->id.c_str());
			return ludra::Position2(-1, -1);
		}
		// The queue may have fewer places than its front size, so the smaller number bounds the
		// search. The free place with the lowest index wins.
		const int count = std::min(this->queue->getFrontSize(), this->queue->positions.size());
		if (count == 0)
		{
			dlog::errorf(logTag, "Customer '%s' cannot occupy a queue-front-position, no front positions exist!", this->id.c_str());
			return ludra::Position2(-1, -1);
		}
		for (int i = 0; i < count; ++i)
		{
			const CustomerQueue::Position* position = this->queue->positions[i];
			if (position != nullptr && position->customer == nullptr)
			{
				return this->occupyQueuePosition(i);
			}
		}
		dlog::errorf(logTag, "Customer '%s' cannot occupy a queue-front-position, no front positions available!", this->id.c_str());
		return ludra::Position2(-1, -1);
	}

	// Emptying the entry is what lets the customer behind move up, since isWaitingInQueue() looks
	// at the places ahead.
	bool Customer::releaseQueuePosition()
	{
		if (this->queue == nullptr)
		{
			dlog::errorf(logTag, "Customer '%s' cannot release queue-position, no queue assigned!", this->id.c_str());
			return false;
		}
		const int index = this->_findQueuePositionIndex();
		if (index < 0)
		{
			dlog::errorf(logTag, "Customer '%s' cannot release queue-position %d, no position occupied!", this->id.c_str(), -1);
			return false;
		}
		dlog::debugf(logTag, "Customer '%s' released queue-position %d.", this->id.c_str(), index);
		this->queue->positions[index]->customer = nullptr;
		return true;
	}

	// Tells whether the way ahead is blocked. With a front size of 2, the customer at index 3
	// waits while place 2 is taken, and the one at index 2 waits while places 0 and 1 are both
	// taken. The result is false on a front place, without a place, or once the waiting flag is
	// set.
	bool Customer::isWaitingInQueue() const
	{
		const int index = this->_findQueuePositionIndex();
		if (this->waiting || index < 0)
		{
			return false;
		}
		const darray<CustomerQueue::Position*>& positions = this->queue->positions;
		const int front = this->queue->getFrontSize();
		if (index < front)
		{
			return false;
		}
		if (index > front)
		{
			return positions[index - 1] != nullptr && positions[index - 1]->customer != nullptr;
		}
		// One free front place is enough to end the wait, and a null entry ends it too.
		for (int i = 0; i < front && i < positions.size(); ++i)
		{
			if (positions[i] == nullptr || positions[i]->customer == nullptr)
			{
				return false;
			}
		}
		return true;
	}

	// An index of 0 or more proves that the queue and that position exist, so neither needs its
	// own check.
	ludra::Direction Customer::getQueuePositionDirection() const
	{
		const int index = this->_findQueuePositionIndex();
		return index >= 0 ? this->queue->positions[index]->direction : ludra::Direction::None;
	}
} // namespace kelda::game
