/*
 * Adds a temporary state to the running level and points both the framework's and the scene
 * framework's globals at it, then offers helpers that place layers and sized objects on the map.
 * Each placed object gets a definition of its own, because the size is set there. Cursor and hover
 * setting are global, so they are reset before and after each test.
 */
#include "support/HoverFixture.h"

#include "tarvos/tarvos.h"
#include "vantor/vantor.h"
#include "vessaui/vessaui.h"

namespace tarvos::test
{
	void HoverTest::SetUp()
	{
		// Must come first: it creates the game state that the lines below link to the temporary
		// state.
		LevelTest::SetUp();
		this->temp = std::make_unique<HoverState>();
		tempState = this->temp.get();
		this->state->mapTempState = this->temp.get();
		vantor::gameState = this->state.get();
		vantor::tempState = this->temp.get();
		vessaui::setCursorPosition(mvec2());
		vessaui::setHoverEffectEnabled(true);
	}

	void HoverTest::TearDown()
	{
		vessaui::setHoverEffectEnabled(true);
		vessaui::setCursorPosition(mvec2());
		// Cleared before the base tears down, because that destroys the game state this pointer
		// refers to.
		vantor::gameState = nullptr;
		vantor::tempState = nullptr;
		LevelTest::TearDown();
		tempState = nullptr;
		// Released last: the game state still points to it while the base clears the level.
		this->temp.reset();
	}

	game::MapLayer* HoverTest::addLayer(const dstr& name)
	{
		auto* layer = new game::MapLayer();
		layer->dataName = name;
		// Taken before the layer is added, so it equals the layer's place in the list: 0 for the
		// first, 1 for the second.
		layer->index = this->map->mapLayers.size();
		layer->_setMap(this->map);
		this->map->mapLayers.add(layer);
		this->map->mapLayersByName[name] = layer;
		return layer;
	}

	// The id "lamp" yields the definition "def_lamp". It has to be listed and indexed before the
	// object resolves its data name, so ids should be unique within a test.
	game::Interactable* HoverTest::addInteractable(const dstr& id, const ludra::Position2& position, const ludra::Position2& size)
	{
		auto* definition = new data::Interactable();
		definition->name = "def_" + id;
		definition->size = size;
		this->manager->interactables.add(definition);
		this->manager->indexMapObjects();
		auto* interactable = new game::Interactable();
		interactable->id = id;
		interactable->dataName = definition->name;
		interactable->_resolveDataObject();
		interactable->setMapPosition(position);
		this->map->addMapObject(interactable);
		return interactable;
	}

	// Works like addInteractable(), but lists the definition among the plain map objects.
	game::MapObject* HoverTest::addPlain(const dstr& id, const ludra::Position2& position, const ludra::Position2& size)
	{
		auto* definition = new data::MapObject();
		definition->name = "def_" + id;
		definition->size = size;
		this->manager->mapObjects.add(definition);
		this->manager->indexMapObjects();
		auto* mapObject = new game::MapObject();
		mapObject->id = id;
		mapObject->dataName = definition->name;
		mapObject->_resolveDataObject();
		mapObject->setMapPosition(position);
		this->map->addMapObject(mapObject);
		return mapObject;
	}

	void HoverTest::pointAt(float x, float y)
	{
		vessaui::setCursorPosition(mvec2(x, y));
	}
} // namespace tarvos::test
