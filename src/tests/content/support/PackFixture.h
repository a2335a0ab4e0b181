#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Shell/Data.h"
#include "System/Fonts.h"
#include "System/ImageCallbacks.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "support/ContentFixture.h"
#include "support/GameFixture.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/vessaui.h"

namespace content
{
	// The staged pack as the game holds it: the game's data manager over the run folder's data, and
	// the UI library with every dataset the game makes (the texts, "gui", "game" and the maps' image
	// datasets with the game's load callbacks) and every GUI definition, in the 1365x1024 layout space
	// of a 4:3 window (the narrowest the game opens: boxes anchored to both sides only grow wider).
	class PackTest : public olvena::test::GameTest
	{
	protected:
		vessaui::Dataset* texts = nullptr;
		vessaui::Dataset* gui = nullptr;
		vessaui::Dataset* game = nullptr;
		std::vector<vessaui::Dataset*> maps;
		// By definition name ("menu/game/shop"), in name order.
		std::map<std::string, vessaui::Dataset*> definitions;

		void SetUp() override
		{
			GameTest::SetUp();
			std::filesystem::current_path(OLVENA_RUN_DIR);
			ASSERT_TRUE(this->loadData()) << "the game's data manager cannot read the staged data";
			if (!this->libraries.start())
			{
				OLVENA_SKIP_OR_FAIL("no GL-capable window");
			}
			try
			{
				this->_loadDatasets();
			}
			catch (dorvik::_Exception& e)
			{
				FAIL() << e.getFullMessage().c_str();
			}
		}

		void TearDown() override
		{
			this->libraries.stop();
			GameTest::TearDown();
		}

		// Texts, textures and the fonts of that language, as the language menu switches them.
		void setLanguage(const char* language)
		{
			vessaui::setLocalization(language);
			lettra::renderer->destroyAllFonts();
			System::loadFonts();
		}

		// The definition names of the staged run folder, from its files.
		static std::vector<std::string> definitionNames()
		{
			std::vector<std::string> result;
			const std::filesystem::path root = "data/gui/definitions/normal";
			for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
			{
				if (entry.is_regular_file() && entry.path().extension() == ".gui")
				{
					const std::string relative = entry.path().lexically_relative(root).string();
					result.push_back(relative.substr(0, relative.size() - 4));
				}
			}
			std::sort(result.begin(), result.end());
			return result;
		}

	private:
		UiLibraries libraries;

		static vessaui::Dataset* loadAsTheGame(vessaui::Dataset* dataset, const dstr& textsPath, vessaui::CallbackEvent::Function onLoaded)
		{
			dataset->setTextsPaths(darray<dstr>{textsPath});
			if (onLoaded != nullptr)
			{
				dataset->registerEvent(vessaui::Event::DatasetLoaded, new vessaui::CallbackEvent(onLoaded));
			}
			dataset->load();
			// The loaded event goes out with the dataset's queued events, as in the game's frame.
			dataset->processEvents();
			return dataset;
		}

		void _loadDatasets()
		{
			this->texts = loadAsTheGame(new vessaui::Dataset("data/gui/texts.dts"), "texts/global", nullptr);
			this->gui = loadAsTheGame(new vessaui::Dataset("data/graphics/gui.dts"), "", System::onGuiDatasetLoaded);
			this->game = loadAsTheGame(new vessaui::Dataset("data/graphics/game.dts"), "", System::onGameDatasetLoaded);
			for (const dstr& file : System::findMapDatasetFiles("data/graphics/maps"))
			{
				vessaui::Dataset* map = new vessaui::Dataset(file);
				this->maps.push_back(loadAsTheGame(map, System::mapTextsPath(map->getName()), System::onMapDatasetLoaded));
			}
			for (const std::string& name : definitionNames())
			{
				this->definitions[name] = loadDefinition(name.c_str());
			}
			this->setLanguage("en");
		}
	};
} // namespace content
