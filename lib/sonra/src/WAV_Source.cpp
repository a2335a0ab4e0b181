/*
 * Reads uncompressed PCM from WAV files and presents the contents of their data chunks as one
 * continuous run of bytes. Opening scans the chunks twice, first to count and check, then to
 * record where each data chunk lies. load() and loadChunk() both copy through _copyData(), which
 * turns dataPosition, an offset into the joined data, into a place in the stream. load() leaves
 * that position as it was, while loadChunk() advances it.
 */
#include "sonra/WAV_Source.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "dorvik/Log.h"
#include "sonra/sonra.h"

namespace sonra
{
	namespace
	{
		const int riffHeaderSize = 12;
		const int chunkHeaderSize = 8;
		const int pcmFormatSize = 16;
		const int pcmTag = 1;
	} // namespace

	WAV_Source::WAV_Source(const dstr& filename, SourceMode sourceMode, BufferMode bufferMode) : Source(filename, sourceMode, bufferMode) {}

	WAV_Source::~WAV_Source()
	{
		if (opened)
		{
			close();
		}
	}

	bool WAV_Source::_openData()
	{
		size = 0;
		channels = 0;
		samplingRate = 0;
		bitsPerSample = 0;
		duration = 0.0f;
		dataPosition = 0;
		// Counted first, so the list is reserved exactly: eight bytes per chunk of at least nine.
		const int64_t count = _scanChunks(false);
		if (count < 0)
		{
			return false;
		}
		dataChunks.clear();
		dataChunks.reserve((size_t)count);
		_scanChunks(true);
		int64_t total = 0;
		for (const std::pair<int32_t, int32_t>& chunk : dataChunks)
		{
			total += chunk.second;
		}
		// A format that cannot describe one sample frame would divide by zero.
		const int64_t frameBytes = (int64_t)bitsPerSample * channels / 8;
		// 16-bit stereo gives 4 bytes per frame; 4-bit mono gives 4 / 8 = 0 and is refused.
		if (channels <= 0 || samplingRate <= 0 || bitsPerSample <= 0 || frameBytes <= 0 || total > INT32_MAX)
		{
			return false;
		}
		size = (int)total;
		duration = (float)size / (float)((int64_t)samplingRate * bitsPerSample * channels / 8);
		rewind();
		return true;
	}

	// Returns the number of non-empty data chunks, or -1 for a file that is too large, has no
	// format chunk or is not plain PCM.
	int64_t WAV_Source::_scanChunks(bool record)
	{
		const int64_t end = stream->size();
		if (end > INT32_MAX)
		{
			return -1;
		}
		// The RIFF identifier, its size and "WAVE" are not checked.
		stream->seek(riffHeaderSize, dorvik::StreamBase::SeekMode::Start);
		int64_t dataCount = 0;
		bool formatFound = false;
		while (stream->position() + chunkHeaderSize <= end)
		{
			const dstr id = stream->read(4);
			const int32_t claimed = stream->loadInt32();
			const int64_t start = stream->position();
			// A chunk never reaches beyond the file, and a negative size counts as empty.
			const int64_t length = std::clamp<int64_t>(claimed, 0, end - start);
			if (id == "fmt ")
			{
				// length is checked as well, so a format chunk cut off by the end of the file is
				// refused before its fields are read.
				if (claimed != pcmFormatSize || length != pcmFormatSize || stream->loadInt16() != pcmTag)
				{
					return -1;
				}
				channels = stream->loadUint16();
				samplingRate = (int)std::min<uint32_t>(stream->loadUint32(), INT32_MAX);
				stream->loadUint32(); // byte rate
				stream->loadUint16(); // block align
				bitsPerSample = stream->loadUint16();
				formatFound = true;
			}
			else if (id == "data" && length > 0)
			{
				if (record)
				{
					dataChunks.push_back(std::make_pair((int32_t)start, (int32_t)length));
				}
				++dataCount;
			}
			// Odd chunks carry a pad byte.
			const int64_t next = start + length + (length & 1);
			// Counted from the file's start, so it does not matter how much of the body was read.
			// A 5-byte body starting at 100 leads to 106.
			stream->seek(std::min(next, end), dorvik::StreamBase::SeekMode::Start);
		}
		return formatFound ? dataCount : -1;
	}

	void WAV_Source::rewind()
	{
		if (opened)
		{
			dataPosition = 0;
		}
	}

	int WAV_Source::_copyData(unsigned char* memory, int count)
	{
		int copied = 0;
		int64_t chunkStart = 0;
		// Chunks of 10 and 6 bytes, dataPosition 8, count 5: the first chunk gives its last 2
		// bytes, the second its first 3, and dataPosition ends at 13.
		for (const std::pair<int32_t, int32_t>& chunk : dataChunks)
		{
			if (copied >= count)
			{
				break;
			}
			const int64_t chunkEnd = chunkStart + chunk.second;
			if (dataPosition < chunkEnd)
			{
				const int64_t inside = dataPosition - chunkStart;
				const int wanted = (int)std::min<int64_t>(count - copied, chunk.second - inside);
				stream->seek((int64_t)chunk.first + inside, dorvik::StreamBase::SeekMode::Start);
				const int got = std::max(0, stream->readRaw(memory + copied, wanted));
				copied += got;
				dataPosition += got;
				// After a short read the next chunk's bytes would follow directly on a gap in the
				// sound, so copying ends here.
				if (got < wanted)
				{
					break;
				}
			}
			chunkStart = chunkEnd;
		}
		return copied;
	}

	bool WAV_Source::load(dorvik::Stream& output)
	{
		if (!Source::load(output))
		{
			return false;
		}
		const int64_t start = output.position();
		const int reserved = output.reserveForWrite(size);
		if (reserved <= 0)
		{
			return false;
		}
		// The whole sound, whatever loadChunk has handed out already.
		const int saved = dataPosition;
		dataPosition = 0;
		const int copied = _copyData(&output[(int)start], reserved);
		dataPosition = saved;
		if (copied < reserved)
		{
			// Cuts off the reserved bytes that were not filled, which would otherwise stay in the
			// output as sound.
			output.truncate(start + copied);
		}
		return copied > 0;
	}

	int WAV_Source::loadChunk(dorvik::Stream& output, int count)
	{
		if (!_checkOpen() || count <= 0)
		{
			return 0;
		}
		const int remaining = size - dataPosition;
		if (remaining <= 0)
		{
			return 0;
		}
		const int64_t start = output.position();
		const int reserved = output.reserveForWrite(std::min(count, remaining));
		if (reserved <= 0)
		{
			return 0;
		}
		const int copied = _copyData(&output[(int)start], reserved);
		if (copied < reserved)
		{
			output.truncate(start + copied);
		}
		return copied;
	}
} // namespace sonra
