#pragma once

#include "sonra/Source.h"

namespace sonra
{
	// Ogg Vorbis through libvorbisfile, decoded to 16-bit little-endian PCM.
	class OGG_Source : public Source
	{
	public:
		OGG_Source(const dstr& filename, SourceMode sourceMode, BufferMode bufferMode);
		~OGG_Source() override;

		void close() override;
		void rewind() override;
		bool load(dorvik::Stream& output) override;
		int loadChunk(dorvik::Stream& output, int count) override;
		bool isDamaged() const override { return damaged; }

	protected:
		// libvorbisfile's OggVorbis_File, kept out of the public header.
		void* decoder = nullptr;
		// The decoder met damaged data: the sound ends there until the next rewind.
		bool damaged = false;

		bool _openData() override;
		// Opens the decoder on the stream from its start; false (the decoder cleared) when it is refused.
		bool _startDecoder();
		// Every stream of the file (a chained file has several) has the first one's format and a setup the
		// decoder takes; the decoder is left anywhere.
		bool _checkChain();
		// Decodes up to count bytes into memory; stops at the end or at damaged data.
		int _decode(unsigned char* memory, int count);
	};
} // namespace sonra
