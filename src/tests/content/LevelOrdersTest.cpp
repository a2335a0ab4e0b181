#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LevelPlay.h"

// What every level asks its guests to order and its task to count, held against what its kitchen
// serves as the game works that out when the day starts (support/LevelPlay.h).
namespace olvena::test
{
	namespace
	{
		using LevelOrdersTest = LevelPlay;

		// What the running level asks for that its kitchen cannot serve: each order of its spawns, and the
		// item its counted task wants, is a final item of the day (one that nothing else the day serves is
		// made of, so a guest may order it) or a category with one. Anything else makes the ordering guest
		// log an error and take a random dish, and leaves the task out of reach.
		std::vector<std::string> unservable(kelda::GameState& state, kelda::DataManager& data)
		{
			const darray<kelda::data::Item*> finals = state.getFinalItems();
			const auto servable = [&](const dstr& name)
			{
				if (data.findItem(name) != nullptr)
				{
					return finals.has(data.findItem(name));
				}
				for (const kelda::data::Item* item : finals)
				{
					if (item->categories.has(name))
					{
						return true;
					}
				}
				return false;
			};
			std::vector<std::string> found;
			for (const kelda::data::Level::CustomerSpawn* spawn : state.level->customerSpawns)
			{
				for (const dstr& order : spawn->order)
				{
					if (!servable(order))
					{
						found.push_back("order at " + std::to_string((int)spawn->time) + " s: " + order.c_str());
					}
				}
			}
			tarvos::Variable* kind = state.getVariable("task_kind");
			tarvos::Variable* item = state.getVariable("task_item");
			dstr wanted;
			dstr counted;
			if (kind != nullptr && item != nullptr && kind->getString(wanted) && wanted == "served" && item->getString(counted) &&
			    !servable(counted))
			{
				found.push_back(std::string("task: ") + counted.c_str());
			}
			return found;
		}

		std::string joined(const std::vector<std::string>& lines)
		{
			std::string text;
			for (const std::string& line : lines)
			{
				text += (text.empty() ? "" : "; ") + line;
			}
			return text;
		}
	} // namespace

	TEST_F(LevelOrdersTest, EveryOrderAndCountedTaskOfEveryLevelIsADishItsKitchenServesThatDay)
	{
		std::vector<dstr> names;
		for (const kelda::data::Level* level : this->manager->levels)
		{
			names.push_back(level->name);
		}
		ASSERT_GE(names.size(), 30u) << "both restaurants' levels";
		int tasks = 0;
		for (const dstr& name : names)
		{
			SCOPED_TRACE(name.c_str());
			this->enter(name.c_str());
			ASSERT_FALSE(this->state->getFinalItems().size() == 0);
			EXPECT_EQ(joined(unservable(*this->state, *this->manager)), "");
			dstr kind;
			tasks += (this->state->getVariable("task_kind") != nullptr && this->state->getVariable("task_kind")->getString(kind) &&
			          kind == "served")
			             ? 1
			             : 0;
			this->state->_clear();
		}
		EXPECT_GE(tasks, 5) << "levels whose task counts a dish";
	}

	// Plain ice cream goes into the sundae: on a day that sells sundaes it is no dish of its own, so an order
	// of it, or a task counting it, is named; on the grill's first day the sundae is no dish at all.
	TEST_F(LevelOrdersTest, AnOrderOrTaskOfAnIngredientOrOfAStationTheDayLeavesClosedIsNamed)
	{
		struct Case
		{
			const char* level;
			const char* order;
			const char* task;
			const char* named;
		};
		const Case cases[] = {
		    {"marisel_restaurant_7", "ice_cream", nullptr, "order at 0 s: ice_cream"},
		    {"marisel_restaurant_7", nullptr, "ice_cream", "task: ice_cream"},
		    {"marisel_restaurant_1", "sundae", nullptr, "order at 0 s: sundae"},
		    {"bertin_restaurant_1", "sandwiches", nullptr, "order at 0 s: sandwiches"},
		};
		for (const Case& each : cases)
		{
			SCOPED_TRACE(std::string(each.level) + " " + (each.order != nullptr ? each.order : each.task));
			this->enter(each.level);
			ASSERT_EQ(joined(unservable(*this->state, *this->manager)), "");
			if (each.order != nullptr)
			{
				this->state->level->customerSpawns[0]->order.add(each.order);
			}
			if (each.task != nullptr)
			{
				const int logged = this->logLines().size();
				bindra::executeString(dstr("tasks.countServed('") + each.task + "', 4, 200)");
				ASSERT_EQ(this->complaintsSince(logged), "");
			}
			EXPECT_EQ(joined(unservable(*this->state, *this->manager)), each.named);
			if (each.order != nullptr)
			{
				this->state->level->customerSpawns[0]->order.removeLast();
			}
			this->state->_clear();
		}
	}
} // namespace olvena::test
