#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dorvik/String.h"
#include "ludra/CfgCategory.h"

namespace content
{
	// "SupportedLocalizations" of the [System] category of a configuration text, as start-up reads it.
	inline std::vector<std::string> supportedLanguages(const std::string& cfgText)
	{
		std::unique_ptr<ludra::CfgList> list(ludra::parseCfg(dstr(cfgText.c_str())));
		std::vector<std::string> result;
		for (ludra::CfgCategory* category : *list)
		{
			if (category->name == "System")
			{
				for (const dstr& language : category->getArray("SupportedLocalizations"))
				{
					result.push_back(language.c_str());
				}
				break;
			}
		}
		return result;
	}
} // namespace content
