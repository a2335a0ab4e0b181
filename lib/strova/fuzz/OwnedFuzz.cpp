// Graphs of classes that declare who owns what, from hostile bytes in the binary and the XML form: every object
// the reader keeps has one owner, and a read that fails leaves nothing behind.
#include "OwnedGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	fuzz::owned::readAll(
	    data, size, [](dorvik::StreamBase& stream, strova::Serializable*& out) { strova::deserialize(stream, out); },
	    [](dorvik::StreamBase& stream, darray<strova::Serializable*>& out) { strova::deserialize(stream, out); });
	return fuzz::owned::readAll(
	    data, size, [](dorvik::StreamBase& stream, strova::Serializable*& out) { strova::deserializeFromXml(stream, out); },
	    [](dorvik::StreamBase& stream, darray<strova::Serializable*>& out) { strova::deserializeFromXml(stream, out); });
}
