/*
 * Produces test input in the serialiser's binary and XML forms. An object is serialised for real,
 * and the array form is made by splicing an array start into those bytes behind the header.
 */
#include "support/DataFiles.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "dorvik/Stream.h"
#include "strova/strova.h"

namespace ludra::test
{
	namespace
	{
		// "SVBD", size field, major, minor, two option bytes.
		constexpr int headerSize = 18;
		constexpr char objectCode = 0x62;
		// The value 0xA1 is 161, too large for a signed char, hence the cast.
		constexpr char arrayCode = static_cast<char>(0xA1);

		// Writes the lowest byte first, so 1 becomes the bytes 01 00 00 00.
		std::string u32(uint32_t value)
		{
			dstr bytes;
			for (int i = 0; i < 4; ++i)
			{
				bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
			}
			return bytes;
		}
	} // namespace

	dstr binaryObjectFile(strova::Serializable* object)
	{
		dorvik::Stream stream;
		strova::serialize(stream, object);
		std::string bytes;
		for (int i = 0; i < stream.size(); ++i)
		{
			bytes.push_back(static_cast<char>(stream[i]));
		}
		return bytes;
	}

	dstr binaryArrayFile(strova::Serializable* object)
	{
		dstr single = binaryObjectFile(object);
		EXPECT_GT(single.size(), (size_t)headerSize);
		EXPECT_EQ(single[headerSize], objectCode);
		// The root object's reference becomes the only element of a root array of objects.
		std::string bytes = single.substr(0, headerSize);
		bytes.push_back(arrayCode);
		bytes += u32(1) + u32(1);
		bytes.push_back(objectCode);
		// Skips the original object code, which was written again just above. The result is 9
		// bytes longer than the single object.
		bytes += single.substr(headerSize + 1);
		return bytes;
	}

	dstr xmlArrayFile(const dstr& objectElements)
	{
		return "<Strova version=\"3.0\"><Container type=\"A1\" sub_types=\"62\">" + objectElements + "</Container></Strova>";
	}

	dstr xmlTutorial(const dstr& name)
	{
		// The name is inserted without escaping, so it must not contain quotes, ampersands or
		// angle brackets.
		return "<Object name=\"ludra::Tutorial\"><v name=\"name\" type=\"81\" value=\"" + name +
		       "\"/><v name=\"steps\" type=\"A1\" sub_types=\"62\"/></Object>";
	}
} // namespace ludra::test
