#include "vessaparticle/Util.h"

#include "dorvik/Exception.h"
#include "dorvik/Util.h"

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
		return dorvik::randomFloat(1.0f);
	}
} // namespace vessaparticle
