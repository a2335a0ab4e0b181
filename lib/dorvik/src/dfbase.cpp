/*
 * Opens, reads, seeks and closes a file through a C stdio handle, and explains a failed open in
 * words. _openFile turns the access mode into an fopen mode, tries again while the handle stays
 * null, and records the size that seeks from the end start from. If no attempt succeeds it throws
 * an exception whose constructor searches the directory listings for a name that differs only in
 * case. The object owns the handle, which _closeFile or the destructor closes.
 */
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "FileSystem.h"
#include "dorvik/Dir.h"
#include "dorvik/FileBase.h"

namespace dorvik
{
	// Registered in this order, 0 to 5; each selects one fopen mode below.
	const FileBase::AccessMode FileBase::AccessMode::Read("Read");
	const FileBase::AccessMode FileBase::AccessMode::Write("Write");
	const FileBase::AccessMode FileBase::AccessMode::Append("Append");
	const FileBase::AccessMode FileBase::AccessMode::ReadWrite("ReadWrite");
	const FileBase::AccessMode FileBase::AccessMode::ReadWriteCreate("ReadWriteCreate");
	const FileBase::AccessMode FileBase::AccessMode::ReadAppend("ReadAppend");

	// Static, so all FileBase objects share these two, and atomic, so threads may change them
	// while others read. _openFile does not consult them: it works with the retries and delay it
	// is passed.
	std::atomic<int> FileBase::retryCount{0};
	std::atomic<float> FileBase::retryDelay{100.0f};

	namespace
	{
		// Read, like a mode not tested here, ends at "rb". In fopen's terms "wb" and "w+b" empty
		// an existing file, "r+b" needs the file to exist, and the append modes write at the end
		// wherever the position was moved.
		const char* modeString(const FileBase::AccessMode& accessMode)
		{
			if (accessMode == FileBase::AccessMode::Write)
			{
				return "wb";
			}
			if (accessMode == FileBase::AccessMode::Append)
			{
				return "ab";
			}
			if (accessMode == FileBase::AccessMode::ReadWrite)
			{
				return "r+b";
			}
			if (accessMode == FileBase::AccessMode::ReadWriteCreate)
			{
				return "w+b";
			}
			if (accessMode == FileBase::AccessMode::ReadAppend)
			{
				return "a+b";
			}
			return "rb";
		}

		bool directoryExists(const String& path, bool caseSensitive, bool resource)
		{
			return resource ? ResourceDir::exists(path, caseSensitive) : Dir::exists(path, caseSensitive);
		}

		// The first count segments; the lone empty segment of an absolute path is the root.
		String joinedPrefix(const Array<String>& segments, int count)
		{
			if (count == 1 && segments[0].empty())
			{
				return "/";
			}
			Array<String> prefix;
			for (int i = 0; i < count; ++i)
			{
				prefix.add(segments[i]);
			}
			return Dir::joinPaths(prefix);
		}

		// Why a file that is listed could not be opened, from the system's error.
		String existingFileReason(int error)
		{
			switch (error)
			{
			case EACCES:
			case EPERM:
				return " Permission to open the file was denied.";
			case EROFS:
				return " The file is on a disk that cannot be written.";
			case EBUSY:
			case ETXTBSY:
			case EAGAIN:
				return " File appears to be in use.";
			case EIO:
				return " The file or its disk appears to be damaged.";
			default:
				// The system's text that follows says it.
				return String();
			}
		}

		// Gives a sentence with a leading space, ready to follow the first one, or an empty string
		// when there is nothing to add. The file's own name is looked up first, then the directory
		// path from its longest prefix to its shortest.
		String diagnose(const String& fileName, bool resource, int error)
		{
			String directory = Dir::baseDir(fileName);
			String name = Dir::baseName(fileName);
			String lowerName = name.lowered();
			Array<String> entries = resource ? ResourceDir::files(directory) : Dir::files(directory);
			for (int i = 0; i < entries.size(); ++i)
			{
				if (entries[i] == name)
				{
					return existingFileReason(error);
				}
				if (entries[i].lowered() == lowerName)
				{
					return " But there is a file with a different case: " + Dir::joinPath(directory, entries[i]);
				}
			}
			Array<String> segments = Dir::_splitPath(directory);
			for (int k = segments.size(); k >= 1; --k)
			{
				String prefix = joinedPrefix(segments, k);
				// Skips a prefix that exists as written and one that is not found even with case
				// ignored; what remains differs in case only.
				if (directoryExists(prefix, true, resource) || !directoryExists(prefix, false, resource))
				{
					continue;
				}
				String parent = (k > 1 ? joinedPrefix(segments, k - 1) : String());
				String segment = segments[k - 1];
				String lowerSegment = segment.lowered();
				// A top-level segment is looked up in the current folder and reported without a parent.
				String listed = parent.empty() ? String(".") : parent;
				Array<String> candidates = resource ? ResourceDir::directories(listed) : Dir::directories(listed);
				for (int i = 0; i < candidates.size(); ++i)
				{
					if (candidates[i].lowered() == lowerSegment)
					{
						segment = candidates[i];
						break;
					}
				}
				return " But part of the path seems to have a different case: " +
					(parent.empty() ? segment : Dir::joinPath(parent, segment));
			}
			return String();
		}
	}

	FileBase::FileBase() = default;

	FileBase::~FileBase()
	{
		if (handle != nullptr)
		{
			// fclose also writes out what stdio still buffers.
			std::fclose(handle);
			handle = nullptr;
		}
	}

	bool FileBase::isOpen() { return _hasHandle(); }

	int FileBase::getRetryCount() { return retryCount.load(); }

	void FileBase::setRetryCount(int count) { retryCount.store(count); }

	float FileBase::getRetryDelay() { return retryDelay.load(); }

	void FileBase::setRetryDelay(float milliseconds) { retryDelay.store(milliseconds); }

	String FileBase::_streamName() { return filename; }

	bool FileBase::_hasHandle() { return handle != nullptr; }

	// The file must be open. A result below count means the end of the file or a read error, and
	// the number alone does not say which.
	int FileBase::_read(void* buffer, int count)
	{
		if (count <= 0)
		{
			return 0;
		}
		return (int)std::fread(buffer, 1, (size_t)count, handle);
	}

	int64_t FileBase::_position()
	{
		off_t position = ::ftello(handle);
		return position < 0 ? -1 : (int64_t)position;
	}

	// Each mode is reduced to an absolute offset: with a dataSize of 100, End and -10 seek to 90.
	// A target before the start makes fseeko fail, which gives false.
	bool FileBase::_seek(int64_t offset, SeekMode seekMode)
	{
		_checkOpen();
		int64_t base = 0;
		if (seekMode == SeekMode::End)
		{
			// The end is the size at open or the furthest point written since.
			base = dataSize;
		}
		else if (seekMode == SeekMode::Current)
		{
			base = _position();
		}
		return ::fseeko(handle, (off_t)(base + offset), SEEK_SET) == 0;
	}

	// Retries counts the attempts after the first, so 2 allows three opens, and 0 or less allows
	// one. The calling thread sleeps between attempts, for whole milliseconds: 2.9 waits 2.
	void FileBase::_openFile(const String& filename, AccessMode accessMode, int retries, float delayMilliseconds)
	{
		if (isOpen())
		{
			_closeFile();
		}
		// Set before opening, because _streamName supplies it to the exception.
		this->filename = Dir::normalize(filename);
		const char* mode = modeString(accessMode);
		int64_t size = 0;
		handle = _fsOpenFile(this->filename, mode, &size);
		for (int attempt = 0; handle == nullptr && attempt < retries; ++attempt)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds((int)delayMilliseconds));
			handle = _fsOpenFile(this->filename, mode, &size);
		}
		if (handle == nullptr)
		{
			// The constructor picks up the errno of the last attempt, so a call that may change
			// errno must not be put ahead of this throw.
			throw _FileCouldNotOpenException(_streamName(), false, "dfbase", 148);
		}
		dataSize = size;
	}

	void FileBase::_closeFile()
	{
		_checkOpen();
		std::fclose(handle);
		// Makes isOpen false and keeps the destructor from closing the same stream twice.
		handle = nullptr;
		dataSize = 0;
	}

	_FileCouldNotOpenException::_FileCouldNotOpenException(const String& fileName, bool resource, const String& sourceFile, int line)
		: _FileCouldNotOpenException(errno, fileName, resource, sourceFile, line)
	{
	}

	// errno is taken before the base constructor walks the stack, which may itself leave an error behind.
	_FileCouldNotOpenException::_FileCouldNotOpenException(int savedErrno, const String& fileName, bool resource, const String& sourceFile,
														   int line)
		: _Exception("", sourceFile, line)
	{
		String text = format("'%s' could not be opened!", fileName.c_str());
		try
		{
			text += diagnose(fileName, resource, savedErrno);
		}
		catch (...)
		{
			// The diagnosis is a courtesy; the exception stands without it.
		}
		text += " System error: ";
		// Uses the saved number, since the directory lookups in diagnose may have changed errno by
		// now.
		text += std::strerror(savedErrno);
		// The base was constructed with an empty message; the finished text replaces it.
		_setInternalMessage(text, sourceFile, line);
	}
}
