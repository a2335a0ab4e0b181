/*
 * Runs each fuzzer input through the WebP metadata and image loaders.
 */
#include "FuzzImage.h"
#include "vessapix/ImageWebp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz::decode(data, size, vessapix::ImageWebp::loadMetaData, vessapix::ImageWebp::load);
}
