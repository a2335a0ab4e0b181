/*
 * Implements a growable byte stream in a malloc'ed buffer. Writes ask _makeRoom for space, which
 * grows the buffer through _resize and lowers the byte count when memory runs out, so callers must
 * look at the returned count. streamPosition is where the next read or write starts, streamSize is
 * the end of the data and capacity the end of the buffer. dataSize mirrors streamSize and has to
 * be refreshed when the size changes. A null buffer means the stream is not open.
 */
#include "dorvik/Stream.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace dorvik
{
	namespace
	{
		constexpr int64_t minimumCapacity = 16;
	}

	Stream::Stream()
	{
		data = (unsigned char*)std::malloc(minimumCapacity);
		capacity = data != nullptr ? minimumCapacity : 0;
	}

	Stream::Stream(const void* bytes, int count)
	{
		// No bytes still gives a buffer, since isOpen takes a null one for a closed stream.
		if (count <= 0)
		{
			data = (unsigned char*)std::malloc(minimumCapacity);
			capacity = data != nullptr ? minimumCapacity : 0;
			return;
		}
		data = (unsigned char*)std::malloc((size_t)count);
		if (data == nullptr)
		{
			return;
		}
		std::memcpy(data, bytes, (size_t)count);
		capacity = count;
		streamSize = count;
		dataSize = count;
	}

	Stream::Stream(const Stream& other) : StreamBase(other)
	{
		// A source made from a few bytes can have a capacity below the minimum, so the copy rounds
		// it up.
		capacity = std::max(minimumCapacity, other.capacity);
		data = (unsigned char*)std::malloc((size_t)capacity);
		if (data == nullptr)
		{
			capacity = 0;
			dataSize = 0;
			return;
		}
		if (other.data != nullptr && other.streamSize > 0)
		{
			std::memcpy(data, other.data, (size_t)other.streamSize);
		}
		streamSize = other.streamSize;
		streamPosition = other.streamPosition;
	}

	Stream::Stream(Stream&& other) noexcept : StreamBase(other)
	{
		std::swap(data, other.data);
		std::swap(streamSize, other.streamSize);
		std::swap(streamPosition, other.streamPosition);
		std::swap(capacity, other.capacity);
		// dataSize came over with the base copy instead of a swap, so the emptied source is reset
		// by hand.
		other.dataSize = 0;
	}

	Stream::~Stream() { std::free(data); }

	Stream& Stream::operator=(const Stream& other)
	{
		if (this != &other)
		{
			// The copy is made first and then swapped in; the old buffer is freed when copy leaves
			// the scope.
			Stream copy(other);
			*this = std::move(copy);
		}
		return *this;
	}

	Stream& Stream::operator=(Stream&& other) noexcept
	{
		if (this != &other)
		{
			std::swap(data, other.data);
			std::swap(streamSize, other.streamSize);
			std::swap(streamPosition, other.streamPosition);
			std::swap(capacity, other.capacity);
			std::swap(dataSize, other.dataSize);
		}
		return *this;
	}

	void Stream::clear(int initialCapacity)
	{
		streamSize = 0;
		streamPosition = 0;
		// With the size already zero there is nothing for resize to cut, so it leaves dataSize
		// alone and the update below is needed.
		resize(initialCapacity);
		_updateDataSize();
	}

	bool Stream::resize(int newCapacity) { return _resize(newCapacity); }

	int Stream::reserveForWrite(int count)
	{
		_checkOpen();
		if (count <= 0)
		{
			return 0;
		}
		int64_t bytes = count;
		_makeRoom(bytes);
		if (bytes <= 0)
		{
			return 0;
		}
		// The data now covers the reserved bytes, but their content is not set and the position
		// stays in front of them.
		if (streamPosition + bytes > streamSize)
		{
			streamSize = streamPosition + bytes;
			_updateDataSize();
		}
		return (int)bytes;
	}

	int Stream::writeZeros(int count)
	{
		_checkOpen();
		if (count <= 0)
		{
			return 0;
		}
		int64_t bytes = count;
		_makeRoom(bytes);
		if (bytes <= 0)
		{
			return 0;
		}
		std::memset(data + streamPosition, 0, (size_t)bytes);
		streamPosition += bytes;
		if (streamPosition > streamSize)
		{
			streamSize = streamPosition;
			_updateDataSize();
		}
		return (int)bytes;
	}

	bool Stream::truncate(int64_t newSize)
	{
		_checkOpen();
		// This only ever shortens. The capacity is kept, and a position behind the new end is
		// pulled back to it.
		if (newSize >= dataSize)
		{
			return false;
		}
		newSize = std::max<int64_t>(0, newSize);
		streamSize = newSize;
		streamPosition = std::min(streamPosition, newSize);
		_updateDataSize();
		return true;
	}

	unsigned char& Stream::operator[](int index)
	{
		// A negative index counts from the end, so -1 is the last byte. The index has to lie
		// within the data, as it is not checked.
		int64_t at = index < 0 ? streamSize + index : index;
		return data[at];
	}

	bool Stream::isOpen() { return data != nullptr; }

	void Stream::_updateDataSize() { dataSize = streamSize; }

	int Stream::_read(void* buffer, int count)
	{
		if (count < 0)
		{
			return 0;
		}
		// Only resize can leave the position beyond the data; nothing is read then.
		int64_t bytes = std::max<int64_t>(0, std::min<int64_t>(count, streamSize - streamPosition));
		if (bytes > 0)
		{
			std::memcpy(buffer, data + streamPosition, (size_t)bytes);
			streamPosition += bytes;
		}
		return (int)bytes;
	}

	int Stream::_write(const void* buffer, int count)
	{
		if (count <= 0)
		{
			return 0;
		}
		int64_t bytes = count;
		_makeRoom(bytes);
		if (bytes <= 0)
		{
			return 0;
		}
		// memmove: a stream may be handed its own buffer.
		std::memmove(data + streamPosition, buffer, (size_t)bytes);
		streamPosition += bytes;
		streamSize = std::max(streamSize, streamPosition);
		return (int)bytes;
	}

	int64_t Stream::_position() { return streamPosition; }

	bool Stream::_seek(int64_t offset, SeekMode seekMode)
	{
		int64_t target = offset;
		if (seekMode == SeekMode::Current)
		{
			target = streamPosition + offset;
		}
		else if (seekMode == SeekMode::End)
		{
			target = streamSize + offset;
		}
		// A seek never extends the data.
		streamPosition = std::clamp<int64_t>(target, 0, streamSize);
		return true;
	}

	bool Stream::_resize(int64_t newCapacity)
	{
		newCapacity = std::max(minimumCapacity, newCapacity);
		if (newCapacity == capacity)
		{
			return true;
		}
		// On failure realloc leaves the old buffer valid, so the stream stays as it was. With a
		// null buffer it allocates a new one.
		unsigned char* grown = (unsigned char*)std::realloc(data, (size_t)newCapacity);
		if (grown == nullptr)
		{
			return false;
		}
		data = grown;
		capacity = newCapacity;
		if (streamSize > capacity)
		{
			streamSize = capacity;
			_updateDataSize();
		}
		return true;
	}

	void Stream::_makeRoom(int64_t& count)
	{
		// After a shrinking resize the position may lie beyond the capacity; the difference is
		// then negative and the buffer grows.
		if (capacity - streamPosition >= count)
		{
			return;
		}
		// Powers of two keep long runs of small writes to a logarithmic number of reallocations.
		int64_t wanted = (int64_t)std::bit_ceil((uint64_t)(streamPosition + count));
		// Position 10 and count 10 ask for 32 bytes. If that fails with a capacity of 16, count
		// drops to the 6 bytes that still fit.
		if (!_resize(wanted))
		{
			count = std::max<int64_t>(0, capacity - streamPosition);
		}
	}
}
