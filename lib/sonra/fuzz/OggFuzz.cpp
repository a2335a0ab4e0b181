#include "FuzzAudio.h"
#include "sonra/OGG_Source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// An Ogg stream may honestly decode to far more bytes than it holds: no allocation bound.
	return fuzz::decode<sonra::OGG_Source>(data, size, false);
}
