/*
 * Runs each fuzzer input through the PVR header and image loaders.
 */
#include "FuzzImage.h"
#include "vessapix/ImagePvr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz::decode(data, size, vessapix::ImagePvr::loadMetaData, vessapix::ImagePvr::load);
}
