#include "dorvik/Log.h"

#include <algorithm>
#include <cstdio>

#include "dorvik/Dir.h"
#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "dorvik/Mutex.h"

namespace dorvik
{
	namespace detail
	{
		namespace
		{
			// A segment ends once it has grown past this size, so it may exceed it by one line.
			constexpr int64_t LOG_SEGMENT_SIZE = 0x20000;

			String segmentFolder(const String& logFilename)
			{
				return logFilename + ".dlog";
			}

			// Index of a segment file name "<decimal>.<extension>"; -1 for anything else in the folder. Six digits
			// are far more than a run writes, and keep a stray name from making the join mark millions of gaps.
			int segmentIndexOf(const String& entry, const String& extension)
			{
				String suffix = "." + extension;
				if (!entry.endsWith(suffix) || entry.size() == suffix.size())
				{
					return -1;
				}
				String digits = entry.subString(0, static_cast<int>(entry.size() - suffix.size()));
				if (digits.size() > 6)
				{
					return -1;
				}
				for (char c : digits)
				{
					if (c < '0' || c > '9')
					{
						return -1;
					}
				}
				return digits.toInt();
			}

			// Writes segments 0..lastIndex of the folder into target in order; a missing one leaves a marked gap.
			template <class SegmentName> void joinSegments(const String& target, int lastIndex, SegmentName segmentName)
			{
				File file;
				file.open(target, FileBase::AccessMode::Write);
				for (int i = 0; i <= lastIndex; ++i)
				{
					String name = segmentName(i);
					String text = File::exists(name, true) ? File::readWhole(name, "")
					                                       : "\n[ERROR]\n\nLog segment file '" + name + "' not found!!\n\n[-----]\n\n";
					file.writeRaw(text.data(), static_cast<int>(text.size()));
				}
				file.close();
			}
		} // namespace
	}     // namespace detail

	String Log::filename;
	String Log::filenameExtension;
	int Log::segmentIndex = 0;
	bool Log::fileFallback = false;

	void Log::_fallBackToStandardError(const String& reason)
	{
		// One line, straight to stderr: the file is gone for this run and every later line goes there.
		String text = "[" + logTag + "] WARNING: The log file '" + filename + "' cannot be written (" + reason +
		              "); the log goes to standard error only.\n";
		fwrite(text.data(), 1, text.size(), stderr);
		fflush(stderr);
		filename = "";
		filenameExtension = "";
		fileFallback = true;
	}

	String Log::_makeSegmentFilename(int index)
	{
		return Dir::joinPath(detail::segmentFolder(filename), String(index) + "." + filenameExtension);
	}

	String Log::_getCurrentSegmentFilename()
	{
		String folder = detail::segmentFolder(filename);
		if (!Dir::exists(folder))
		{
			Dir::create(folder);
		}
		String name = _makeSegmentFilename(segmentIndex);
		if (File::getInfo(name).size > detail::LOG_SEGMENT_SIZE)
		{
			++segmentIndex;
			name = _makeSegmentFilename(segmentIndex);
			File::create(name);
		}
		return name;
	}

	void Log::_writeToFile(const String& tag, const String& message)
	{
		if (filename.empty())
		{
			return;
		}
		try
		{
			String name = _getCurrentSegmentFilename();
			File file;
			file.open(name, FileBase::AccessMode::Append);
			String line = tag.empty() ? message : "[" + tag + "] " + message;
			file.writeRaw(line.data(), static_cast<int>(line.size()));
			file.writeRaw("\n", 1);
			file.close();
		}
		catch (_Exception& e)
		{
			_fallBackToStandardError(e.getMessage());
		}
	}

	void Log::setFilename(const String& path)
	{
		Mutex::ScopeLock lock(&_getMutex());
		// Stored under the lock: writers on other threads read it there.
		filename = Dir::normalize(path);
		filenameExtension = File::extensionOf(filename);
		fileFallback = false;
		// A new file starts at its first segment, whatever the one before had grown to.
		segmentIndex = 0;
		if (filename.empty())
		{
			return;
		}
		String folder = detail::segmentFolder(filename);
		// Segments left by a run that never reached finalize (a crash) are kept, joined, beside the log
		// instead of being thrown away with the folder.
		int lastLeftover = -1;
		for (const String& entry : Dir::files(folder))
		{
			lastLeftover = std::max(lastLeftover, detail::segmentIndexOf(entry, filenameExtension));
		}
		try
		{
			if (lastLeftover >= 0)
			{
				detail::joinSegments(filename + ".previous", lastLeftover, &_makeSegmentFilename);
			}
			Dir::remove(folder);
			File::create(filename);
		}
		catch (_Exception& e)
		{
			_fallBackToStandardError(e.getMessage());
			return;
		}
		// A folder in the way, a read-only folder or disk: nothing above throws for those.
		if (!File::exists(filename, true))
		{
			_fallBackToStandardError("it could not be created");
		}
	}

	void Log::finalize()
	{
		Mutex::ScopeLock lock(&_getMutex());
		if (filename.empty() || !File::exists(filename, true))
		{
			return;
		}
		detail::joinSegments(filename, segmentIndex, &_makeSegmentFilename);
		Dir::remove(detail::segmentFolder(filename));
		segmentIndex = 0;
	}
} // namespace dorvik
