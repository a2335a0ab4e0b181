#include "support/KnownFaults.h"

namespace driver
{
	const std::vector<KnownFault>& knownFaults()
	{
		static const std::vector<KnownFault> faults = {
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
