#include "dorvik/Resource.h"

#include <cstdio>

#include "FileSystem.h"
#include "dorvik/File.h"
#include "dorvik/WholeRead.h"

namespace dorvik
{
	Resource::Resource() = default;

	Resource::~Resource() = default;

	void Resource::open(const String& path)
	{
		_openFile(mapPath(path), AccessMode::Read, getRetryCount(), getRetryDelay());
		resourceName = Dir::normalize(path);
	}

	void Resource::close() { _closeFile(); }

	void UnbufferedResource::open(const String& path)
	{
		Resource::open(path);
		// Before any read or seek, as the C library asks.
		std::setvbuf(handle, nullptr, _IONBF, 0);
	}

	void Resource::_updateDataSize() { dataSize = getInfo(resourceName).size; }

	int Resource::_write(const void*, int) { throw _FileNotWriteableException(filename); }

	bool Resource::exists(const String& path, bool caseSensitive) { return File::exists(mapPath(path), caseSensitive); }

	FileInfo Resource::getInfo(const String& path) { return File::getInfo(mapPath(path)); }

	String Resource::readWhole(const String& path, const String& delimiter)
	{
		Resource resource;
		resource.open(path);
		return resource.read(delimiter);
	}

	String Resource::mapPath(const String& path)
	{
		String root = _fsResourceDirectory();
		// Without a root the path is its own join.
		String result = (root.empty() ? Dir::normalize(path) : Dir::normalize(Dir::joinPath(root, path)));
		// Resources live below the working folder, so an absolute-looking resource path maps under it.
		if (root.empty() && !result.empty() && result[0] == '/')
		{
			result = Dir::normalize(result.subString(1, -1));
		}
		return result;
	}
}
