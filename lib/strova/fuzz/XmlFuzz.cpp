/*
 * Feeds fuzz inputs to the XML readers, first as one object and then as an array.
 */
#include "FuzzGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz::readAll(
	    data, size, [](dorvik::StreamBase& stream, strova::Serializable*& out) { strova::deserializeFromXml(stream, out); },
	    [](dorvik::StreamBase& stream, darray<strova::Serializable*>& out) { strova::deserializeFromXml(stream, out); });
}
