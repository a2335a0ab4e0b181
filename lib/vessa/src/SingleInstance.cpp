#include "dorvik/Array.h"
#include "platform/linux/LinuxPlatform.h"
#include "vessa/MessageBox.h"
#include "vessa/Platform.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace
	{
		// Every lock taken stays held until closeSingleInstance or the end of the process.
		darray<int>& heldLocks()
		{
			static darray<int> locks;
			return locks;
		}
	} // namespace

	bool checkSingleInstance(const dstr& name, const dstr& fallbackName, const dstr& lockFolder)
	{
		// The exact text decides identity: the same folder written differently counts as another program.
		dstr instanceName = (name != "" ? name : fallbackName).replace('\\', '/');
		if (instanceName == "")
		{
			// The program's own path: the first argument may be anything the caller typed.
			instanceName = getExecutablePath();
		}
		int fd = -1;
		// A folder decides by what it is, not how it is written: copies sharing it exclude each other.
		dstr lockFile = (lockFolder != "" ? detail::folderLockPath(lockFolder) : detail::lockFilePath(instanceName));
		detail::LockResult result = detail::acquireLock(lockFile, fd);
		if (result == detail::LockResult::Held)
		{
			showMessageBox("Warning", "Cannot launch '" + instanceName + "', already running!", MessageBoxButton::Ok,
			               MessageBoxStyle::Warning);
			return false;
		}
		// A lock that cannot be taken at all does not keep the program from running.
		if (result == detail::LockResult::Acquired)
		{
			heldLocks().add(fd);
		}
		return true;
	}

	bool holdsSingleInstance()
	{
		return heldLocks().size() > 0;
	}

	void closeSingleInstance()
	{
		for (int fd : heldLocks())
		{
			detail::releaseLock(fd);
		}
		heldLocks().clear();
	}
} // namespace vessa
