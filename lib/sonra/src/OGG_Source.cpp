#include "sonra/OGG_Source.h"

#include <vorbis/vorbisfile.h>

#include <climits>
#include <cstring>

#include "dorvik/Log.h"
#include "sonra/sonra.h"

namespace sonra
{
	namespace
	{
		size_t readCallback(void* memory, size_t itemSize, size_t itemCount, void* source)
		{
			const size_t wanted = itemSize * itemCount;
			const int count = (int)std::min<size_t>(wanted, (size_t)INT_MAX);
			const int got = ((dorvik::StreamBase*)source)->readRaw(memory, count);
			return got > 0 ? (size_t)got : 0;
		}

		int seekCallback(void* source, ogg_int64_t offset, int origin)
		{
			dorvik::StreamBase* stream = (dorvik::StreamBase*)source;
			bool done = false;
			if (origin == SEEK_SET)
			{
				done = stream->seek(offset, dorvik::StreamBase::SeekMode::Start);
			}
			else if (origin == SEEK_END)
			{
				done = stream->seek(offset, dorvik::StreamBase::SeekMode::End);
			}
			else
			{
				done = stream->seek(offset, dorvik::StreamBase::SeekMode::Current);
			}
			return done ? 0 : -1;
		}

		// The stream belongs to the source.
		int closeCallback(void*)
		{
			return 0;
		}

		long tellCallback(void* source)
		{
			return (long)((dorvik::StreamBase*)source)->position();
		}

		OggVorbis_File* vorbis(void* decoder)
		{
			return (OggVorbis_File*)decoder;
		}
	} // namespace

	OGG_Source::OGG_Source(const dstr& filename, SourceMode sourceMode, BufferMode bufferMode) : Source(filename, sourceMode, bufferMode) {}

	OGG_Source::~OGG_Source()
	{
		if (opened)
		{
			close();
		}
		delete vorbis(decoder);
	}

	bool OGG_Source::_startDecoder()
	{
		if (decoder == nullptr)
		{
			decoder = new OggVorbis_File();
		}
		std::memset(decoder, 0, sizeof(OggVorbis_File));
		// The decoder takes the data from the stream's position on.
		stream->rewind();
		const ov_callbacks callbacks = {readCallback, seekCallback, closeCallback, tellCallback};
		if (ov_open_callbacks(stream, vorbis(decoder), nullptr, 0, callbacks) < 0)
		{
			// ov_open_callbacks cleans up after itself on failure; a cleared decoder is safe to clear again.
			std::memset(decoder, 0, sizeof(OggVorbis_File));
			return false;
		}
		return true;
	}

	bool OGG_Source::_openData()
	{
		if (!_startDecoder())
		{
			_reportError("OGG: error reading data!");
			Source::close();
			return false;
		}
		const vorbis_info* info = ov_info(vorbis(decoder), -1);
		const ogg_int64_t total = ov_pcm_total(vorbis(decoder), -1);
		// Sizes in 64 bits: a length the 32-bit size cannot hold is refused, not wrapped.
		const bool counted = info != nullptr && info->channels > 0 && total >= 0 && total <= INT32_MAX;
		const int64_t bytes = counted ? (int64_t)total * info->channels * 2 : -1;
		if (info == nullptr || info->channels <= 0 || info->rate <= 0 || bytes < 0 || bytes > INT32_MAX)
		{
			_reportError("OGG: error reading data!");
			close();
			return false;
		}
		channels = info->channels;
		samplingRate = (int)info->rate;
		bitsPerSample = 16;
		size = (int)bytes;
		duration = (float)total / (float)samplingRate;
		// The decoder sets itself up for a stream's audio only when it seeks to it: a setup it refuses (an
		// impossible codebook) fails the seek, and reading on from there divides by zero inside the decoder.
		// Each stream of a chained file has its own setup and must share the first one's format.
		if (!_checkChain() || ov_pcm_seek(vorbis(decoder), 0) != 0)
		{
			_reportError("OGG: cannot decode the audio of: " + filename);
			close();
			return false;
		}
		damaged = false;
		return true;
	}

	bool OGG_Source::_checkChain()
	{
		OggVorbis_File* file = vorbis(decoder);
		const long links = ov_streams(file);
		ogg_int64_t start = 0;
		for (long link = 0; link < links; ++link)
		{
			const vorbis_info* info = ov_info(file, (int)link);
			if (info == nullptr || info->channels != channels || info->rate != samplingRate)
			{
				return false;
			}
			if (link > 0 && ov_pcm_seek(file, start) != 0)
			{
				return false;
			}
			start += ov_pcm_total(file, (int)link);
		}
		return true;
	}

	void OGG_Source::close()
	{
		if (opened)
		{
			ov_clear(vorbis(decoder));
			Source::close();
		}
	}

	void OGG_Source::rewind()
	{
		if (!opened)
		{
			return;
		}
		if (ov_pcm_seek(vorbis(decoder), 0) == 0)
		{
			damaged = false;
			return;
		}
		// libvorbisfile never comes back from a failed seek (every later one fails too, and reading on
		// decodes from wherever it stopped): the decoder starts again on the same data, and until that
		// works the sound ends here.
		ov_clear(vorbis(decoder));
		damaged = true;
		if (!_startDecoder())
		{
			return;
		}
		const vorbis_info* info = ov_info(vorbis(decoder), -1);
		const bool same = info != nullptr && info->channels == channels && info->rate == samplingRate &&
		                  ov_pcm_total(vorbis(decoder), -1) * channels * 2 == size;
		damaged = !same || ov_pcm_seek(vorbis(decoder), 0) != 0;
	}

	int OGG_Source::_decode(unsigned char* memory, int count)
	{
		int written = 0;
		int section = 0;
		// Whole sample frames only: a request shorter than one frame is refused like damaged data.
		const int frameBytes = channels * 2;
		while (!damaged)
		{
			const int room = (count - written) / frameBytes * frameBytes;
			if (room <= 0)
			{
				break;
			}
			const long got = ov_read(vorbis(decoder), (char*)memory + written, room, 0, 2, 1, &section);
			// 0 is the end; a negative result is damaged data and ends the sound too, for this call
			// and the next ones until a rewind, so chunks never skip over the hole.
			if (got < 0)
			{
				damaged = true;
				_reportError("OGG: damaged data in: " + filename);
			}
			if (got <= 0)
			{
				break;
			}
			written += (int)got;
		}
		return written;
	}

	bool OGG_Source::load(dorvik::Stream& output)
	{
		if (!Source::load(output))
		{
			return false;
		}
		const int64_t start = output.position();
		const int reserved = output.reserveForWrite(size);
		if (reserved <= 0)
		{
			return size == 0;
		}
		unsigned char* memory = &output[(int)start];
		const int written = _decode(memory, reserved);
		// Data that ends early leaves silence, not garbage.
		std::memset(memory + written, 0, (size_t)(reserved - written));
		return true;
	}

	int OGG_Source::loadChunk(dorvik::Stream& output, int count)
	{
		if (!_checkOpen() || count <= 0)
		{
			return 0;
		}
		const int64_t start = output.position();
		const int reserved = output.reserveForWrite(count);
		if (reserved <= 0)
		{
			return 0;
		}
		const int written = _decode(&output[(int)start], reserved);
		if (written < reserved)
		{
			output.truncate(start + written);
		}
		return written;
	}
} // namespace sonra
