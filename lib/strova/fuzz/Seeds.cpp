// Writes the starting inputs of the serialiser's fuzzers: graphs written by the real writer (binary), and
// documents of the same graphs in the XML form, so that mutations start inside every kind of member.
#include "FuzzGraph.h"
#include "OwnedGraph.h"

namespace
{
	// Copies the stream byte by byte through its index, so zero bytes inside binary data are kept
	// and an empty stream gives an empty string.
	std::string bytesOf(dorvik::Stream& stream)
	{
		std::string bytes((size_t)stream.size(), '\0');
		for (size_t i = 0; i < bytes.size(); ++i)
		{
			bytes[i] = (char)stream[(int)i];
		}
		return bytes;
	}

	// Uses a fresh stream for each call, so one seed holds nothing of another. The object is not
	// deleted here and stays with the caller.
	std::string written(strova::Serializable* object)
	{
		dorvik::Stream stream;
		strova::serialize(stream, object);
		return bytesOf(stream);
	}

	// Counted with what the factory makes, so that freeAll deletes it.
	fuzz::Node* make()
	{
		fuzz::Node* node = new fuzz::Node();
		fuzz::made().insert(node);
		return node;
	}

	// Gives every member except next, children and byName a value, and leaves those three for the
	// caller to link. Several values follow id: full(2) has tiny -2, count 6, ratio 0.5 and the
	// name "node 2". The text "node 1" in names equals the name of full(1), so the root's graph
	// holds that string twice.
	fuzz::Node* full(int id)
	{
		fuzz::Node* node = make();
		node->tiny = (int8_t)-id;
		node->count = (uint32_t)id * 3;
		node->big = -1234567890123ll * id;
		node->ratio = 0.25 * id;
		node->weight = 1.5f;
		node->flag = true;
		node->name = dstr("node ") + dstr(id);
		node->version = dversion(1, 2, 3, 4);
		node->kind = fuzz::Kind::Special;
		node->area = mrect(1.0f, 2.0f, 3.0f, 4.0f);
		node->position = mvec2(5.0f, 6.0f);
		node->point = mvec3(7.0f, 8.0f, 9.0f);
		node->inner.small = 12;
		node->inner.label = "inside";
		node->numbers = {1, -2, 3};
		node->names = {"a", "node 1", ""};
		node->path.add(mvec2(0.5f, 1.5f));
		node->kinds.add(fuzz::Kind::Plain);
		node->labels[4] = "four";
		node->labels[9] = "nine";
		return node;
	}
	// Graphs of owners and references for the owned-graph fuzzer, in both forms: a reference met before the owner
	// (the second child's body is written where the first child refers to it), owned lists and map values, and
	// the objects constructors make.
	void writeOwnedSeeds(const std::filesystem::path& folder)
	{
		using fuzz::owned::Box;
		using fuzz::owned::Leaf;
		fuzz::owned::setUp();
		Box* root = new Box();
		Box* one = new Box();
		Box* two = new Box();
		one->id = 1;
		two->id = 2;
		// Children own their boxes, while the buddy set next only refers to one of them, so two is
		// reachable by both paths but has one owner.
		root->children.add(one).add(two);
		one->buddy = two;
		two->first = new Box();
		root->leaves[4] = new Leaf();
		root->leaves[9] = new Leaf();
		// These entries point at a leaf owned by leaves, at a box owned by two, and at nothing.
		// Deleting root does not follow them.
		root->friends.add(root->leaves[9]).add(two->first).add(nullptr);
		root->buddy = root;
		root->inner.value = 12;
		const std::string graph = written(root);
		fuzz::writeSeed(folder, "owned", "graph", graph);
		// Keeps the first 18 bytes and puts ten bytes in place of the one at index 18. The length
		// 10 is passed because the literal contains zero bytes, which would otherwise end it after
		// "\xA1\x01". If the writer's header changes size, 18 and 19 must change here and in main.
		const std::string arrayHead = graph.substr(0, 18) + std::string("\xA1\x01\x00\x00\x00\x01\x00\x00\x00\x62", 10);
		fuzz::writeSeed(folder, "owned", "array", arrayHead + graph.substr(19));
		// Must come after the graph is written. The destructors follow only owned members, so
		// root's buddy pointing at itself does no harm and each object is freed once.
		delete root;

		// Counting named objects in document order, the outer box is 1, its kept leaf 2 and the
		// box under buddy 3. The first entry of children therefore takes ownership of an object
		// whose body appeared earlier under a reference.
		const std::string box = "<Object name=\"fuzz::owned::Box\"><v name=\"id\" type=\"05\" value=\"1\"/>"
		                        "<v name=\"kept\" type=\"62\"><Object name=\"fuzz::owned::Leaf\"><v name=\"value\" type=\"05\" value=\"3\"/>"
		                        "</Object></v>"
		                        "<v name=\"buddy\" type=\"62\"><Object name=\"fuzz::owned::Box\"/></v>"
		                        "<v name=\"children\" type=\"A1\" sub_types=\"62\"><e><Object id=\"3\"/></e><e><Object id=\"0\"/></e></v>"
		                        "<v name=\"leaves\" type=\"C1\" sub_types=\"05,62\"><k type=\"A1\" sub_types=\"05\"><e value=\"4\"/></k>"
		                        "<w type=\"A1\" sub_types=\"62\"><e><Object name=\"fuzz::owned::Leaf\"/></e></w></v>"
		                        "<v name=\"friends\" type=\"A1\" sub_types=\"62\"><e><Object id=\"1\"/></e><e><Object id=\"2\"/></e></v>"
		                        "<v name=\"inner\" type=\"61\"><Object name=\"fuzz::owned::Leaf\"><v name=\"value\" type=\"05\" value=\"7\"/>"
		                        "</Object></v></Object>";
		fuzz::writeSeed(folder, "owned", "xml", "<Strova version=\"3.0\">" + box + "</Strova>");
		// The array lists the box and then the same box again by id, which is why readAll collects
		// the roots in a set before deleting them.
		fuzz::writeSeed(folder, "owned", "xml-array",
		                "<Strova version=\"3.0\"><Container type=\"A1\" sub_types=\"62\">" + box + "<Object id=\"1\"/></Container></Strova>");
	}
} // namespace

int main(int argc, char** argv)
{
	fuzz::setUp();
	const std::filesystem::path folder = fuzz::seedFolder(argc, argv);

	// A root with two children that point at each other and back at the root, found also by name.
	fuzz::Node* root = full(1);
	fuzz::Node* first = full(2);
	fuzz::Node* second = make();
	root->children.add(first).add(nullptr).add(second);
	first->next = second;
	second->next = root;
	root->byName["first"] = first;
	root->byName["root"] = root;
	const std::string graph = written(root);
	fuzz::writeSeed(folder, "binary", "graph", graph);
	fuzz::writeSeed(folder, "binary", "single", written(second));
	// Builds a line of seven nodes by putting each new link in front, so chain ends as the head
	// and the node made first is the tail with a null next.
	fuzz::Node* chain = make();
	for (int i = 0; i < 6; ++i)
	{
		fuzz::Node* link = make();
		link->next = chain;
		chain = link;
	}
	fuzz::writeSeed(folder, "binary", "chain", written(chain));
	// The array form: its header, then the objects as the object form has them after its header and type code.
	const std::string arrayHead = graph.substr(0, 18) + std::string("\xA1\x01\x00\x00\x00\x01\x00\x00\x00\x62", 10);
	// Resuming at 19 skips the object form's own type code, which the ten bytes above replace.
	fuzz::writeSeed(folder, "binary", "array", arrayHead + graph.substr(19));

	// The child's next and the byName entry "me" both refer back to object 1, the outer node,
	// which closes cycles. Maps are written as a key array k and a value array w, paired by
	// position. The last entry, "unknown", matches no member of Node and carries an object of its
	// own.
	const std::string node = "<Object name=\"fuzz::Node\">"
	                         "<v name=\"tiny\" type=\"01\" value=\"-3\"/><v name=\"count\" type=\"06\" value=\"7\"/>"
	                         "<v name=\"big\" type=\"07\" value=\"-99\"/><v name=\"ratio\" type=\"22\" value=\"0.5\"/>"
	                         "<v name=\"weight\" type=\"21\" value=\"1.5\"/><v name=\"flag\" type=\"41\" value=\"True\"/>"
	                         "<v name=\"name\" type=\"81\" value=\"first\"/><v name=\"version\" type=\"82\" value=\"1.2\"/>"
	                         "<v name=\"kind\" type=\"83\" value=\"1\"/><v name=\"area\" type=\"91\" value=\"1,2,3,4\"/>"
	                         "<v name=\"position\" type=\"92\" value=\"5,6\"/><v name=\"point\" type=\"93\" value=\"7,8,9\"/>"
	                         "<v name=\"inner\" type=\"61\"><Object name=\"fuzz::Inner\"><v name=\"small\" type=\"03\" value=\"2\"/>"
	                         "<v name=\"label\" type=\"81\" value=\"in\"/></Object></v>"
	                         "<v name=\"numbers\" type=\"A1\" sub_types=\"05\"><e value=\"1\"/><e value=\"2\"/></v>"
	                         "<v name=\"names\" type=\"A1\" sub_types=\"81\"><e value=\"a\"/></v>"
	                         "<v name=\"path\" type=\"A1\" sub_types=\"92\"><e value=\"1,2\"/></v>"
	                         "<v name=\"kinds\" type=\"A1\" sub_types=\"83\"><e value=\"0\"/></v>"
	                         "<v name=\"children\" type=\"A1\" sub_types=\"62\"><e><Object name=\"fuzz::Node\">"
	                         "<v name=\"next\" type=\"62\"><Object id=\"1\"/></v></Object></e><e><Object id=\"0\"/></e></v>"
	                         "<v name=\"labels\" type=\"C1\" sub_types=\"05,81\"><k type=\"A1\" sub_types=\"05\"><e value=\"4\"/></k>"
	                         "<w type=\"A1\" sub_types=\"81\"><e value=\"four\"/></w></v>"
	                         "<v name=\"byName\" type=\"C1\" sub_types=\"81,62\"><k type=\"A1\" sub_types=\"81\"><e value=\"me\"/></k>"
	                         "<w type=\"A1\" sub_types=\"62\"><e><Object id=\"1\"/></e></w></v>"
	                         "<v name=\"unknown\" type=\"62\"><Object name=\"fuzz::Inner\"/></v>"
	                         "</Object>";
	fuzz::writeSeed(folder, "xml", "graph", "<Strova version=\"3.0\">" + node + "</Strova>");
	fuzz::writeSeed(folder, "xml", "array",
	                "<Strova version=\"3.0\"><Container type=\"A1\" sub_types=\"62\">" + node + "<Object id=\"1\"/></Container></Strova>");
	// Same body as the graph seed, with only the version attribute changed.
	fuzz::writeSeed(folder, "xml", "old", "<Strova version=\"2.5\">" + node + "</Strova>");
	// Runs once the last graph is written. Node destructors do not delete what they point at, so
	// the cycles are freed through the made set.
	fuzz::freeAll();

	writeOwnedSeeds(folder);
	return 0;
}
