/*
 * Holds the definition of a level, checks its limits and does its score arithmetic. getStarCount
 * and getScoreReward compare a score with the ascending list of thresholds, while getMaxBaseScore
 * and getMaxScore estimate what the customer spawns can bring. The estimates draw on the mood
 * scores from _getEstimateMoodScores and, in getMaxScore, on customer definitions found by name or
 * through the map.
 */
#include "kelda/data/Level.h"

#include <algorithm>
#include <cmath>

#include "Owned.h"
#include "Registrar.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/data/Customer.h"
#include "kelda/kelda.h"
#include "strova/Variable.h"
#include "tarvos/DataManager.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"

namespace kelda::data
{
	namespace
	{
		detail::Registrar levelRegistration("kelda::data::Level", &Level::_create);
		detail::Registrar spawnRegistration("kelda::data::Level::CustomerSpawn", &Level::CustomerSpawn::_create);

		// The estimate counts in 32 bits; hostile scores wrap around instead of overflowing.
		int32_t wrappingAdd(int32_t a, int32_t b)
		{
			// Unsigned arithmetic wraps by definition, whereas signed overflow is undefined:
			// 2147483647 plus 1 gives -2147483648.
			return (int32_t)((uint32_t)a + (uint32_t)b);
		}

		int32_t wrappingMultiply(int32_t a, int32_t b)
		{
			return (int32_t)((uint32_t)a * (uint32_t)b);
		}
	} // namespace

	Level::CustomerSpawn::~CustomerSpawn() = default;

	strova::Serializable* Level::CustomerSpawn::_create()
	{
		return new CustomerSpawn();
	}

	darray<strova::Variable*> Level::CustomerSpawn::getVariables()
	{
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_VARIABLE(id));
		variables.add(STROVA_VARIABLE(queueName));
		variables.add(STROVA_VARIABLE(time));
		variables.add(STROVA_VARIABLE(order));
		variables.add(STROVA_VARIABLE(orderCategoryBlacklist));
		return variables;
	}

	// A named spawn shows its name in quotes, one without a name its bare id, as in 'guest' @
	// 12.5.
	dstr Level::CustomerSpawn::toString() const
	{
		if (this->name != "")
		{
			return dorvik::format("'%s' @ %g", this->name.c_str(), (double)this->time);
		}
		return dorvik::format("%s @ %g", this->id.c_str(), (double)this->time);
	}

	Level::~Level()
	{
		detail::deleteOwned(this->customerSpawns);
	}

	strova::Serializable* Level::_create()
	{
		return new Level();
	}

	darray<strova::Variable*> Level::getVariables()
	{
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_VARIABLE(timeLimit));
		variables.add(STROVA_VARIABLE(inventoryLimit));
		variables.add(STROVA_OWNED(customerSpawns));
		variables.add(STROVA_VARIABLE(defaultScript));
		variables.add(STROVA_VARIABLE(initScript));
		variables.add(STROVA_VARIABLE(startScript));
		variables.add(STROVA_VARIABLE(finishScript));
		variables.add(STROVA_VARIABLE(startMapName));
		variables.add(STROVA_VARIABLE(playlistName));
		variables.add(STROVA_VARIABLE(startPlaylistName));
		variables.add(STROVA_VARIABLE(scores));
		variables.add(STROVA_VARIABLE(scoreRewards));
		variables.add(STROVA_VARIABLE(unlocks));
		return variables;
	}

	// Throws at the first value out of range, with the file name, field, value and range in the
	// message. A normal return means that all checks passed.
	void Level::checkBounds(const dstr& filename) const
	{
		auto refuse = [&filename](const dstr& field, const dstr& value, const dstr& bounds)
		{ DORVIK_THROW(dorvik::format("%s: %s %s is outside %s", filename.c_str(), field.c_str(), value.c_str(), bounds.c_str())); };
		// The 64-bit parameters let values and limits of different integer widths be compared
		// without narrowing.
		auto checkInt = [&refuse](const dstr& field, int64_t value, int64_t low, int64_t high)
		{
			if (value < low || value > high)
			{
				refuse(field, dorvik::format("%lld", (long long)value), dorvik::format("%lld..%lld", (long long)low, (long long)high));
			}
		};
		checkInt("timeLimit", this->timeLimit, Bounds::minTimeLimit, Bounds::maxTimeLimit);
		checkInt("inventoryLimit", this->inventoryLimit, Bounds::minInventoryLimit, Bounds::maxInventoryLimit);
		checkInt("customerSpawns count", this->customerSpawns.size(), 0, Bounds::maxCustomerSpawns);
		for (int i = 0; i < this->customerSpawns.size(); ++i)
		{
			const CustomerSpawn* spawn = this->customerSpawns[i];
			// A null spawn counts as time 0 and passes, so code that walks the spawns still has to
			// test for null.
			const float time = (spawn != nullptr ? spawn->time : 0.0f);
			// NaN fails every comparison: only a finite time inside passes.
			if (!(std::isfinite(time) && time >= 0.0f && time <= Bounds::maxSpawnTime))
			{
				refuse(dorvik::format("customerSpawns[%d].time", i), dorvik::format("%g", (double)time),
				       dorvik::format("0..%g", (double)Bounds::maxSpawnTime));
			}
		}
		// The two counts are limited separately and need not match; getScoreReward copes with a
		// shorter reward list.
		checkInt("scores count", this->scores.size(), 0, Bounds::maxScores);
		checkInt("scoreRewards count", this->scoreRewards.size(), 0, Bounds::maxScores);
		for (int i = 0; i < this->scores.size(); ++i)
		{
			checkInt(dorvik::format("scores[%d]", i), this->scores[i], 0, Bounds::maxScore);
		}
		for (int i = 0; i < this->scoreRewards.size(); ++i)
		{
			checkInt(dorvik::format("scoreRewards[%d]", i), this->scoreRewards[i], 0, Bounds::maxScoreReward);
		}
	}

	// Counts the thresholds reached and stops at the first one above the score, which requires
	// scores in ascending order. With 100, 200, 300 a score of 250 gives 2 stars, and exactly 300
	// gives 3.
	int32_t Level::getStarCount(int32_t score) const
	{
		int32_t stars = 0;
		for (int32_t threshold : this->scores)
		{
			if (threshold > score)
			{
				break;
			}
			++stars;
		}
		return stars;
	}

	// The rewards of all thresholds reached add up: scores 100, 200, 300 with rewards 5, 10, 20
	// give 15 for a score of 250.
	int32_t Level::getScoreReward(int32_t score) const
	{
		int32_t reward = 0;
		for (int i = 0; i < this->scores.size(); ++i)
		{
			if (this->scores[i] > score)
			{
				break;
			}
			if (i < this->scoreRewards.size())
			{
				reward = wrappingAdd(reward, this->scoreRewards[i]);
			}
			else if (!this->missingRewardsWarned)
			{
				// The flag limits the warning to one per level object. It is raised only when a
				// threshold without a reward is actually reached.
				this->missingRewardsWarned = true;
				dlog::warnf(logTag, "Level '%s' has %d score rewards for %d scores!", this->name.c_str(), this->scoreRewards.size(),
				            this->scores.size());
			}
		}
		return reward;
	}

	// Gives no customers, so with this implementation getMaxScore cannot resolve a spawn that has
	// an id but no name.
	darray<tarvos::game::MapObject*> Level::_getMapCustomers(const tarvos::game::Map*) const
	{
		return darray<tarvos::game::MapObject*>();
	}

	int32_t Level::_getMaxMoodScore() const
	{
		const dmap<int, int>* moodScores = this->_getEstimateMoodScores();
		if (moodScores == nullptr || moodScores->size() == 0)
		{
			return 0;
		}
		// Starting from the first score and not from 0 keeps a table of negative scores right: -5
		// and -2 give -2.
		int32_t best = moodScores->begin()->second;
		for (const auto& [mood, score] : *moodScores)
		{
			best = std::max(best, (int32_t)score);
		}
		return best;
	}

	// Counts the best mood score once per spawn, null entries included: 4 spawns at 50 give 200.
	int32_t Level::getMaxBaseScore() const
	{
		return wrappingMultiply(this->_getMaxMoodScore(), this->customerSpawns.size());
	}

	// Adds three parts: the best mood score per spawn, an extra for each spawn whose customer is
	// known, and a share of 20 per spawn. With 3 spawns, a best mood score of 50 and one known
	// customer with checkoutScore 30, that is 150 + 90 + 20 = 260.
	int32_t Level::getMaxScore() const
	{
		const int32_t spawnCount = this->customerSpawns.size();
		const int32_t maxMoodScore = this->_getMaxMoodScore();
		int32_t total = wrappingMultiply(maxMoodScore, spawnCount);
		const tarvos::game::Map* map = tarvos::dataManager != nullptr ? tarvos::dataManager->findMap(this->mapName) : nullptr;
		const darray<tarvos::game::MapObject*> mapCustomers = map != nullptr ? this->_getMapCustomers(map) : darray<tarvos::game::MapObject*>();
		for (const CustomerSpawn* spawn : this->customerSpawns)
		{
			if (spawn == nullptr)
			{
				continue;
			}
			dstr customerName = spawn->name;
			// The spawn's own name decides. Only without one is the map searched for an object
			// with the same id, whose dataName then names the customer.
			if (customerName == "" && spawn->id != "")
			{
				for (const tarvos::game::MapObject* customer : mapCustomers)
				{
					if (customer != nullptr && customer->id == spawn->id)
					{
						customerName = customer->dataName;
						break;
					}
				}
			}
			const Customer* definition = (customerName != "" && dataLookup != nullptr) ? dataLookup->findCustomer(customerName) : nullptr;
			// A spawn whose customer stays unknown still counts in the other two parts, just
			// without this extra.
			if (definition != nullptr)
			{
				total = wrappingAdd(total, wrappingAdd(wrappingAdd(definition->checkoutScore, maxMoodScore), 10));
			}
		}
		// Multiplying before dividing cuts the fraction only once: 4 spawns give 80 / 3 = 26,
		// where 20 / 3 per spawn would give 24.
		return wrappingAdd(wrappingMultiply(20, spawnCount) / 3, total);
	}
} // namespace kelda::data
