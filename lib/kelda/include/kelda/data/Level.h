#pragma once

#include <cstdint>

#include "dorvik/Map.h"
#include "tarvos/data/Base.h"

namespace tarvos::game
{
	class Map;
	class MapObject;
} // namespace tarvos::game

namespace kelda::data
{
	// One level of the restaurant: its length, carrying limit, timed customers, scripts, playlists and
	// the score rules of the level-select and finish screens. Stored as the data file "level" in a
	// folder of its own beside its map; owns its spawns.
	class Level : public tarvos::data::Base
	{
	public:
		// One timed customer arrival: a new customer of the definition `name`, or, when that is empty,
		// the customer already on the map with that `id`.
		class CustomerSpawn : public tarvos::data::Base
		{
		public:
			dstr id;
			dstr queueName;
			// Seconds after the level's start.
			float time = 0.0f;
			darray<dstr> order;
			darray<dstr> orderCategoryBlacklist;

			CustomerSpawn() = default;
			~CustomerSpawn() override;

			dstr getClassName() const override { return "kelda::data::Level::CustomerSpawn"; }
			darray<strova::Variable*> getVariables() override;

			// "'name' @ time", or "id @ time" for a customer of the map.
			dstr toString() const;

			static strova::Serializable* _create();
		};

		// What a level file may hold. Each number is checked when the file is read: a value outside is
		// an error naming the file and the field, never a level that runs for 68 years.
		struct Bounds
		{
			static constexpr int32_t minTimeLimit = 1;
			static constexpr int32_t maxTimeLimit = 3600;
			static constexpr int32_t minInventoryLimit = 1;
			// The tray of the in-level menu has six places.
			static constexpr int32_t maxInventoryLimit = 6;
			static constexpr int maxCustomerSpawns = 500;
			// A spawn may come after the closing time (it still runs until the level finishes), not later
			// than the longest level.
			static constexpr float maxSpawnTime = (float)maxTimeLimit;
			static constexpr int maxScores = 16;
			static constexpr int32_t maxScore = 10000000;
			static constexpr int32_t maxScoreReward = 1000000;
		};

		// Seconds of game time.
		int32_t timeLimit = 300;
		int32_t inventoryLimit = 3;
		// Owned, in file order.
		darray<CustomerSpawn*> customerSpawns;
		// Script files relative to filepath.
		dstr defaultScript;
		dstr initScript;
		dstr startScript;
		dstr finishScript;
		dstr startMapName;
		dstr playlistName;
		dstr startPlaylistName;
		// Star thresholds, ascending, and the reward earned at each.
		darray<int32_t> scores;
		darray<int32_t> scoreRewards;
		darray<dstr> unlocks;
		// Not saved: set by the data manager. The level's folder (its scripts lie there) and its map.
		dstr filepath;
		dstr mapName;

		Level() = default;
		~Level() override;
		Level(const Level&) = delete;
		Level& operator=(const Level&) = delete;

		dstr getClassName() const override { return "kelda::data::Level"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.data.Level"; }
		dstr getLuaMetatableName() const override { return "kelda.data.Level.__class_metatable"; }

		// Throws an error naming filename and the first field outside its bounds.
		void checkBounds(const dstr& filename) const;
		// Thresholds passed before the first one above the score.
		int32_t getStarCount(int32_t score) const;
		// The rewards of the thresholds passed, summed; a threshold without a reward counts 0 (warned once).
		int32_t getScoreReward(int32_t score) const;
		int32_t getMaxBaseScore() const;
		int32_t getMaxScore() const;

		static strova::Serializable* _create();
		static void _registerLuaMethods();

	protected:
		// A short reward list is a data error: reported once, not on every finish screen.
		mutable bool missingRewardsWarned = false;

		// What the estimates count besides the definitions: a mood -> score table (null: none) and the
		// customers added to the level's map of the data manager, in map order. A level counts neither:
		// the game's score bar and stars were set against the estimate without them.
		virtual const dmap<int, int>* _getEstimateMoodScores() const { return nullptr; }
		virtual darray<tarvos::game::MapObject*> _getMapCustomers(const tarvos::game::Map* map) const;
		// The largest of those mood scores, 0 while there is none.
		int32_t _getMaxMoodScore() const;
	};
} // namespace kelda::data
