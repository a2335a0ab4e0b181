/*
 * Runs the level model without scenes and keeps what it would show in lists a test can read.
 * KitchenMap answers a question from a function the test has set, or else from game::Map.
 * KitchenState writes into static lists of KitchenTest, which SetUp empties. SetUp loads the
 * definitions before it publishes the profile and the state and hands over the map. The add
 * helpers then put definitions into the data double or stations onto the map, so a station's
 * definition has to exist before the station.
 */
#include "support/Kitchen.h"

#include "kelda/game/MapItemBase.h"
#include "kelda/kelda.h"
#include "strova/Factory.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"

namespace kelda::test
{
	game::CustomerQueue* KitchenMap::getCheckoutQueue() const
	{
		// An empty std::function tests as false, which selects the map's own answer.
		return this->checkoutQueue ? this->checkoutQueue() : game::Map::getCheckoutQueue();
	}

	darray<game::Customer::Exit> KitchenMap::getExits() const
	{
		return this->exits ? this->exits() : game::Map::getExits();
	}

	int KitchenMap::getUnlockedLevelCount(data::ItemSet* itemSet) const
	{
		return this->unlockedLevelCount ? this->unlockedLevelCount(itemSet) : game::Map::getUnlockedLevelCount(itemSet);
	}

	tarvos::data::MapObject* KitchenMap::findMapObjectData(const dstr& typeKey, const dstr& name) const
	{
		if (this->definitions)
		{
			// Once set, the function decides alone: a null from it is returned as it is and the
			// map's own lookup is not tried.
			return this->definitions(typeKey, name);
		}
		return game::Map::findMapObjectData(typeKey, name);
	}

	tarvos::data::FrameAnimation* KitchenMap::findFrameAnimationData(const dstr& name) const
	{
		return this->frameAnimations ? this->frameAnimations(name) : game::Map::findFrameAnimationData(name);
	}

	void KitchenState::queueScoreAnimation(tarvos::game::MapObject* source, int value, const dstr& name)
	{
		if (this->passToTempState)
		{
			GameState::queueScoreAnimation(source, value, name);
			return;
		}
		KitchenTest::paid().push_back({source, value, name});
	}

	void KitchenState::announceUpgradeBoosts(const darray<dstr>& names)
	{
		if (this->passToTempState)
		{
			GameState::announceUpgradeBoosts(names);
			return;
		}
		KitchenTest::announced().add(names);
	}

	void KitchenState::queueItemAnimation(game::Item* item, const dstr& itemName, tarvos::game::MapObject* source,
	                                      tarvos::game::MapObject* target)
	{
		if (this->passToTempState)
		{
			GameState::queueItemAnimation(item, itemName, source, target);
			return;
		}
		KitchenTest::queuedItems().add({item, itemName, source, target});
	}

	void KitchenState::forgetItem(game::Item* item)
	{
		if (this->passToTempState)
		{
			GameState::forgetItem(item);
			return;
		}
		// Entries stay in the list and only lose their item pointer, so the length and order of
		// the record hold. The loop does not stop at the first match, so an item queued twice is
		// cleared in both entries.
		for (QueuedItem& entry : KitchenTest::queuedItems())
		{
			if (entry.item == item)
			{
				entry.item = nullptr;
			}
		}
	}

	void KitchenState::playSound(const dstr& name)
	{
		KitchenTest::sounds().add(name);
	}

	std::vector<PaidScore>& KitchenTest::paid()
	{
		// The list is created on the first call and shared by all tests of the process. References
		// to it stay valid, but its contents carry over until SetUp clears them.
		static std::vector<PaidScore> scores;
		return scores;
	}

	darray<dstr>& KitchenTest::announced()
	{
		static darray<dstr> names;
		return names;
	}

	darray<dstr>& KitchenTest::sounds()
	{
		static darray<dstr> played;
		return played;
	}

	darray<QueuedItem>& KitchenTest::queuedItems()
	{
		static darray<QueuedItem> queued;
		return queued;
	}

	namespace
	{
		// Reaches the class registry: a save the kitchen writes reads back into the kitchen's state class,
		// as taking over a save wants the class of the live state.
		class Classes : public strova::Factory
		{
		public:
			using strova::Factory::_registry;
		};

		const char* const stateClassName = "kelda::GameState";
	} // namespace

	void KitchenTest::SetUp()
	{
		ASSERT_TRUE(this->data.load());
		this->data.computeDerived();
		sounds().clear();
		queuedItems().clear();
		paid().clear();
		announced().clear();
		this->profile = std::make_unique<ludra::Profile>("cook");
		ludra::profile = this->profile.get();
		// The creator found here is kept for TearDown, because the registry outlives the fixture.
		this->savedStateCreator = Classes::_registry()[stateClassName];
		Classes::_registry()[stateClassName] = []() -> strova::Serializable* { return new KitchenState(); };
		this->state = std::make_unique<KitchenState>();
		// Both globals point at the one state object, which the unique_ptr still owns.
		tarvos::gameState = this->state.get();
		ludra::gameState = this->state.get();
		this->kitchenMap = new KitchenMap();
		this->map = this->kitchenMap;
		this->map->name = "Kitchen";
		this->state->map = this->map;
		// The map reports scores, flying items and sounds through its owner, so this line is what
		// leads them to the recording overrides.
		this->map->setOwner(this->state.get());
		// Counts the lines logged so far so that keldaLines can drop them: with 3 lines now and 5
		// later it returns the last 2.
		this->setUpLines = this->log.lines("kelda").size();
	}

	void KitchenTest::TearDown()
	{
		// The state goes first, while the global pointers and the profile are still set for
		// whatever its destruction reaches.
		this->state.reset();
		tarvos::gameState = nullptr;
		ludra::gameState = nullptr;
		ludra::profile = nullptr;
		Classes::_registry()[stateClassName] = this->savedStateCreator;
	}

	data::Item* KitchenTest::addItem(const dstr& name, const darray<dstr>& recipe)
	{
		// SetUp has already run computeDerived, so what it derived does not take this definition
		// into account.
		auto* definition = new data::Item();
		definition->name = name;
		definition->recipe = recipe;
		this->data.items.add(definition);
		return definition;
	}

	data::MapItem* KitchenTest::addMapItemData(const dstr& name, const dstr& itemName, int maxStock, float processTime,
	                                           float overprocessTime)
	{
		auto* definition = new data::MapItem();
		definition->name = name;
		definition->itemName = itemName;
		definition->maxStockCount = maxStock;
		definition->processTime = processTime;
		definition->overprocessTime = overprocessTime;
		this->data.mapItems.add(definition);
		return definition;
	}

	data::MapItemProcessor* KitchenTest::addProcessorData(const dstr& name, const dstr& input, const dstr& output, float processTime,
	                                                      float overprocessTime)
	{
		auto* definition = new data::MapItemProcessor();
		definition->name = name;
		// The processor gets a single entry, so it knows one input. With the default arguments
		// both times are 5.0.
		auto* entry = new data::MapItemProcessor::Definition();
		entry->name = input;
		entry->processedItemName = output;
		entry->processTime = processTime;
		entry->overprocessTime = overprocessTime;
		definition->definitions.add(entry);
		this->data.mapItemProcessors.add(definition);
		return definition;
	}

	game::MapItem* KitchenTest::addMapItem(const dstr& id, const dstr& definition, int stock)
	{
		auto* mapItem = new game::MapItem();
		data::MapItem* found = this->data.findMapItem(definition);
		// EXPECT_NE marks the test as failed but does not stop it, so the lines below still run
		// with an unknown name.
		EXPECT_NE(found, nullptr) << definition;
		mapItem->_setDataObject(found);
		// The id and the stock are set before the map receives the object, so addMapObject already
		// sees them.
		mapItem->id = id;
		mapItem->stockCount = stock;
		this->map->addMapObject(mapItem);
		return mapItem;
	}

	game::MapItemProcessor* KitchenTest::addProcessor(const dstr& id, const dstr& definition)
	{
		auto* processor = new game::MapItemProcessor();
		data::MapItemProcessor* found = this->data.findMapItemProcessor(definition);
		EXPECT_NE(found, nullptr) << definition;
		processor->_setDataObject(found);
		processor->id = id;
		this->map->addMapObject(processor);
		return processor;
	}

	game::MapItemGenerator* KitchenTest::addGenerator(const dstr& id, const dstr& definition)
	{
		auto* generator = new game::MapItemGenerator();
		data::MapItemGenerator* found = this->data.findMapItemGenerator(definition);
		EXPECT_NE(found, nullptr) << definition;
		generator->_setDataObject(found);
		generator->id = id;
		this->map->addMapObject(generator);
		return generator;
	}

	game::Item* KitchenTest::newItem(const dstr& name)
	{
		// The item is put neither on the map nor among the state's items, so the caller decides
		// where it goes.
		auto* created = new game::Item();
		created->setDataObject(this->item(name));
		return created;
	}

	darray<dstr> KitchenTest::namesOf(const darray<game::Item*>& items)
	{
		darray<dstr> names;
		for (const game::Item* entry : items)
		{
			// A null entry becomes the text "null" instead of being skipped, so each name keeps
			// the position of its item.
			names.add(entry != nullptr ? entry->dataName : dstr("null"));
		}
		return names;
	}

	darray<dstr> KitchenTest::namesOf(const darray<data::Item*>& items)
	{
		darray<dstr> names;
		for (const data::Item* entry : items)
		{
			names.add(entry != nullptr ? entry->name : dstr("null"));
		}
		return names;
	}
} // namespace kelda::test
