#include "sonra/FLAC_Source.h"

namespace sonra
{
	FLAC_Source::FLAC_Source(const dstr& filename, SourceMode sourceMode, BufferMode bufferMode) : Source(filename, sourceMode, bufferMode)
	{
	}

	FLAC_Source::~FLAC_Source()
	{
		if (opened)
		{
			close();
		}
	}

	// The stream stays until the source goes: nothing was read from it anyway.
	void FLAC_Source::close()
	{
		opened = false;
	}

	void FLAC_Source::rewind() {}
} // namespace sonra
