// The achievement store reader on bytes from memory, in both layouts. It may refuse an input, but
// never crash, leak, allocate much more than the input's size, or change the profiles it was
// given when it refuses; what it accepts must be written and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/FuzzSupport.h"
#include "support/LargestAllocation.h"
#include "trofel/Achievement.h"
#include "trofel/Store.h"

namespace
{
	// Records and list growth: a few times the input at most, never what a count claims.
	void checkAllocation(const support::LargestAllocation& largest, size_t size)
	{
		if (largest.bytes() > 2 * size + 4096)
		{
			std::abort();
		}
	}

	void readStore(const uint8_t* data, size_t size)
	{
		trofel::ProfileMap profiles;
		dstr error;
		bool ok = false;
		{
			support::LargestAllocation largest;
			ok = trofel::store::read(data, (int64_t)size, profiles, error);
			checkAllocation(largest, size);
		}
		if (!ok)
		{
			if (!profiles.empty() || error.empty())
			{
				std::abort();
			}
			return;
		}
		const std::string written = trofel::store::write(profiles);
		trofel::ProfileMap again;
		if (!trofel::store::read((const unsigned char*)written.data(), (int64_t)written.size(), again, error) ||
		    trofel::store::write(again) != written)
		{
			std::abort();
		}
		trofel::store::deleteRecords(again);
		trofel::store::deleteRecords(profiles);
	}

	void readLegacy(const uint8_t* data, size_t size)
	{
		darray<trofel::Achievement*> records;
		dstr error;
		support::LargestAllocation largest;
		bool ok = trofel::store::readLegacy(data, (int64_t)size, records, error);
		checkAllocation(largest, size);
		if (!ok && (records.size() != 0 || error.empty()))
		{
			std::abort();
		}
		trofel::store::deleteRecords(records);
	}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool silenced = (fuzz::silenceLog(), true);
	(void)silenced;
	readStore(data, size);
	readLegacy(data, size);
	return 0;
}
