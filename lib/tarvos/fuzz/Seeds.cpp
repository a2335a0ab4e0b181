// Writes the starting inputs of the map fuzzer (a map with every kind of member written by the real
// writer, and a hand-written XML map with references between its objects) and of the texture usage log
// fuzzer (logs as flush writes them, one from another system's line ends, short and empty blocks).
#include <string>

#include "dorvik/Stream.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "strova/strova.h"
#include "support/FuzzSupport.h"
#include "tarvos/Variable.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapMarker.h"
#include "tarvos/game/MapObject.h"

namespace
{
	// Copies the serialised bytes out by index, which does not depend on where writing left the
	// stream's position. The string is built with an explicit length, since binary output may
	// contain zero bytes.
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

int main(int argc, char** argv)
{
	const std::filesystem::path folder = fuzz::seedFolder(argc, argv);
	tarvos::game::Map map;
	map.name = "kitchen";
	// The two nodes are kept in variables because the door and the marker point at them later,
	// giving the seed references into the graph.
	ludra::pather::Graph::Node* a = map.graph->createNode(ludra::Position2(0, 0), "a");
	ludra::pather::Graph::Node* b = map.graph->createNode(ludra::Position2(100, 0), "b");
	a->connect(b);
	map.addVariable(new tarvos::Variable("count", tarvos::Variable::Type::Int));
	auto* layer = new tarvos::game::MapLayer();
	layer->dataName = "floor";
	map.mapLayers.add(layer);
	auto* cook = new tarvos::game::MapObject();
	cook->id = "cook";
	// The names walker and door match the definitions MapFuzz.cpp sets up, so these objects have
	// something to be looked up against.
	cook->dataName = "walker";
	cook->mapLayer = layer;
	map.addMapObject(cook);
	auto* pan = new tarvos::game::MapObject();
	pan->id = "pan";
	pan->dataName = "walker";
	pan->owner = cook;
	map.addMapObject(pan);
	auto* door = new tarvos::game::Interactable();
	door->id = "door";
	door->dataName = "door";
	door->activationNode = b;
	map.addMapObject(door);
	// This order matters: the next line asks for cook's group in order to put pan into the same
	// one.
	map.addMapObjectToGroup(cook, nullptr);
	map.addMapObjectToGroup(pan, map.getMapObjectGroup(cook));
	auto* marker = new tarvos::game::MapMarker();
	marker->mapLayer = layer;
	marker->node = a;
	map.mapMarkers.add(marker);
	// The extension does not choose the reader: the map fuzzer tries every input as binary and
	// then as XML.
	fuzz::writeSeed(folder, "map", "kitchen.sv3", written(&map));

	// Counting the named objects from 1 in document order, the map is 1, the map objects a and b
	// are 2 and 3, and the group is 4. So b's owner is a, the mapObjects array lists b a second
	// time through id 3, and the group refers to both.
	fuzz::writeSeed(folder, "map", "owners.svx",
	                "<Strova version=\"3.0\"><Object name=\"tarvos::game::Map\"><v name=\"name\" type=\"81\" value=\"m\"/>"
	                "<v name=\"mapObjects\" type=\"A1\" sub_types=\"62\">"
	                "<Object name=\"tarvos::game::MapObject\"><v name=\"dataName\" type=\"81\" value=\"walker\"/>"
	                "<v name=\"id\" type=\"81\" value=\"a\"/></Object>"
	                "<Object name=\"tarvos::game::MapObject\"><v name=\"dataName\" type=\"81\" value=\"walker\"/>"
	                "<v name=\"id\" type=\"81\" value=\"b\"/><v name=\"owner\" type=\"62\"><Object id=\"2\"/></v></Object>"
	                "<Object id=\"3\"/></v>"
	                "<v name=\"mapObjectGroups\" type=\"A1\" sub_types=\"62\"><Object name=\"tarvos::game::MapObjectGroup\">"
	                "<v name=\"mapObjects\" type=\"A1\" sub_types=\"62\"><Object id=\"2\"/><Object id=\"3\"/></v></Object></v>"
	                "</Object></Strova>");

	// The first line of a block is the dataset and the lines below it are textures; a blank line
	// separates blocks.
	fuzz::writeSeed(folder, "textureusagelog", "one-block.tul", std::string("kitchen\napple\nbread"));
	fuzz::writeSeed(folder, "textureusagelog", "two-blocks.tul", std::string("kitchen\napple\nbread\n\nmenu\nbutton\nframe"));
	// The fuzzer aborts on any name that still holds a carriage return, so this seed leads
	// straight to that check.
	fuzz::writeSeed(folder, "textureusagelog", "crlf.tul", std::string("kitchen\r\napple\r\n\r\nmenu\r\nbutton\r\n"));
	// No name here has a texture directly below it, which probes the rule that a kept block has at
	// least one.
	fuzz::writeSeed(folder, "textureusagelog", "short.tul", std::string("kitchen\n\n\n\nmenu\n\nbutton\n"));
	return 0;
}
