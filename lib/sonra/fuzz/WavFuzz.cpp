/*
 * Fuzzes the WAV reader with the allocation and chunk-total limits on.
 */
#include "FuzzAudio.h"
#include "sonra/WAV_Source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz::decode<sonra::WAV_Source>(data, size, true);
}
