#include "dorvik/Util.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <malloc.h>

#include "FileSystem.h"
#include "dorvik/Array.h"
#include "dorvik/Random.h"

// mimalloc's, where the program links it; the library itself does not.
#if __has_include(<mimalloc.h>)
#include <mimalloc.h>
#pragma weak mi_collect
#pragma weak mi_option_get
#pragma weak mi_option_set
#define DORVIK_MIMALLOC_OPTIONS 1
#else
extern "C" void mi_collect(bool force) __attribute__((weak));
#endif

namespace dorvik
{
	namespace
	{
		constexpr float twoToMinus30 = 1.0f / 1073741824.0f;

		// A plain cast is undefined outside the int range; saturate instead.
		int toInt(double x)
		{
			if (std::isnan(x))
			{
				return 0;
			}
			if (x >= 2147483648.0)
			{
				return std::numeric_limits<int>::max();
			}
			if (x <= -2147483649.0)
			{
				return std::numeric_limits<int>::min();
			}
			return (int)x;
		}
	} // namespace

	float randomFloat(float min, float max)
	{
		if (max <= min)
		{
			return min;
		}
		// In double: a float draw of 2^30 - 1 rounds to 2^30 and would return max.
		float value = (float)((double)rand30() * ((double)max - (double)min) * twoToMinus30 + (double)min);
		return value < max ? value : std::nextafter(max, min);
	}

	float randomFloat(float max)
	{
		if (max <= 0.0f)
		{
			return 0.0f;
		}
		float value = (float)((double)rand30() * (double)max * twoToMinus30);
		return value < max ? value : std::nextafter(max, 0.0f);
	}

	float floorFloat(float x)
	{
		if (x > 0.0f)
		{
			return std::trunc(x);
		}
		if (x != std::trunc(x))
		{
			x -= 1.0f;
		}
		return std::trunc(x);
	}

	int ceilInt(float x)
	{
		if (x < 0.0f)
		{
			return toInt(x);
		}
		if (x != std::trunc(x))
		{
			x += 1.0f;
		}
		return toInt(x);
	}

	int roundInt(float x)
	{
		return toInt(std::floor((double)x + 0.5));
	}

	int truncateToInt(double x)
	{
		return toInt(std::trunc(x));
	}

	String joined(const Array<String>& parts, const String& separator)
	{
		String result;
		for (int i = 0; i < parts.size(); ++i)
		{
			if (i > 0)
			{
				result += separator;
			}
			result += parts[i];
		}
		return result;
	}

	void returnFreedMemory()
	{
		// A program that runs on mimalloc has it take malloc for the whole process; its freed pages wait for a
		// delay (or for the owning thread's next allocation) before they go back, so it is asked directly.
		if (mi_collect != nullptr)
		{
			mi_collect(true);
			return;
		}
#if defined(__GLIBC__)
		malloc_trim(0);
#endif
	}

	namespace
	{
		// The delay the program runs its bursts with, taken when the first calm begins; -1 before.
		std::atomic<long> burstDelay(-1);
	} // namespace

	void enterAllocationCalm()
	{
#ifdef DORVIK_MIMALLOC_OPTIONS
		if (mi_option_get == nullptr || mi_option_set == nullptr)
		{
			return;
		}
		long delay = mi_option_get(mi_option_decommit_delay);
		if (delay > 0)
		{
			long unset = -1;
			burstDelay.compare_exchange_strong(unset, delay);
		}
		mi_option_set(mi_option_decommit_delay, 0);
#endif
	}

	void enterAllocationBurst()
	{
#ifdef DORVIK_MIMALLOC_OPTIONS
		long delay = burstDelay.load();
		if (mi_option_set != nullptr && delay > 0)
		{
			mi_option_set(mi_option_decommit_delay, delay);
		}
#endif
	}

	String getEnvironmentVariable(const String& name)
	{
		return _fsGetEnv(name);
	}
} // namespace dorvik
