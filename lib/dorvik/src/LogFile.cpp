#include "dorvik/Log.h"

#include "dorvik/Mutex.h"

namespace dorvik
{
	// File output is added here.
	String Log::filename;
	String Log::filenameExtension;
	int Log::segmentIndex = 0;

	String Log::_makeSegmentFilename(int) { return ""; }

	String Log::_getCurrentSegmentFilename() { return ""; }

	void Log::_writeToFile(const String&, const String&) {}

	void Log::setFilename(const String&) {}

	void Log::finalize() {}
}
