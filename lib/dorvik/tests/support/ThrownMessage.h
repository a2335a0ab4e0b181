#pragma once

#include <string>
#include <type_traits>

#include "dorvik/Exception.h"

namespace support
{
	// The message of the exception of type E that action throws; "no exception" when it returns
	// and "wrong type: <type>" when another dorvik exception escapes. Lets tables hold the
	// expected message beside each case.
	template <class E, class F> std::string thrownMessage(F&& action)
	{
		try
		{
			action();
		}
		catch (const dorvik::_Exception& e)
		{
			// Every dorvik exception is an _Exception: only a narrower type is checked (the cast to the caught type itself is
			// never null, and an optimising gcc warns of the call on its null branch).
			if constexpr (!std::is_same_v<E, dorvik::_Exception>)
			{
				if (dynamic_cast<const E*>(&e) == nullptr)
				{
					return "wrong type: " + e.getType();
				}
			}
			return e.getMessage();
		}
		return "no exception";
	}
} // namespace support
