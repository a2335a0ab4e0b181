#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "support/RunFolder.h"
#include "support/SupportedLanguages.h"
#include "vessaui/Dataset.h"

namespace content
{
	// The languages the game offers, as it reads them at start-up: "SupportedLocalizations" of the run
	// folder's cfg/local.cfg when there is one, else of cfg/default.cfg.
	inline std::vector<std::string> shippedLanguages()
	{
		enterRunFolder();
		return supportedLanguages(readFile(std::filesystem::exists("cfg/local.cfg") ? "cfg/local.cfg" : "cfg/default.cfg"));
	}

	inline darray<dstr> shippedLocalizations()
	{
		darray<dstr> result;
		for (const std::string& language : shippedLanguages())
		{
			result.add(language.c_str());
		}
		return result;
	}

	// One texts file of a language as the UI library reads it.
	struct TextsFile
	{
		// Below data/gui/texts without the language: "global/level.txt".
		std::string name;
		dmap<dstr, dstr> texts;
	};

	// The texts folders of the run folder ("global", "1_bertin_restaurant", ...), in name order.
	inline std::vector<std::string> textsFolders()
	{
		enterRunFolder();
		std::vector<std::string> result;
		for (const auto& entry : std::filesystem::directory_iterator("data/gui/texts"))
		{
			if (entry.is_directory())
			{
				result.push_back(entry.path().filename().string());
			}
		}
		std::sort(result.begin(), result.end());
		return result;
	}

	inline bool hasTextsFile(const std::string& language, const std::string& name)
	{
		const size_t slash = name.find('/');
		return std::filesystem::is_regular_file("data/gui/texts/" + name.substr(0, slash) + "/" + language + name.substr(slash));
	}

	// Every texts file of one language in the run folder, in name order.
	inline std::vector<TextsFile> textsFiles(const std::string& language)
	{
		std::vector<TextsFile> result;
		for (const std::string& folder : textsFolders())
		{
			const std::filesystem::path path = std::filesystem::path("data/gui/texts") / folder / language;
			if (!std::filesystem::is_directory(path))
			{
				continue;
			}
			for (const auto& entry : std::filesystem::directory_iterator(path))
			{
				if (entry.is_regular_file())
				{
					TextsFile file;
					file.name = folder + "/" + entry.path().filename().string();
					vessaui::Dataset::_parseTexts(dstr(readFile(entry.path().string()).c_str()), file.texts);
					result.push_back(file);
				}
			}
		}
		std::sort(result.begin(), result.end(), [](const TextsFile& a, const TextsFile& b) { return a.name < b.name; });
		return result;
	}

	// The text as drawn: formatting tags ("[c:FF002F]", "[/c]") left out, an escaped bracket ("[]") kept as one.
	inline std::string withoutFormatTags(const std::string& text)
	{
		std::string result;
		size_t position = 0;
		while (position < text.size())
		{
			const size_t open = text.find('[', position);
			const size_t close = (open == std::string::npos ? std::string::npos : text.find(']', open + 1));
			if (close == std::string::npos)
			{
				result += text.substr(position);
				break;
			}
			result += text.substr(position, open - position);
			if (close == open + 1)
			{
				result += "[";
			}
			position = close + 1;
		}
		return result;
	}

	// The formatting tags of a text in order, each with its data ("[c:FF002F]", "[/c]").
	inline std::vector<std::string> formatTags(const std::string& text)
	{
		std::vector<std::string> result;
		size_t open = text.find('[');
		while (open != std::string::npos)
		{
			const size_t close = text.find(']', open + 1);
			if (close == std::string::npos)
			{
				break;
			}
			result.push_back(text.substr(open, close - open + 1));
			open = text.find('[', close + 1);
		}
		return result;
	}
} // namespace content
