/*
 * Opens and writes files and offers path-based operations on top of the _fs functions. Operations
 * that change the disk normalise their paths with Dir first. There are two ways to write:
 * openForWriting empties or creates the target in place and retries, while writeAtomically fills a
 * neighbouring temporary file and renames it over the target.
 */
#include "dorvik/File.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "FileSystem.h"

namespace dorvik
{
	namespace
	{
		// Truncates or creates the file, with the shared retry settings.
		bool openForWriting(const String& path)
		{
			// One attempt is made in any case; the retry count adds further ones, each after a
			// pause. The cast drops fractions, so a delay of 0.5 ms does not wait.
			FILE* file = _fsOpenFile(path, "wb");
			for (int attempt = 0; file == nullptr && attempt < FileBase::getRetryCount(); ++attempt)
			{
				std::this_thread::sleep_for(std::chrono::milliseconds((int)FileBase::getRetryDelay()));
				file = _fsOpenFile(path, "wb");
			}
			if (file == nullptr)
			{
				return false;
			}
			std::fclose(file);
			return true;
		}

		// Position of the extension's dot, -1 when the base name has none.
		int extensionDot(const String& path)
		{
			// The base name is checked first, so the dot of a folder is not mistaken for an
			// extension: "maps.v2/readme" gives -1, while "a.tar.gz" gives 5, the last dot.
			if (!Dir::baseName(path).contains('.'))
			{
				return -1;
			}
			return (int)path.rfind('.');
		}
	}

	File::File() = default;

	File::~File() = default;

	void File::open(const String& filename) { open(filename, AccessMode::Read, getRetryCount(), getRetryDelay()); }

	void File::open(const String& filename, AccessMode accessMode) { open(filename, accessMode, getRetryCount(), getRetryDelay()); }

	void File::open(const String& filename, AccessMode accessMode, int retries, float delayMilliseconds)
	{
		_openFile(filename, accessMode, retries, delayMilliseconds);
	}

	void File::close() { _closeFile(); }

	int File::_write(const void* buffer, int count)
	{
		if (count <= 0)
		{
			return 0;
		}
		int written = (int)std::fwrite(buffer, 1, (size_t)count, handle);
		// Overwriting earlier bytes must not shrink the size: with 100 bytes, writing 10 at
		// position 20 leaves 100, writing 10 at 95 makes it 105.
		dataSize = std::max(dataSize, _position());
		return written;
	}

	bool File::exists(const String& path, bool caseSensitive)
	{
		String normalized = Dir::normalize(path);
		if (_fsFileExists(normalized))
		{
			return true;
		}
		if (caseSensitive)
		{
			return false;
		}
		// Only the last segment is compared without case; the folder part must match as written on
		// a case-sensitive file system.
		String name = Dir::baseName(normalized).lowered();
		Array<String> listing = Dir::files(Dir::baseDir(normalized));
		for (int i = 0; i < listing.size(); ++i)
		{
			if (listing[i].lowered() == name)
			{
				return true;
			}
		}
		return false;
	}

	FileInfo File::getInfo(const String& path) { return _fsGetInfo(path); }

	bool File::createNew(const String& path)
	{
		String normalized = Dir::normalize(path);
		if (exists(normalized, true))
		{
			return false;
		}
		// The result is ignored because Dir::create also returns false for a folder that already
		// exists; the open below decides.
		Dir::create(Dir::baseDir(normalized));
		return openForWriting(normalized);
	}

	bool File::clear(const String& path)
	{
		String normalized = Dir::normalize(path);
		if (!exists(normalized, true))
		{
			return false;
		}
		return openForWriting(normalized);
	}

	// createNew refuses an existing file, which clear then empties, so either way success leaves
	// an empty file.
	bool File::create(const String& path) { return createNew(path) || clear(path); }

	bool File::remove(const String& path) { return _fsRemoveFile(Dir::normalize(path)); }

	bool File::move(const String& oldPath, const String& newPath)
	{
		String source = Dir::normalize(oldPath);
		String target = Dir::normalize(newPath);
		// Checked before the target's folder is made, so a missing source leaves no new folders
		// behind. A directory does not count as a source.
		if (!exists(source, true))
		{
			return false;
		}
		Dir::create(Dir::baseDir(target));
		// rename replaces an existing target in one step: a failed move never loses it.
		return _fsRename(source, target);
	}

	bool File::writeAtomically(const String& path, const void* bytes, int64_t count)
	{
		String target = Dir::normalize(path);
		if (target.empty() || count < 0 || count > INT32_MAX)
		{
			return false;
		}
		String folder = Dir::baseDir(target);
		Dir::create(folder);
		// Kept in the target's own folder, because rename cannot cross file systems.
		String temporary = target + ".tmp";
		FILE* file = _fsOpenFile(temporary, "wb");
		if (file == nullptr)
		{
			return false;
		}
		// An empty write skips fwrite, so bytes may be null when count is 0.
		bool written = (count == 0 || std::fwrite(bytes, 1, (size_t)count, file) == (size_t)count);
		// The call stands before "&& written" here and in the next line, so the file is still
		// closed after a failed write.
		written = _fsSyncFile(file) && written;
		written = (std::fclose(file) == 0) && written;
		// The rename comes only after write, sync and close have succeeded; until then the old
		// target is untouched.
		if (!written || !_fsRename(temporary, target))
		{
			_fsRemoveFile(temporary);
			return false;
		}
		// The new content is already in place, so a failed directory sync does not change the
		// result.
		_fsSyncDirectory(folder);
		return true;
	}

	String File::readWhole(const String& path, const String& delimiter)
	{
		File file;
		file.open(path);
		return file.read(delimiter);
	}

	String File::extensionOf(const String& path)
	{
		int dot = extensionDot(path);
		return dot < 0 ? String() : path.subString(dot + 1, -1);
	}

	String File::withoutExtension(const String& path)
	{
		int dot = extensionDot(path);
		return dot < 0 ? path : path.subString(0, dot);
	}
}
