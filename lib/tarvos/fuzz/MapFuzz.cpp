// A map file from hostile bytes, in the binary and the XML form: the reader may refuse it, but a map it
// accepts must survive the after-load repair, a copy and every lookup the frame and the scripts use,
// and be deleted without crash or leak.
#include <cstddef>
#include <cstdint>

#include "dorvik/Exception.h"
#include "dorvik/Stream.h"
#include "ludra/pather/Path.h"
#include "strova/strova.h"
#include "support/FuzzSupport.h"
#include "support/SerialFuzz.h"
#include "tarvos/DataManager.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"

namespace
{
	// Definitions of the names the seeds use, so that objects survive the repair.
	tarvos::DataManager* definitions()
	{
		static tarvos::DataManager* manager = []()
		{
			auto* made = new tarvos::DataManager("data", "database");
			auto* walker = new tarvos::data::MapObject();
			walker->name = "walker";
			made->mapObjects.add(walker);
			auto* door = new tarvos::data::Interactable();
			door->name = "door";
			made->interactables.add(door);
			made->indexMapObjects();
			return made;
		}();
		return manager;
	}

	void exercise(tarvos::game::Map* map)
	{
		map->_afterLoad();
		for (tarvos::game::MapObject* mapObject : map->getMapObjects())
		{
			(void)mapObject->isAwake();
			(void)mapObject->isVisible();
			(void)map->getMapObject(mapObject->id);
			(void)map->getMapObjectGroup(mapObject);
		}
		for (tarvos::game::MapLayer* layer : map->getMapLayers())
		{
			(void)map->findMapLayerMapObjects(layer);
		}
		delete map->findPath(ludra::Position2(-3, 5), ludra::Position2(400, 300));
		strova::Serializable* copy = map->clone();
		if (auto* copied = dynamic_cast<tarvos::game::Map*>(copy))
		{
			copied->_afterLoad();
		}
		delete copy;
	}

	void read(const uint8_t* data, size_t size, bool xml)
	{
		fuzz::readSerialized<tarvos::game::Map>(data, size, xml, [](tarvos::game::Map* map) { exercise(map); });
	}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = (fuzz::silenceLog(), tarvos::dataManager = definitions(), true);
	(void)ready;
	read(data, size, false);
	read(data, size, true);
	return 0;
}
