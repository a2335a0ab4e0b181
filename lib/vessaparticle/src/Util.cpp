#include "vessaparticle/Util.h"

#include "dorvik/Exception.h"
#include "dorvik/Random.h"

namespace vessaparticle
{
	mvec2 stringToVector2(const dstr& text)
	{
		mvec2 result;
		if (!mivra::parseVector2(text, result))
		{
			throw dorvik::_Exception("Cannot convert string '" + text + "' to mivra::Vector2.", "vessaUtil", 377);
		}
		return result;
	}

	mvec3 stringToVector3(const dstr& text)
	{
		mvec3 result;
		if (!mivra::parseVector3(text, result))
		{
			throw dorvik::_Exception("Cannot convert string '" + text + "' to mivra::Vector3.", "vessaUtil", 390);
		}
		return result;
	}

	float randomUnit()
	{
		// The largest 30-bit draws round up to 1 as floats; a unit value stays below 1.
		float u = (float)((double)dorvik::rand30() * (1.0 / 1073741824.0));
		return (u < 1.0f ? u : 0.99999994f);
	}
} // namespace vessaparticle
