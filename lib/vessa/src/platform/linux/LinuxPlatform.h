#pragma once

#include <cstdint>

#include "dorvik/String.h"
#include "vessa/SystemInfo.h"

// What the Linux kernel and the environment tell: system name and architecture, locale, memory
// use, the executable's path, and the lock files that keep a program to one copy.
namespace vessa::detail
{
	// name, deviceName, architecture, architectureBits, locale and localeVariant.
	void fillOsSystemInfo(SystemInfo& info);
	// The first non-empty of LC_ALL, LC_MESSAGES and LANG decides: "de_AT.UTF-8" gives "de" and
	// "AT"; "C", "POSIX", nothing or no language gives "en" and "".
	void parseLocale(const dstr& lcAll, const dstr& lcMessages, const dstr& lang, dstr& locale, dstr& localeVariant);
	// Resident pages times the page size; 0 when /proc cannot be read.
	uint64_t residentBytes();
	dstr executablePath();

	// <folder>/<safe base name>-<CRC-32 of the name in hex>.lock; folder is $XDG_RUNTIME_DIR when
	// that is an absolute path, else /tmp.
	dstr lockFilePath(const dstr& name);
	// <folder>/instance.lock
	dstr folderLockPath(const dstr& folder);
	enum class LockResult
	{
		Acquired,
		Held,
		Failed
	};
	// An exclusive lock on the file, created when missing; on Acquired, fd stays open and holds it.
	LockResult acquireLock(const dstr& path, int& fd);
	void releaseLock(int fd);
} // namespace vessa::detail
