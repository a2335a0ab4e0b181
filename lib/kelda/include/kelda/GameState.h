#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "kelda/game/LevelOwner.h"
#include "tarvos/GameState.h"

namespace tarvos::game
{
	class MapObject;
}

namespace kelda
{
	namespace data
	{
		class Item;
		class Level;
	} // namespace data
	namespace game
	{
		class Item;
		class Map;
		class MapItem;
		class MapItemProcessor;
	} // namespace game

	// The state of the level being played and the root of a save: the level, the score, the inventory and
	// the ingredients of a combination in progress, the stations taken from, queued messages and the
	// item speed factors. Owns its items, ingredients and messages.
	class GameState : public tarvos::GameState, public game::LevelOwner
	{
	public:
		// One queued in-game message.
		class MessageData : public strova::Serializable
		{
		public:
			// Not owned; null once the object is deleted.
			tarvos::game::MapObject* mapObject = nullptr;
			dstr textKey;
			// Not saved.
			double startTime = 0.0;
			// Not saved; 0 or less: until dismissed.
			float duration = 0.0f;
			int offset = 0;

			MessageData() = default;
			~MessageData() override;

			dstr getClassName() const override { return "kelda::GameState::MessageData"; }
			darray<strova::Variable*> getVariables() override;

			static strova::Serializable* _create();
		};

		// The stock every map item with a stock limit starts a level with.
		static int startStockCount;
		static bool preloadTextureUsage;
		static bool recordTextureUsage;

		dstr levelName;
		bool levelStarted = false;
		int inventoryLimit = 3;
		int score = 0;
		bool levelFailed = false;
		bool levelRestarted = false;
		// Owned.
		darray<game::Item*> items;
		// Owned: the combination being assembled, in the order collected.
		darray<game::Item*> ingredients;
		// Not owned: objects of the running map.
		darray<game::MapItem*> capturedMapItems;
		darray<game::MapItemProcessor*> capturedMapItemProcessors;
		// Owned.
		darray<MessageData*> messageQueue;
		bool interpreterInputAllowed = false;
		float itemProcessingSpeed = 1.0f;
		float itemOverprocessingSpeed = 1.0f;
		float customerWaitingSpeed = 1.0f;

		// Not saved.
		data::Level* level = nullptr;
		game::Map* gameMap = nullptr;
		darray<dstr> allAddedItemNames;
		darray<dstr> unlockedUpgradeBoostNames;
		// Not owned: definitions; the two never share an entry.
		darray<data::Item*> availableItems;
		darray<data::Item*> finalItems;

		GameState() = default;
		// Frees whatever it still owns: a replaced or refused state must not leak.
		~GameState() override;

		dstr getClassName() const override { return "kelda::GameState"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.GameState"; }
		dstr getLuaMetatableName() const override { return "kelda.GameState.__class_metatable"; }

		// The base's first, then the saved members; the unsaved fields go back to their defaults.
		void _swapData(ludra::GameState& other) override;
		// Keeps levelName, interpreterInputAllowed and the items captured processors hold.
		void _clear() override;
		// Finds the level again, types the map and rebinds the items; false for an unknown level.
		bool reload() override;
		// The level (by levelName) decides the map when none is prepared; then the base's load, the
		// starting stock and the profile's item-set steps and upgradable levels.
		bool load() override;
		// The map's script, then the level's when the running map is the level's own.
		void _runMapDefaultScript() override;
		// As the default script; then the start script and the available items.
		void _runMapInitScript() override;
		// Starts the level's start script on a new game-level interpreter when one is due.
		virtual void _runStartScript();
		// Unpauses the interpreter; a finished one is deleted and the level starts.
		bool _releaseInterpreter() override;
		bool _loadNextMap() override;
		// The base's frame, then the end of a script, the items' ageing and the customers' arrival.
		void update() override;
		// The level's; 0 without one.
		int getMaxScore() const;
		void prepareLevel(const dstr& name) { this->levelName = name; }
		// Started and the clock below the level's time limit.
		bool isLevelStarted() const;
		// Started and the clock at or past the level's time limit.
		bool isLevelCompleted() const;

		darray<data::Item*> getAvailableItems() const { return this->availableItems; }
		darray<data::Item*> getFinalItems() const { return this->finalItems; }
		darray<dstr> getAllAddedItemNames() const { return this->allAddedItemNames; }
		dstr getLevelName() const { return this->levelName; }
		darray<dstr> getUnlockedUpgradeBoostNames() const { return this->unlockedUpgradeBoostNames; }
		darray<game::Item*> getItems() const { return this->items; }
		darray<game::Item*> getIngredients() const { return this->ingredients; }
		darray<game::MapItem*> getCapturedMapItems() const { return this->capturedMapItems; }
		darray<game::MapItemProcessor*> getCapturedMapItemProcessors() const { return this->capturedMapItemProcessors; }
		bool isInventoryFull() const { return this->items.size() >= this->inventoryLimit; }
		void setInventoryLimit(int value);

		bool captureMapItem(game::MapItem* mapItem);
		bool captureMapItemProcessor(game::MapItemProcessor* processor);
		// False: the item is not taken (a caller that made it deletes it).
		bool _tryAddItem(game::Item* item, tarvos::game::MapObject* source, data::Item* definition);
		void _releaseCaptured(bool apply);
		darray<game::MapItemProcessor*> findProcessorsFor(const dstr& itemName) const;
		darray<data::Item*> findReachableItems(data::Item* definition) const;
		void addScore(double value);
		void addMessage(tarvos::game::MapObject* mapObject, const dstr& textKey, float duration, int offset);
		// A record not in the queue throws the base library's element-not-found error.
		void removeMessageData(MessageData* messageData);
		void clearMessageData();
		bool hasMessageData() const { return this->messageQueue.size() > 0; }
		darray<MessageData*> getMessageQueue() const { return this->messageQueue; }
		// Only an item of the inventory or the ingredients; any other is refused (logged): a processor's
		// held item must not be freed under it.
		bool deleteInventoryItem(game::Item* item);
		void _updateAvailableItems();

		// Messages lose their pointer to an object that is about to be deleted (the temporary state's
		// records hear of it from the framework's release listeners).
		void _forgetMapObject(tarvos::game::MapObject* mapObject);

		static void _registerLuaMethods();

	protected:
		// Needs a level or a map; then the map's upgradables take their levels from the profile.
		void _setup() override;
		// Failed when the score earns no reward; otherwise the inventory goes and the finish script runs.
		void _finish() override;
		// The profile's item-set steps and upgradable levels applied to the running map.
		void _applyProfileToMap();
		// data path / level folder / file name.
		dstr _levelFilePath(const dstr& filename) const;
		// A new game-level interpreter with the one script at path, and the texture logs kept for it.
		void _startLevelScript(const dstr& path);
		// The customers whose time came in this frame (prev to time).
		virtual void _updateCustomerSpawns(double previousTime);
		// The candidate list for a definition: available items, then final items, without the definition.
		darray<data::Item*> _getCandidates(data::Item* definition) const;
		// Frees items, ingredients (without what captured processors hold) and messages.
		void _freeOwned();
		// Hands item to the first processor that takes it; false when none does.
		bool _routeToProcessor(game::Item* item, tarvos::game::MapObject* source, float delay);
		// Turns the item into the definition c.
		static void _transformItem(game::Item* item, data::Item* definition);
		void _queueItemAnimation(game::Item* item, tarvos::game::MapObject* source, tarvos::game::MapObject* target);

	public:
		// What the level map passes on: the game's temporary state shows and records it.
		void queueScoreAnimation(tarvos::game::MapObject* source, int value, const dstr& name) override;
		void announceUpgradeBoosts(const darray<dstr>& names) override;
		void queueItemAnimation(game::Item* item, const dstr& itemName, tarvos::game::MapObject* source,
		                        tarvos::game::MapObject* target) override;
		void forgetItem(game::Item* item) override;
		void releasePointer(tarvos::game::MapObject* object) override;
		void playSound(const dstr& name) override;
	};

	// The framework's game state as the time-management state, or null.
	GameState* currentGameState();
} // namespace kelda
