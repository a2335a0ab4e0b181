/*
 * Checks that a level definition shows its members to Lua under their script names, and that
 * scripts cannot change it. One level has its properties filled and three customer spawns added,
 * so the computed score estimates have something to count; a second one keeps the defaults. The
 * tests compare reads with those values, then try to alter the level through returned arrays and
 * through direct writes.
 */
#include <gtest/gtest.h>

#include "kelda/data/Customer.h"
#include "kelda/data/Level.h"
#include "support/KeldaLua.h"

namespace kelda::test
{
	namespace
	{
		// A level whose estimates count the game's mood table.
		class MoodLevel : public data::Level
		{
		public:
			// The best score, 50 for mood 5, is what an estimate of the highest possible result
			// depends on.
			dmap<int, int> moodScores = {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}};

		protected:
			// The estimates ask for the table through this hook. It returns a pointer to a member,
			// valid as long as the level lives.
			const dmap<int, int>* _getEstimateMoodScores() const override { return &this->moodScores; }
		};

		// One level with every property set, published as "level"; a default one as "plain".
		class LuaLevelTest : public KeldaLuaTest
		{
		protected:
			// Both levels are members, so they outlive the base TearDown and are still there while
			// Lua holds globals that point at them.
			MoodLevel level;
			data::Level plain;

			void SetUp() override
			{
				KeldaLuaTest::SetUp();
				level.name = "breakfast";
				level.timeLimit = 240;
				level.inventoryLimit = 4;
				level.defaultScript = "default.lua";
				level.initScript = "init.lua";
				level.startScript = "intro.lua";
				level.finishScript = "outro.lua";
				level.startMapName = "street";
				level.playlistName = "morning";
				level.startPlaylistName = "opening";
				level.scores = {100, 200, 300};
				level.scoreRewards = {1, 2, 3};
				level.unlocks = {"toaster", "jam"};
				level.filepath = "maps/diner/breakfast";
				level.mapName = "diner";
				// regular pays 15 at checkout.
				for (int i = 0; i < 3; ++i)
				{
					// The entry is handed to the level's list and not deleted here.
					auto* entry = new data::Level::CustomerSpawn();
					entry->name = "regular";
					level.customerSpawns.add(entry);
				}
				publish("level", &level);
				publish("plain", &plain);
			}

			void TearDown() override
			{
				KeldaLuaTest::TearDown();
			}
		};
	} // namespace

	TEST_F(LuaLevelTest, EveryPropertyReadsItsMember)
	{
		// The 150 expected for max_base_score equals three spawns at the best mood score: 3 * 50.
		// A level without spawns has a max_score of 0.
		expectCases({
		    {"level.time_limit", "240"},
		    {"level.inventory_limit", "4"},
		    {"level.default_script", "default.lua"},
		    {"level.init_script", "init.lua"},
		    {"level.start_script", "intro.lua"},
		    {"level.finish_script", "outro.lua"},
		    {"level.start_map_name", "street"},
		    {"level.playlist_name", "morning"},
		    {"level.start_playlist_name", "opening"},
		    {"table.concat(level.scores, ',')", "100,200,300"},
		    {"table.concat(level.score_rewards, ',')", "1,2,3"},
		    {"table.concat(level.unlocks, ',')", "toaster,jam"},
		    {"level.filepath", "maps/diner/breakfast"},
		    {"level.map_name", "diner"},
		    {"level.max_base_score", "150"},
		    {"level.max_score", "395"},
		    {"level.name", "breakfast"},
		    {"plain.time_limit", "300"},
		    {"plain.inventory_limit", "3"},
		    {"#plain.scores", "0"},
		    {"plain.filepath", ""},
		    {"plain.max_score", "0"},
		});
	}

	TEST_F(LuaLevelTest, ArraysAreNewOnEachReadAndNothingIsWritable)
	{
		// Lua compares tables by identity, so two reads that differ prove that each one builds a
		// new table. Spawns are not visible to scripts, and the C++ spelling timeLimit is as
		// unknown as any wrong name.
		expectCases({
		    {"level.scores ~= level.scores", "true"},
		    {"do local s = level.scores; s[1] = 7; return level.scores[1] end", "100"},
		    {"do local u = level.unlocks; table.insert(u, 'x'); return #level.unlocks end", "2"},
		    {"level.customer_spawns", "error: Cannot find property: "},
		    {"level.timeLimit", "error: Cannot find property: "},
		    {"do level.time_limit = 5 end", "error: Cannot find property: "},
		});
		// The changes made to the Lua tables and the refused write must not have reached the C++
		// members.
		EXPECT_EQ(level.scores, (darray<int>{100, 200, 300}));
		EXPECT_EQ(level.timeLimit, 240);
	}
} // namespace kelda::test
