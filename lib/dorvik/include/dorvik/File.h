#pragma once

#include <cstdint>

#include "dorvik/Dir.h"
#include "dorvik/FileBase.h"
#include "dorvik/String.h"

namespace dorvik
{
	// A readable and writable file of the real file system, and operations on whole files.
	class File : public FileBase
	{
	public:
		File();
		~File() override;

		void open(const String& filename) override;
		void open(const String& filename, AccessMode accessMode);
		void open(const String& filename, AccessMode accessMode, int retries, float delayMilliseconds);
		void close() override;

		static bool exists(const String& path, bool caseSensitive = true);
		// The path is used as given, not normalised.
		static FileInfo getInfo(const String& path);
		// Also creates missing directories; false when the file already exists.
		static bool createNew(const String& path);
		// Empties an existing file.
		static bool clear(const String& path);
		// Afterwards an empty file exists.
		static bool create(const String& path);
		static bool remove(const String& path);
		// Replaces an existing target in one step and creates the target's directory.
		static bool move(const String& oldPath, const String& newPath);
		// Writes a temporary file beside the target, pushes it to the disk and renames it over the
		// target: a crash leaves the old file or the new one, never a cut one. Creates the target's
		// directory; false (the target untouched, no temporary left) when any step fails.
		static bool writeAtomically(const String& path, const void* bytes, int64_t count);
		// Carriage returns are dropped.
		static String readWhole(const String& path, const String& delimiter = "");
		static String extensionOf(const String& path);
		static String withoutExtension(const String& path);

	protected:
		int _write(const void* buffer, int count) override;
	};
}
