#pragma once

#include "dorvik/Enumeration.h"
#include "dorvik/Map.h"
#include "kelda/data/Customer.h"
#include "kelda/data/ItemSet.h"
#include "ludra/Direction.h"
#include "tarvos/game/Interactable.h"

namespace kelda::game
{
	class CustomerQueue;

	// A guest of a cooking level: walks in, takes a place in a queue, thinks, orders, waits with a mood
	// that sinks over time, is served, consumes, pays and walks out. Its state is derived on demand from
	// a few flags and three timers; nothing stores it.
	class Customer : public tarvos::game::Interactable
	{
	public:
		class State : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(State);

		public:
			static const State Processing;
			static const State WaitingNeutral;
			static const State WaitingThinking;
			static const State WaitingForServe;
			static const State Consuming;
			static const State WaitingForCheckout;
			static const State Leaving;
		};

		// A way off the map: the marker a leaving customer walks to and the script it runs first.
		struct Exit
		{
			ludra::Position2 position;
			// Relative to the map's folder; empty: none.
			dstr script;
		};

		static constexpr int moodCount = 5;
		static constexpr int fullOrderScore = 5;
		static constexpr float quickServeTime = 5.0f;
		static constexpr int quickServeScore = 5;

		static int defaultMood;
		// Copied into moodScores whenever a customer binds its definition.
		static dmap<int, int> defaultMoodScores;

		// Not owned, not saved: the same definition as data.
		data::Customer* customerData = nullptr;
		bool permanent = false;
		bool waiting = false;
		bool waitingFollower = false;
		float timeThought = 0.0f;
		float timeWaited = 0.0f;
		// Counts down.
		float timeConsumed = 0.0f;
		int maxMood = 4;
		int checkoutScore = 0;
		bool completeInteractionOnCheckout = true;
		dmap<int, int> moodScores;
		darray<dstr> orderDefinition;
		bool orderServedFull = false;
		bool orderServedQuick = false;
		bool checkedOut = false;
		bool checkedOutBonusTip = false;
		darray<dstr> orderNames;
		darray<dstr> currentOrderNames;
		darray<dstr> currentOrderCategoryBlacklist;
		// Not owned.
		CustomerQueue* queue = nullptr;
		darray<dstr> previousQueueNames;
		// Not owned.
		Customer* leader = nullptr;
		bool leaderBehavior = false;
		bool followerBehavior = false;
		// Not owned.
		darray<Customer*> followers;

		// Not saved. Below 0: not computed yet.
		float waitingSpeed = -1.0f;
		int bonusTip = 0;

		explicit Customer(bool permanent);
		~Customer() override;
		Customer(const Customer&) = delete;
		Customer& operator=(const Customer&) = delete;

		dstr getClassName() const override { return "kelda::game::Customer"; }
		darray<strova::Variable*> getVariables() override;
		dstr getTypeName() const override { return "kelda::game::Customer"; }
		dstr getLuaClassName() const override { return "kelda.game.Customer"; }
		dstr getLuaMetatableName() const override { return "kelda.game.Customer.__class_metatable"; }

		void update(float timeDelta) override;
		// The base's binding stays visible beside the typed one.
		using tarvos::game::Interactable::setDataObject;
		void setDataObject(data::Customer* definition);
		void _applyDataDefaults() override;
		// By dataName through the data manager, then _updateReferences.
		void _resolveDataObject() override;
		dstr getCurrentPose() const override;
		dstr getCurrentExpression() const override;
		void _updateAnimations() override;
		ludra::Position2 getActivationMapPosition() const override;
		bool canActivate() const override;
		bool _activate() override;

		State getCurrentState() const;
		int getMood() const;
		// The patience at the current maxMood: one wait-time segment less per mood below the top while
		// the order is open.
		float getFullWaitTime() const;
		bool isOrderServed() const;
		data::Customer::StateDisplay* getCurrentStateDisplay() const;
		bool isPermanent() const { return this->permanent; }
		bool isLeader() const { return this->leaderBehavior; }
		bool isFollower() const { return this->followerBehavior; }
		darray<dstr> getOrderNames() const { return this->orderNames; }
		darray<dstr> getCurrentOrderNames() const { return this->currentOrderNames; }
		darray<dstr> getPreviousQueueNames() const { return this->previousQueueNames; }
		darray<Customer*> getFollowers() const { return this->followers; }
		void increaseMood();
		void decreaseMood();
		void _updateWaitingSpeed();

		// Orders, serving and payment.
		void startOrder(int count, const darray<dstr>& blacklist);
		void startOrder(const darray<dstr>& definition);
		void _startOrder(const darray<dstr>& definition, const darray<dstr>& blacklist);
		void changeOrder(int count);
		void changeOrder(const darray<dstr>& definition);
		void changeOrder();
		void resetOrder();
		void _createOrder(const darray<dstr>& definition);
		bool tryServe();
		void completeOrder();
		bool tryCompleteCheckout();
		void completeCheckout();
		// The order is a count of free choices (count >= 0) or, with count < 0, the names of definition.
		void startPermanentCustomerOrder(int count, const darray<dstr>& definition, const darray<dstr>* extraBlacklist);
		bool isOrderServedFull() const { return this->orderServedFull; }
		bool isOrderServedQuick() const { return this->orderServedQuick; }
		bool isCheckedOut() const { return this->checkedOut; }
		int getCurrentMoodScore() const;

		// Scripts and queue positions.
		void completeInteraction(const Exit* exit = nullptr);
		void abortQueue();
		ludra::Position2 occupyQueuePosition(int index);
		ludra::Position2 occupyQueueFrontPosition();
		bool releaseQueuePosition();
		bool isWaitingInQueue() const;
		ludra::Direction getQueuePositionDirection() const;
		void resetTimeThought() { this->timeThought = 0.0f; }
		void resetTimers();
		// The texts of the generated scripts.
		dstr makeServeScript() const;
		dstr makePermanentOrderScript() const;
		static dstr makeConsumeScript();
		static dstr makeCheckoutWaitScript();
		static dstr makeExitScript(const Exit* exit);

		static strova::Serializable* _create();
		// Declares "kelda.game.Customer", its State table and class defaults.
		static void _registerLuaMethods();

	protected:
		void _setDefinition(tarvos::data::MapObject* definition) override;
		// The leader whose state the customer shares, or null (also for a leader that follows in turn).
		const Customer* _groupLeader() const;
		void _startConsuming();
		bool _runsOtherThanIdleFrameAnimation() const;
		bool _runsOtherThanIdleParticleAnimation() const;
		// Pose or expression from the mood tables, else the map object's.
		dstr _moodEntry(const dmap<int, dstr>& entries, const dstr& fallback) const;
		// The product (waiting speed) or the sum (bonus tip) of the boosts of the upgradables and of the
		// item sets of the order.
		float _boostProduct() const;
		int _boostSum() const;
		const data::ItemSet::UpgradeBoostBase* _itemSetBoost(const data::ItemSet* itemSet, const dstr& name) const;
		// Drops its scripts now, or when the running execution returns.
		void _resetInterpreter();
		void _appendScript(const dstr& text);
		int _findQueuePositionIndex() const;
		// Each item (top - w) times, w its complete combo length (1 without recipe), top the largest w + 1.
		static darray<data::Item*> _weightedPool(const darray<data::Item*>& items);
	};
} // namespace kelda::game
