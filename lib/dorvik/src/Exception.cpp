/*
 * Gives the library's exceptions their message and stack trace. The base constructor records the
 * trace first and then composes the message with its source position. The derived constructors
 * hand the base an empty text and call _setInternalMessage a second time with the formatted one;
 * as an empty text is not printed, the debug console shows such an exception once. Traces are
 * taken one at a time under a process-wide mutex.
 */
#include "dorvik/Exception.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>

#include "dorvik/Log.h"
#include "dorvik/Mutex.h"

namespace dorvik
{
	namespace
	{
		constexpr int MAX_FRAMES = 62;

		// Last path segment; "/" and backslash both separate, trailing separators are ignored.
		String baseName(const String& path)
		{
			// Walks back from the end twice, first over trailing separators, then over the name
			// itself. "src/Dir.cpp" gives "Dir.cpp", a plain label such as "dcontainer" comes back
			// whole, and a path of separators alone gives an empty text.
			size_t end = path.size();
			while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\'))
			{
				--end;
			}
			size_t start = end;
			while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\')
			{
				--start;
			}
			return String(path.substr(start, end - start));
		}

		String symbolLine(void* address)
		{
			Dl_info info{};
			if (dladdr(address, &info) == 0 || info.dli_sname == nullptr || info.dli_saddr == nullptr)
			{
				// Nothing resolved: show the frame address itself, never a half-filled record.
				return format("0x%llX - ?\n", (unsigned long long)(uintptr_t)address);
			}
			int status = 0;
			char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
			// Prints where the function starts, not the frame's own address, so two frames inside
			// one function show the same number. A name that is not mangled C++, such as main,
			// fails to demangle and is printed raw.
			String result = format("0x%llX - %s\n", (unsigned long long)(uintptr_t)info.dli_saddr,
			                       (status == 0 && demangled != nullptr) ? demangled : info.dli_sname);
			// The demangler allocates with malloc, so the buffer is released here, after format
			// has read it; free accepts the null of a failed call.
			std::free(demangled);
			return result;
		}

		Mutex& stackTraceMutex()
		{
			// Never destroyed: exceptions may still be built while statics are torn down.
			static Mutex* mutex = new Mutex();
			return *mutex;
		}
	} // namespace

	String getStackTrace()
	{
		Mutex::ScopeLock lock(&stackTraceMutex());
		String result = "Could not obtain stack trace!";
		// Room for this function's own frame and for a sanitizer's interceptor of backtrace in front of it.
		constexpr int EXTRA = 3;
		void* frames[MAX_FRAMES + EXTRA];
		int captured = backtrace(frames, MAX_FRAMES + EXTRA);
		// Frame 0 is taken for this function unless the loop below finds it further in, since
		// dladdr may not resolve it at all. With nothing captured, first stays 0.
		int first = std::min(1, captured);
		for (int i = 0; i < std::min(captured, EXTRA); ++i)
		{
			Dl_info info{};
			if (dladdr(frames[i], &info) != 0 && info.dli_saddr == (void*)&getStackTrace)
			{
				// With an interceptor at index 0 and this function at index 1, printing starts at
				// 2.
				first = i + 1;
				break;
			}
		}
		// A full buffer holds 65 frames, so 62 remain to print even when the search skips three.
		int count = std::min(captured - first, MAX_FRAMES);
		if (count >= 1)
		{
			result = "";
			for (int i = first; i < first + count; ++i)
			{
				result += symbolLine(frames[i]);
			}
		}
		return result;
	}

	_Exception::_Exception(const String& text, const String& sourceFile, int line)
	{
		stackTrace = getStackTrace();
		_setInternalMessage(text, sourceFile, line);
	}

	_Exception::~_Exception() = default;

	String _Exception::getMessage() const
	{
		return message;
	}

	String _Exception::getFullMessage() const
	{
		return message + "\n" + stackTrace;
	}

	void _Exception::_setInternalMessage(const String& text, const String& sourceFile, int line)
	{
		message = format("[%s:%d] %s", baseName(sourceFile).c_str(), line, text.c_str());
		// Calls the console printer directly, so the tag filters and the callback of Log::write do
		// not apply. Level 3 only picks the colour here.
		if (Log::levelDebug && !text.empty())
		{
			Log::_printToPlatform("FATAL", message, 3);
		}
	}

	_ContainerIndexException::_ContainerIndexException(int index, int line) : _Exception("", "dcontainer", line)
	{
		_setInternalMessage(format("index '%d' out of range", index), "dcontainer", line);
	}

	_ContainerEmptyException::_ContainerEmptyException(const String& operationName, int line) : _Exception("", "dcontainer", line)
	{
		_setInternalMessage(format("'%s' cannot be used on a container with size = 0", operationName.c_str()), "dcontainer", line);
	}

	_ContainerElementNotFoundException::_ContainerElementNotFoundException(int line) : _Exception("", "dcontainer", line)
	{
		_setInternalMessage("element not found in container ", "dcontainer", line);
	}

	_ContainerRangeException::_ContainerRangeException(int start, int count, int line) : _Exception("", "dcontainer", line)
	{
		_setInternalMessage(format("range 'at %d for %d' out of range", start, count), "dcontainer", line);
	}

	_FileNotOpenException::_FileNotOpenException(const String& fileName, const String& sourceFile, int line)
	    : _Exception("", sourceFile, line)
	{
		_setInternalMessage(format("'%s' is not open!", fileName.c_str()), sourceFile, line);
	}

	// The caller passes no source position, so a fixed label and number stand in its place; both
	// calls must carry the same pair.
	_FileNotWriteableException::_FileNotWriteableException(const String& fileName) : _Exception("", "dresource", 240)
	{
		_setInternalMessage(format("'%s' is not writeable!", fileName.c_str()), "dresource", 240);
	}

	// The text puts the name before the type, the reverse of the parameter order.
	_ResourceNotExistsException::_ResourceNotExistsException(const String& type, const String& name, const String& container,
	                                                         const String& sourceFile, int line)
	    : _Exception("", sourceFile, line)
	{
		_setInternalMessage(format("'%s' '%s' does not exist in '%s'", name.c_str(), type.c_str(), container.c_str()), sourceFile, line);
	}

	_EnumerationValueNotExistsException::_EnumerationValueNotExistsException(int value, const String& sourceFile, int line)
	    : _Exception("", sourceFile, line)
	{
		_setInternalMessage(format("enum value does not exist: %d", value), sourceFile, line);
	}

	_EnumerationValueAlreadyExistsException::_EnumerationValueAlreadyExistsException(int value) : _Exception("", "denum", 58)
	{
		_setInternalMessage(format("enum value already exists: %d", value), "denum", 58);
	}
} // namespace dorvik
