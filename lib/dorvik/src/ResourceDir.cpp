/*
 * Answers directory queries for resource paths: each path is normalized, mapped through
 * Resource::mapPath and handed to Dir. The listings drop duplicate names first and add the
 * directory prefix last.
 */
#include "dorvik/Dir.h"
#include "dorvik/Resource.h"

namespace dorvik
{
	bool ResourceDir::exists(const String& path, bool caseSensitive)
	{
		String normalized = Dir::normalize(path);
		// The root of the resources counts as existing without asking the file system.
		if (normalized.empty() || normalized == ".")
		{
			return true;
		}
		return Dir::exists(Resource::mapPath(normalized), caseSensitive);
	}

	Array<String> ResourceDir::directories(const String& path, bool prependDir)
	{
		String normalized = Dir::normalize(path);
		Array<String> result = Dir::directories(Resource::mapPath(normalized)).removedDuplicates();
		if (prependDir)
		{
			// The resource path, not the mapped one, so entries can go straight back to resource operations.
			Dir::_prependDirectory(normalized, result);
		}
		return result;
	}

	Array<String> ResourceDir::files(const String& path, bool prependDir)
	{
		String normalized = Dir::normalize(path);
		Array<String> result = Dir::files(Resource::mapPath(normalized)).removedDuplicates();
		if (prependDir)
		{
			Dir::_prependDirectory(normalized, result);
		}
		return result;
	}

	Array<String> ResourceDir::contents(const String& path, bool prependDir)
	{
		String normalized = Dir::normalize(path);
		// Both lists are fetched without a prefix, so that it is added once, below.
		Array<String> result = directories(normalized, false);
		result.add(files(normalized, false));
		// Each list is already free of duplicates, but a name may be a directory and a file at
		// once.
		result.removeDuplicates();
		if (prependDir)
		{
			Dir::_prependDirectory(normalized, result);
		}
		return result;
	}
}
