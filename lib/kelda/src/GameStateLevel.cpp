#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "tarvos/DataManager.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Script.h"
#include "tarvos/SequenceScript.h"
#include "tarvos/TextureUsageTracker.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

// The level's life: from its name to a loaded map, its scripts, the frame and the finish.
namespace kelda
{
	namespace
	{
		TempState* runningTempState()
		{
			return dynamic_cast<TempState*>(tarvos::tempState);
		}

		dstr dataPath()
		{
			return tarvos::dataManager != nullptr ? tarvos::dataManager->getPath() : dstr();
		}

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
			tarvos::TextureUsageTracker::setLogPath(path + ".tul");
			if (!GameState::recordTextureUsage && GameState::preloadTextureUsage)
			{
				tarvos::TextureUsageTracker::preload();
			}
		}
	} // namespace

	bool GameState::load()
	{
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
		this->gameMap = dynamic_cast<game::Map*>(this->map);
		if (this->gameMap != nullptr)
		{
			for (game::MapItem* mapItem : this->gameMap->getMapItems())
			{
				const int maxStock = mapItem->getMaxStockCount();
				if (maxStock > 0)
				{
					mapItem->stockCount = startStockCount < 0 ? 0 : std::min(startStockCount, maxStock);
				}
			}
		}
		this->_applyProfileToMap();
		return true;
	}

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
			if (mapItemSets.hasKey(itemSet) || generatorSets.hasKey(itemSet))
			{
				itemSets.add(itemSet);
			}
		}
		for (data::ItemSet* itemSet : itemSets)
		{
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

	dstr GameState::_levelFilePath(const dstr& filename) const
	{
		return joinNonEmpty({dataPath(), this->level != nullptr ? this->level->filepath : dstr(), filename});
	}

	void GameState::_runMapDefaultScript()
	{
		tarvos::GameState::_runMapDefaultScript();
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
		if (this->level != nullptr)
		{
			this->_runStartScript();
		}
		this->_updateAvailableItems();
	}

	void GameState::_startLevelScript(const dstr& path)
	{
		if (this->interpreter != nullptr && this->interpreter->executing)
		{
			// Deleting it would pull the run out from under its own action.
			dlog::errorf(logTag, "Cannot run '%s', the GameState's interpreter is executing!", path.c_str());
			return;
		}
		this->interpreterInputAllowed = false;
		delete this->interpreter;
		this->interpreter = new tarvos::Interpreter();
		this->interpreter->addScript(new tarvos::SequenceScript(path, false));
		prepareTextureLogs(path);
	}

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

	bool GameState::_releaseInterpreter()
	{
		if (this->interpreter == nullptr)
		{
			return false;
		}
		this->interpreter->paused = false;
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
		if (!this->running || !this->hasNextMap() || !this->_loadMap())
		{
			return false;
		}
		if (this->reload())
		{
			this->refresh();
		}
		this->_applyProfileToMap();
		return true;
	}

	void GameState::update()
	{
		const double previousTime = this->time;
		const bool hadInterpreter = this->interpreter != nullptr;
		tarvos::GameState::update();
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
		const float elapsed = (float)(this->time - previousTime);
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
		if (this->interpreter == nullptr && this->running && !this->finished && this->level != nullptr)
		{
			this->_updateCustomerSpawns(previousTime);
		}
	}

	void GameState::_updateCustomerSpawns(double) {}

	void GameState::_finish()
	{
		tarvos::GameState::_finish();
		if (this->level == nullptr)
		{
			return;
		}
		if (this->level->getScoreReward(this->score) <= 0)
		{
			this->levelFailed = true;
		}
		if (this->levelFailed)
		{
			return;
		}
		this->_releaseCaptured(false);
		for (game::Item* item : this->items)
		{
			this->ingredients.removeAll(item);
			delete item;
		}
		this->items.clear();
		if (!this->level->finishScript.empty())
		{
			this->_startLevelScript(this->_levelFilePath(this->level->finishScript));
		}
	}
} // namespace kelda
