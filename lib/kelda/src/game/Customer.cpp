/*
 * Models a customer's visit: thinking, waiting to be served, consuming, waiting for the checkout
 * and leaving. The state is not stored but worked out from timers and flags each time it is asked
 * for, and the mood follows from the time waited. update() advances the timer that fits the
 * current state, and poses, displays and animations are then chosen from state and mood. In a
 * group the leader's timers count, and followers copy them.
 */
#include "kelda/game/Customer.h"

#include <algorithm>

#include "Registrar.h"
#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/GameState.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/CustomerQueue.h"
#include "kelda/game/Map.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "strova/Variable.h"
#include "tarvos/data/MapObject.h"

namespace kelda::game
{
	const Customer::State Customer::State::Processing("Processing");
	const Customer::State Customer::State::WaitingNeutral("WaitingNeutral");
	const Customer::State Customer::State::WaitingThinking("WaitingThinking");
	const Customer::State Customer::State::WaitingForServe("WaitingForServe");
	const Customer::State Customer::State::Consuming("Consuming");
	const Customer::State Customer::State::WaitingForCheckout("WaitingForCheckout");
	const Customer::State Customer::State::Leaving("Leaving");

	// Serves both as the starting maxMood of a new customer and as the mood shown while nothing is
	// being waited for.
	int Customer::defaultMood = 4;
	dmap<int, int> Customer::defaultMoodScores;

	namespace
	{
		detail::Registrar customerRegistration("kelda::game::Customer", &Customer::_create);
	} // namespace

	// maxMood takes defaultMood as it is at construction; changing the static later does not touch
	// existing customers.
	Customer::Customer(bool permanent) : permanent(permanent), maxMood(defaultMood) {}

	Customer::~Customer() = default;

	strova::Serializable* Customer::_create()
	{
		// The loaded members overwrite every field.
		return new Customer(true);
	}

	darray<strova::Variable*> Customer::getVariables()
	{
		darray<strova::Variable*> variables = Interactable::getVariables();
		variables.add(STROVA_VARIABLE(permanent));
		variables.add(STROVA_VARIABLE(waiting));
		variables.add(STROVA_VARIABLE(waitingFollower));
		variables.add(STROVA_VARIABLE(timeThought));
		variables.add(STROVA_VARIABLE(timeWaited));
		variables.add(STROVA_VARIABLE(timeConsumed));
		variables.add(STROVA_VARIABLE(maxMood));
		variables.add(STROVA_VARIABLE(checkoutScore));
		variables.add(STROVA_VARIABLE(completeInteractionOnCheckout));
		variables.add(STROVA_VARIABLE(moodScores));
		variables.add(STROVA_VARIABLE(orderDefinition));
		variables.add(STROVA_VARIABLE(orderServedFull));
		variables.add(STROVA_VARIABLE(orderServedQuick));
		variables.add(STROVA_VARIABLE(checkedOut));
		variables.add(STROVA_VARIABLE(checkedOutBonusTip));
		variables.add(STROVA_VARIABLE(orderNames));
		variables.add(STROVA_VARIABLE(currentOrderNames));
		variables.add(STROVA_VARIABLE(currentOrderCategoryBlacklist));
		// Queue, leader and followers are references, not owned: group members point at one
		// another. customerData and waitingSpeed are left out because _resolveDataObject() sets
		// them again.
		variables.add(STROVA_REFERENCE(queue));
		variables.add(STROVA_VARIABLE(previousQueueNames));
		variables.add(STROVA_REFERENCE(leader));
		variables.add(STROVA_VARIABLE(leaderBehavior));
		variables.add(STROVA_VARIABLE(followerBehavior));
		variables.add(STROVA_REFERENCE(followers));
		return variables;
	}

	void Customer::_setDefinition(tarvos::data::MapObject* definition)
	{
		this->customerData = dynamic_cast<data::Customer*>(definition);
		Interactable::_setDefinition(definition);
	}

	void Customer::setDataObject(data::Customer* definition)
	{
		// dataName and every typed pointer (through _applyDataDefaults), then _resetFromData.
		tarvos::game::Base::setDataObject(definition);
	}

	void Customer::_applyDataDefaults()
	{
		Interactable::_applyDataDefaults();
		// Without data the score is 0; the mood scores come from the class-wide defaults, not from
		// the data object.
		this->checkoutScore = this->customerData != nullptr ? this->customerData->checkoutScore : 0;
		this->moodScores = defaultMoodScores;
	}

	void Customer::_resolveDataObject()
	{
		this->_setDefinition(dataLookup != nullptr ? dataLookup->findCustomer(this->dataName) : nullptr);
		// Any negative value marks the speed as stale; the next update() works it out again from
		// the boosts.
		this->waitingSpeed = -1.0f;
		this->_updateReferences();
	}

	const Customer* Customer::_groupLeader() const
	{
		// Groups are one level deep; a save naming the customer itself, or a leader that follows in
		// turn, would send the group's questions round in a circle.
		if (this->leader == nullptr || this->leader == this || this->leader->leader != nullptr)
		{
			return nullptr;
		}
		return this->leader;
	}

	bool Customer::isOrderServed() const
	{
		if (const Customer* lead = this->_groupLeader())
		{
			return lead->isOrderServed();
		}
		// currentOrderNames holds what is still open, so a customer who has ordered nothing counts
		// as served.
		return this->currentOrderNames.size() == 0;
	}

	// Adds up the wait times the customer can still use; getCurrentState() compares the sum with
	// timeWaited to tell whether patience is left. No data means 0, which a non-permanent customer
	// has used up at once.
	float Customer::getFullWaitTime() const
	{
		if (this->customerData == nullptr)
		{
			return 0.0f;
		}
		const darray<float>& waitTimes = this->customerData->waitTimes;
		int count = waitTimes.size();
		if (!this->isOrderServed())
		{
			// An unserved customer loses one wait time for each mood maxMood lies below moodCount.
			// With moodCount 5, maxMood 4 and five times of 10, the sum is 40; once served it is
			// 50. A count of zero or less skips the loop.
			count -= moodCount - std::min(this->maxMood, moodCount);
		}
		float result = 0.0f;
		for (int i = 0; i < count && i < waitTimes.size(); ++i)
		{
			result += waitTimes[i];
		}
		return result;
	}

	// The order of the checks is the priority: leaving beats consuming, and consuming beats what
	// the leader does. Timers and flags decide everything, so a change to one of them shows at the
	// next call.
	Customer::State Customer::getCurrentState() const
	{
		// Strictly greater: having waited exactly the full time already counts as out of patience.
		const bool patient = this->getFullWaitTime() > this->timeWaited;
		// Permanent customers never leave. A follower leaves as soon as waiting is cleared, which
		// is how the departure script of the multi queue sends him off.
		if (!this->permanent && (this->checkedOut || !patient || (this->followerBehavior && !this->waiting)))
		{
			return State::Leaving;
		}
		if (this->timeConsumed > 0.0f)
		{
			return State::Consuming;
		}
		if (const Customer* lead = this->_groupLeader())
		{
			// Members mirror only the leader's thinking; while he waits for food or the checkout
			// they stay neutral.
			return lead->getCurrentState() == State::WaitingThinking ? State::WaitingThinking : State::WaitingNeutral;
		}
		if (this->isMoving())
		{
			return State::Processing;
		}
		if (this->followerBehavior || !this->waiting || !patient)
		{
			return State::WaitingNeutral;
		}
		const bool served = this->isOrderServed();
		// A served permanent customer does not go on to the checkout but falls through to neutral
		// below.
		if (!this->permanent && served)
		{
			return State::WaitingForCheckout;
		}
		if (served)
		{
			return State::WaitingNeutral;
		}
		// A think time of 0 skips thinking altogether.
		const float thinkTime = this->customerData != nullptr ? this->customerData->thinkTime : 0.0f;
		if (thinkTime > 0.0f && thinkTime > this->timeThought)
		{
			return State::WaitingThinking;
		}
		return State::WaitingForServe;
	}

	// Gives a mood from 0 up, derived from timeWaited rather than stored. It starts at a ceiling
	// and loses one step for each wait time fully used; group members report their leader's mood.
	int Customer::getMood() const
	{
		const int count = this->customerData != nullptr ? this->customerData->waitTimes.size() : 0;
		// One wait time per mood is required, because the countdown below takes one step for each
		// entry.
		if (count != moodCount)
		{
			dlog::errorf(logTag, "Customer data '%s' has %d wait-times defined, but the number of moods is %d!", this->dataName.c_str(),
			             count, moodCount);
			return 0;
		}
		if (const Customer* lead = this->_groupLeader())
		{
			return lead->getMood();
		}
		const State state = this->getCurrentState();
		if (state == State::Leaving && !this->checkedOut)
		{
			return 0;
		}
		if (!this->waiting || state == State::WaitingThinking)
		{
			// Time does not count against the mood before the customer waits or while he thinks.
			return defaultMood;
		}
		// Serving lifts the ceiling from maxMood to moodCount. Unserved with maxMood 4, moodCount
		// 5, times of 10 each and 25 waited: 10 is taken off twice, 5 remain, and the mood is 2.
		int mood = this->isOrderServed() ? moodCount : std::min(this->maxMood, moodCount);
		float rest = this->timeWaited;
		for (float waitTime : this->customerData->waitTimes)
		{
			if (waitTime > rest)
			{
				break;
			}
			rest -= waitTime;
			--mood;
		}
		return std::max(mood, 0);
	}

	// Raises the ceiling first; once maxMood has reached moodCount, it gives back waiting time
	// instead.
	void Customer::increaseMood()
	{
		if (this->maxMood < moodCount)
		{
			++this->maxMood;
			return;
		}
		const int mood = this->getMood();
		if (mood >= moodCount)
		{
			this->timeWaited = 0.0f;
		}
		else if (mood > 0 && this->customerData != nullptr && this->customerData->waitTimes.size() > 0)
		{
			const darray<float>& waitTimes = this->customerData->waitTimes;
			// Picks the wait time used up last. With five times of 10, maxMood and moodCount 5 and
			// 25 waited, the mood is 3 and the index 1; going back to 15 waited makes it 4.
			const int index = std::min(std::max(waitTimes.size() - mood - 1, 0), waitTimes.size() - 1);
			this->timeWaited = std::max(this->timeWaited - waitTimes[index], 0.0f);
		}
	}

	// The counterpart of increaseMood(): lowers the ceiling while it is above 0, and then adds
	// waiting time.
	void Customer::decreaseMood()
	{
		if (this->maxMood > 0)
		{
			--this->maxMood;
			return;
		}
		const int mood = this->getMood();
		if (mood > 0 && this->customerData != nullptr && this->customerData->waitTimes.size() > 0)
		{
			const darray<float>& waitTimes = this->customerData->waitTimes;
			// Picks the wait time now running. For a served customer with five times of 10 and 25
			// waited, the mood is 3 and the index 2; 35 waited makes it 2.
			const int index = std::min(std::max(waitTimes.size() - mood, 0), waitTimes.size() - 1);
			this->timeWaited = std::max(this->timeWaited + waitTimes[index], 0.0f);
		}
	}

	// Finds the boost an ordered item brings. A name in none of the set's groups is looked up
	// among the interchangeables, where the first match counts; otherwise the group the map has
	// loaded for the set decides. The result points into the item set and may be null.
	const data::ItemSet::UpgradeBoostBase* Customer::_itemSetBoost(const data::ItemSet* itemSet, const dstr& name) const
	{
		if (itemSet->findGroupsByItemName(name).size() == 0)
		{
			const darray<data::ItemSet::Interchangeable*> interchangeables = itemSet->findInterchangeablesByName(name);
			return interchangeables.size() > 0 ? interchangeables[0] : nullptr;
		}
		const int index = Map::loadItemSetGroupIndex(itemSet);
		// The loaded index may lie outside the groups; then there is no boost.
		return index >= 0 && index < itemSet->groups.size() ? itemSet->groups[index] : nullptr;
	}

	namespace
	{
		// The definition level of the upgradable's current level; a level outside the definition's
		// (-1 included) grants nothing.
		const data::Upgradable::Level* currentUpgradeLevel(const Upgradable* upgradable)
		{
			const data::Upgradable* definition = upgradable != nullptr ? upgradable->upgradableData : nullptr;
			if (definition == nullptr || upgradable->level < 0 || upgradable->level >= definition->levels.size())
			{
				return nullptr;
			}
			return definition->levels[upgradable->level];
		}
	} // namespace

	// Factors multiply, so 0.8 from an upgrade and 0.5 from an item give 0.4, and time then counts
	// at 40 percent. With no boosts the result is 1.
	float Customer::_boostProduct() const
	{
		float product = 1.0f;
		if (const Map* map = levelMapOf(this))
		{
			for (const Upgradable* upgradable : map->upgradables)
			{
				if (const data::Upgradable::Level* level = currentUpgradeLevel(upgradable))
				{
					product *= level->boostCustomerWaitingSpeed;
				}
			}
		}
		if (dataLookup != nullptr)
		{
			// Uses the whole order, not only the open part, so serving an item does not change the
			// factor. An item ordered twice counts twice, and only the first item set containing
			// it is asked.
			for (const dstr& name : this->orderNames)
			{
				const darray<data::ItemSet*> sets = dataLookup->findItemSetsByItemNames({name});
				if (sets.size() > 0)
				{
					if (const data::ItemSet::UpgradeBoostBase* boost = this->_itemSetBoost(sets[0], name))
					{
						product *= boost->boostCustomerWaitingSpeed;
					}
				}
			}
		}
		return product;
	}

	// The same walk as _boostProduct(), but bonus scores are added, starting from 0.
	int Customer::_boostSum() const
	{
		int sum = 0;
		if (const Map* map = levelMapOf(this))
		{
			for (const Upgradable* upgradable : map->upgradables)
			{
				if (const data::Upgradable::Level* level = currentUpgradeLevel(upgradable))
				{
					sum += level->boostBonusScore;
				}
			}
		}
		if (dataLookup != nullptr)
		{
			for (const dstr& name : this->orderNames)
			{
				const darray<data::ItemSet*> sets = dataLookup->findItemSetsByItemNames({name});
				if (sets.size() > 0)
				{
					if (const data::ItemSet::UpgradeBoostBase* boost = this->_itemSetBoost(sets[0], name))
					{
						sum += boost->boostBonusScore;
					}
				}
			}
		}
		return sum;
	}

	void Customer::_updateWaitingSpeed()
	{
		const GameState* state = currentGameState();
		// Without a game state the base speed is 1. The product is kept because finding it walks
		// the upgradables and item sets; update() refreshes it only while it is negative.
		this->waitingSpeed = (state != nullptr ? state->customerWaitingSpeed : 1.0f) * this->_boostProduct();
	}

	// Advances one timer per call, chosen by the state before the step. Time left over when a
	// phase ends is not carried into the next one.
	void Customer::update(float timeDelta)
	{
		if (this->waitingSpeed < 0.0f)
		{
			this->_updateWaitingSpeed();
		}
		Interactable::update(timeDelta);
		// Followers run no timers of their own: copying the leader's keeps the group in step and
		// lets it start and finish consuming together.
		if (this->followerBehavior)
		{
			if (const Customer* lead = this->_groupLeader())
			{
				this->maxMood = lead->maxMood;
				this->timeThought = lead->timeThought;
				this->timeWaited = lead->timeWaited;
				this->timeConsumed = lead->timeConsumed;
			}
			return;
		}
		const State state = this->getCurrentState();
		if (state == State::Consuming)
		{
			// Consuming runs in plain time; waitingSpeed scales only thinking and waiting.
			this->timeConsumed -= timeDelta;
			if (this->timeConsumed <= 0.0f)
			{
				// Cleared before completeOrder(), as a negative rest must not remain and the state
				// is no longer Consuming once the timer is 0.
				this->timeConsumed = 0.0f;
				this->completeOrder();
			}
			return;
		}
		if (!this->waiting)
		{
			return;
		}
		const float scaled = timeDelta * this->waitingSpeed;
		if (state == State::WaitingThinking)
		{
			const float thinkTime = this->customerData != nullptr ? this->customerData->thinkTime : 0.0f;
			this->timeThought += scaled;
			if (this->timeThought >= thinkTime)
			{
				this->timeThought = thinkTime;
			}
		}
		else if (state == State::WaitingForServe || state == State::WaitingForCheckout)
		{
			this->timeWaited += scaled;
			// Checked after the time is added, so the visit ends in the same update in which the
			// last patience runs out.
			if (this->getMood() <= 0)
			{
				this->completeInteraction(nullptr);
			}
		}
	}

	// Picks the display for the current state and facing direction. Null means nothing is shown,
	// as when the customer moves, has no data or is merely leaving.
	data::Customer::StateDisplay* Customer::getCurrentStateDisplay() const
	{
		if (this->customerData == nullptr)
		{
			return nullptr;
		}
		const bool followerWaits = this->followerBehavior && this->waitingFollower;
		if (!(this->waiting || followerWaits || this->permanent) || this->isMoving())
		{
			return nullptr;
		}
		// A bad mood hides the display, except for a follower still waiting out his staggered
		// departure, who keeps the neutral one chosen below.
		if (!(this->waiting && followerWaits) && this->getMood() <= 0)
		{
			return nullptr;
		}
		const State state = this->getCurrentState();
		const darray<data::Customer::StateDisplay*>* displays = nullptr;
		if (state == State::WaitingNeutral || this->waitingFollower)
		{
			displays = &this->customerData->neutralStateDisplays;
		}
		else if (state == State::WaitingThinking)
		{
			displays = &this->customerData->thinkStateDisplays;
		}
		else if (state == State::WaitingForServe)
		{
			displays = &this->customerData->orderStateDisplays;
		}
		else if (state == State::Consuming)
		{
			displays = &this->customerData->consumeStateDisplays;
		}
		else if (state == State::WaitingForCheckout)
		{
			displays = &this->customerData->checkoutStateDisplays;
		}
		return displays != nullptr ? data::Customer::findStateDisplay(this->getDisplayDirection(), *displays) : nullptr;
	}

	// Picks the entry with the largest key not above the mood: with keys 1, 3 and 5, mood 4 takes
	// the one for 3. A mood of 0 matches no key and takes the first entry.
	dstr Customer::_moodEntry(const dmap<int, dstr>& entries, const dstr& fallback) const
	{
		const int mood = this->getMood();
		const State state = this->getCurrentState();
		// A customer on the move or leaving in good mood looks ordinary; one leaving at mood 0
		// still shows it.
		if ((state == State::Processing || state == State::Leaving) && mood > 0)
		{
			return fallback;
		}
		if (entries.size() == 0)
		{
			return fallback;
		}
		const dstr* best = nullptr;
		for (const auto& [key, value] : entries)
		{
			// Ascending keys: the last one within [1, mood] is the largest.
			if (key >= 1 && key <= mood)
			{
				best = &value;
			}
		}
		return best != nullptr ? *best : entries.begin()->second;
	}

	dstr Customer::getCurrentPose() const
	{
		const data::Customer::StateDisplay* display = this->getCurrentStateDisplay();
		// A pose set on the display goes before the mood's pose.
		if (display != nullptr && display->pose != "")
		{
			return display->pose;
		}
		return this->_moodEntry(this->customerData != nullptr ? this->customerData->moodPoses : dmap<int, dstr>(),
		                        Interactable::getCurrentPose());
	}

	dstr Customer::getCurrentExpression() const
	{
		return this->_moodEntry(this->customerData != nullptr ? this->customerData->moodExpressions : dmap<int, dstr>(),
		                        Interactable::getCurrentExpression());
	}

	void Customer::_updateAnimations()
	{
		if ((this->permanent || this->waiting) && !this->isMoving() && this->getMood() > 0)
		{
			const data::Customer::StateDisplay* display = this->getCurrentStateDisplay();
			if (display != nullptr && display->frameAnimationName != "")
			{
				// Started only when not yet running, so that repeated updates do not begin it
				// again.
				if (!this->isFrameAnimationRunning(display->frameAnimationName))
				{
					this->startFrameAnimation(display->frameAnimationName);
				}
			}
			else if (this->_runsOtherThanIdleFrameAnimation())
			{
				this->stopFrameAnimation();
			}
			if (display != nullptr && display->particleAnimationName != "")
			{
				if (!this->isParticleAnimationRunning(display->particleAnimationName))
				{
					this->startParticleAnimation(display->particleAnimationName);
				}
			}
			else if (this->_runsOtherThanIdleParticleAnimation())
			{
				this->stopParticleAnimation();
			}
		}
		// Runs in any case, also when the customer is moving or out of patience.
		Interactable::_updateAnimations();
	}

	// Stopping starts the idle animation afresh: stopping it every frame would hold it at its first frame.
	bool Customer::_runsOtherThanIdleFrameAnimation() const
	{
		const dstr idle = this->getCurrentIdleFrameAnimationName();
		return this->frameAnimation != nullptr && (idle == "" || !this->isFrameAnimationRunning(idle));
	}

	bool Customer::_runsOtherThanIdleParticleAnimation() const
	{
		const dstr idle = this->getCurrentIdleParticleAnimationName();
		return this->particleAnimation != nullptr && (idle == "" || !this->isParticleAnimationRunning(idle));
	}

	bool Customer::canActivate() const
	{
		if (!Interactable::canActivate())
		{
			return false;
		}
		// Outside the serving state a click has a use only if an activation script is set.
		if (this->getCurrentState() != State::WaitingForServe)
		{
			return this->activationScript != "";
		}
		// A group served at an activation object is served there, not at its members.
		return this->queue == nullptr || !this->queue->servesAtActivationObject();
	}

	ludra::Position2 Customer::getActivationMapPosition() const
	{
		if (this->queue != nullptr)
		{
			const ludra::Position2 position = this->queue->getCustomerActivationMapPosition(this);
			// (-1, -1) stands for no position from the queue; the customer's own one is used then.
			if (position != ludra::Position2(-1, -1))
			{
				return position;
			}
		}
		return Interactable::getActivationMapPosition();
	}
} // namespace kelda::game
