/*
 * Ties the game's own classes to the engine and holds the module's global pointers. init narrows
 * the engine's global objects to this game's types, registers a factory for each map object type
 * and declares the Lua classes; destroy takes the factories and those pointers back.
 * registerProfileDefaults gives the profile keys their starting values. The DataLookup methods at
 * the end find definitions by name or by the items they contain.
 */
#include "kelda/kelda.h"

#include "api/kelda.h"
#include "bindra/Class.h"
#include "bindra/State.h"
#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Checkout.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerQueue.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "kelda/scene/Game.h"
#include "ludra/Profile.h"
#include "tarvos/DataManager.h"
#include "tarvos/GameState.h"
#include "tarvos/TempState.h"
#include "tarvos/tarvos.h"
#include "vantor/Input.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

namespace kelda
{
	dversion version(1, 0, 0, 0);
	dstr logTag = "kelda";
	DataLookup* dataLookup = nullptr;
	DataManager* dataManager = nullptr;
	GameState* gameState = nullptr;
	TempState* tempState = nullptr;

	namespace
	{
		// A new map item of kind T bound to the definition when it is one of T's definitions.
		template <class T, class D> tarvos::game::MapObject* createMapItem(tarvos::data::MapObject* definition)
		{
			auto* object = new T();
			// A null definition or one of another type fails the cast, and the object is returned
			// unbound instead of null. The factories below do the same.
			if (auto* typed = dynamic_cast<D*>(definition))
			{
				object->_setDataObject(typed);
			}
			return object;
		}

		// Made at run time, so permanent: only spawned customers come and go.
		tarvos::game::MapObject* createCustomer(tarvos::data::MapObject* definition)
		{
			auto* object = new game::Customer(true);
			if (auto* typed = dynamic_cast<data::Customer*>(definition))
			{
				object->setDataObject(typed);
			}
			return object;
		}

		tarvos::game::MapObject* createCheckout(tarvos::data::MapObject* definition)
		{
			auto* object = new game::Checkout();
			if (auto* typed = dynamic_cast<data::Checkout*>(definition))
			{
				object->setDataObject(typed);
			}
			return object;
		}

		// setDataObject also calls setLevel(0), so a bound upgradable starts at its first level,
		// or at -1 while it has no level records.
		tarvos::game::MapObject* createUpgradable(tarvos::data::MapObject* definition)
		{
			auto* object = new game::Upgradable();
			if (auto* typed = dynamic_cast<data::Upgradable*>(definition))
			{
				object->setDataObject(typed);
			}
			return object;
		}

		struct Kind
		{
			const char* typeKey;
			tarvos::MapObjectFactory factory;
		};

		// init registers from this table and destroy unregisters from it, so a type added here is
		// covered by both. The three map item kinds share one template and differ in the class
		// they create.
		const Kind kinds[] = {
		    {DataManager::typeMapItem, &createMapItem<game::MapItem, data::MapItemBase>},
		    {DataManager::typeMapItemGenerator, &createMapItem<game::MapItemGenerator, data::MapItemBase>},
		    {DataManager::typeMapItemProcessor, &createMapItem<game::MapItemProcessor, data::MapItemBase>},
		    {DataManager::typeCustomer, &createCustomer},
		    {DataManager::typeCheckout, &createCheckout},
		    {DataManager::typeUpgradable, &createUpgradable},
		};

		// Superclasses first: declaring a class copies its superclass's table.
		void registerLuaClasses()
		{
			// The order below matters in the data and game groups alike: MapItemBase comes before
			// MapItem, MapItemGenerator and MapItemProcessor, which would otherwise copy a table
			// that is not there yet.
			api::registerRootTable();
			api::registerActionsModule();
			DataManager::_registerLuaMethods();
			GameState::_registerLuaMethods();
			TempState::_registerLuaMethods();
			data::Checkout::_registerLuaMethods();
			data::Customer::_registerLuaMethods();
			data::Item::_registerLuaMethods();
			data::ItemSet::_registerLuaMethods();
			data::Level::_registerLuaMethods();
			data::MapItemBase::_registerLuaMethods();
			data::MapItem::_registerLuaMethods();
			data::MapItemGenerator::_registerLuaMethods();
			data::MapItemProcessor::_registerLuaMethods();
			data::Upgradable::_registerLuaMethods();
			game::Map::_registerLuaMethods();
			game::Item::_registerLuaMethods();
			game::MapItemBase::_registerLuaMethods();
			game::MapItem::_registerLuaMethods();
			game::MapItemGenerator::_registerLuaMethods();
			game::MapItemProcessor::_registerLuaMethods();
			game::Customer::_registerLuaMethods();
			game::CustomerQueue::_registerLuaMethods();
			game::CustomerMultiQueue::_registerLuaMethods();
			game::Checkout::_registerLuaMethods();
			game::Upgradable::_registerLuaMethods();
			scene::Game::_registerLuaMethods();
			// The shop and the level selection add no members of their own to their superclasses'.
			bindra::declareClass("kelda.scene.Shop", "tarvos.scene.Map", "");
			// Nothing is added between the two calls, but each declaration is still closed before
			// the next one begins.
			bindra::endTable();
			bindra::declareClass("kelda.scene.Levels", "vantor.scene.Base", "");
			bindra::endTable();
		}
	} // namespace

	// Each key gets the shape its readers expect: Map::getUpgradeBoostBaseUses reads ItemsServed
	// as a map of counts, and the item set and upgradable functions of Map read and write their
	// three keys as maps. A key renamed here has to be renamed there too. Currency is a single
	// value and starts as the text "0".
	void registerProfileDefaults()
	{
		ludra::Profile::setDefaultMap("LevelsStars", {});
		ludra::Profile::setDefaultArray("LevelsUnlocked", {});
		ludra::Profile::setDefaultArray("LevelsSolved", {});
		ludra::Profile::setDefaultMap("LevelsScores", {});
		ludra::Profile::setDefault("Currency", "0");
		ludra::Profile::setDefaultMap("ItemSetGroups", {});
		ludra::Profile::setDefaultMap("ItemSetInterchangeables", {});
		ludra::Profile::setDefaultMap("UpgradableLevels", {});
		ludra::Profile::setDefaultArray("UpgradedItemSetUpgradeBoosts", {});
		ludra::Profile::setDefaultMap("ItemsServed", {});
		ludra::Profile::setDefaultArray("ItemsUsed", {});
	}

	void init()
	{
		dlog::write(logTag, "Initializing KELDA: " + version.toString(3));
		vessa::RenderSystem* renderSystem = vessa::renderSystem;
		dlog::write(logTag, "Render System Info:");
		// The render system may be absent; both figures are then logged as 0.
		dlog::writef(logTag, "  - Max Texture Size: %d", renderSystem != nullptr ? renderSystem->getCaps().maxTextureSize : 0);
		dlog::writef(logTag, "  - VRAM: %d", renderSystem != nullptr ? renderSystem->getVRam() : 0);
		// The engine's objects have to exist before this runs. A cast gives null if the object is
		// missing or of another class, so users of these pointers have to allow for that.
		dataManager = dynamic_cast<DataManager*>(tarvos::dataManager);
		gameState = dynamic_cast<GameState*>(tarvos::gameState);
		tempState = dynamic_cast<TempState*>(tarvos::tempState);
		for (const Kind& kind : kinds)
		{
			tarvos::registerMapObjectFactory(kind.typeKey, kind.factory);
		}
		if (vantor::input != nullptr)
		{
			vantor::input->registerKey(vessa::Key::F12);
		}
		// Without a Lua state there is nothing to declare the classes in, and the rest of the
		// setup stands without them.
		if (bindra::L != nullptr)
		{
			registerLuaClasses();
		}
	}

	// Deletes nothing: the three pointers are views of objects reached through tarvos, so they are
	// just cleared. The factories are unregistered by the same type keys that init used.
	void destroy()
	{
		dlog::write(logTag, "Destroying KELDA.");
		for (const Kind& kind : kinds)
		{
			tarvos::unregisterMapObjectFactory(kind.typeKey);
		}
		dataManager = nullptr;
		gameState = nullptr;
		tempState = nullptr;
	}

	DataLookup::~DataLookup() = default;

	namespace
	{
		// Walks the list in order and skips null entries. The first definition with the name wins,
		// so a later duplicate cannot be reached this way; null means no match. The cost grows
		// with the list, which counts for callers that look up names in a loop.
		template <class T> T* findByName(const darray<T*>& definitions, const dstr& name)
		{
			for (T* definition : definitions)
			{
				if (definition != nullptr && definition->name == name)
				{
					return definition;
				}
			}
			return nullptr;
		}
	} // namespace

	data::MapItem* DataLookup::findMapItem(const dstr& name) const
	{
		return findByName(this->getMapItems(), name);
	}

	data::MapItemGenerator* DataLookup::findMapItemGenerator(const dstr& name) const
	{
		return findByName(this->getMapItemGenerators(), name);
	}

	data::MapItemProcessor* DataLookup::findMapItemProcessor(const dstr& name) const
	{
		return findByName(this->getMapItemProcessors(), name);
	}

	data::Level* DataLookup::findLevel(const dstr& name) const
	{
		return findByName(this->getLevels(), name);
	}

	// Keeps the order of getItemSets and adds a set once, however many names match, because the
	// inner loop stops at the first hit. For names {a, b}, a set holding both appears a single
	// time. An empty list of names gives an empty result.
	darray<data::ItemSet*> DataLookup::findItemSetsByItemNames(const darray<dstr>& names) const
	{
		darray<data::ItemSet*> result;
		for (data::ItemSet* itemSet : this->getItemSets())
		{
			if (itemSet == nullptr)
			{
				continue;
			}
			const darray<dstr> itemNames = itemSet->getItemNames();
			for (const dstr& name : names)
			{
				if (itemNames.has(name))
				{
					result.add(itemSet);
					break;
				}
			}
		}
		return result;
	}
} // namespace kelda
