#include "dorvik/Resource.h"

#include "FileSystem.h"
#include "dorvik/File.h"

namespace dorvik
{
	Resource::Resource() = default;

	Resource::~Resource() = default;

	void Resource::open(const String& path)
	{
		_openFile(mapPath(path), AccessMode::Read, getRetryCount(), getRetryDelay());
		resourceName = Dir::normalize(path);
		_updateDataSize();
	}

	void Resource::close() { _closeFile(); }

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
		Array<String> parts;
		String root = _fsResourceDirectory();
		if (!root.empty())
		{
			parts.add(root);
		}
		parts.add(path);
		String result = Dir::normalize(Dir::joinPaths(parts));
		// Resources live below the working folder, so an absolute-looking resource path maps under it.
		if (root.empty() && !result.empty() && result[0] == '/')
		{
			result = Dir::normalize(result.subString(1, -1));
		}
		return result;
	}
}
