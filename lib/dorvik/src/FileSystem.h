#pragma once

#include <cstdint>
#include <cstdio>

#include "dorvik/Array.h"
#include "dorvik/Dir.h"
#include "dorvik/String.h"

// The base library's only contact with the operating system's file layer (POSIX).
namespace dorvik
{
	// Clears errno first, so that a failure leaves the system's reason behind. A directory is never opened. size, when
	// given, gets the opened file's size from the handle itself: no second walk of the path.
	FILE* _fsOpenFile(const String& path, const String& mode, int64_t* size = nullptr);
	// stat follows symbolic links: a link counts as what it points at.
	bool _fsFileExists(const String& path);
	bool _fsDirectoryExists(const String& path);
	// lstat: true for a link itself, whatever it points at.
	bool _fsIsSymbolicLink(const String& path);
	bool _fsIsRealDirectory(const String& path);
	FileInfo _fsGetInfo(const String& path);
	// Replaces an existing target atomically.
	bool _fsRename(const String& oldPath, const String& newPath);
	// Pushes the file's buffered bytes to the disk.
	bool _fsSyncFile(FILE* file);
	// A rename reaches the disk only with its directory.
	bool _fsSyncDirectory(const String& path);
	bool _fsMakeDirectory(const String& path);
	bool _fsRemoveFile(const String& path);
	bool _fsRemoveDirectory(const String& path);
	// Entry names without "." and "..", sorted by byte order; false when the directory cannot be read.
	bool _fsListDirectory(const String& path, Array<String>& names);
	String _fsGetEnv(const String& name);
	// Empty on this platform: resources are relative to the working folder.
	String _fsResourceDirectory();

	namespace detail
	{
		// Test seam (tests run as root, so permissions cannot make a call fail): called before every open
		// attempt ("open") and rename ("rename"); a non-zero result fails that call with the result as errno.
		using FailureHook = int (*)(const char* operation, const char* path);
		void setFailureHook(FailureHook hook);
	}
}
