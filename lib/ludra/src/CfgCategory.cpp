/*
 * Reads and writes configuration text made of "[name]:subName" headers followed by "key:value"
 * lines, and holds the configuration in use. readCfg picks a file and has readCfgResource and
 * parseCfg turn it into a CfgList, which owns its categories; the list is then published in
 * cfgCategories, where findCfgCategory searches it. writeCfg goes the other way and asks the
 * _cfg...Problem checks first, so that a name, key or value parseCfg would read back differently
 * is logged and left out.
 */
#include "ludra/CfgCategory.h"

#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "dorvik/Util.h"
#include "ludra/ludra.h"

namespace ludra
{
	const dstr cfgSeparator = ":";
	CfgList* cfgCategories = nullptr;

	namespace detail
	{
		// Keeps a refused text on one log line.
		static dstr visible(const dstr& text)
		{
			dstr result;
			for (char c : text)
			{
				if (c == '\n')
				{
					result += "\\n";
				}
				else if (c == '\r')
				{
					result += "\\r";
				}
				else if (c == '\0')
				{
					result += "\\0";
				}
				else
				{
					result += c;
				}
			}
			return result;
		}

		// The reader splits at "\n", drops every "\r" and stops C strings at a zero byte.
		static bool hasLineBreak(const dstr& text)
		{
			// The length 3 is needed: without it the string would end at its own zero byte and
			// only the two line break characters would be searched for.
			return text.find_first_of(std::string("\n\r\0", 3)) != std::string::npos;
		}
	} // namespace detail

	CfgList::~CfgList()
	{
		for (CfgCategory* category : *this)
		{
			delete category;
		}
	}

	CfgCategory::CfgCategory(const dstr& name, const dstr& subName) : name(name), subName(subName) {}

	bool CfgCategory::has(const dstr& key) const
	{
		return this->values.hasKey(key);
	}

	dstr CfgCategory::get(const dstr& key) const
	{
		// A missing key and a stored empty value both read as ""; only has tells them apart.
		return this->values.tryGet(key, "");
	}

	darray<dstr> CfgCategory::getArray(const dstr& key) const
	{
		return this->get(key).split('\t', -1, true);
	}

	bool CfgCategory::set(const dstr& key, const dstr& value)
	{
		// Looks the entry up instead of using get, so setting "" on a missing key still creates it
		// and counts as a change.
		auto it = this->values.find(key);
		if (it != this->values.end() && it->second == value)
		{
			return false;
		}
		this->values[key] = value;
		dlog::debugf(logTag, "CFG: %s=\"%s\"", key.c_str(), value.c_str());
		return true;
	}

	bool CfgCategory::setArray(const dstr& key, const darray<dstr>& values)
	{
		return this->set(key, dorvik::joined(values, "\t"));
	}

	// The caller owns the returned list. Rejected lines are skipped and parsing goes on; they are
	// either counted in problems or logged, never both.
	CfgList* parseCfg(const dstr& text, int* problems)
	{
		if (problems != nullptr)
		{
			*problems = 0;
		}
		auto reject = [problems](const dstr& line)
		{
			if (problems != nullptr)
			{
				++*problems;
			}
			else
			{
				dlog::warn(logTag, line);
			}
		};
		CfgList* result = new CfgList();
		CfgCategory* current = nullptr;
		darray<dstr> lines = text.split('\n', -1, true);
		for (const dstr& piece : lines)
		{
			dstr line = piece.trim(' ');
			if (line.empty() || line[0] == '#')
			{
				continue;
			}
			if (line[0] == '[')
			{
				int close = line.indexOf(']');
				if (close < 0)
				{
					reject("Malformed CFG Category in line: " + line);
					continue;
				}
				if (close == 1)
				{
					reject("Empty CFG Category not allowed in line: " + line);
					continue;
				}
				dstr name = line.subString(1, close - 1);
				dstr subName;
				// Searching from the bracket keeps a ":" inside the name part of the name. For
				// "[game]:easy" close is 5, the name is the 4 characters from index 1, the
				// separator is at 6 and subName is "easy".
				int separator = line.indexOf(cfgSeparator, close);
				if (separator >= 0)
				{
					subName = line.subString(separator + (int)cfgSeparator.size(), -1);
				}
				current = new CfgCategory(name, subName);
				result->add(current);
				continue;
			}
			dstr key;
			dstr value;
			// Only the first separator splits, so "path:a:b" gives the key "path" and the value
			// "a:b".
			int separator = line.indexOf(cfgSeparator);
			if (separator >= 0)
			{
				key = line.subString(0, separator);
				value = line.subString(separator + (int)cfgSeparator.size(), -1);
			}
			if (current == nullptr)
			{
				reject("No CFG Category defined before line: " + line);
				continue;
			}
			// The first definition of a key wins; later ones are rejected.
			if (current->values.hasKey(key))
			{
				reject(dorvik::format("Key '%s' in CFG Category '[%s]%s%s' defined more than once!", key.c_str(), current->name.c_str(),
				                      cfgSeparator.c_str(), current->subName.c_str()));
				continue;
			}
			current->values[key] = value;
		}
		return result;
	}

	CfgList* readCfgResource(const dstr& filename)
	{
		dlog::debug(logTag, "Parsing CFG resource: " + filename);
		return parseCfg(dorvik::Resource::readWhole(filename));
	}

	// Returns "" for a usable name, else a short reason for the log. A "]" is refused because the
	// reader closes the header at the first one: "a]b" would come back as "a".
	dstr _cfgNameProblem(const dstr& name)
	{
		if (name.empty())
		{
			return "empty name";
		}
		if (detail::hasLineBreak(name))
		{
			return "line break";
		}
		if (name.contains(']'))
		{
			return "closing bracket";
		}
		return "";
	}

	// "]" and ":" are allowed here, since the reader has already passed the closing bracket and
	// cuts at the first separator after it.
	dstr _cfgSubNameProblem(const dstr& subName)
	{
		if (detail::hasLineBreak(subName))
		{
			return "line break";
		}
		// The reader trims the header line.
		if (!subName.empty() && subName.back() == ' ')
		{
			return "trailing blank";
		}
		return "";
	}

	dstr _cfgKeyProblem(const dstr& key)
	{
		if (detail::hasLineBreak(key))
		{
			return "line break";
		}
		// Key "a:b" with value "c" would be read back as key "a" with value "b:c".
		if (key.contains(cfgSeparator))
		{
			return "separator";
		}
		// A leading blank is trimmed away, "[" starts a header and "#" a comment.
		if (!key.empty() && (key[0] == ' ' || key[0] == '[' || key[0] == '#'))
		{
			return "leading character";
		}
		return "";
	}

	// Leading blanks survive because they follow the separator; trailing ones would be lost when
	// the reader trims the line.
	dstr _cfgValueProblem(const dstr& value)
	{
		if (detail::hasLineBreak(value))
		{
			return "line break";
		}
		if (!value.empty() && value.back() == ' ')
		{
			return "trailing blank";
		}
		return "";
	}

	dstr writeCfg(const darray<CfgCategory*>& categories)
	{
		darray<dstr> lines;
		for (const CfgCategory* category : categories)
		{
			dstr problem = _cfgNameProblem(category->name);
			if (problem.empty())
			{
				problem = _cfgSubNameProblem(category->subName);
			}
			if (!problem.empty())
			{
				dlog::warnf(logTag, "CFG Category '[%s]%s%s' not written (%s)!", detail::visible(category->name).c_str(),
				            cfgSeparator.c_str(), detail::visible(category->subName).c_str(), problem.c_str());
				// Drops the category with all its keys, whereas a refused key further down drops
				// only itself.
				continue;
			}
			if (category->subName.empty())
			{
				lines.add(dorvik::format("[%s]", category->name.c_str()));
			}
			else
			{
				lines.add(dorvik::format("[%s]%s%s", category->name.c_str(), cfgSeparator.c_str(), category->subName.c_str()));
			}
			for (const auto& [key, value] : category->values)
			{
				problem = _cfgKeyProblem(key);
				if (problem.empty())
				{
					problem = _cfgValueProblem(value);
				}
				if (!problem.empty())
				{
					dlog::warnf(logTag, "Key '%s' in CFG Category '[%s]%s%s' not written (%s)!", detail::visible(key).c_str(),
					            category->name.c_str(), cfgSeparator.c_str(), category->subName.c_str(), problem.c_str());
					continue;
				}
				lines.add(key + cfgSeparator + value);
			}
			lines.add("");
		}
		// The empty line after the last category makes the final line end.
		return dorvik::joined(lines, "\n");
	}

	// local.cfg replaces default.cfg entirely; the two are not merged. When neither exists, the
	// list already loaded stays in place.
	void readCfg(const dstr& folder)
	{
		dstr candidate = dorvik::Dir::joinPath(folder, "local.cfg");
		if (!dorvik::Resource::exists(candidate, true))
		{
			candidate = dorvik::Dir::joinPath(folder, "default.cfg");
		}
		if (!dorvik::Resource::exists(candidate, true))
		{
			dlog::error(logTag, "CFG not found: " + candidate);
			return;
		}
		dlog::write(logTag, "Reading CFG: " + candidate);
		CfgList* categories = readCfgResource(candidate);
		// Frees the categories of the previous list, so pointers obtained from findCfgCategory
		// must not be kept across a reload.
		delete cfgCategories;
		cfgCategories = categories;
	}

	// Compares the name exactly and ignores subName; among categories of the same name the first
	// in the list is returned. The list keeps ownership.
	CfgCategory* findCfgCategory(const dstr& name)
	{
		if (cfgCategories == nullptr)
		{
			return nullptr;
		}
		for (CfgCategory* category : *cfgCategories)
		{
			if (category->name == name)
			{
				return category;
			}
		}
		return nullptr;
	}
} // namespace ludra
