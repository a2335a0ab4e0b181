/*
 * Feeds each fuzzer input to the JPT meta-data reader and loader.
 */
#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz::decode(data, size, vessa::Image::_readMetaDataJpt, vessa::Image::_loadJpt);
}
