#pragma once

#include "dorvik/Resource.h"
#include "dorvik/String.h"

namespace dorvik
{
	class StreamBase;

	// The rest of the stream as read() gives it (each chunk up to its first zero byte, carriage returns dropped),
	// into result's own block: a reader of many files keeps one block for all of them.
	void readRest(StreamBase& stream, String& result);

	// A resource without the C library's buffer: a whole read goes straight into the caller's block, and no fresh
	// 4 KiB buffer is taken per file (after many small frees, a block that size first has the heap merge them all).
	class UnbufferedResource : public Resource
	{
	public:
		void open(const String& path) override;
	};
} // namespace dorvik
