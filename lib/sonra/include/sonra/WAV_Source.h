#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "sonra/Source.h"

namespace sonra
{
	// RIFF WAVE with PCM samples, copied as stored. Only the bytes of "data" chunks are sound, in
	// file order; every size is checked against the bytes present.
	class WAV_Source : public Source
	{
	public:
		WAV_Source(const dstr& filename, SourceMode sourceMode, BufferMode bufferMode);
		~WAV_Source() override;

		void rewind() override;
		bool load(dorvik::Stream& output) override;
		int loadChunk(dorvik::Stream& output, int count) override;

	protected:
		// File offset and length of each "data" chunk, clamped to the file (files stay below 2 GB).
		std::vector<std::pair<int32_t, int32_t>> dataChunks;
		// Bytes of sound already handed out by loadChunk.
		int dataPosition = 0;

		bool _openData() override;
		// Walks the chunks, reading the format; the number of "data" chunks with bytes, -1 when the
		// format is missing or not PCM. Records the data chunks when asked.
		int64_t _scanChunks(bool record);
		// Copies sound bytes from dataPosition on into memory and advances; the number copied.
		int _copyData(unsigned char* memory, int count);
	};
} // namespace sonra
