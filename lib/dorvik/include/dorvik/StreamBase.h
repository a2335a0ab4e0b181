#pragma once

#include <cstdint>

#include "dorvik/Array.h"
#include "dorvik/Enumeration.h"
#include "dorvik/String.h"

namespace dorvik
{
	class Stream;

	// The one byte-stream abstraction: typed little-endian values, text reading and copying on top of
	// the raw reads, writes and seeks of memory streams, files and resources.
	class StreamBase
	{
	public:
		// Offsets are relative to the current position, the start or the end of the data.
		class SeekMode : public Enumeration
		{
			DORVIK_ENUMERATION_CLASS(SeekMode);

		public:
			static const SeekMode Current;
			static const SeekMode Start;
			static const SeekMode End;
		};

		StreamBase();
		virtual ~StreamBase();

		int64_t size();
		int64_t position();
		bool seek(int64_t offset, SeekMode seekMode = SeekMode::Current);
		void rewind();
		int readRaw(void* buffer, int count);
		// Up to count bytes; a chunk stops at its first zero byte.
		String read(int count);
		// Up to (and consuming) the delimiter, to the end for ""; carriage returns are dropped.
		String read(const String& delimiter = "");
		// A char would silently count bytes; delimiters are texts.
		String read(char delimiter) = delete;
		Array<String> readLines();

		// Copy from the source's position to its end; the source's position does not move.
		virtual int writeFrom(Stream& source);
		virtual int writeFrom(Stream& source, int count);
		virtual int writeFrom(StreamBase& source);
		virtual int writeFrom(StreamBase& source, int count);
		virtual int writeRaw(const void* buffer, int count);

		// A string is its 32-bit byte length, then the bytes without a terminator.
		virtual void dump(const char* value);
		virtual void dump(const String& value);
		virtual void dump(bool value);
		virtual void dump(double value);
		virtual void dump(float value);
		virtual void dump(uint64_t value);
		virtual void dump(int64_t value);
		virtual void dump(uint32_t value);
		virtual void dump(int32_t value);
		virtual void dump(uint16_t value);
		virtual void dump(int16_t value);
		virtual void dump(uint8_t value);
		virtual void dump(int8_t value);
		// A char would silently become four bytes; say int8_t or uint8_t.
		void dump(char value) = delete;

		// Bytes the stream does not supply read as zero.
		virtual int8_t loadInt8();
		virtual uint8_t loadUint8();
		virtual int16_t loadInt16();
		virtual uint16_t loadUint16();
		virtual int32_t loadInt32();
		virtual uint32_t loadUint32();
		virtual int64_t loadInt64();
		virtual uint64_t loadUint64();
		virtual float loadFloat();
		virtual double loadDouble();
		virtual bool loadBool();
		virtual String loadString();

		virtual bool isOpen() = 0;

	protected:
		int64_t dataSize = 0;

		virtual void _updateDataSize();
		virtual void _checkOpen();
		virtual String _streamName();
		virtual int _read(void* buffer, int count) = 0;
		virtual int _write(const void* buffer, int count) = 0;
		virtual int64_t _position() = 0;
		virtual bool _seek(int64_t offset, SeekMode seekMode) = 0;

		// Typed values go out through here: open check, raw write, size refresh.
		void _dumpBytes(const void* bytes, int count);
		void _loadBytes(void* bytes, int count);
	};
}
