#pragma once

#include "sonra/Source.h"

namespace sonra
{
	// FLAC files are accepted but not decoded: the file opens, nothing is read, no data comes.
	class FLAC_Source : public Source
	{
	public:
		FLAC_Source(const dstr& filename, SourceMode sourceMode, BufferMode bufferMode);
		~FLAC_Source() override;

		void close() override;
		void rewind() override;
	};
} // namespace sonra
