#include "dorvik/Dir.h"

#include <string_view>
#include <utility>

#include "FileSystem.h"

namespace dorvik
{
	namespace
	{
		constexpr int maxCollapseRounds = 1000;

		bool isAbsolute(const String& systemized)
		{
			return !systemized.empty() && systemized[0] == '/';
		}

		// Trailing slashes name no segment of their own.
		Array<String> splitSystemized(String systemized)
		{
			while (!systemized.empty() && systemized.back() == '/')
			{
				systemized.pop_back();
			}
			return systemized.split("/");
		}

		// Segments neither empty (but for an absolute path's root), nor "." or "..", no backslash, no trailing "/".
		bool isNormalText(std::string_view text)
		{
			// Asked for every path a dataset touches: the slashes are found a segment at a time, not byte by byte.
			const size_t size = text.size();
			if (size == 0 || text[size - 1] == '/' || text.find('\\') != std::string_view::npos)
			{
				return false;
			}
			size_t start = (text[0] == '/' ? 1 : 0);
			while (true)
			{
				const size_t slash = text.find('/', start);
				const std::string_view segment = text.substr(start, (slash == std::string_view::npos ? size : slash) - start);
				if (segment.empty() || segment == "." || segment == "..")
				{
					return false;
				}
				if (slash == std::string_view::npos)
				{
					return true;
				}
				start = slash + 1;
			}
		}

		// Links and other non-directories are unlinked, never followed, so nothing outside the tree is touched.
		void removeTree(const String& directory)
		{
			Array<String> names;
			_fsListDirectory(directory, names);
			for (int i = 0; i < names.size(); ++i)
			{
				String path = Dir::joinPath(directory, names[i]);
				if (_fsIsRealDirectory(path))
				{
					removeTree(path);
				}
				else
				{
					_fsRemoveFile(path);
				}
			}
			_fsRemoveDirectory(directory);
		}
	} // namespace

	String Dir::systemize(const String& path)
	{
		String result = path;
		bool unc = result.startsWith("\\\\");
		if (unc)
		{
			result = result.subString(2, -1);
		}
		result = result.replace('\\', '/');
		for (int round = 0; round < maxCollapseRounds && result.contains("//"); ++round)
		{
			result = result.replace("//", "/");
		}
		// A UNC prefix is the root already; elsewhere the leading "/" of an absolute path stays.
		if (unc)
		{
			if (!result.empty() && result[0] == '/')
			{
				result.erase(0, 1);
			}
			result = "\\\\" + result;
		}
		return result;
	}

	Array<String> Dir::_splitPath(const String& path)
	{
		return splitSystemized(systemize(path));
	}

	String Dir::normalize(const String& path)
	{
		if (_isNormal(path))
		{
			return path;
		}
		// A folder written with its trailing slash: the rest is mostly normal already, which is only checked.
		const size_t size = path.size();
		if (size > 1 && path[size - 1] == '/' && isNormalText(std::string_view(path).substr(0, size - 1)))
		{
			return String(path.data(), (int)(size - 1));
		}
		// Systemized once for both questions.
		String systemized = systemize(path);
		bool absolute = isAbsolute(systemized);
		Array<String> segments = splitSystemized(std::move(systemized));
		Array<String> result;
		// The empty first segment of an absolute path is the root: ".." cannot climb above it.
		for (int i = (absolute ? 1 : 0); i < segments.size(); ++i)
		{
			const String& segment = segments[i];
			if (segment == ".")
			{
				continue;
			}
			if (segment == "..")
			{
				if (result.size() > 0 && result[-1] != "..")
				{
					result.removeLast();
				}
				else if (!absolute)
				{
					result.add(segment);
				}
				continue;
			}
			result.add(segment);
		}
		if (absolute)
		{
			return "/" + joinPaths(std::move(result), false);
		}
		if (result.size() == 0)
		{
			return ".";
		}
		return joinPaths(std::move(result), false);
	}

	bool Dir::_isNormal(const String& path) { return isNormalText(path); }

	String Dir::baseName(const String& path)
	{
		if (_isNormal(path))
		{
			size_t slash = path.rfind('/');
			return (slash == std::string::npos ? path : String(path.substr(slash + 1)));
		}
		return _splitPath(path)[-1];
	}

	String Dir::baseDir(const String& path)
	{
		if (_isNormal(path))
		{
			size_t slash = path.rfind('/');
			return (slash == std::string::npos ? String(".") : slash == 0 ? String("/") : String(path.substr(0, slash)));
		}
		bool absolute = isAbsolute(systemize(path));
		Array<String> segments = _splitPath(path);
		if (segments.size() < 2)
		{
			return absolute ? "/" : ".";
		}
		segments.removeLast();
		String result = joinPaths(segments, false);
		return (result.empty() && absolute) ? String("/") : result;
	}

	String Dir::joinPath(const String& path1, const String& path2, bool systemizeResult)
	{
		bool endsWithSlash = !path1.empty() && path1.back() == '/';
		bool beginsWithSlash = !path2.empty() && path2[0] == '/';
		// Made in one piece: every texture and include joins a path. The second part ends at a zero byte, as
		// when it is added to a text.
		const std::string_view head = std::string_view(path1).substr(0, path1.size() - (endsWithSlash && beginsWithSlash ? 1 : 0));
		const std::string_view tail(path2.c_str());
		const bool separate = (!endsWithSlash && !beginsWithSlash);
		String result;
		result.reserve(head.size() + (separate ? 1 : 0) + tail.size());
		result.append(head);
		if (separate)
		{
			result.push_back('/');
		}
		result.append(tail);
		if (systemizeResult)
		{
			return systemize(result);
		}
		return result;
	}

	String Dir::joinPaths(Array<String> segments, bool systemizeResult)
	{
		if (segments.size() == 0)
		{
			return String();
		}
		while (segments.size() >= 2)
		{
			String last = segments.removeLast();
			segments[-1] = joinPath(segments[-1], last, systemizeResult);
		}
		return segments[0];
	}

	void Dir::_prependDirectory(const String& directory, Array<String>& listing)
	{
		if (directory.empty())
		{
			return;
		}
		for (int i = 0; i < listing.size(); ++i)
		{
			listing[i] = joinPath(directory, listing[i]);
		}
	}

	bool Dir::exists(const String& path, bool caseSensitive)
	{
		// Normalised even here: POSIX takes a backslash as a name byte and resolves ".." through links.
		String normalized = normalize(path);
		if (_fsDirectoryExists(normalized))
		{
			return true;
		}
		if (caseSensitive)
		{
			return false;
		}
		String name = baseName(normalized).lowered();
		Array<String> listing = directories(baseDir(normalized));
		for (int i = 0; i < listing.size(); ++i)
		{
			if (listing[i].lowered() == name)
			{
				return true;
			}
		}
		return false;
	}

	Array<String> Dir::directories(const String& path)
	{
		Array<String> result;
		String normalized = normalize(path);
		Array<String> names;
		if (!exists(normalized, true) || !_fsListDirectory(normalized, names))
		{
			return result;
		}
		for (int i = 0; i < names.size(); ++i)
		{
			if (_fsDirectoryExists(joinPath(normalized, names[i])))
			{
				result.add(names[i]);
			}
		}
		return result;
	}

	Array<String> Dir::files(const String& path)
	{
		Array<String> result;
		String normalized = normalize(path);
		Array<String> names;
		if (!exists(normalized, true) || !_fsListDirectory(normalized, names))
		{
			return result;
		}
		for (int i = 0; i < names.size(); ++i)
		{
			if (_fsFileExists(normalize(joinPath(normalized, names[i]))))
			{
				result.add(names[i]);
			}
		}
		return result;
	}

	bool Dir::create(const String& path)
	{
		String normalized = normalize(path);
		if (normalized.empty() || exists(normalized, true))
		{
			return false;
		}
		Array<String> pieces = normalized.split("/");
		// Existing parents (and the empty piece before an absolute path's root) fail harmlessly.
		String current = pieces[0];
		_fsMakeDirectory(current);
		for (int i = 1; i < pieces.size(); ++i)
		{
			current = joinPath(current, pieces[i]);
			_fsMakeDirectory(current);
		}
		return exists(path, true);
	}

	bool Dir::remove(const String& path)
	{
		String normalized = normalize(path);
		if (normalized.empty() || !exists(normalized, true))
		{
			return false;
		}
		// A link to a directory goes alone; what it points at stays.
		if (_fsIsSymbolicLink(normalized))
		{
			_fsRemoveFile(normalized);
		}
		else
		{
			removeTree(normalized);
		}
		return exists(normalized, true);
	}
} // namespace dorvik
