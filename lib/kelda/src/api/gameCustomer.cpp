/*
 * Exposes the customer to Lua through constant tables that pair names with functions. A property
 * access enters through __index or __newindex, which search the properties table and fall back to
 * the superclass; a method call runs its own row on the receiver. Arguments are counted without
 * the receiver, so a property write finds its key at 1 and its value at 2. A writer that returns
 * false is treated like a missing one. Registration fills the class table first, then adds State
 * and the defaults by the class's full name.
 */
#include <iterator>

#include "bindra/Rows.h"
#include "bindra/Utility.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerQueue.h"

// The Lua class "kelda.game.Customer": the customer's properties, its 24 methods, the State table and
// the class defaults. Unknown keys, read-only keys written and writes of the wrong kind of value go to
// the superclass "tarvos.game.Interactable".
namespace kelda::game::api
{
	namespace
	{
		using M = bindra::Method<Customer>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;

		const char* const customerClass = "kelda.game.Customer";
		const char* const superclass = "tarvos.game.Interactable";
		const char* const positionClass = "ludra.Position2";

		// Can be null, so each reader tests it first and falls back to 0 or an empty list.
		const data::Customer* definitionOf(C& c)
		{
			return c.receiver()->customerData;
		}

		// Returns whether argument 2 was a boolean and has been stored. Otherwise the target keeps
		// its value, and the false result makes __newindex hand the write to the superclass.
		bool writeFlag(C& c, bool& target)
		{
			if (!c.isBoolAt(2))
			{
				return false;
			}
			target = c.flag(2);
			return true;
		}

		// Pairs whose key and value are numbers or numeric strings, each truncated; others are skipped.
		bool writeMoodScores(C& c)
		{
			if (!c.isTableAt(2))
			{
				return false;
			}
			lua_State* state = c.lua();
			// Filling a local map first replaces the receiver's scores as a whole: moods missing
			// from the table lose their old entry, and an empty table clears them all.
			dmap<int, int> scores;
			lua_pushnil(state);
			while (lua_next(state, 2) != 0)
			{
				// lua_tonumber leaves a string key as it is, so the walk can go on from it.
				if (lua_isnumber(state, -2) && lua_isnumber(state, -1))
				{
					// The table {[1] = 10, ["2"] = 7.9} stores 1 -> 10 and 2 -> 7. Keys that
					// truncate to the same number, such as 1 and 1.5, share one entry; the pair
					// visited last stays, and Lua does not define the order of the walk.
					scores[bindra::toInt(lua_tonumber(state, -2))] = bindra::toInt(lua_tonumber(state, -1));
				}
				// Drops the value only; lua_next needs the key on top of the stack to find the
				// next pair.
				lua_pop(state, 1);
			}
			c.receiver()->moodScores = scores;
			return true;
		}

		// Builds a new table on each read, so a script that edits it changes nothing in the
		// customer until it assigns the table back to mood_scores.
		void pushMoodScores(C& c)
		{
			lua_State* state = c.lua();
			lua_newtable(state);
			for (const auto& [mood, score] : c.receiver()->moodScores)
			{
				lua_pushinteger(state, mood);
				lua_pushinteger(state, score);
				lua_settable(state, -3);
			}
			c.pushed();
		}

		// Gives Lua two results, the position and then the direction. The callers pass the result
		// of an occupy call, which finishes before this body starts, so the direction is read
		// after the queue position was occupied.
		void pushPlace(C& c, const ludra::Position2& position)
		{
			c.pushWrap(&position, sizeof(ludra::Position2), positionClass);
			c.pushNumber(c.receiver()->getQueuePositionDirection().value);
		}

		// Starts from 0, so an empty list gives 0; wait times of 10, 5 and 2.5 make full_wait_time
		// 17.5.
		float sumOf(const darray<float>& values)
		{
			float sum = 0.0f;
			for (float value : values)
			{
				sum += value;
			}
			return sum;
		}

		// A null last entry makes a key read-only here. Note that full_wait_time sums the
		// definition's wait_times, whereas current_wait_time asks the customer itself.
		constexpr P properties[] = {
		    {"permanent", [](C& c) { c.pushBool(c.receiver()->permanent); }, nullptr},
		    {"waiting", [](C& c) { c.pushBool(c.receiver()->waiting); }, [](C& c) { return writeFlag(c, c.receiver()->waiting); }},
		    {"waiting_follower", [](C& c) { c.pushBool(c.receiver()->waitingFollower); },
		     [](C& c) { return writeFlag(c, c.receiver()->waitingFollower); }},
		    {"time_thought", [](C& c) { c.pushNumber(c.receiver()->timeThought); }, nullptr},
		    {"time_waited", [](C& c) { c.pushNumber(c.receiver()->timeWaited); }, nullptr},
		    {"order_names", [](C& c) { c.pushStrings(c.receiver()->getOrderNames()); }, nullptr},
		    {"current_order_names", [](C& c) { c.pushStrings(c.receiver()->getCurrentOrderNames()); }, nullptr},
		    {"queue", [](C& c) { c.pushNative(c.receiver()->queue); }, nullptr},
		    {"previous_queue_names", [](C& c) { c.pushStrings(c.receiver()->getPreviousQueueNames()); }, nullptr},
		    {"leader", [](C& c) { c.pushNative(c.receiver()->leader); }, nullptr},
		    {"followers", [](C& c) { c.pushNatives(c.receiver()->getFollowers()); }, nullptr},
		    {"think_time", [](C& c) { c.pushNumber(definitionOf(c) != nullptr ? definitionOf(c)->thinkTime : 0.0f); }, nullptr},
		    {"wait_times", [](C& c) { c.pushFloats(definitionOf(c) != nullptr ? definitionOf(c)->waitTimes : darray<float>()); }, nullptr},
		    {"full_wait_time", [](C& c) { c.pushNumber(definitionOf(c) != nullptr ? sumOf(definitionOf(c)->waitTimes) : 0.0f); }, nullptr},
		    {"consume_time", [](C& c) { c.pushNumber(definitionOf(c) != nullptr ? definitionOf(c)->consumeTime : 0.0f); }, nullptr},
		    {"serve_time", [](C& c) { c.pushNumber(definitionOf(c) != nullptr ? definitionOf(c)->serveTime : 0.0f); }, nullptr},
		    {"checkout_score", [](C& c) { c.pushNumber(c.receiver()->checkoutScore); },
		     [](C& c)
		     {
			     if (!c.isNumberAt(2))
			     {
				     return false;
			     }
			     c.receiver()->checkoutScore = c.integer(2);
			     return true;
		     }},
		    {"complete_interaction_on_checkout", [](C& c) { c.pushBool(c.receiver()->completeInteractionOnCheckout); },
		     [](C& c) { return writeFlag(c, c.receiver()->completeInteractionOnCheckout); }},
		    {"mood_scores", &pushMoodScores, &writeMoodScores},
		    {"order_category_blacklist",
		     [](C& c) { c.pushStrings(definitionOf(c) != nullptr ? definitionOf(c)->orderCategoryBlacklist : darray<dstr>()); }, nullptr},
		    {"mood", [](C& c) { c.pushNumber(c.receiver()->getMood()); }, nullptr},
		    {"current_wait_time", [](C& c) { c.pushNumber(c.receiver()->getFullWaitTime()); }, nullptr},
		};

		constexpr bindra::Row<M> metaRows[] = {
		    {"__index", "s", nullptr,
		     [](C& c)
		     {
			     const dstr key = c.string(1);
			     const P* property = bindra::detail::findProperty(properties, key);
			     if (property != nullptr)
			     {
				     property->read(c);
			     }
			     else if (!c.superclass("__index"))
			     {
				     c.propertyNotFound(key);
			     }
		     },
		     bindra::RowLookup},
		    {"__newindex", "s?", nullptr,
		     [](C& c)
		     {
			     const dstr key = c.string(1);
			     const P* property = bindra::detail::findProperty(properties, key);
			     // The tests stop at the first that decides: an unknown key, a missing writer or a
			     // refused value leads to the superclass, and a successful write ends here. The
			     // error is raised only when the superclass declines too.
			     if ((property == nullptr || property->write == nullptr || !property->write(c)) && !c.superclass("__newindex"))
			     {
				     c.propertyNotFound(key);
			     }
		     },
		     bindra::RowLookup},
		};

		// An order argument: a count of free choices (a number or numeric string) or an array of names.
		template <class F> void withOrder(C& c, int index, F&& apply)
		{
			// Both forms reach apply through one signature: 3 arrives as (3, empty list) and
			// {"tea"} as (-1, {"tea"}), so -1 marks the form with names.
			if (c.isNumberAt(index))
			{
				apply(c.integer(index), darray<dstr>());
			}
			else if (c.isTableAt(index))
			{
				apply(-1, bindra::getStringArray(c.lua(), index));
			}
			else
			{
				c.typeError(index, "nt");
			}
		}

		// These tables are template arguments of registerRows, so they must stay constants with
		// static storage; a table built at run time would not compile there.
		constexpr bindra::Row<M> methods[] = {
		    {"getCurrentState", "", nullptr, [](C& c) { c.pushNumber(c.receiver()->getCurrentState().value); }},
		    {"isWaitingInQueue", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isWaitingInQueue()); }},
		    {"isOrderServed", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isOrderServed()); }},
		    {"isOrderServedFull", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isOrderServedFull()); }},
		    {"isOrderServedQuick", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isOrderServedQuick()); }},
		    {"isCheckedOut", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isCheckedOut()); }},
		    {"isLeader", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isLeader()); }},
		    {"isFollower", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isFollower()); }},
		    {"getCurrentMoodScore", "", nullptr, [](C& c) { c.pushNumber(c.receiver()->getCurrentMoodScore()); }},
		    {"startPermanentCustomerOrder", "?t", "12",
		     [](C& c)
		     {
			     darray<dstr> extra;
			     // The native call can tell absent from empty: without a second argument it gets
			     // null, with {} it gets a pointer to an empty list.
			     const bool hasExtra = c.count() >= 2;
			     if (hasExtra)
			     {
				     extra = bindra::getStringArray(c.lua(), 2);
			     }
			     withOrder(c, 1,
			               [&](int count, const darray<dstr>& names)
			               { c.receiver()->startPermanentCustomerOrder(count, names, hasExtra ? &extra : nullptr); });
		     }},
		    {"changeOrder", "?", "01",
		     [](C& c)
		     {
			     // The call without arguments has its own native overload and must be split off
			     // before withOrder, which accepts only a number or a table.
			     if (c.count() == 0)
			     {
				     c.receiver()->changeOrder();
				     return;
			     }
			     withOrder(c, 1,
			               [&](int count, const darray<dstr>& names)
			               {
				               // Zero is a valid count, hence >= 0; the -1 supplied by withOrder
				               // for a table selects the overload that takes names.
				               if (count >= 0)
				               {
					               c.receiver()->changeOrder(count);
				               }
				               else
				               {
					               c.receiver()->changeOrder(names);
				               }
			               });
		     }},
		    {"resetTimeThought", "", nullptr, [](C& c) { c.receiver()->resetTimeThought(); }},
		    {"resetTimers", "", nullptr, [](C& c) { c.receiver()->resetTimers(); }},
		    {"resetOrder", "", nullptr, [](C& c) { c.receiver()->resetOrder(); }},
		    {"tryServe", "", nullptr, [](C& c) { c.pushBool(c.receiver()->tryServe()); }},
		    {"completeOrder", "", nullptr, [](C& c) { c.receiver()->completeOrder(); }},
		    {"completeCheckout", "", nullptr, [](C& c) { c.receiver()->completeCheckout(); }},
		    {"completeInteraction", "", nullptr, [](C& c) { c.receiver()->completeInteraction(nullptr); }},
		    {"abortQueue", "", nullptr, [](C& c) { c.receiver()->abortQueue(); }},
		    {"occupyQueuePosition", "n", nullptr, [](C& c) { pushPlace(c, c.receiver()->occupyQueuePosition(c.integer(1))); }},
		    {"occupyQueueFrontPosition", "", nullptr, [](C& c) { pushPlace(c, c.receiver()->occupyQueueFrontPosition()); }},
		    {"releaseQueuePosition", "", nullptr, [](C& c) { c.pushBool(c.receiver()->releaseQueuePosition()); }},
		    {"increaseMood", "", nullptr, [](C& c) { c.receiver()->increaseMood(); }},
		    {"decreaseMood", "", nullptr, [](C& c) { c.receiver()->decreaseMood(); }},
		};
	} // namespace
} // namespace kelda::game::api

namespace kelda::game
{
	void Customer::_registerLuaMethods()
	{
		using namespace api;
		bindra::declareClass(customerClass, superclass, "");
		bindra::registerRows<M, metaRows, std::size(metaRows), &customerClass>();
		bindra::registerRows<M, methods, std::size(methods), &customerClass>();
		bindra::endTable();
		// From here on the class is addressed by its full name, so its table must already be
		// complete. Each string below is a Lua assignment that copies a native constant once, at
		// registration.
		bindra::registerEnumeration(dstr(customerClass) + ".State", bindra::enumerationNumbers<State>());
		bindra::executeString(dorvik::format("%s.default_max_mood = %d", customerClass, moodCount));
		bindra::executeString(dorvik::format("%s.default_mood = %d", customerClass, defaultMood));
		bindra::executeString(dorvik::format("%s.full_order_score = %d", customerClass, fullOrderScore));
		bindra::executeString(dorvik::format("%s.quick_serve_time = %g", customerClass, (double)quickServeTime));
		bindra::executeString(dorvik::format("%s.quick_serve_score = %d", customerClass, quickServeScore));
	}
} // namespace kelda::game
