// A level file from hostile bytes, in the binary and the XML form: the reader may refuse it, but a
// level it accepts must answer its score rules and estimates, describe its spawns, survive a copy and
// be deleted without crash or leak.
#include <cstddef>
#include <cstdint>

#include "dorvik/Exception.h"
#include "dorvik/Stream.h"
#include "kelda/DataManager.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Level.h"
#include "strova/strova.h"
#include "support/FuzzSupport.h"
#include "support/SerialFuzz.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"

namespace
{
	// The customer and the map the seeds name, with one customer placed on the map.
	kelda::DataManager* definitions()
	{
		static kelda::DataManager* manager = []()
		{
			auto* made = new kelda::DataManager("data", "database");
			auto* regular = new kelda::data::Customer();
			regular->name = "regular";
			regular->checkoutScore = 15;
			made->customers.add(regular);
			auto* diner = new tarvos::game::Map();
			diner->name = "diner";
			made->maps.add(diner);
			return made;
		}();
		return manager;
	}

	// A level counting a mood table and one customer placed on every map, so the estimates walk every step.
	class CountingLevel : public kelda::data::Level
	{
	protected:
		const dmap<int, int>* _getEstimateMoodScores() const override
		{
			static const dmap<int, int> moodScores = {{1, 10}, {5, 50}};
			return &moodScores;
		}

		darray<tarvos::game::MapObject*> _getMapCustomers(const tarvos::game::Map*) const override
		{
			static tarvos::game::MapObject* placed = []()
			{
				auto* made = new tarvos::game::MapObject();
				made->id = "table_1";
				made->dataName = "regular";
				return made;
			}();
			return {placed};
		}
	};

	void exercise(kelda::data::Level* level)
	{
		for (int32_t score : {INT32_MIN, -1, 0, 1000, 2500, INT32_MAX})
		{
			(void)level->getStarCount(score);
			(void)level->getScoreReward(score);
		}
		(void)level->getMaxBaseScore();
		(void)level->getMaxScore();
		// The same spawns, borrowed, through the counting estimates.
		CountingLevel counting;
		counting.mapName = level->mapName;
		counting.customerSpawns = level->customerSpawns;
		(void)counting.getMaxBaseScore();
		(void)counting.getMaxScore();
		counting.customerSpawns.clear();
		for (const kelda::data::Level::CustomerSpawn* spawn : level->customerSpawns)
		{
			if (spawn != nullptr)
			{
				(void)spawn->toString();
			}
		}
		delete level->clone();
	}

	void read(const uint8_t* data, size_t size, bool xml)
	{
		fuzz::readSerialized<kelda::data::Level>(data, size, xml, [](kelda::data::Level* level) { exercise(level); });
	}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready =
	    (fuzz::silenceLog(), tarvos::dataManager = definitions(), true);
	(void)ready;
	read(data, size, false);
	read(data, size, true);
	return 0;
}
