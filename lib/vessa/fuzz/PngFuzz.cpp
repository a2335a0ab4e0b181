/*
 * Feeds each fuzzer input to the PNG meta-data reader and loader, giving both the stream's whole
 * size.
 */
#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz::decode(
	    data, size, [](dorvik::StreamBase& stream) { return vessa::Image::_readMetaDataPng(stream, stream.size()); },
	    [](dorvik::StreamBase& stream) { return vessa::Image::_loadPng(stream, stream.size()); });
}
