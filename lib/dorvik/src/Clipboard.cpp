/*
 * Passes clipboard reads and writes to two callables that setClipboardHooks() installs together.
 * Both sit in one shared object behind a mutex; while a hook is empty, the matching call logs an
 * error and returns false.
 */
#include <mutex>
#include <utility>

#include "dorvik/Log.h"
#include "dorvik/Util.h"

namespace dorvik
{
	namespace
	{
		struct Hooks
		{
			std::mutex mutex;
			ClipboardGetter getter;
			ClipboardSetter setter;
		};

		Hooks& hooks()
		{
			static Hooks instance;
			return instance;
		}
	} // namespace

	void setClipboardHooks(ClipboardGetter getter, ClipboardSetter setter)
	{
		Hooks& h = hooks();
		std::lock_guard<std::mutex> lock(h.mutex);
		h.getter = std::move(getter);
		h.setter = std::move(setter);
	}

	bool getClipboard(String& text)
	{
		ClipboardGetter getter;
		{
			Hooks& h = hooks();
			std::lock_guard<std::mutex> lock(h.mutex);
			// Copied under the lock but called after its release, so a hook may itself call
			// setClipboardHooks() without deadlocking on the mutex.
			getter = h.getter;
		}
		if (!getter)
		{
			Log::error(logTag, "Cannot open the Clipboard!");
			return false;
		}
		// The out text changes only when there is clipboard text.
		String result;
		if (!getter(result))
		{
			return false;
		}
		text = std::move(result);
		return true;
	}

	bool setClipboard(const String& text)
	{
		ClipboardSetter setter;
		{
			Hooks& h = hooks();
			std::lock_guard<std::mutex> lock(h.mutex);
			setter = h.setter;
		}
		if (!setter)
		{
			Log::error(logTag, "Cannot open the Clipboard!");
			return false;
		}
		// 0 means success; any other code is logged as eight hex digits, 5 as 00000005.
		int error = setter(text);
		if (error != 0)
		{
			Log::errorf(logTag, "Cannot set Clipboard data! System Error: %08X", (unsigned int)error);
			return false;
		}
		return true;
	}
} // namespace dorvik
