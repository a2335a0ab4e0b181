#pragma once

#include <cstdint>

#include "dorvik/StreamBase.h"

namespace dorvik
{
	// A growable stream in memory; the buffer grows to powers of two.
	class Stream : public StreamBase
	{
		friend class StreamBase;

	public:
		Stream();
		// A copy of the bytes, positioned at 0; a count of 0 or less gives the empty stream.
		Stream(const void* bytes, int count);
		Stream(const Stream& other);
		Stream(Stream&& other) noexcept;
		~Stream() override;
		Stream& operator=(const Stream& other);
		Stream& operator=(Stream&& other) noexcept;

		void clear(int initialCapacity = 16);
		// Never below 16 bytes; false (and nothing changed) when the allocation fails.
		bool resize(int newCapacity);
		// Makes count bytes at the position part of the data, uninitialised, without moving the position.
		int reserveForWrite(int count);
		int writeZeros(int count);
		// false when newSize is not smaller than the data.
		bool truncate(int64_t newSize);
		// A negative index counts from the end of the data; nothing checks the range.
		unsigned char& operator[](int index);

		bool isOpen() override;

	protected:
		unsigned char* data = nullptr;
		int64_t streamSize = 0;
		int64_t streamPosition = 0;
		int64_t capacity = 0;

		void _updateDataSize() override;
		int _read(void* buffer, int count) override;
		int _write(const void* buffer, int count) override;
		int64_t _position() override;
		bool _seek(int64_t offset, SeekMode seekMode) override;

		bool _resize(int64_t newCapacity);
		// Cuts count to what fits when the buffer cannot grow.
		void _makeRoom(int64_t& count);
	};
}
