/*
 * Checks the level definition: stars and rewards from score thresholds, the text form of customer
 * spawns, and the estimate of the maximum score. The estimate tests mostly use a subclass that
 * supplies a mood table and the customers placed on a map. For n spawns they expect 20 * n / 3 in
 * integer division, plus n times the best mood score, plus, for a spawn whose customer definition
 * is found, its checkout score, the best mood score and 10. The last test loads XML and expects a
 * spawn owned twice to be refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "dorvik/Exception.h"
#include "dorvik/Stream.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Level.h"
#include "strova/strova.h"
#include "support/Definitions.h"
#include "support/Members.h"
#include "tarvos/DataManager.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"

namespace kelda::test
{
	namespace
	{
		// The caller owns the result: the score tests give it to a level, which deletes its
		// spawns, and the text form test keeps it in a unique_ptr.
		data::Level::CustomerSpawn* spawn(const dstr& name, const dstr& id = "", float time = 0.0f)
		{
			auto* entry = new data::Level::CustomerSpawn();
			entry->name = name;
			entry->id = id;
			entry->time = time;
			return entry;
		}

		// The customers added to each map, as the level map hands them out.
		dmap<const tarvos::game::Map*, darray<tarvos::game::MapObject*>> customersOnMaps;

		// A level that counts a mood table (null: none) and the customers placed on its map.
		class CountingLevel : public data::Level
		{
		public:
			const dmap<int, int>* moodScores = nullptr;

		protected:
			const dmap<int, int>* _getEstimateMoodScores() const override { return this->moodScores; }
			darray<tarvos::game::MapObject*> _getMapCustomers(const tarvos::game::Map* map) const override
			{
				auto found = customersOnMaps.find(map);
				return found != customersOnMaps.end() ? found->second : darray<tarvos::game::MapObject*>();
			}
		};

		tarvos::game::Map* addMap(tarvos::DataManager& manager, const dstr& name)
		{
			auto* map = new tarvos::game::Map();
			map->name = name;
			manager.maps.add(map);
			return map;
		}

		// The fixture definitions plus a customer paying 5 at checkout, the game's mood table, and the
		// framework's data manager with the maps "diner" (two placed customers) and "terrace" (none).
		class LevelScoreTest : public DefinitionsTest
		{
		protected:
			// Declared before level, which keeps a pointer to it, so the table outlives the level.
			dmap<int, int> moodScores = {{5, 50}, {4, 40}, {3, 30}, {2, 20}, {1, 10}};
			tarvos::DataManager maps{"data", "database"};
			tarvos::game::MapObject regularAtTable;
			tarvos::game::MapObject strangerAtBar;
			CountingLevel level;

			void SetUp() override
			{
				DefinitionsTest::SetUp();
				auto* patron = new data::Customer();
				patron->name = "patron";
				patron->checkoutScore = 5;
				data.customers.add(patron);
				regularAtTable.id = "table_1";
				regularAtTable.dataName = "regular";
				strangerAtBar.id = "bar_1";
				strangerAtBar.dataName = "nobody_defined";
				// The stranger comes first in the list, so taking the first customer instead of
				// matching the id would show.
				customersOnMaps[addMap(maps, "diner")] = {&strangerAtBar, &regularAtTable};
				addMap(maps, "terrace");
				tarvos::dataManager = &maps;
				level.moodScores = &moodScores;
				level.mapName = "diner";
			}

			void TearDown() override
			{
				// The global and the table of placed customers point at members of this fixture,
				// which are about to be destroyed.
				tarvos::dataManager = nullptr;
				customersOnMaps.clear();
			}
		};
	} // namespace

	TEST(LevelDefinitionMembersTest, NamesDefaultsAndMemberOrder)
	{
		data::Level level;
		EXPECT_EQ(level.getClassName(), "kelda::data::Level");
		EXPECT_EQ(level.getLuaClassName(), "kelda.data.Level");
		EXPECT_EQ(memberNames(level),
		          (darray<dstr>{"name", "timeLimit", "inventoryLimit", "customerSpawns", "defaultScript", "initScript", "startScript",
		                        "finishScript", "startMapName", "playlistName", "startPlaylistName", "scores", "scoreRewards", "unlocks"}));
		EXPECT_EQ(level.timeLimit, 300);
		EXPECT_EQ(level.inventoryLimit, 3);
		EXPECT_EQ(level.customerSpawns.size(), 0);
		EXPECT_EQ(level.filepath, "");
		EXPECT_EQ(level.mapName, "");

		data::Level::CustomerSpawn entry;
		EXPECT_EQ(entry.getClassName(), "kelda::data::Level::CustomerSpawn");
		// No Lua class of its own.
		EXPECT_EQ(entry.getLuaClassName(), "tarvos.data.Base");
		EXPECT_EQ(memberNames(entry), (darray<dstr>{"name", "id", "queueName", "time", "order", "orderCategoryBlacklist"}));
		EXPECT_EQ(entry.time, 0.0f);
	}

	TEST(LevelDefinitionTest, StarsCountTheThresholdsBeforeTheFirstOneAboveTheScore)
	{
		struct Case
		{
			darray<int32_t> scores;
			int32_t score;
			int32_t stars;
		};
		// A score equal to a threshold earns its star. Counting stops at the first threshold above
		// the score: with 2000 listed before 1000, a score of 1500 gets 0 stars although it has
		// passed 1000.
		const Case cases[] = {
		    {{1000, 2000, 3000}, 999, 0},
		    {{1000, 2000, 3000}, 1000, 1},
		    {{1000, 2000, 3000}, 2999, 2},
		    {{1000, 2000, 3000}, 5000, 3},
		    {{2000, 1000}, 1500, 0},
		    {{2000, 1000}, 2500, 2},
		    {{}, 5000, 0},
		    {{0}, 0, 1},
		    {{-50, 10}, -60, 0},
		};
		for (const Case& each : cases)
		{
			data::Level level;
			level.scores = each.scores;
			EXPECT_EQ(level.getStarCount(each.score), each.stars) << each.score << " against " << each.scores.size() << " thresholds";
		}
	}

	TEST(LevelDefinitionTest, RewardsOfThePassedThresholdsAreSummed)
	{
		struct Case
		{
			int32_t score;
			int32_t reward;
		};
		// 2500 passes 1000 and 2000 and gets 10 + 20 = 30.
		const Case cases[] = {{999, 0}, {1000, 10}, {2500, 30}, {3000, 60}, {90000, 60}};
		for (const Case& each : cases)
		{
			data::Level level;
			level.scores = {1000, 2000, 3000};
			level.scoreRewards = {10, 20, 30};
			EXPECT_EQ(level.getScoreReward(each.score), each.reward) << each.score;
		}
		data::Level outOfOrder;
		outOfOrder.scores = {2000, 1000};
		outOfOrder.scoreRewards = {7, 9};
		// 1500 stops at 2000, so the 9 for the passed 1000 is not paid.
		EXPECT_EQ(outOfOrder.getScoreReward(1500), 0);
	}

	TEST(LevelDefinitionTest, AShortRewardListWarnsOnceAndCountsTheMissingRewardsAsZero)
	{
		support::LogCapture log;
		data::Level level;
		level.name = "lunch_rush";
		level.scores = {1000, 2000, 3000};
		level.scoreRewards = {10};
		EXPECT_EQ(level.getScoreReward(999), 0);
		EXPECT_EQ(log.lines("kelda").size(), 0u) << "no threshold without a reward was passed yet";
		// All three thresholds are passed but one reward exists, which makes 10 + 0 + 0 and one
		// warning. The next call also lacks a reward and stays silent.
		EXPECT_EQ(level.getScoreReward(5000), 10);
		EXPECT_EQ(level.getScoreReward(2000), 10);
		EXPECT_EQ(log.lines("kelda"), std::vector<dstr>{"WARNING: Level 'lunch_rush' has 1 score rewards for 3 scores!"});

		// Another level with the same fault says so too.
		data::Level other;
		other.name = "late_shift";
		other.scores = {5};
		EXPECT_EQ(other.getScoreReward(5), 0);
		EXPECT_EQ(log.lines("kelda").size(), 2u);
		EXPECT_EQ(log.lines("kelda")[1], "WARNING: Level 'late_shift' has 0 score rewards for 1 scores!");
	}

	TEST(LevelDefinitionTest, SpawnsInTextFormForMessages)
	{
		const std::unique_ptr<data::Level::CustomerSpawn> named(spawn("patron", "ignored", 12.5f));
		const std::unique_ptr<data::Level::CustomerSpawn> placed(spawn("", "table_1", 3.0f));
		const std::unique_ptr<data::Level::CustomerSpawn> early(spawn("", "", 0.0f));
		EXPECT_EQ(named->toString(), "'patron' @ 12.5");
		EXPECT_EQ(placed->toString(), "table_1 @ 3");
		EXPECT_EQ(early->toString(), " @ 0");
	}

	TEST_F(LevelScoreTest, ThreeNamedCustomersWithTheGamesMoodTable)
	{
		level.customerSpawns = {spawn("patron"), spawn("patron"), spawn("patron")};
		EXPECT_EQ(level.getMaxBaseScore(), 150);
		// 20 * 3 / 3 + 3 * 50 + 3 * (5 + 50 + 10)
		EXPECT_EQ(level.getMaxScore(), 365);
	}

	TEST_F(LevelScoreTest, CustomersAlreadyOnTheMapAreFoundByIdOnTheLevelsMap)
	{
		// regular pays 15; the stranger's definition and the unknown id add nothing beyond the mood.
		level.customerSpawns = {spawn("", "table_1"), spawn("", "bar_1"), spawn("", "kitchen_9"), spawn("", "")};
		// The base counts 50 for all four spawns, found or not. The total is 26 + 200 + 75 = 301,
		// with the 75 coming from regular at table_1.
		EXPECT_EQ(level.getMaxBaseScore(), 200);
		EXPECT_EQ(level.getMaxScore(), 80 / 3 + 200 + (15 + 50 + 10));

		// The same spawns on another map, or on a map the data manager does not have, find nobody.
		level.mapName = "terrace";
		EXPECT_EQ(level.getMaxScore(), 80 / 3 + 200);
		// Map names are matched exactly, so this finds no map and loses the 75, giving 226.
		level.mapName = "Diner";
		EXPECT_EQ(level.getMaxScore(), 80 / 3 + 200);
		level.mapName = "diner";
		// The estimate has to work without a data manager too: nobody is found, and the rest of
		// the sum stays.
		tarvos::dataManager = nullptr;
		EXPECT_EQ(level.getMaxScore(), 80 / 3 + 200);
	}

	// The game's own levels count no mood score and find nobody placed on their map: the score bar's
	// maximum and the stars were set against that estimate.
	TEST_F(LevelScoreTest, TheGamesLevelCountsOnlyNamedCustomersCheckoutScores)
	{
		// A plain level rather than the counting one: table_1 is placed on the diner but is not
		// found, and the total is 26 + 30 = 56.
		data::Level plain;
		plain.mapName = "diner";
		plain.customerSpawns = {spawn("patron"), spawn("patron"), spawn("", "table_1"), spawn("ghost")};
		EXPECT_EQ(plain.getMaxBaseScore(), 0);
		// 20 * 4 / 3 + 2 * (5 + 10)
		EXPECT_EQ(plain.getMaxScore(), 26 + 30);
	}

	TEST_F(LevelScoreTest, ANameWinsOverAnIdAndUnknownDefinitionsAddOnlyTheMood)
	{
		// patron's 5 is counted and not the 15 of the customer at table_1. ghost and the
		// capitalised Patron match no definition, which makes 20 + 150 + 65 = 235.
		level.customerSpawns = {spawn("patron", "table_1"), spawn("ghost"), spawn("Patron")};
		EXPECT_EQ(level.getMaxScore(), 20 + 150 + (5 + 50 + 10));
	}

	TEST_F(LevelScoreTest, NoSpawnsGiveNothing)
	{
		EXPECT_EQ(level.getMaxBaseScore(), 0);
		EXPECT_EQ(level.getMaxScore(), 0);
	}

	TEST_F(LevelScoreTest, AnEmptyMoodTableCountsNoMoodScore)
	{
		level.customerSpawns = {spawn("patron"), spawn("patron"), spawn("patron")};
		// The level reads the table through its pointer, so clearing it here is seen without
		// setting it again; empty and null then give the same 65.
		moodScores.clear();
		EXPECT_EQ(level.getMaxBaseScore(), 0);
		EXPECT_EQ(level.getMaxScore(), 20 + 3 * (5 + 10));
		level.moodScores = nullptr;
		EXPECT_EQ(level.getMaxScore(), 20 + 3 * (5 + 10));
	}

	TEST_F(LevelScoreTest, TheLargestMoodScoreCountsWhateverItsMood)
	{
		// 70 belongs to mood 1, the lowest key, and is still the score used: 13 + 140 + 170 = 323.
		moodScores = {{1, 70}, {5, 40}, {3, -5}};
		level.customerSpawns = {spawn("patron"), spawn("patron")};
		EXPECT_EQ(level.getMaxBaseScore(), 140);
		EXPECT_EQ(level.getMaxScore(), 40 / 3 + 140 + 2 * (5 + 70 + 10));
	}

	TEST_F(LevelScoreTest, HugeCheckoutScoresWrapAroundIn32Bits)
	{
		data::Customer* greedy = data.findCustomer("patron");
		greedy->checkoutScore = INT32_MAX;
		level.customerSpawns = {spawn("patron")};
		// Summed in 64 bits to keep the test itself from overflowing: 6 + 50 + 2147483707 is
		// 2147483763, which becomes -2147483533 when cut to 32 bits.
		const int64_t exact = 20 / 3 + 50 + ((int64_t)INT32_MAX + 50 + 10);
		EXPECT_EQ(level.getMaxScore(), (int32_t)exact);
	}

	TEST(LevelDefinitionTest, ASpawnNamedTwiceInAFileIsRefused)
	{
		// The level owns its spawns: one at two places would be deleted twice.
		const std::string xml = "<Strova version=\"3.0\"><Object name=\"kelda::data::Level\"><v name=\"name\" type=\"81\" value=\"l\"/>"
		                        "<v name=\"customerSpawns\" type=\"A1\" sub_types=\"62\">"
		                        "<Object name=\"kelda::data::Level::CustomerSpawn\"><v name=\"id\" type=\"81\" value=\"table_1\"/></Object>"
		                        "<Object id=\"2\"/></v></Object></Strova>";
		// The list's second entry has an id and no content, so it refers back to object 2, the
		// spawn read just before it.
		dorvik::Stream stream(xml.data(), (int)xml.size());
		strova::Serializable* object = nullptr;
		try
		{
			strova::deserializeFromXml(stream, object);
			ADD_FAILURE() << "no exception";
		}
		catch (const dorvik::_Exception& e)
		{
			EXPECT_NE(std::string(e.getMessage())
			              .find("Object 2 of class 'kelda::data::Level::CustomerSpawn' is owned twice: 'customerSpawns' cannot own it too"),
			          std::string::npos)
			    << e.getMessage();
		}
		// After the refusal the caller is left with no half-built level to delete.
		EXPECT_EQ(object, nullptr);
	}
} // namespace kelda::test
