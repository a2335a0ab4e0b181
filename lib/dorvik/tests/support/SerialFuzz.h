#pragma once

#include <cstddef>
#include <cstdint>

#include "dorvik/Exception.h"
#include "dorvik/Stream.h"
#include "strova/strova.h"

namespace fuzz
{
	// Reads the bytes as a serialised object in the binary or the XML form; a read that throws is a
	// refusal. An object of class T is handed to exercise; whatever was read is deleted.
	template <class T, class Exercise> void readSerialized(const uint8_t* data, size_t size, bool xml, Exercise exercise)
	{
		dorvik::Stream stream(data, (int)size);
		strova::Serializable* object = nullptr;
		try
		{
			if (xml)
			{
				strova::deserializeFromXml(stream, object);
			}
			else
			{
				strova::deserialize(stream, object);
			}
		}
		catch (const dorvik::_Exception&)
		{
			return;
		}
		if (auto* typed = dynamic_cast<T*>(object))
		{
			exercise(typed);
		}
		delete object;
	}
} // namespace fuzz
