#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "kelda/GameState.h"
#include "kelda/data/Item.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemBase.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "ludra/Profile.h"
#include "support/DataDouble.h"
#include "support/LogCapture.h"
#include "tarvos/game/MapObject.h"

namespace kelda::test
{
	// One flying item as the game model queued it.
	struct QueuedItem
	{
		game::Item* item;
		dstr itemName;
		tarvos::game::MapObject* source;
		tarvos::game::MapObject* target;
	};

	// A flying score as the level asked for it.
	struct PaidScore
	{
		tarvos::game::MapObject* source;
		int value;
		dstr name;

		bool operator==(const PaidScore& other) const = default;
	};

	// The kitchen's level map: where a test sets an answer it stands in for the map's own.
	class KitchenMap : public game::Map
	{
	public:
		std::function<game::CustomerQueue*()> checkoutQueue;
		std::function<darray<game::Customer::Exit>()> exits;
		std::function<int(data::ItemSet*)> unlockedLevelCount;
		// Unset: the data double's plain map objects.
		std::function<tarvos::data::MapObject*(const dstr& typeKey, const dstr& name)> definitions;
		// Unset: the data manager's.
		std::function<tarvos::data::FrameAnimation*(const dstr& name)> frameAnimations;

		game::CustomerQueue* getCheckoutQueue() const override;
		darray<game::Customer::Exit> getExits() const override;
		int getUnlockedLevelCount(data::ItemSet* itemSet) const override;
		tarvos::data::MapObject* findMapObjectData(const dstr& typeKey, const dstr& name) const override;
		tarvos::data::FrameAnimation* findFrameAnimationData(const dstr& name) const override;
	};

	// The kitchen's game state: what the level passes on to be shown (flying items and scores, boosts to
	// announce, sounds) is recorded instead; with passToTempState the game's temporary state gets all
	// but the sounds, as in the game.
	class KitchenState : public GameState
	{
	public:
		bool passToTempState = false;

		void queueScoreAnimation(tarvos::game::MapObject* source, int value, const dstr& name) override;
		void announceUpgradeBoosts(const darray<dstr>& names) override;
		void queueItemAnimation(game::Item* item, const dstr& itemName, tarvos::game::MapObject* source,
		                        tarvos::game::MapObject* target) override;
		void forgetItem(game::Item* item) override;
		void playSound(const dstr& name) override;
	};

	// A running kitchen without scenes: the fixture definitions (plus a few stations made here), a
	// time-management game state published as the framework's, an empty level map "Kitchen" in it, an
	// active profile, and the sounds, flying items, scores and announced boosts the model produces
	// recorded in order.
	class KitchenTest : public ::testing::Test
	{
	public:
		static darray<dstr>& sounds();
		static darray<QueuedItem>& queuedItems();
		static std::vector<PaidScore>& paid();
		static darray<dstr>& announced();

	protected:
		support::LogCapture log;
		DataDouble data;
		std::unique_ptr<KitchenState> state;
		game::Map* map = nullptr;
		// The fixture's own map until a test loads another.
		KitchenMap* kitchenMap = nullptr;
		std::unique_ptr<ludra::Profile> profile;
		// The game state's class creator, put back after the test.
		std::function<strova::Serializable*()> savedStateCreator;

		void SetUp() override;
		void TearDown() override;

		// Definitions added to the data double's tables (it deletes them).
		data::Item* addItem(const dstr& name, const darray<dstr>& recipe = {});
		data::MapItem* addMapItemData(const dstr& name, const dstr& itemName, int maxStock = 0, float processTime = 0.0f,
		                              float overprocessTime = 0.0f);
		data::MapItemProcessor* addProcessorData(const dstr& name, const dstr& input, const dstr& output, float processTime = 5.0f,
		                                         float overprocessTime = 5.0f);
		// Bound to the definition of that name, with that id, added to the map.
		game::MapItem* addMapItem(const dstr& id, const dstr& definition, int stock = 0);
		game::MapItemProcessor* addProcessor(const dstr& id, const dstr& definition);
		game::MapItemGenerator* addGenerator(const dstr& id, const dstr& definition);
		// A new inventory item bound to the definition of that name.
		game::Item* newItem(const dstr& name);
		data::Item* item(const dstr& name) const { return this->data.findItem(name); }

		// What the framework logged since the set-up (loading the fixtures logs the recipe cycle).
		std::vector<dstr> keldaLines() const
		{
			std::vector<dstr> lines = this->log.lines("kelda");
			lines.erase(lines.begin(), lines.begin() + std::min(this->setUpLines, lines.size()));
			return lines;
		}
		size_t setUpLines = 0;
		static darray<dstr> namesOf(const darray<game::Item*>& items);
		static darray<dstr> namesOf(const darray<data::Item*>& items);
	};
} // namespace kelda::test
