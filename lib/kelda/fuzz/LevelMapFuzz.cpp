// A level map from hostile bytes (a map file or a save game's share of one), in the binary and the XML
// form: the reader may refuse it, but a map it accepts must pass its level checks, name its queues,
// generate its queues' scripts, run frames and destruction passes, survive a copy and be deleted
// without crash.
#include <cstddef>
#include <cstdint>

#include "bindra/bindra.h"
#include "dorvik/Exception.h"
#include "dorvik/Stream.h"
#include "kelda/DataManager.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Level.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Map.h"
#include "kelda/kelda.h"
#include "strova/strova.h"
#include "support/FuzzSupport.h"
#include "support/SerialFuzz.h"
#include "tarvos/Interpreter.h"

namespace
{
	// One customer definition and a level of the map "Diner", so the level checks run.
	kelda::DataManager* definitions()
	{
		static kelda::DataManager* manager = []()
		{
			auto* made = new kelda::DataManager("data", "database");
			auto* regular = new kelda::data::Customer();
			regular->name = "regular";
			regular->waitTimes = {10.0f, 8.0f, 6.0f, 4.0f, 2.0f};
			made->customers.add(regular);
			auto* level = new kelda::data::Level();
			level->name = "diner_1";
			level->mapName = "Diner";
			made->levels.add(level);
			return made;
		}();
		return manager;
	}

	void exercise(kelda::game::Map* map)
	{
		map->_afterLoad();
		for (kelda::game::CustomerQueue* queue : map->getCustomerQueues())
		{
			(void)map->findCustomerQueue(queue->dataName);
			(void)queue->getFrontCustomers();
			(void)queue->getProcessableCustomers();
			if (auto* seat = dynamic_cast<kelda::game::CustomerMultiQueue*>(queue))
			{
				(void)seat->isReady();
				(void)seat->getActivationMapPosition();
				(void)seat->makeActivationScript();
			}
		}
		if (kelda::game::Checkout* checkout = map->getCheckout())
		{
			(void)checkout->makeActivationScript();
		}
		darray<kelda::game::Customer*> made;
		darray<tarvos::game::MapLayer*> layers = map->getMapLayers();
		darray<kelda::game::CustomerQueue*> queues = map->getCustomerQueues();
		if (layers.size() > 0 && queues.size() > 0)
		{
			(void)map->createCustomers({"fuzz_guest"}, {"regular"}, layers[0], queues[0], false, &made);
		}
		for (int i = 0; i < 3; ++i)
		{
			map->update(0.25f);
		}
		for (kelda::game::Customer* customer : map->getCustomers())
		{
			customer->destructionQueued = true;
		}
		map->destroyQueuedMapObjects();
		map->destroyQueuedMapObjects();
		delete map->clone();
	}

	void read(const uint8_t* data, size_t size, bool xml)
	{
		fuzz::readSerialized<kelda::game::Map>(data, size, xml,
		                                       [](kelda::game::Map* map)
		                                       {
			                                       try
			                                       {
				                                       exercise(map);
			                                       }
			                                       catch (const dorvik::_Exception&)
			                                       {
				                                       // The base library's containers throw on a broken invariant; the map must still be
				                                       // deletable.
			                                       }
		                                       });
	}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Scripts a map file gives its objects' interpreters run in a real Lua state.
	static const bool ready =
	    (fuzz::silenceLog(), bindra::init("", ""), tarvos::Interpreter::_registerLuaMethods(), kelda::dataLookup = definitions(), true);
	(void)ready;
	read(data, size, false);
	read(data, size, true);
	return 0;
}
