#include <mutex>

#include "dorvik/Exception.h"
#include "dorvik/Map.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace
	{
		// One counter per prefix, counted before the dots are replaced; never reset.
		dmap<dstr, int>& nameCounters()
		{
			static dmap<dstr, int> counters;
			return counters;
		}

		// Dataset include workers name the objects of their files at the same time.
		std::mutex& nameCountersMutex()
		{
			static std::mutex mutex;
			return mutex;
		}
	} // namespace

	dstr generateName(const dstr& prefix)
	{
		// A trailing digit would run into the counter: "item2" + 1 could be "item2" + "1" or "item" + "21".
		// Digits are ASCII, so the last byte tells even for multi-byte UTF-8 text.
		if (prefix.size() > 0 && prefix.back() >= '0' && prefix.back() <= '9')
		{
			DORVIK_THROW("Called vessa::generateName() with an illegal string, cannot end with a number character: " + prefix);
		}
		int counter = 0;
		{
			std::lock_guard<std::mutex> lock(nameCountersMutex());
			counter = ++nameCounters()[prefix];
		}
		return prefix.replace(".", "_") + dstr(counter);
	}
} // namespace vessa
