/*
 * Reads the header of a binary or XML file and decides whether its version can be read. The header
 * readers only fill the Header they are given; _checkVersion looks at the one in the shared state,
 * so the caller has to store it there in between. The header's two numbering flags tell later
 * reading whether objects and strings carry numbers.
 */
#include "Internal.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/StreamBase.h"
#include "dorvikxml/Node.h"
#include "strova/strova.h"

namespace strova
{
	void _readHeader(dorvik::StreamBase* stream, Header& header)
	{
		unsigned char magic[4] = {0, 0, 0, 0};
		const int read = stream->readRaw(magic, 4);
		// readRaw takes the bytes straight from the stream, so the count of bytes left is lowered
		// by hand.
		detail::state().remaining -= read;
		// Tested before the length: the array starts as zeros, so input of 0 or 1 bytes fails
		// here, while "SV" plus one byte gets the end-of-data message.
		if (magic[0] != 'S' || magic[1] != 'V')
		{
			throw dorvik::_Exception("Invalid file descriptor!", "Utility", 146);
		}
		if (read < 4)
		{
			DORVIK_THROW(dorvik::format("Unexpected end of data: %d of 4 header bytes could be read", read));
		}
		header.version.revision = 0;
		header.version.build = 0;
		if (magic[2] == 'B' && magic[3] == 'D')
		{
			// The header size field is read past, whatever it holds.
			detail::load<uint32_t>();
			header.version.major = detail::load<uint32_t>();
			header.version.minor = detail::load<uint32_t>();
			header.objectNumbers = detail::load<uint8_t>() != 0;
			header.stringNumbers = detail::load<uint8_t>() != 0;
		}
		else
		{
			// Older files: "SV", the major and the minor version as single bytes.
			header.version.major = magic[2];
			header.version.minor = magic[3];
			header.objectNumbers = true;
			header.stringNumbers = true;
		}
	}

	void _checkVersion()
	{
		const dversion& version = detail::state().header.version;
		// Version 1.x fails, 2.5 loads with a warning and 2.7 loads silently.
		if (version.major < 3)
		{
			if (version.major != 2)
			{
				detail::fail("Utility", 51, "Strova Read Error! Version mismatch: expected 2.7, got %d.%d", (int)version.major,
				             (int)version.minor);
			}
			if (version.minor < 7)
			{
				dlog::warnf(logTag, "Minor version mismatch while loading: expected 2.7, got %d.%d", 2, (int)version.minor);
			}
			return;
		}
		if (version.major != libraryVersion.major)
		{
			detail::fail("Utility", 39, "Strova Read Error! Version mismatch: expected %d.%d, got %d.%d", (int)libraryVersion.major,
			             (int)libraryVersion.minor, (int)version.major, (int)version.minor);
		}
		// Only an older minor version warns; 3.4 read by library 3.0 passes without a word.
		if (version.minor < libraryVersion.minor)
		{
			dlog::warnf(logTag, "Minor version mismatch while loading: expected %d.%d, got %d.%d", (int)libraryVersion.major,
			            (int)libraryVersion.minor, (int)version.major, (int)version.minor);
		}
	}

	bool _isCompatibleType(unsigned char first, unsigned char second)
	{
		const auto group = [](unsigned char code)
		{
			if (code >= code::Int8 && code <= code::UInt64)
			{
				return 1;
			}
			if (code == code::Float || code == code::Double)
			{
				return 2;
			}
			return 0;
		};
		// Group 0 matches nothing, not even itself: Int8 with UInt64 is compatible, but Int32 with
		// Float or Bool with Bool is not. The integer test needs those codes to be contiguous.
		return group(first) != 0 && group(first) == group(second);
	}

	void _readXmlHeader(dorvikxml::Node* root, Header& header)
	{
		if (root->name != "Strova")
		{
			throw dorvik::_Exception("Invalid XML header!", "Utility", 182);
		}
		const dstr version = root->getString("version", "");
		// A missing attribute gives "" and fails here, as do "3" and "2.7.1".
		if (version.count(".") != 1)
		{
			throw dorvik::_Exception("Invalid XML header!", "Utility", 187);
		}
		dstr major;
		dstr minor;
		if (!version.splitOnce(".", major, minor))
		{
			throw dorvik::_Exception("Invalid XML header!", "Utility", 193);
		}
		// Only the low byte is kept, so 258 becomes 2.
		header.version.major = (unsigned)major.toInt() & 0xFF;
		header.version.minor = (unsigned)minor.toInt() & 0xFF;
		header.version.revision = 0;
		header.version.build = 0;
		header.objectNumbers = true;
		header.stringNumbers = false;
	}
} // namespace strova
