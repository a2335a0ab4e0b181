/*
 * Describes the Lua class in two constant tables, one of properties and one of methods. Reading a
 * key goes through the "__index" row, which answers from the properties or passes the key on. The
 * find methods hand their string arguments to the DataManager and push what it returns.
 * _registerLuaMethods declares the class from the method table, with "ludra.DataManager" as its
 * parent.
 */
#include "tarvos/DataManager.h"

#include <iterator>

#include "bindra/Rows.h"
#include "bindra/State.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/data/ParticleAnimation.h"
#include "tarvos/game/Map.h"

// The Lua class "tarvos.DataManager": read-only tables and lookups; every object arrives under its own class.
namespace tarvos::api
{
	namespace
	{
		// Its address is used as a template argument below, so it needs static storage and cannot
		// be a local variable.
		const char* const dataManagerClass = "tarvos.DataManager";

		using M = bindra::Method<DataManager>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;

		// The last entry of each row is the setter, null here because the property can only be
		// read.
		constexpr P properties[] = {
		    {"maps_path", [](C& c) { c.pushString(c.receiver()->mapsPath); }, nullptr},
		    {"use_separate_map_directories", [](C& c) { c.pushBool(c.receiver()->useSeparateMapDirectories); }, nullptr},
		    {"frame_animations", [](C& c) { c.pushNatives(c.receiver()->frameAnimations); }, nullptr},
		    {"particle_animations", [](C& c) { c.pushNatives(c.receiver()->particleAnimations); }, nullptr},
		    {"map_objects", [](C& c) { c.pushNatives(c.receiver()->mapObjects); }, nullptr},
		    {"interactables", [](C& c) { c.pushNatives(c.receiver()->interactables); }, nullptr},
		    {"maps", [](C& c) { c.pushNatives(c.receiver()->maps); }, nullptr},
		};

		// The second entry lists the arguments, "s" for one string and "ss" for two. It has to
		// match the c.string() calls, which count from 1 without the receiver.
		constexpr bindra::Row<M> rows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
		    {"findFrameAnimation", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findFrameAnimation(c.string(1))); }},
		    {"findParticleAnimation", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findParticleAnimation(c.string(1))); }},
		    {"findMapObject", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findMapObject(c.string(1))); }},
		    {"findInteractable", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findInteractable(c.string(1))); }},
		    {"findMap", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findMap(c.string(1))); }},
		    {"findTypedMapObject", "ss", nullptr, [](C& c) { c.pushNative(c.receiver()->findTypedMapObject(c.string(1), c.string(2))); }},
		};
	} // namespace
} // namespace tarvos::api

namespace tarvos
{
	void DataManager::_registerLuaMethods()
	{
		// std::size takes the count from the table, so a new row needs no change here.
		bindra::declareRowClass<api::M, api::rows, std::size(api::rows), &api::dataManagerClass>("ludra.DataManager");
	}
} // namespace tarvos
