#include "support/KnownFaults.h"

#include <string>

namespace driver
{
	const std::vector<KnownFault>& knownFaults()
	{
		static const std::vector<KnownFault> faults = {
		    // Texts that do not fit their boxes (ContentTextFit): "<dataset>/<object>/<language>/<text key>", a
		    // number the code shows named "#<what it is>".
		    // Names the pack is asked for and lacks (ContentNames): the asset name.
		    // log: WARNING and ERROR lines of driven runs (the item is a part of the line).
		    // crawl: clicks that fail (the item is "<screen>/<button>", "<screen>/map:<id>" for a map object); gallery:
		    // screens that do not settle (the item is the screen's name).
		    // restaurant: a level the slow model player (half the clicks) ends without a star (the item is the level);
		    // restaurant-competent: a level the competent model player ends below its last mark on the first try.
		};
		return faults;
	}

	const KnownFault* findKnownFault(std::string_view check, std::string_view item)
	{
		for (const KnownFault& fault : knownFaults())
		{
			if (check != fault.check)
			{
				continue;
			}
			if (check == "log" ? item.find(fault.item) != std::string_view::npos : item == fault.item)
			{
				return &fault;
			}
		}
		return nullptr;
	}
} // namespace driver
