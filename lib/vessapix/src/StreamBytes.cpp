/*
 * Reads from a stream for the image loaders, turning stream exceptions and failed allocations into
 * a plain 0 or false.
 */
#include "StreamBytes.h"

#include <algorithm>
#include <climits>

#include "dorvik/Exception.h"
#include "dorvik/StreamBase.h"

namespace vessapix::detail
{
	int64_t bytesLeft(dorvik::StreamBase& stream)
	{
		try
		{
			return std::max<int64_t>(stream.size() - stream.position(), 0);
		}
		catch (const dorvik::_Exception&)
		{
			return 0;
		}
	}

	bool readBytes(dorvik::StreamBase& stream, int64_t count, std::vector<unsigned char>& bytes)
	{
		// readRaw takes its length as an int, hence the upper limit.
		if (count < 0 || count > INT_MAX)
		{
			return false;
		}
		try
		{
			bytes.resize((size_t)count);
			int done = 0;
			while (done < count)
			{
				int got = stream.readRaw(bytes.data() + done, (int)count - done);
				// A read may return less than asked for; one that returns nothing ends the
				// attempt.
				if (got <= 0)
				{
					return false;
				}
				done += got;
			}
			return true;
		}
		catch (const dorvik::_Exception&)
		{
			return false;
		}
		catch (const std::bad_alloc&)
		{
			return false;
		}
	}
} // namespace vessapix::detail
