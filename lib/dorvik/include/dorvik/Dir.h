#pragma once

#include <cstdint>

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace dorvik
{
	// Size and times (seconds since 1970 UTC) of a file; -1 and zeros when it cannot be queried.
	struct FileInfo
	{
		int64_t size = -1;
		int64_t creationTime = 0;
		int64_t accessTime = 0;
		int64_t modificationTime = 0;
	};

	// Path rules on "/"-separated UTF-8 paths, and directories of the real file system.
	// An absolute path keeps its leading "/"; listings are sorted by name in byte order.
	class Dir
	{
	public:
		static String systemize(const String& path);
		static String normalize(const String& path);
		static String baseDir(const String& path);
		static String baseName(const String& path);
		// Exactly one "/" at the seam.
		static String joinPath(const String& path1, const String& path2, bool systemizeResult = false);
		static String joinPaths(Array<String> segments, bool systemizeResult = false);

		// Creates every missing parent too; false for an empty path or one that already exists.
		static bool create(const String& path);
		// Removes the tree below; symbolic links are removed, never followed. True when the directory is still there.
		static bool remove(const String& path);
		static bool exists(const String& path, bool caseSensitive = true);
		static Array<String> directories(const String& path);
		static Array<String> files(const String& path);

		static Array<String> _splitPath(const String& path);
		// Whether normalize would give the path back unchanged, found without splitting it.
		static bool _isNormal(const String& path);
		static void _prependDirectory(const String& directory, Array<String>& listing);
	};

	// Directories below the resource root (the working folder); results can be passed back to resource operations.
	class ResourceDir
	{
	public:
		static bool exists(const String& path, bool caseSensitive = true);
		static Array<String> directories(const String& path, bool prependDir = false);
		static Array<String> files(const String& path, bool prependDir = false);
		// Directory names, then file names.
		static Array<String> contents(const String& path, bool prependDir = false);
	};
}
