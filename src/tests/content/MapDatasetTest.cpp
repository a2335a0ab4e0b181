#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "System/ImageCallbacks.h"
#include "support/ContentFixture.h"
#include "vessaui/CompositeImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Image.h"

// The starter restaurant's image dataset and every image its definitions and map name, in "game" and in it.
namespace
{
	class ContentMap : public content::GlContent
	{
	protected:
		vessaui::Dataset* map = nullptr;

		// With the callback the game registers on every map dataset when asked.
		void loadMapDataset(bool withGameCallback = false)
		{
			this->loadSharedDatasets();
			this->map = new vessaui::Dataset("data/graphics/maps/bertin_restaurant.dts");
			this->map->setTextsPaths(darray<dstr>{""});
			if (withGameCallback)
			{
				this->map->registerEvent(vessaui::Event::DatasetLoaded, new vessaui::CallbackEvent(System::onMapDatasetLoaded));
			}
			try
			{
				this->map->load();
				// The loaded event goes out with the dataset's queued events, as in the game's frame.
				this->map->processEvents();
			}
			catch (dorvik::_Exception& e)
			{
				throw std::runtime_error(e.getFullMessage().c_str());
			}
		}

		vessaui::Dataset* datasetOf(const std::string& prefix)
		{
			if (prefix == "gui")
			{
				return this->gui;
			}
			if (prefix == "game")
			{
				return this->game;
			}
			return prefix == "bertin_restaurant" ? this->map : nullptr;
		}
	};

	// The "dataset.image" values of a data file.
	std::set<std::string> imageValues(const std::string& text)
	{
		std::set<std::string> result;
		static const std::regex value("value=\"((gui|game|bertin_restaurant)\\.[^\"]+)\"");
		for (auto it = std::sregex_iterator(text.begin(), text.end(), value); it != std::sregex_iterator(); ++it)
		{
			result.insert((*it)[1].str());
		}
		return result;
	}
} // namespace

TEST_F(ContentMap, TheMapDatasetLoadsWithItsCompositesOfTwoPlainItemImages)
{
	this->loadMapDataset();
	EXPECT_EQ(this->map->getName(), "bertin_restaurant");
	// Both sandwiches are drawn from their bread and the cheese.
	for (const char* name : {"items/sandwich", "items/rye_sandwich"})
	{
		auto* sandwich = dynamic_cast<vessaui::CompositeImage*>(this->map->getImage(name));
		ASSERT_NE(sandwich, nullptr) << name;
		ASSERT_EQ(sandwich->getImageRefs().size(), 2);
		for (const auto& part : sandwich->getImageRefs())
		{
			EXPECT_NE(dynamic_cast<vessaui::Image*>(part.image), nullptr);
		}
	}
	for (const char* name : {"background_floor", "mouse", "stations/pot", "stations/stove", "stations/oven", "stations/pastry_shelf_empty",
	                         "stations/coffee_machine_cold", "stations/register", "tables/table_small", "tables/table_large",
	                         "upgradables/stove_level_0", "upgradables/tip_jar_level_2", "tray_level_0_tarvos_border_image"})
	{
		EXPECT_NE(this->map->getImage(name), nullptr) << name;
	}
	for (const std::string& line : this->log.lines())
	{
		EXPECT_EQ(line.find("WARNING"), std::string::npos) << line;
	}
}

TEST_F(ContentMap, EveryImageTheDefinitionsAndTheMapNameResolves)
{
	this->loadMapDataset();
	int names = 0;
	for (const char* file : {"data/database/map_objects.svx", "data/database/interactables.svx", "data/database/items.svx",
	                         "data/database/item_sets.svx", "data/database/map_items.svx", "data/database/map_item_processors.svx",
	                         "data/database/map_item_generators.svx", "data/database/checkouts.svx", "data/database/upgradables.svx",
	                         "data/maps/bertin_restaurant/map.svx"})
	{
		for (const std::string& full : imageValues(content::readFile(file)))
		{
			const size_t dot = full.find('.');
			vessaui::Dataset* dataset = this->datasetOf(full.substr(0, dot));
			ASSERT_NE(dataset, nullptr) << full;
			const std::string name = full.substr(dot + 1);
			// A base name of a figure ends in "/": its frames carry the animation's own base name.
			if (name.back() == '/')
			{
				continue;
			}
			++names;
			EXPECT_TRUE(dataset->hasImage(name.c_str())) << file << ": " << full;
		}
	}
	EXPECT_GT(names, 20);
	// Frame animations: base name, "." and the frame number.
	const std::string animations = content::readFile("data/database/frame_animations.svx");
	static const std::regex animation("value=\"game\\.([^\"]+)\"/>\\s*<v name=\"frames\" type=\"5\" value=\"(\\d+)\"");
	int frames = 0;
	for (auto it = std::sregex_iterator(animations.begin(), animations.end(), animation); it != std::sregex_iterator(); ++it)
	{
		for (int i = 0; i < std::stoi((*it)[2].str()); ++i)
		{
			++frames;
			const std::string name = (*it)[1].str() + "." + std::to_string(i);
			EXPECT_TRUE(this->game->hasImage(name.c_str())) << name;
		}
	}
	// The cook's 22 frames, the guest's 20 and 16 for each of the four other kinds of guest, the two
	// visitors, the trattoria's nonna and the market's farmer.
	EXPECT_EQ(frames, 22 + 20 + 8 * 16);
}

TEST_F(ContentMap, TheGamesMapCallbackGivesTheCompositeItemAHoverImageWithAGlowOfEachPart)
{
	this->loadMapDataset(true);
	auto* sandwich = dynamic_cast<vessaui::CompositeImage*>(this->map->getImage("items/sandwich"));
	auto* hover = dynamic_cast<vessaui::CompositeImage*>(this->map->getImages().tryGet("items/sandwich_hover", nullptr));
	ASSERT_NE(sandwich, nullptr);
	ASSERT_NE(hover, nullptr);
	// The item's own parts, then an additive copy of each over it at the same place.
	const auto parts = sandwich->getImageRefs();
	const auto layers = hover->getImageRefs();
	ASSERT_EQ(parts.size(), 2);
	ASSERT_EQ(layers.size(), 4);
	for (int i = 0; i < parts.size(); ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(layers[i].image, parts[i].image);
		auto* glow = dynamic_cast<vessaui::Image*>(layers[i + 2].image);
		ASSERT_NE(glow, nullptr);
		EXPECT_EQ(glow->getName(), parts[i].image->getName() + "_add");
		EXPECT_EQ(this->map->getImage(glow->getName()), glow);
		EXPECT_EQ(glow->getBlendMode(), vessa::BlendMode::Add);
		EXPECT_EQ(layers[i + 2].rect, parts[i].rect);
	}
	// Plain item images and the border images get no hover copy.
	for (const char* name : {"items/soup_hover", "items/bread_hover", "stove_level_0_tarvos_border_image_hover"})
	{
		EXPECT_FALSE(this->map->hasImage(name)) << name;
	}
}
