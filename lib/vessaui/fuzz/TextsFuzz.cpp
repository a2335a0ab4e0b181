// The texts-file parser over any bytes, then every key it found through the formatted-key language
// of a dataset holding those texts. Nothing may crash or throw.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzImage.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "vessaui/Dataset.h"

namespace
{
	// Looks texts up without the library started: no other dataset is ever named.
	class TextsDataset : public vessaui::Dataset
	{
	public:
		TextsDataset() : vessaui::Dataset("", "texts") {}
		void fill(const dmap<dstr, dstr>& values) { this->texts = values; }
	};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool silenced = (fuzz::silenceLog(), true);
	(void)silenced;
	dmap<dstr, dstr> texts;
	vessaui::Dataset::_parseTexts(dstr(std::string((const char*)data, size)), texts);
	TextsDataset dataset;
	dataset.fill(texts);
	int budget = 64;
	for (const auto& pair : texts)
	{
		if (--budget < 0)
		{
			break;
		}
		// Keys without a full stop: a qualified key would look for a dataset by name.
		if (!pair.first.contains('.'))
		{
			dataset.getText(pair.first);
			dataset.getText("{" + pair.second.replace(".", "") + "} " + pair.first);
		}
	}
	return 0;
}
