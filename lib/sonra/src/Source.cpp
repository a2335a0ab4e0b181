#include "sonra/Source.h"

#include <cstdint>

#include "dorvik/Log.h"
#include "dorvik/Map.h"
#include "dorvik/Mutex.h"
#include "dorvik/Resource.h"
#include "sonra/sonra.h"

namespace sonra
{
	namespace
	{
		// Sources decode on the loader threads too.
		dorvik::Mutex& reportedMutex()
		{
			static dorvik::Mutex mutex;
			return mutex;
		}

		dmap<dstr, bool>& reported()
		{
			static dmap<dstr, bool> lines;
			return lines;
		}
	} // namespace

	void detail::forgetReportedErrors()
	{
		dorvik::Mutex::ScopeLock lock(&reportedMutex());
		reported().clear();
	}

	Source::Source(const dstr& filename, SourceMode sourceMode, BufferMode bufferMode)
	    : filename(filename), sourceMode(sourceMode), bufferMode(bufferMode)
	{
	}

	Source::~Source()
	{
		delete stream;
		stream = nullptr;
	}

	bool Source::open()
	{
		// Opening twice would leave the kind's decoder state behind: start from closed.
		if (opened)
		{
			close();
		}
		if (!_openFile())
		{
			return false;
		}
		if (!_openData())
		{
			close();
			return false;
		}
		return true;
	}

	bool Source::openStream(dorvik::StreamBase* memory)
	{
		if (opened)
		{
			close();
		}
		if (memory != stream)
		{
			delete stream;
			stream = memory;
		}
		stream->rewind();
		opened = true;
		if (!_openData())
		{
			close();
			return false;
		}
		return true;
	}

	bool Source::_openFile()
	{
		if (!dorvik::Resource::exists(filename))
		{
			_reportError("Unable to open: " + filename);
			close();
			return opened;
		}
		if (stream == nullptr)
		{
			dorvik::Resource* resource = new dorvik::Resource();
			try
			{
				resource->open(filename);
			}
			catch (dorvik::_Exception&)
			{
				delete resource;
				_reportError("Unable to open: " + filename);
				return false;
			}
			// Async buffers are decoded on decoder threads, which must not touch the disk.
			if (sourceMode == SourceMode::Ram || bufferMode == BufferMode::Async)
			{
				// Exactly the file's size: the copy never holds more than the bytes present.
				const int64_t bytes = resource->size();
				if (bytes > INT32_MAX)
				{
					delete resource;
					_reportError("Unable to open: " + filename);
					return false;
				}
				dorvik::Stream* memory = new dorvik::Stream();
				memory->clear((int)bytes);
				memory->writeFrom(*resource);
				delete resource;
				stream = memory;
			}
			else
			{
				stream = resource;
			}
		}
		stream->rewind();
		opened = true;
		return true;
	}

	void Source::close()
	{
		if (!opened)
		{
			return;
		}
		if (sourceMode == SourceMode::Disk)
		{
			delete stream;
			stream = nullptr;
		}
		opened = false;
	}

	void Source::rewind()
	{
		if (opened)
		{
			stream->rewind();
		}
	}

	bool Source::load(dorvik::Stream& /*output*/)
	{
		dlog::write(logTag, "Loading file: " + filename);
		return _checkOpen();
	}

	int Source::loadChunk(dorvik::Stream& /*output*/, int /*count*/)
	{
		_checkOpen();
		return 0;
	}

	bool Source::_checkOpen()
	{
		if (!opened)
		{
			_reportError("File not open: " + filename);
			return false;
		}
		return true;
	}

	void Source::_reportError(const dstr& line)
	{
		bool first = false;
		{
			dorvik::Mutex::ScopeLock lock(&reportedMutex());
			// The file is part of the key: lines that do not name it still count once per file.
			dstr key = filename + "\n" + line;
			first = !reported().hasKey(key);
			if (first)
			{
				reported()[key] = true;
			}
		}
		if (first)
		{
			dlog::error(logTag, line);
		}
		else
		{
			dlog::debug(logTag, line);
		}
	}
} // namespace sonra
