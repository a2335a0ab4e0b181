/*
 * Gathers system facts from uname, the environment and /proc, and implements single-instance locks
 * with flock. A lock starts as a path from lockFilePath or folderLockPath; acquireLock opens it
 * and hands out a descriptor, which the caller keeps until releaseLock. The functions share no
 * state.
 */
#include "LinuxPlatform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "dorvik/Dir.h"
#include "dorvik/Util.h"

namespace vessa::detail
{
	void fillOsSystemInfo(SystemInfo& info)
	{
		struct utsname names;
		if (::uname(&names) == 0)
		{
			info.name = names.sysname;
			info.architecture = names.machine;
		}
		else
		{
			info.name = "Linux";
		}
		info.deviceName = "LinuxDevice";
		// Pointer size tells the program's own width, 8 bytes giving 64; a 32-bit build on a
		// 64-bit kernel reports 32.
		info.architectureBits = (int)(sizeof(void*) * 8);
		parseLocale(dorvik::getEnvironmentVariable("LC_ALL"), dorvik::getEnvironmentVariable("LC_MESSAGES"),
		            dorvik::getEnvironmentVariable("LANG"), info.locale, info.localeVariant);
	}

	void parseLocale(const dstr& lcAll, const dstr& lcMessages, const dstr& lang, dstr& locale, dstr& localeVariant)
	{
		// Set first, so that the early returns below leave a complete answer.
		locale = "en";
		localeVariant = "";
		dstr text = (lcAll != "" ? lcAll : (lcMessages != "" ? lcMessages : lang));
		// language[_territory][.codeset][@modifier]
		int cut = (int)text.find_first_of(".@");
		if (cut >= 0)
		{
			text = text.subString(0, cut);
		}
		if (text == "C" || text == "POSIX")
		{
			return;
		}
		dstr language = text;
		dstr territory;
		text.splitOnce("_", language, territory);
		if (language == "")
		{
			return;
		}
		locale = language.lowered();
		localeVariant = territory.uppered();
	}

	uint64_t residentBytes()
	{
		FILE* file = std::fopen("/proc/self/statm", "r");
		if (file == nullptr)
		{
			return 0;
		}
		unsigned long long size = 0;
		unsigned long long resident = 0;
		// The first two fields count pages, total and then resident; 1500 resident pages of 4096
		// bytes make 6144000.
		int count = std::fscanf(file, "%llu %llu", &size, &resident);
		std::fclose(file);
		long pageSize = ::sysconf(_SC_PAGESIZE);
		if (count != 2 || pageSize <= 0)
		{
			return 0;
		}
		return (uint64_t)resident * (uint64_t)pageSize;
	}

	dstr executablePath()
	{
		char buffer[4096];
		ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer));
		// readlink cuts a long path silently and adds no terminator, so a completely filled buffer
		// is treated as a failure.
		if (length <= 0 || length >= (ssize_t)sizeof(buffer))
		{
			return "";
		}
		return dstr(buffer, (int)length);
	}

	dstr lockFilePath(const dstr& name)
	{
		dstr folder = dorvik::getEnvironmentVariable("XDG_RUNTIME_DIR");
		if (!folder.startsWith("/"))
		{
			folder = "/tmp";
		}
		// Readable for a person looking at the folder; the CRC keeps two paths with the same base name apart.
		dstr base = dorvik::Dir::baseName(name);
		dstr safe;
		for (char c : base)
		{
			bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
			safe += (plain ? c : '_');
			// Only the readable part is cut; the checksum still covers the whole name.
			if (safe.size() >= 48)
			{
				break;
			}
		}
		// A leading dot would hide the file: ".cfg" becomes "program.cfg".
		if (safe == "" || safe[0] == '.')
		{
			safe = "program" + safe;
		}
		return dorvik::Dir::joinPath(folder, dorvik::format("%s-%08x.lock", safe.c_str(), dorvik::crc32(name.data(), name.size())));
	}

	dstr folderLockPath(const dstr& folder)
	{
		return dorvik::Dir::joinPath(folder, "instance.lock");
	}

	LockResult acquireLock(const dstr& path, int& fd)
	{
		// Close-on-exec: a browser started through openUrl must not inherit the lock and outlive us with it.
		fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
		if (fd < 0)
		{
			return LockResult::Failed;
		}
		// LOCK_NB makes a lock held elsewhere fail at once instead of waiting for it.
		if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
		{
			// Saved before close, which may overwrite errno.
			int error = errno;
			::close(fd);
			fd = -1;
			return (error == EWOULDBLOCK ? LockResult::Held : LockResult::Failed);
		}
		return LockResult::Acquired;
	}

	void releaseLock(int fd)
	{
		// Closing the descriptor gives up the lock. The file stays on disk, so its mere existence
		// never means that a copy is running.
		if (fd >= 0)
		{
			::close(fd);
		}
	}
} // namespace vessa::detail
