#pragma once

#include <string>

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
			if (dynamic_cast<const E*>(&e) == nullptr)
			{
				return "wrong type: " + e.getType();
			}
			return e.getMessage();
		}
		return "no exception";
	}
} // namespace support
