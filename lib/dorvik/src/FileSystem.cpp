/*
 * Wraps the POSIX file calls in functions that report failure through their return value. Opening
 * and renaming first ask an optional hook, which can make them fail with a chosen errno before the
 * system is reached. Queries based on stat see through symbolic links, those based on lstat see
 * the link itself, and Dir's recursive removal depends on that difference.
 */
#include "FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorvik
{
	namespace
	{
		// Atomic, so the hook can be swapped while other threads open or rename files.
		std::atomic<detail::FailureHook> failureHook{nullptr};

		// The injected errno for this call, 0 when none.
		int injectedFailure(const char* operation, const String& path)
		{
			// Loaded once into a local: a hook cleared between the test and the call cannot lead
			// to a null call.
			detail::FailureHook hook = failureHook.load();
			return hook != nullptr ? hook(operation, path.c_str()) : 0;
		}

		bool statPath(const String& path, struct stat& result) { return ::stat(path.c_str(), &result) == 0; }
	}

	void detail::setFailureHook(FailureHook hook) { failureHook.store(hook); }

	FILE* _fsOpenFile(const String& path, const String& mode, int64_t* size)
	{
		errno = 0;
		// Returns before fopen, so an injected failure in mode "wb" does not truncate the file.
		if (int injected = injectedFailure("open", path))
		{
			errno = injected;
			return nullptr;
		}
		FILE* file = ::fopen(path.c_str(), mode.c_str());
		if (file == nullptr)
		{
			return nullptr;
		}
		// glibc opens a directory for reading; keep directories out of the stream layer.
		struct stat info;
		// If fstat fails, the stream is still returned, with a size of 0.
		const bool known = (::fstat(::fileno(file), &info) == 0);
		if (known && S_ISDIR(info.st_mode))
		{
			::fclose(file);
			// Set after fclose, which may change errno itself.
			errno = EISDIR;
			return nullptr;
		}
		if (size != nullptr)
		{
			*size = (known ? (int64_t)info.st_size : 0);
		}
		return file;
	}

	bool _fsFileExists(const String& path)
	{
		struct stat info;
		// Whatever exists and is not a directory counts, devices and pipes included. A link whose
		// target is missing fails stat and counts as neither file nor directory.
		return statPath(path, info) && !S_ISDIR(info.st_mode);
	}

	bool _fsDirectoryExists(const String& path)
	{
		struct stat info;
		return statPath(path, info) && S_ISDIR(info.st_mode);
	}

	bool _fsIsSymbolicLink(const String& path)
	{
		struct stat info;
		return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
	}

	bool _fsIsRealDirectory(const String& path)
	{
		struct stat info;
		// False for a link to a directory, which keeps removeTree from descending through it.
		return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
	}

	FileInfo _fsGetInfo(const String& path)
	{
		FileInfo result;
		struct statx info;
		if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) == 0)
		{
			result.size = (int64_t)info.stx_size;
			// Not every file system records a birth time; the change time stands in for it.
			result.creationTime = (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec;
			result.accessTime = info.stx_atime.tv_sec;
			result.modificationTime = info.stx_mtime.tv_sec;
			return result;
		}
		// ENOSYS means the kernel has no statx, and only then is stat tried. Other errors concern
		// the path, and the result keeps its default values.
		if (errno != ENOSYS)
		{
			return result;
		}
		struct stat fallback;
		if (statPath(path, fallback))
		{
			result.size = (int64_t)fallback.st_size;
			result.creationTime = fallback.st_ctime;
			result.accessTime = fallback.st_atime;
			result.modificationTime = fallback.st_mtime;
		}
		return result;
	}

	bool _fsSyncFile(FILE* file)
	{
		// The order matters: fflush hands the stream's buffer to the kernel, and fsync then writes
		// out what the kernel holds.
		return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
	}

	bool _fsSyncDirectory(const String& path)
	{
		// An empty path stands for the working folder.
		int folder = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
		if (folder < 0)
		{
			return false;
		}
		bool synced = (::fsync(folder) == 0);
		::close(folder);
		return synced;
	}

	bool _fsRename(const String& oldPath, const String& newPath)
	{
		// The hook is given the new path, not the old one.
		if (int injected = injectedFailure("rename", newPath))
		{
			errno = injected;
			return false;
		}
		return ::rename(oldPath.c_str(), newPath.c_str()) == 0;
	}

	// Makes one level only and fails if the directory exists or its parent is missing; Dir::create
	// therefore calls it piece by piece. The process umask can narrow the mode.
	bool _fsMakeDirectory(const String& path) { return ::mkdir(path.c_str(), 0755) == 0; }

	bool _fsRemoveFile(const String& path) { return ::unlink(path.c_str()) == 0; }

	// rmdir takes only empty directories, so removeTree deletes the entries first.
	bool _fsRemoveDirectory(const String& path) { return ::rmdir(path.c_str()) == 0; }

	bool _fsListDirectory(const String& path, Array<String>& names)
	{
		if (path.empty())
		{
			return false;
		}
		DIR* directory = ::opendir(path.c_str());
		if (directory == nullptr)
		{
			return false;
		}
		// Collected apart from names so that only the new entries are sorted; they are appended to
		// whatever names already holds.
		std::vector<String> found;
		while (struct dirent* entry = ::readdir(directory))
		{
			String name(entry->d_name);
			if (name != "." && name != "..")
			{
				found.push_back(name);
			}
		}
		::closedir(directory);
		// Byte order, so that every "in listing order" rule gives the same answer on every machine.
		std::sort(found.begin(), found.end(), [](const String& a, const String& b) { return a.compare(b) < 0; });
		for (const String& name : found)
		{
			names.add(name);
		}
		return true;
	}

	String _fsGetEnv(const String& name)
	{
		const char* value = ::getenv(name.c_str());
		// An unset variable and one set to nothing give the same empty text.
		return value != nullptr ? String(value) : String();
	}

	String _fsResourceDirectory() { return String(); }
}
