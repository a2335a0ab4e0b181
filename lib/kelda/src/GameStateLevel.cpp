/*
 * Turns a level name into a prepared map, then drives the level through its start script, its
 * customers and its finish. load() looks the level up, picks which map comes first and applies
 * stock and profile values to the map's objects; the map's init step then starts the start script.
 * Level scripts run in the interpreter, and while one exists update() holds customer spawning
 * back. Once it is gone, update() passes the time window of the frame to a short-lived
 * CustomerSpawner, which places or wakes the customers due in it. _finish() settles success from
 * the score, and on success clears the items and may start a finish script through the same
 * interpreter.
 */
#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "dorvik/Random.h"
#include "kelda/DataLookup.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Customer.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/pather/Node.h"
#include "tarvos/DataManager.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Script.h"
#include "tarvos/ScriptBuilder.h"
#include "tarvos/SequenceScript.h"
#include "tarvos/TextureUsageTracker.h"
#include "tarvos/game/MapMarker.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

// The level's life: from its name to a loaded map, its scripts, the frame and the finish.
namespace kelda
{
	namespace
	{
		// The cast gives null both when there is no temp state and when it is of another type, so
		// callers test the result before reading a flag.
		TempState* runningTempState()
		{
			return dynamic_cast<TempState*>(tarvos::tempState);
		}

		// Empty without a data manager; joinNonEmpty then drops it, and the path starts with the
		// next part.
		dstr dataPath()
		{
			return tarvos::dataManager != nullptr ? tarvos::dataManager->getPath() : dstr();
		}

		// Empty parts are left out before joining: "data", "" and "intro.lua" reach joinPaths as
		// just "data" and "intro.lua". This lets callers pass an optional folder without testing
		// it first.
		dstr joinNonEmpty(std::initializer_list<dstr> parts)
		{
			darray<dstr> kept;
			for (const dstr& part : parts)
			{
				if (!part.empty())
				{
					kept.add(part);
				}
			}
			return dorvik::Dir::joinPaths(kept);
		}

		// Before a level script runs: which texture logs it keeps.
		void prepareTextureLogs(const dstr& path)
		{
			// Recording wins when both flags are set: textures are unloaded and no preload
			// follows. With neither flag the function leaves before it touches the log path.
			if (GameState::recordTextureUsage)
			{
				tarvos::TextureUsageTracker::unloadTextures();
			}
			else if (GameState::preloadTextureUsage)
			{
				tarvos::TextureUsageTracker::clearLogs();
			}
			else
			{
				return;
			}
			// The log sits beside its script, under the script's full path plus ".tul". The path
			// has to be set before preload(), which takes no path of its own.
			tarvos::TextureUsageTracker::setLogPath(path + ".tul");
			if (!GameState::recordTextureUsage && GameState::preloadTextureUsage)
			{
				tarvos::TextureUsageTracker::preload();
			}
		}
	} // namespace

	// Returns false with an error logged when no level can be found, and false with the level
	// cleared when the base load fails. Stock and profile values come last because they need the
	// map's objects.
	bool GameState::load()
	{
		// With a map name already set, the level lookup is skipped and the base class loads that
		// map directly.
		if (this->mapName.empty())
		{
			if (this->levelName.empty())
			{
				dlog::error(logTag, "Cannot load GameState, no level name specified!");
				return false;
			}
			data::Level* found = dataLookup != nullptr ? dataLookup->findLevel(this->levelName) : nullptr;
			if (found == nullptr)
			{
				dlog::errorf(logTag, "Cannot load GameState, level '%s' does not exist!", this->levelName.c_str());
				return false;
			}
			this->level = found;
			this->inventoryLimit = found->inventoryLimit;
			dstr mapToLoad = found->mapName;
			TempState* temp = runningTempState();
			if (temp == nullptr || !temp->shopOnly)
			{
				// Without a start script to play, the level counts as started at once. Otherwise
				// levelStarted stays as it is here, and is set when the script's interpreter goes
				// away.
				if ((temp != nullptr && temp->skipLevelStartScript) || found->startScript.empty())
				{
					this->levelStarted = true;
				}
				else if (!found->startMapName.empty())
				{
					// The level's own map is wanted right after the start script: its dataset comes with it.
					if (vantor::sceneManager != nullptr)
					{
						vantor::sceneManager->activateDataset(mapToLoad, false);
					}
					// Example: with mapName "diner", startMapName "street" and a start script, the
					// dataset of "diner" is activated but "street" is the map prepared. Without a
					// startMapName the script plays on "diner" itself.
					mapToLoad = found->startMapName;
				}
			}
			this->prepareMap(mapToLoad);
		}
		if (!tarvos::GameState::load())
		{
			this->level = nullptr;
			return false;
		}
		// Null when the loaded map is not a game::Map; stock, profile and customer spawns are then
		// all skipped.
		this->gameMap = dynamic_cast<game::Map*>(this->map);
		if (this->gameMap != nullptr)
		{
			for (game::MapItem* mapItem : this->gameMap->getMapItems())
			{
				const int maxStock = mapItem->getMaxStockCount();
				if (maxStock > 0)
				{
					// Stock is held between 0 and the item's maximum: a start count of 5 on an
					// item that holds 3 gives 3, and a negative count gives 0. Items with no
					// maximum keep their stock untouched.
					mapItem->stockCount = startStockCount < 0 ? 0 : std::min(startStockCount, maxStock);
				}
			}
		}
		this->_applyProfileToMap();
		return true;
	}

	// Pushes the stored item set choices and upgrade levels onto the map's objects. It does
	// nothing without a game map.
	void GameState::_applyProfileToMap()
	{
		if (this->gameMap == nullptr)
		{
			return;
		}
		game::Map::ItemSetMapItems mapItemSets;
		game::Map::ItemSetGenerators generatorSets;
		this->gameMap->findItemSets(mapItemSets, generatorSets);
		// In table order, each set once: sets that share items must meet them in the same order every time.
		darray<data::ItemSet*> itemSets;
		for (data::ItemSet* itemSet : dataLookup != nullptr ? dataLookup->getItemSets() : darray<data::ItemSet*>())
		{
			// A set can appear on map items, on generators or on both. Testing both tables in one
			// condition adds it a single time.
			if (mapItemSets.hasKey(itemSet) || generatorSets.hasKey(itemSet))
			{
				itemSets.add(itemSet);
			}
		}
		for (data::ItemSet* itemSet : itemSets)
		{
			// A set without interchangeable parts is described by one group index; a set with them
			// needs its own indices for those parts, so the two kinds are loaded and set by
			// separate calls.
			if (itemSet->interchangeables.size() == 0)
			{
				this->gameMap->setItemSetGroupIndex(itemSet, game::Map::loadItemSetGroupIndex(itemSet));
			}
			else
			{
				this->gameMap->setItemSetInterchangeableIndices(itemSet, game::Map::loadItemSetInterchangeableIndices(itemSet));
			}
		}
		for (game::Upgradable* upgradable : this->gameMap->getUpgradables())
		{
			upgradable->setLevel(this->gameMap->loadUpgradableLevel(upgradable));
		}
	}

	// Data path, then the level's folder, then the file name. A missing level or an empty folder
	// just shortens the path.
	dstr GameState::_levelFilePath(const dstr& filename) const
	{
		return joinNonEmpty({dataPath(), this->level != nullptr ? this->level->filepath : dstr(), filename});
	}

	void GameState::_runMapDefaultScript()
	{
		tarvos::GameState::_runMapDefaultScript();
		// The level's script runs after the base one, and only on the level's own map. On a
		// separate start map the names differ, so it is left out there.
		if (this->level != nullptr && this->map != nullptr && this->map->name == this->level->mapName &&
		    !this->level->defaultScript.empty())
		{
			tarvos::runLuaResource(this->_levelFilePath(this->level->defaultScript), this->map->getLuaName(),
			                       this->levelName + " : default");
		}
	}

	void GameState::_runMapInitScript()
	{
		tarvos::GameState::_runMapInitScript();
		if (this->level != nullptr && this->map != nullptr && this->map->name == this->level->mapName && !this->level->initScript.empty())
		{
			tarvos::runLuaResource(this->_levelFilePath(this->level->initScript), this->map->getLuaName(), this->levelName + " : init");
		}
		// Unlike the init script above, the start script is not tied to the level's own map, since
		// it may play on startMapName.
		if (this->level != nullptr)
		{
			this->_runStartScript();
		}
		this->_updateAvailableItems();
	}

	// Replaces the current interpreter with a fresh one holding just this script. Both the start
	// and the finish script come through here, so either can be refused while the interpreter is
	// executing.
	void GameState::_startLevelScript(const dstr& path)
	{
		if (this->interpreter != nullptr && this->interpreter->executing)
		{
			// Deleting it would pull the run out from under its own action.
			dlog::errorf(logTag, "Cannot run '%s', the GameState's interpreter is executing!", path.c_str());
			return;
		}
		// Input is turned off before the swap, so the new script begins with it disallowed.
		this->interpreterInputAllowed = false;
		delete this->interpreter;
		this->interpreter = new tarvos::Interpreter();
		this->interpreter->addScript(new tarvos::SequenceScript(path, false));
		prepareTextureLogs(path);
	}

	// Does nothing if an interpreter exists or the level has started, so reaching the init step
	// again on another map does not replay the script.
	void GameState::_runStartScript()
	{
		TempState* temp = runningTempState();
		if (this->level == nullptr || this->level->startScript.empty() || (temp != nullptr && temp->skipLevelStartScript) ||
		    this->interpreter != nullptr || this->levelStarted)
		{
			return;
		}
		this->_startLevelScript(this->_levelFilePath(this->level->startScript));
	}

	// Returns true only when the interpreter was really dropped, which also marks the level as
	// started. False means there was none, or that it still has work.
	bool GameState::_releaseInterpreter()
	{
		if (this->interpreter == nullptr)
		{
			return false;
		}
		// The pause is lifted even when the interpreter is kept, so its remaining scripts can go
		// on.
		this->interpreter->paused = false;
		// All three must be clear: a running wait, queued scripts and an action in progress each
		// keep the interpreter alive. Deleting it while executing would destroy the object whose
		// code is still on the stack.
		if (this->interpreter->waitingTime > 0.0f || this->interpreter->hasScripts() || this->interpreter->executing)
		{
			return false;
		}
		delete this->interpreter;
		this->interpreter = nullptr;
		this->levelStarted = true;
		return true;
	}

	bool GameState::_loadNextMap()
	{
		if (!tarvos::GameState::_loadNextMap())
		{
			return false;
		}
		this->_applyProfileToMap();
		return true;
	}

	void GameState::update()
	{
		// Both values are taken before the base update, which can advance the time and drop the
		// interpreter. Comparing them afterwards yields the frame's length and tells whether a
		// script ended in this frame.
		const double previousTime = this->time;
		const bool hadInterpreter = this->interpreter != nullptr;
		tarvos::GameState::update();
		// The script's texture log is closed in the frame its interpreter disappears: written out
		// when recording, otherwise discarded. Resetting the path detaches later logging from that
		// script's file.
		if (hadInterpreter && this->interpreter == nullptr && tarvos::TextureUsageTracker::hasLogs())
		{
			if (recordTextureUsage)
			{
				tarvos::TextureUsageTracker::flush();
			}
			else
			{
				tarvos::TextureUsageTracker::clearLogs();
			}
			tarvos::TextureUsageTracker::setLogPath("");
		}
		if (hadInterpreter && this->interpreter == nullptr && !this->levelStarted && this->level != nullptr && this->map != nullptr &&
		    this->map->name == this->level->mapName)
		{
			// A start script that played on the level's own map has ended: nothing else would release the
			// level, which would then never reach its time limit.
			this->levelStarted = true;
		}
		const float elapsed = (float)(this->time - previousTime);
		// Items are not updated in a frame where the time stood still.
		if (elapsed > 0.0f)
		{
			// Copies: an item's update may hand it on.
			for (game::Item* item : darray<game::Item*>(this->items))
			{
				item->update(elapsed);
			}
			for (game::Item* item : darray<game::Item*>(this->ingredients))
			{
				item->update(elapsed);
			}
		}
		// Customers come only while the level runs free of scripts. This check also guarantees the
		// non-null level that _updateCustomerSpawns reads without testing.
		if (this->interpreter == nullptr && this->running && !this->finished && this->level != nullptr)
		{
			this->_updateCustomerSpawns(previousTime);
		}
	}

	namespace
	{
		// Text for error messages: a spawn named "anna" at 12.5 reads 'anna' @ 12.5, and an
		// unnamed one shows its id without quotes.
		dstr describeSpawn(const data::Level::CustomerSpawn* spawn)
		{
			return spawn->name.empty() ? dorvik::format("%s @ %g", spawn->id.c_str(), spawn->time)
			                           : dorvik::format("'%s' @ %g", spawn->name.c_str(), spawn->time);
		}

		darray<dstr> spawnBlacklist(const data::Level::CustomerSpawn* spawn, const game::CustomerQueue* queue)
		{
			// A copy, so adding the queue's categories leaves the level's own spawn data unchanged
			// for later use.
			darray<dstr> blacklist = spawn->orderCategoryBlacklist;
			blacklist.add(queue->orderCategoryBlacklist);
			blacklist.removeDuplicates();
			return blacklist;
		}

		// A temporary customer of the definition loads its images before the spawn needs them.
		void preloadCustomer(data::Customer* definition)
		{
			game::Customer temporary(false);
			temporary.setDataObject(definition);
			temporary.preloadImages();
		}

		data::Customer* findCustomer(const dstr& name)
		{
			return dataLookup != nullptr ? dataLookup->findCustomer(name) : nullptr;
		}

		// The spawns of one frame, from previousTime up to now, on a map with spawn and exit markers.
		// Customers due earlier in the frame are kept to catch up once all have come.
		class CustomerSpawner
		{
		public:
			// The map, the marker list and the level name are held by reference or pointer, so
			// they must outlive the spawner. The ids on the map are gathered up front for
			// freeId().
			CustomerSpawner(game::Map& map, const darray<game::Map::MapMarkerScript*>& spawnScripts, const dstr& levelName,
			                double previousTime, double now)
			    : map(map), spawnScripts(spawnScripts), levelText(levelName.c_str()), previousTime(previousTime), now(now),
			      mapFolder(joinNonEmpty({dataPath(), map.filepath}))
			{
				for (tarvos::game::MapObject* object : map.getMapObjects())
				{
					this->usedIds.add(object->id);
				}
			}

			void spawn(const data::Level::CustomerSpawn* spawn)
			{
				const float late = (float)this->now - spawn->time;
				// Must come before the window test, because the images are due in an earlier frame
				// than the customer.
				this->preloadIfDue(spawn);
				// The window includes its start and excludes its end, so back-to-back frames
				// handle a spawn once. A spawn at 5.0 in a frame from 4.75 to 5.25 comes now, 0.25
				// late; one at exactly 5.25 waits for the next frame.
				if (!(this->previousTime <= spawn->time && spawn->time < this->now))
				{
					return;
				}
				// An id selects a customer already on the map and takes precedence over any queue
				// name.
				if (!spawn->id.empty())
				{
					this->startPlacedCustomer(spawn, late);
					return;
				}
				this->bringArrivals(spawn, late);
			}

			// A customer due early in the frame stands where it would had it come exactly on time.
			void catchUpLateCustomers()
			{
				if (this->lateObjects.size() == 0)
				{
					return;
				}
				tarvos::game::Map::updateConsistentMapState(this->lateObjects, this->lateInterpreters, this->lateness);
				// The loop body is empty because the call does the work; it repeats until it
				// returns false.
				while (tarvos::game::Map::finishConsistentMapState(this->lateObjects, this->lateInterpreters, this->lateness))
				{
				}
			}

		private:
			game::Map& map;
			const darray<game::Map::MapMarkerScript*>& spawnScripts;
			const char* levelText;
			const double previousTime;
			const double now;
			const dstr mapFolder;
			// Ids found on the map plus those handed out in this frame.
			darray<dstr> usedIds;
			// These three lists run in parallel: the same index means one customer, its
			// interpreter and its delay in seconds. catchUp() adds to all three together, and they
			// must stay equal in length.
			darray<tarvos::game::MapObject*> lateObjects;
			darray<tarvos::Interpreter*> lateInterpreters;
			darray<float> lateness;

			// Named customers load their images three seconds ahead, or at the start for the first seconds.
			void preloadIfDue(const data::Level::CustomerSpawn* spawn) const
			{
				// A spawn at 10 loads in the frame that contains 7. A spawn at 2 would give -1,
				// which no frame starting at 0 contains, so the second half of the test loads it
				// while the frame begins at or before 0.
				const double preloadTime = (double)spawn->time - 3.0;
				if (!spawn->name.empty() &&
				    ((this->previousTime <= preloadTime && preloadTime < this->now) || (spawn->time < 3.0f && this->previousTime <= 0.0)))
				{
					if (data::Customer* definition = findCustomer(spawn->name))
					{
						preloadCustomer(definition);
					}
				}
			}

			void catchUp(game::Customer* customer, float late)
			{
				this->lateObjects.add(customer);
				this->lateInterpreters.add(customer->interpreter);
				this->lateness.add(late);
			}

			// A customer already on the map, by its id, takes the spawn's order as a permanent one.
			void startPlacedCustomer(const data::Level::CustomerSpawn* spawn, float late)
			{
				const dstr description = describeSpawn(spawn);
				auto* customer = dynamic_cast<game::Customer*>(this->map.getMapObject(spawn->id));
				if (customer == nullptr)
				{
					dlog::errorf(logTag, "Customer Spawn '%s' in level '%s' does not have a proper customer ID defined ('%s')!",
					             description.c_str(), this->levelText, spawn->id.c_str());
				}
				else if (customer->getCurrentState() != game::Customer::State::WaitingNeutral)
				{
					dlog::errorf(logTag,
					             "Customer Spawn '%s' in level '%s' is using customer with ID '%s', but customer is not in neutral state!",
					             description.c_str(), this->levelText, spawn->id.c_str());
				}
				else if (customer->queue == nullptr)
				{
					dlog::errorf(logTag, "Customer Spawn '%s' in level '%s', customer with ID '%s' has not been assigned to a queue!",
					             description.c_str(), this->levelText, spawn->id.c_str());
				}
				else
				{
					// The permanent order takes the spawn's order and its categories on top of the queue's.
					customer->startPermanentCustomerOrder(-1, spawn->order, &spawn->orderCategoryBlacklist);
					for (game::Customer* follower : customer->getFollowers())
					{
						follower->waiting = true;
					}
					this->catchUp(customer, late);
				}
			}

			// New customers, one per name of the spawn, enter at a random spawn marker into the named single
			// queue or, as one group, the named seats.
			void bringArrivals(const data::Level::CustomerSpawn* spawn, float late)
			{
				if (spawn->queueName.empty())
				{
					dlog::errorf(logTag, "Customer Spawn '%s' in level '%s' is not properly defined!", describeSpawn(spawn).c_str(),
					             this->levelText);
					return;
				}
				game::CustomerQueue* queue = this->map.findCustomerSingleQueue(spawn->queueName);
				// Stays null for a single queue. The code below uses this to tell the two kinds
				// apart: only seats link the arrivals as a group and stagger their waiting.
				game::CustomerMultiQueue* seats = nullptr;
				if (queue == nullptr)
				{
					seats = this->map.findCustomerMultiQueue(spawn->queueName);
					queue = seats;
				}
				// An unknown queue or a spawn without names brings nobody, and no error is logged.
				if (queue == nullptr || spawn->name.empty())
				{
					return;
				}
				const darray<dstr> blacklist = spawnBlacklist(spawn, queue);
				// One marker is drawn for the whole spawn, so its customers enter at the same
				// place. The list cannot be empty here, as _updateCustomerSpawns returns before
				// that and the modulo would otherwise divide by zero.
				game::Map::MapMarkerScript* marker = this->spawnScripts[dorvik::rand() % this->spawnScripts.size()];
				const darray<game::Customer*> arrived = this->newCustomers(spawn, *marker, seats, blacklist);
				// The list is empty when none of the names is known, and there is then no group to
				// link. Linking is done before any member is installed in the queue.
				if (seats != nullptr && arrived.size() > 0)
				{
					game::CustomerMultiQueue::_linkGroup(arrived);
				}
				for (game::Customer* customer : arrived)
				{
					queue->installCustomer(customer);
					this->catchUp(customer, late);
				}
			}

			// The first takes the order; in seats the others wait their delay one after another.
			darray<game::Customer*> newCustomers(const data::Level::CustomerSpawn* spawn, const game::Map::MapMarkerScript& marker,
			                                     const game::CustomerMultiQueue* seats, const darray<dstr>& blacklist)
			{
				darray<game::Customer*> arrived;
				// Names are separated by spaces, so "anna ben" brings two customers.
				const darray<dstr> names = spawn->name.split(' ', -1, true);
				for (int i = 0; i < names.size(); ++i)
				{
					data::Customer* definition = findCustomer(names[i]);
					if (definition == nullptr)
					{
						dlog::errorf(logTag, "Customer Spawn '%s' in level '%s' does not have a proper customer defined ('%s')!",
						             describeSpawn(spawn).c_str(), this->levelText, names[i].c_str());
						continue;
					}
					game::Customer* customer = this->placeNewCustomer(definition, this->freeId(spawn->time), marker);
					if (i == 0)
					{
						customer->_startOrder(spawn->order, blacklist);
					}
					else if (seats != nullptr && seats->followerDelayTime > 0.0f)
					{
						// The wait grows with the position in the name list: at a delay of 0.5,
						// the second name gets startWaiting(0.5) and the third startWaiting(1). It
						// is added ahead of the marker's script.
						auto* pause = new tarvos::SequenceScript(false);
						pause->setRawScript(tarvos::makeActionScript(
						    dorvik::format("%s.startWaiting(%g)", "tarvos.actions", (double)(i * seats->followerDelayTime))));
						customer->interpreter->addScript(pause);
					}
					if (!marker.script.empty())
					{
						customer->interpreter->addScript(new tarvos::SequenceScript(joinNonEmpty({this->mapFolder, marker.script}), false));
					}
					arrived.add(customer);
				}
				return arrived;
			}

			// "generated_customer_" and the spawn time in milliseconds, counted up past the ids in use.
			dstr freeId(float time)
			{
				int number = (int)(time * 1000.0f);
				dstr id = dorvik::format("generated_customer_%d", number);
				while (this->usedIds.has(id))
				{
					++number;
					id = dorvik::format("generated_customer_%d", number);
				}
				this->usedIds.add(id);
				return id;
			}

			game::Customer* placeNewCustomer(data::Customer* definition, const dstr& id, const game::Map::MapMarkerScript& marker)
			{
				auto* customer = new game::Customer(false);
				customer->setDataObject(definition);
				customer->id = id;
				// The layer goes in before the map takes the object: the map files it under its layer.
				customer->mapLayer = marker.mapMarker != nullptr ? marker.mapMarker->mapLayer : nullptr;
				this->map.addMapObject(customer);
				// A marker without a node leaves the customer at its default position.
				if (marker.mapMarker != nullptr && marker.mapMarker->node != nullptr)
				{
					customer->setMapPosition(marker.mapMarker->node->position);
				}
				return customer;
			}
		};
	} // namespace

	void GameState::_updateCustomerSpawns(double previousTime)
	{
		game::Map* map = this->gameMap;
		if (map == nullptr)
		{
			return;
		}
		// Kept in a local because the spawner refers to this list for its whole life.
		const darray<game::Map::MapMarkerScript*> spawnScripts = map->getCustomerSpawnScripts();
		if (spawnScripts.size() == 0)
		{
			dlog::errorf(logTag, "Map '%s' does not have any customer spawn map markers defined!", this->levelName.c_str());
			return;
		}
		// Both marker kinds are required before any spawn is handled, including those that only
		// wake a customer already on the map.
		if (map->getCustomerExitScripts().size() == 0)
		{
			dlog::errorf(logTag, "Map '%s' does not have any customer exit map markers defined!", this->levelName.c_str());
			return;
		}
		// Built anew for each call, so the used ids reflect the map as it is now and the late
		// lists start empty.
		CustomerSpawner spawner(*map, spawnScripts, this->levelName, previousTime, this->time);
		for (const data::Level::CustomerSpawn* spawn : this->level->customerSpawns)
		{
			if (spawn != nullptr)
			{
				spawner.spawn(spawn);
			}
		}
		// Runs after the loop so that the customers of this frame are caught up together, not one
		// by one.
		spawner.catchUpLateCustomers();
	}

	void GameState::_finish()
	{
		tarvos::GameState::_finish();
		if (this->level == nullptr)
		{
			return;
		}
		// A score that earns no reward fails the level. A failure set earlier stays, whatever the
		// score.
		if (this->level->getScoreReward(this->score) <= 0)
		{
			this->levelFailed = true;
		}
		// A failed level keeps its items and gets no finish script.
		if (this->levelFailed)
		{
			return;
		}
		// Done while the items still exist, ahead of the deletes below.
		this->_releaseCaptured(false);
		for (game::Item* item : this->items)
		{
			// The same item can be in both lists, and update() goes on walking the ingredients
			// after the finish. Removing it there first avoids leaving a pointer to a deleted
			// item.
			this->ingredients.removeAll(item);
			delete item;
		}
		// Cleared after the loop, since the list must not change while it is being walked.
		this->items.clear();
		if (!this->level->finishScript.empty())
		{
			this->_startLevelScript(this->_levelFilePath(this->level->finishScript));
		}
	}
} // namespace kelda
