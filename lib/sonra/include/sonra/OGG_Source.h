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

	protected:
		// libvorbisfile's OggVorbis_File, kept out of the public header.
		void* decoder = nullptr;
		// The decoder met damaged data: the sound ends there until the next rewind.
		bool damaged = false;

		bool _openData() override;
		// Decodes up to count bytes into memory; stops at the end or at damaged data.
		int _decode(unsigned char* memory, int count);
	};
} // namespace sonra
