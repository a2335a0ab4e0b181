#include "kelda/kelda.h"

#include "kelda/DataLookup.h"

namespace kelda
{
	dstr logTag = "kelda";
	DataLookup* dataLookup = nullptr;

	DataLookup::~DataLookup() = default;
} // namespace kelda
