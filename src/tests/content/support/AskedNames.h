#pragma once

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "dorvikxml/Document.h"
#include "dorvikxml/Node.h"

// Collecting the names of the pack that its data asks for: the kinds of name, the walk over a
// dataset's XML, over the definition files' members and over a script's literal arguments.
namespace content
{
	enum class NameKind
	{
		Image,
		Text,
		Sound,
		Font,
		// A file of the run folder: a particle file, a script, an included texture definition.
		File,
		// An object of a map, by its id; the context is the map's file.
		MapObject,
	};

	inline const char* kindName(NameKind kind)
	{
		switch (kind)
		{
		case NameKind::Image:
			return "image";
		case NameKind::Text:
			return "text";
		case NameKind::Sound:
			return "sound";
		case NameKind::Font:
			return "font";
		case NameKind::File:
			return "file";
		case NameKind::MapObject:
			return "map object";
		}
		return "";
	}

	// One name as something asks for it. An image or text key is looked up in the dataset named by
	// context (qualified names reach another dataset); a file is a path below the run folder.
	struct AskedName
	{
		NameKind kind;
		std::string name;
		std::string context;
		std::string where;
	};

	using AskedNames = std::vector<AskedName>;

	// The plain text keys a key names: itself, or for a formatted key ("{%f} texts.A {x} texts.B") the
	// bare words of its arguments (braced arguments are literal text).
	inline std::vector<std::string> keysOf(const std::string& key)
	{
		if (key.empty() || key[0] != '{')
		{
			return {key};
		}
		std::vector<std::string> result;
		const size_t close = key.find('}');
		if (close == std::string::npos)
		{
			return result;
		}
		std::string word;
		bool literal = false;
		for (size_t i = close + 1; i <= key.size(); ++i)
		{
			const char c = (i < key.size() ? key[i] : ' ');
			if (literal)
			{
				literal = (c != '}');
				continue;
			}
			if (c == '{' || c == ' ')
			{
				if (!word.empty())
				{
					result.push_back(word);
				}
				word.clear();
				literal = (c == '{');
				continue;
			}
			word += c;
		}
		return result;
	}

	inline std::string folderOf(const std::string& file)
	{
		const size_t slash = file.rfind('/');
		return (slash == std::string::npos ? std::string() : file.substr(0, slash + 1));
	}

	// Calls visit with every element of the XML file, in document order.
	template <class Visit> void forEachElement(const std::string& file, Visit visit)
	{
		dorvikxml::Document document(file.c_str());
		std::vector<const dorvikxml::Node*> open = {document.root()};
		while (!open.empty())
		{
			const dorvikxml::Node* node = open.back();
			open.pop_back();
			visit(*node);
			for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
			{
				open.push_back(*it);
			}
		}
	}

	// The names a dataset file (a GUI definition, an image dataset, a texture definition) asks for:
	// the images of its objects' "…image" properties and image references, text keys, fonts, the
	// particle files of its particle objects and the files it includes (walked in turn).
	inline void collectDatasetFile(AskedNames& names, const std::string& file, const std::string& dataset, const std::string& particles)
	{
		forEachElement(file,
		               [&](const dorvikxml::Node& node)
		               {
			               const std::string element = node.name.c_str();
			               for (const auto& [attributeName, attributeValue] : node.properties)
			               {
				               const std::string attribute = attributeName.c_str();
				               const std::string value = attributeValue.c_str();
				               const std::string where =
				                   file + " <" + element +
				                   (node.properties.hasKey("name") ? " " + std::string(node.properties.tryGet("name", "").c_str()) : "") +
				                   "> " + attribute;
				               if (value.empty())
				               {
					               continue;
				               }
				               if (attribute.size() >= 5 && attribute.compare(attribute.size() - 5, 5, "image") == 0)
				               {
					               names.push_back({NameKind::Image, value, dataset, where});
				               }
				               else if (attribute == "text_key" || attribute == "empty_text_key")
				               {
					               for (const std::string& key : keysOf(value))
					               {
						               names.push_back({NameKind::Text, key, dataset, where});
					               }
				               }
				               else if (attribute == "font")
				               {
					               names.push_back({NameKind::Font, value.substr(0, value.find(':')), dataset, where});
				               }
				               else if (attribute == "filename" && element.rfind("vessauiparticle.", 0) == 0)
				               {
					               names.push_back({NameKind::File, particles + value, dataset, where});
				               }
				               else if (attribute == "name" && element == "ImageRef")
				               {
					               names.push_back({NameKind::Image, value, dataset, where});
				               }
				               else if (attribute == "path" && element == "Include")
				               {
					               const std::string included = folderOf(file) + value;
					               names.push_back({NameKind::File, included, dataset, where});
					               if (std::filesystem::exists(included))
					               {
						               collectDatasetFile(names, included, dataset, particles);
					               }
				               }
			               }
		               });
	}

	// One object of a definition file: its class and its string members (arrays joined in order).
	struct DataObject
	{
		std::string className;
		std::string file;
		std::map<std::string, std::vector<std::string>> strings;
		// Every other member, by name, as written.
		std::map<std::string, std::string> values;

		std::string string(const std::string& name) const
		{
			auto found = this->strings.find(name);
			return (found == this->strings.end() || found->second.empty() ? std::string() : found->second[0]);
		}
	};

	// Every object of a definition file (the serialiser's XML form), nested ones too.
	inline std::vector<DataObject> dataObjects(const std::string& file)
	{
		std::vector<DataObject> result;
		forEachElement(file,
		               [&](const dorvikxml::Node& node)
		               {
			               if (node.name != "Object")
			               {
				               return;
			               }
			               DataObject object;
			               object.className = node.properties.tryGet("name", "").c_str();
			               object.file = file;
			               for (const dorvikxml::Node* member : node.children)
			               {
				               if (member->name != "v")
				               {
					               continue;
				               }
				               const std::string name = member->properties.tryGet("name", "").c_str();
				               const dstr type = member->properties.tryGet("type", "");
				               if (type == "81")
				               {
					               object.strings[name].push_back(member->properties.tryGet("value", "").c_str());
				               }
				               else if (type == "A1" && member->properties.tryGet("sub_types", "") == "81")
				               {
					               std::vector<std::string>& values = object.strings[name];
					               for (const dorvikxml::Node* element : member->children)
					               {
						               values.push_back(element->properties.tryGet("value", "").c_str());
					               }
				               }
				               else if (member->properties.hasKey("value"))
				               {
					               object.values[name] = member->properties.tryGet("value", "").c_str();
				               }
			               }
			               result.push_back(object);
		               });
		return result;
	}

	// The literal names a script passes to the script API's functions that take one: sounds it plays,
	// text keys it reads, images it asks for (qualified) and dialogs it shows.
	// The text keys a script puts into speech bubbles: the game state's showMessage (map object, key …),
	// the tutorial module's say and greet (key …) and the text of its steps and closing bubble
	// (text = key).
	inline std::vector<std::string> scriptMessageKeys(const std::string& code)
	{
		static const std::regex patterns[] = {
		    std::regex(R"(\bshowMessage\s*\(\s*(?:[^,()]|\([^()]*\))*,\s*["']([^"']+)["'])"),
		    std::regex(R"(\b(?:say|greet|afterFirstWin)\s*\(\s*["']([^"']+)["'])"),
		    std::regex(R"(\btext\s*=\s*["']([^"']+)["'])"),
		};
		std::vector<std::string> result;
		for (const std::regex& pattern : patterns)
		{
			for (auto it = std::sregex_iterator(code.begin(), code.end(), pattern); it != std::sregex_iterator(); ++it)
			{
				result.push_back((*it)[1].str());
			}
		}
		return result;
	}

	inline void collectScriptLiterals(AskedNames& names, const std::string& file, const std::string& code)
	{
		for (const std::string& key : scriptMessageKeys(code))
		{
			names.push_back({NameKind::Text, key, "", file + " message"});
		}
		struct Call
		{
			std::regex pattern;
			NameKind kind;
			const char* prefix;
			const char* suffix;
		};
		static const Call calls[] = {
		    {std::regex(R"(\b(play|playAsync|getSound|hasSound)\s*\(\s*["']([^"']+)["'])"), NameKind::Sound, "", ""},
		    {std::regex(R"(\b(getText|getTextEntry|hasTextEntry|setTextKey|trySetTextKey)\s*\(\s*["']([^"']+)["'])"), NameKind::Text, "",
		     ""},
		    {std::regex(R"(\b(getImage|hasImage|setImageByName|trySetImageByName)\s*\(\s*["']([^"']+)["'])"), NameKind::Image, "", ""},
		    {std::regex(R"(\b(showDialog)\s*\(\s*["']([^"']+)["'])"), NameKind::File, "data/gui/definitions/normal/", ".gui"},
		};
		for (const Call& call : calls)
		{
			for (auto it = std::sregex_iterator(code.begin(), code.end(), call.pattern); it != std::sregex_iterator(); ++it)
			{
				const std::string name = std::string(call.prefix) + (*it)[2].str() + call.suffix;
				if (call.kind == NameKind::Text)
				{
					for (const std::string& key : keysOf(name))
					{
						names.push_back({call.kind, key, "", file + " " + (*it)[1].str()});
					}
					continue;
				}
				names.push_back({call.kind, name, "", file + " " + (*it)[1].str()});
			}
		}
	}
} // namespace content
