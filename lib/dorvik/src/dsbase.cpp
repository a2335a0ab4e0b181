#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "dorvik/Exception.h"
#include "dorvik/Stream.h"
#include "dorvik/StreamBase.h"
#include "dorvik/WholeRead.h"

namespace dorvik
{
	static_assert(std::endian::native == std::endian::little, "the value format is the machine's little-endian byte order");

	// Registered in this order: Current 0, Start 1, End 2.
	const StreamBase::SeekMode StreamBase::SeekMode::Current("Current");
	const StreamBase::SeekMode StreamBase::SeekMode::Start("Start");
	const StreamBase::SeekMode StreamBase::SeekMode::End("End");

	namespace
	{
		constexpr int chunkSize = 4096;
		constexpr int64_t wholeReadReserveLimit = 64 * 1024 * 1024;

		// One chunk read straight onto the end of result, kept up to its first zero byte as a text added from it
		// would be; what the stream gave, zero bytes included: 0 or less when it gave nothing more.
		int readChunk(StreamBase& stream, String& result)
		{
			const size_t before = result.size();
			result.resize(before + chunkSize);
			const int got = stream.readRaw(result.data() + before, chunkSize);
			if (got <= 0)
			{
				result.resize(before);
				return got;
			}
			const char* start = result.data() + before;
			const char* zero = (const char*)std::memchr(start, '\0', (size_t)got);
			result.resize(before + (size_t)(zero != nullptr ? zero - start : got));
			return got;
		}
	}

	StreamBase::StreamBase() = default;

	StreamBase::~StreamBase() = default;

	int64_t StreamBase::size()
	{
		_checkOpen();
		return dataSize;
	}

	int64_t StreamBase::position()
	{
		_checkOpen();
		return _position();
	}

	bool StreamBase::seek(int64_t offset, SeekMode seekMode)
	{
		_checkOpen();
		return _seek(offset, seekMode);
	}

	void StreamBase::rewind()
	{
		_checkOpen();
		_seek(0, SeekMode::Start);
	}

	int StreamBase::readRaw(void* buffer, int count)
	{
		_checkOpen();
		return _read(buffer, count);
	}

	String StreamBase::read(int count)
	{
		_checkOpen();
		String result;
		char buffer[chunkSize + 1];
		for (int64_t remaining = count; remaining >= 1; remaining -= chunkSize)
		{
			int got = _read(buffer, (int)std::min<int64_t>(remaining, chunkSize));
			if (got <= 0)
			{
				break;
			}
			buffer[got] = '\0';
			result += buffer;
		}
		return result;
	}

	void readRest(StreamBase& stream, String& result)
	{
		result.clear();
		// The position is asked once and then counted: asking a file for it is a system call each time.
		const int64_t size = stream.size();
		int64_t position = stream.position();
		// The whole rest in one allocation, room for the last chunk included; a size beyond reason grows as it is
		// read instead.
		const int64_t rest = size - position;
		if (rest > 0 && rest <= wholeReadReserveLimit)
		{
			result.reserve((size_t)rest + chunkSize);
		}
		while (position < size)
		{
			const int got = readChunk(stream, result);
			if (got <= 0)
			{
				break;
			}
			position += got;
		}
		// Carriage returns dropped in place: the result holds no zero byte, so none is cut short.
		result.erase(std::remove(result.begin(), result.end(), '\r'), result.end());
	}

	String StreamBase::read(const String& delimiter)
	{
		_checkOpen();
		String result;
		if (delimiter.empty())
		{
			readRest(*this, result);
			return result;
		}
		while (true)
		{
			_checkOpen();
			if (_position() >= dataSize)
			{
				break;
			}
			if (readChunk(*this, result) <= 0)
			{
				break;
			}
			int index = result.indexOf(delimiter);
			if (index >= 0)
			{
				// Give back what was read beyond the delimiter.
				_seek((int64_t)index + (int64_t)delimiter.size() - (int64_t)result.size(), SeekMode::Current);
				result.resize(index);
				break;
			}
		}
		// Carriage returns dropped in place: the result holds no zero byte, so none is cut short.
		result.erase(std::remove(result.begin(), result.end(), '\r'), result.end());
		return result;
	}

	Array<String> StreamBase::readLines() { return read(String()).split("\n"); }

	int StreamBase::writeFrom(Stream& source)
	{
		source._checkOpen();
		return writeFrom(source, (int)(source.dataSize - source._position()));
	}

	int StreamBase::writeFrom(Stream& source, int count)
	{
		_checkOpen();
		source._checkOpen();
		int64_t available = source.dataSize - source._position();
		int bytes = (int)std::max<int64_t>(0, std::min<int64_t>(count, available));
		int written = _write(source.data + source.streamPosition, bytes);
		_updateDataSize();
		return written;
	}

	int StreamBase::writeFrom(StreamBase& source)
	{
		source._checkOpen();
		return writeFrom(source, (int)(source.dataSize - source._position()));
	}

	int StreamBase::writeFrom(StreamBase& source, int count)
	{
		_checkOpen();
		source._checkOpen();
		int64_t available = source.dataSize - source._position();
		int bytes = (int)std::max<int64_t>(0, std::min<int64_t>(count, available));
		std::vector<unsigned char> buffer((size_t)bytes);
		// Only what actually arrived is given back to the source and passed on.
		int got = std::max(0, source._read(buffer.data(), bytes));
		source._seek(-(int64_t)got, SeekMode::Current);
		int written = _write(buffer.data(), got);
		_updateDataSize();
		return written;
	}

	int StreamBase::writeRaw(const void* buffer, int count)
	{
		_checkOpen();
		int written = _write(buffer, count);
		_updateDataSize();
		return written;
	}

	void StreamBase::dump(const char* value) { dump(String(value)); }

	void StreamBase::dump(const String& value)
	{
		_checkOpen();
		dump((int32_t)value.size());
		if (value.size() > 0)
		{
			_write(value.data(), (int)value.size());
		}
		_updateDataSize();
	}

	void StreamBase::dump(bool value)
	{
		unsigned char byte = value ? 1 : 0;
		_dumpBytes(&byte, 1);
	}

	void StreamBase::dump(double value) { _dumpBytes(&value, sizeof(value)); }
	void StreamBase::dump(float value) { _dumpBytes(&value, sizeof(value)); }
	void StreamBase::dump(uint64_t value) { _dumpBytes(&value, sizeof(value)); }
	void StreamBase::dump(int64_t value) { dump((uint64_t)value); }
	void StreamBase::dump(uint32_t value) { _dumpBytes(&value, sizeof(value)); }
	void StreamBase::dump(int32_t value) { dump((uint32_t)value); }
	void StreamBase::dump(uint16_t value) { _dumpBytes(&value, sizeof(value)); }
	void StreamBase::dump(int16_t value) { dump((uint16_t)value); }
	void StreamBase::dump(uint8_t value) { _dumpBytes(&value, sizeof(value)); }
	void StreamBase::dump(int8_t value) { dump((uint8_t)value); }

	int8_t StreamBase::loadInt8() { return (int8_t)loadUint8(); }

	uint8_t StreamBase::loadUint8()
	{
		uint8_t value = 0;
		_loadBytes(&value, sizeof(value));
		return value;
	}

	int16_t StreamBase::loadInt16() { return (int16_t)loadUint16(); }

	uint16_t StreamBase::loadUint16()
	{
		uint16_t value = 0;
		_loadBytes(&value, sizeof(value));
		return value;
	}

	int32_t StreamBase::loadInt32() { return (int32_t)loadUint32(); }

	uint32_t StreamBase::loadUint32()
	{
		uint32_t value = 0;
		_loadBytes(&value, sizeof(value));
		return value;
	}

	int64_t StreamBase::loadInt64() { return (int64_t)loadUint64(); }

	uint64_t StreamBase::loadUint64()
	{
		uint64_t value = 0;
		_loadBytes(&value, sizeof(value));
		return value;
	}

	float StreamBase::loadFloat()
	{
		float value = 0.0f;
		_loadBytes(&value, sizeof(value));
		return value;
	}

	double StreamBase::loadDouble()
	{
		double value = 0.0;
		_loadBytes(&value, sizeof(value));
		return value;
	}

	bool StreamBase::loadBool()
	{
		uint8_t value = 0;
		_loadBytes(&value, sizeof(value));
		return value != 0;
	}

	String StreamBase::loadString()
	{
		_checkOpen();
		int32_t length = loadInt32();
		// read() stops at the end of the data, so a lying length never allocates what it claims.
		return length > 0 ? read((int)length) : String();
	}

	void StreamBase::_updateDataSize()
	{
		int64_t current = _position();
		_seek(0, SeekMode::End);
		dataSize = _position();
		_seek(current, SeekMode::Start);
	}

	void StreamBase::_checkOpen()
	{
		if (!isOpen())
		{
			throw _FileNotOpenException(_streamName(), "dsbase", 249);
		}
	}

	String StreamBase::_streamName() { return "stream"; }

	void StreamBase::_dumpBytes(const void* bytes, int count)
	{
		_checkOpen();
		_write(bytes, count);
		_updateDataSize();
	}

	void StreamBase::_loadBytes(void* bytes, int count)
	{
		_checkOpen();
		_read(bytes, count);
	}
}
