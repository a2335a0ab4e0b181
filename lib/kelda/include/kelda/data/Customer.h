#pragma once

#include "dorvik/Map.h"
#include "ludra/Direction.h"
#include "tarvos/data/Interactable.h"

namespace kelda::data
{
	// The definition of a kind of customer: its patience per mood, its times, what it pays on top and
	// never orders, and how it looks per mood and per waiting state. Owns its state displays.
	class Customer : public tarvos::data::Interactable
	{
	public:
		// How a customer looks in one state when facing one direction (None: any direction).
		class StateDisplay : public strova::Serializable
		{
		public:
			ludra::Direction direction = ludra::Direction::None;
			dstr pose;
			dstr frameAnimationName;
			dstr particleAnimationName;

			StateDisplay() = default;
			~StateDisplay() override;

			dstr getClassName() const override { return "kelda::data::Customer::StateDisplay"; }
			darray<strova::Variable*> getVariables() override;

			static strova::Serializable* _create();
		};

		float thinkTime = 0.0f;
		// One segment per mood, used up in order.
		darray<float> waitTimes;
		float consumeTime = 8.0f;
		float serveTime = 0.5f;
		int checkoutScore = 0;
		darray<dstr> orderCategoryBlacklist;
		dmap<int, dstr> moodPoses;
		dmap<int, dstr> moodExpressions;
		// The five lists own their entries.
		darray<StateDisplay*> neutralStateDisplays;
		darray<StateDisplay*> thinkStateDisplays;
		darray<StateDisplay*> orderStateDisplays;
		darray<StateDisplay*> consumeStateDisplays;
		darray<StateDisplay*> checkoutStateDisplays;

		Customer() = default;
		~Customer() override;
		Customer(const Customer&) = delete;
		Customer& operator=(const Customer&) = delete;

		dstr getClassName() const override { return "kelda::data::Customer"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.data.Customer"; }
		dstr getLuaMetatableName() const override { return "kelda.data.Customer.__class_metatable"; }

		// The first entry for exactly that direction, else the first for None, else null.
		static StateDisplay* findStateDisplay(const ludra::Direction& direction, const darray<StateDisplay*>& displays);

		static strova::Serializable* _create();
		static void _registerLuaMethods();
	};
} // namespace kelda::data
