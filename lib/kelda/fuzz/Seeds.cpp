// Writes the starting inputs of the level fuzzer: a level with every kind of member written by the
// real writer, and a hand-written XML level whose spawns name a customer, a placed customer and nobody;
// then those of the customer and level map fuzzers.
#include <string>

#include "dorvik/Stream.h"
#include "kelda/data/Level.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Map.h"
#include "ludra/pather/Node.h"
#include "strova/strova.h"
#include "support/FuzzSupport.h"
#include "tarvos/game/MapMarker.h"

namespace
{
	// Serialises the object into a stream in memory and copies that out byte by byte. The string
	// is sized from the stream first, so zero bytes inside the binary form are kept.
	std::string written(strova::Serializable* object)
	{
		dorvik::Stream stream;
		strova::serialize(stream, object);
		std::string bytes((size_t)stream.size(), '\0');
		for (size_t i = 0; i < bytes.size(); ++i)
		{
			bytes[i] = (char)stream[(int)i];
		}
		return bytes;
	}
} // namespace

// Names here have to match the definitions each fuzzer builds for itself, such as "regular",
// "short", "diner" and "table_1"; renaming one on one side only leaves the seed pointing at
// nothing that fuzzer knows.
int main(int argc, char** argv)
{
	const std::filesystem::path folder = fuzz::seedFolder(argc, argv);
	kelda::data::Level level;
	level.name = "breakfast";
	level.timeLimit = 240;
	level.defaultScript = "default.lua";
	level.startMapName = "street";
	// Three scores but two rewards, so the seed holds lists of unequal length.
	level.scores = {1000, 2000, 3000};
	level.scoreRewards = {10, 20};
	level.unlocks = {"toaster"};
	level.mapName = "diner";
	auto* named = new kelda::data::Level::CustomerSpawn();
	named->name = "regular";
	named->queueName = "front";
	named->time = 4.5f;
	named->order = {"toast", "jam"};
	named->orderCategoryBlacklist = {"soup"};
	level.customerSpawns.add(named);
	// Has an id and no name: the level fuzzer's counting level places a map object "table_1" whose
	// dataName is "regular".
	auto* placed = new kelda::data::Level::CustomerSpawn();
	placed->id = "table_1";
	level.customerSpawns.add(placed);
	fuzz::writeSeed(folder, "level", "breakfast.sv3", written(&level));

	// The scores descend (5, then 1), and the first reward is the largest signed 32-bit value, so
	// adding the second reward, 3, to it would not fit in an int32_t.
	fuzz::writeSeed(folder, "level", "spawns.svx",
	                "<Strova version=\"3.0\"><Object name=\"kelda::data::Level\"><v name=\"name\" type=\"81\" value=\"l\"/>"
	                "<v name=\"customerSpawns\" type=\"A1\" sub_types=\"62\">"
	                "<Object name=\"kelda::data::Level::CustomerSpawn\"><v name=\"name\" type=\"81\" value=\"regular\"/></Object>"
	                "<Object name=\"kelda::data::Level::CustomerSpawn\"><v name=\"id\" type=\"81\" value=\"table_1\"/>"
	                "<v name=\"time\" type=\"21\" value=\"2\"/></Object>"
	                "<Object id=\"2\"/></v>"
	                "<v name=\"scores\" type=\"A1\" sub_types=\"5\"><e value=\"5\"/><e value=\"1\"/></v>"
	                "<v name=\"scoreRewards\" type=\"A1\" sub_types=\"5\"><e value=\"2147483647\"/><e value=\"3\"/></v>"
	                "</Object></Strova>");

	// A waiting customer with an open order and a follower; and a leader and follower that name each other.
	kelda::game::Customer guest(false);
	guest.id = "guest_1";
	guest.dataName = "regular";
	guest.waiting = true;
	// Just below 10, the first wait time of the customer fuzzer's "regular"; the gap of 0.5 is
	// smaller than one of its 0.75 update steps.
	guest.timeWaited = 9.5f;
	guest.moodScores = {{5, 50}, {1, 10}};
	guest.orderDefinition = {"toast", ""};
	guest.orderNames = {"toast", "jam"};
	guest.currentOrderNames = {"jam"};
	guest.previousQueueNames = {"door"};
	kelda::game::Customer friendly(false);
	friendly.id = "guest_2";
	friendly.dataName = "short";
	friendly.followerBehavior = true;
	// Together with guest.followers below this makes a cycle, so writing guest alone also reaches
	// this customer and leads back to guest.
	friendly.leader = &guest;
	guest.leaderBehavior = true;
	guest.followers = {&friendly};
	fuzz::writeSeed(folder, "customer", "guest.sv3", written(&guest));
	// The same kind of cycle by hand: b is nested in a as its leader, while b's own leader and a's
	// followers are given by id alone.
	fuzz::writeSeed(folder, "customer", "circle.svx",
	                "<Strova version=\"3.0\"><Object name=\"kelda::game::Customer\">"
	                "<v name=\"dataName\" type=\"81\" value=\"regular\"/><v name=\"id\" type=\"81\" value=\"a\"/>"
	                "<v name=\"waiting\" type=\"1\" value=\"1\"/>"
	                "<v name=\"leader\" type=\"62\"><Object name=\"kelda::game::Customer\">"
	                "<v name=\"id\" type=\"81\" value=\"b\"/><v name=\"leader\" type=\"62\"><Object id=\"1\"/></v>"
	                "</Object></v>"
	                "<v name=\"followers\" type=\"A1\" sub_types=\"62\"><Object id=\"1\"/><Object id=\"2\"/></v>"
	                "</Object></Strova>");

	// A level map with a line of two places holding a customer, a seat served at a checkout that is also
	// the player, and a marker where customers arrive and leave.
	kelda::game::Map map;
	// Spelled as in the level map fuzzer's level "diner_1", whose mapName is "Diner"; its level
	// checks depend on that match.
	map.name = "Diner";
	auto* seated = new kelda::game::Customer(false);
	seated->id = "guest_1";
	seated->dataName = "regular";
	auto* till = new kelda::game::Checkout();
	till->id = "till";
	// Refers to the single queue by its dataName, set to "line" below.
	till->customerSingleQueueName = "line";
	map.addMapObject(seated);
	map.addMapObject(till);
	map.player = till;
	auto* line = new kelda::game::CustomerSingleQueue();
	line->dataName = "line";
	auto* seat = new kelda::game::CustomerMultiQueue();
	seat->dataName = "table";
	seat->activationObject = till;
	// The casts give both entries one type, which a braced list in a range-based for needs.
	for (kelda::game::CustomerQueue* queue : {(kelda::game::CustomerQueue*)line, (kelda::game::CustomerQueue*)seat})
	{
		for (int i = 0; i < 3; ++i)
		{
			auto* position = new kelda::game::CustomerQueue::Position();
			// Nodes lie at x 0, 100 and 200, with y 0 for the line and 200 for the seat.
			position->node = map.graph->createNode(ludra::Position2(100 * i, queue == line ? 0 : 200), "");
			if (i == 0)
			{
				// Only the first place gets an activation node, 50 further along y: (0, 50) for
				// the line and (0, 250) for the seat.
				position->activationNode = map.graph->createNode(ludra::Position2(100 * i, queue == line ? 50 : 250), "");
			}
			queue->positions.add(position);
		}
	}
	// The link is held in three spots that must agree: the queue's customers, the position's
	// customer and the customer's queue.
	line->customers.add(seated);
	line->positions[0]->customer = seated;
	seated->queue = line;
	map.customerSingleQueues.add(line);
	map.customerMultiQueues.add(seat);
	auto* door = new tarvos::game::MapMarker();
	door->node = map.graph->createNode(ludra::Position2(500, 500), "door");
	map.mapMarkers.add(door);
	// Iterates over addresses so that add changes the map's own lists; each list gets its own
	// script object, and both share the door marker.
	for (auto* scripts : {&map.customerSpawnScripts, &map.customerExitScripts})
	{
		auto* script = new kelda::game::Map::MapMarkerScript();
		script->mapMarker = door;
		script->script = "door.lua";
		scripts->add(script);
	}
	fuzz::writeSeed(folder, "levelmap", "diner.sv3", written(&map));
	// Cleared only after the seed is written, so the file still has the customer in its place
	// while the map is destroyed without that pointer.
	line->positions[0]->customer = nullptr;
	return 0;
}
