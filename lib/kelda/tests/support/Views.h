#pragma once

#include <memory>
#include <string>

#include "support/Kitchen.h"
#include "support/TempDir.h"

namespace support
{
	class FakeRenderSystem;
	class FakeWindow;
} // namespace support

namespace vessaui
{
	class Dataset;
	class Object;
} // namespace vessaui

namespace kelda::test
{
	// The UI library on the recording render system, in a fresh working folder holding the dataset
	// "views.gui" and its texture. Images (one 1 x 1 texture, sizes given): count 24 x 20, gauge and
	// gauge_ideal 40 x 40, hand 10 x 30, soup_0 .. soup_3 20 x 16, soup 22 x 18, soup_tarvos_border_image
	// 26 x 22, soup_burnt_0 and soup_burnt_1 20 x 16, flame.0 .. flame.9 16 x 24, thinking_0 ..
	// thinking_3 50 x 40, money_0 .. money_3 30 x 30 with outlines 34 x 34, cloud_left and cloud_right
	// 40 x 80, heart and heart_empty 12 x 10, wide 150 x 50, tall 40 x 200 (no outlines), and the item
	// pictures tomato, onion, salad, bread, cheese, stew and their "_hover" and "_tarvos_border_image"
	// variants 32 x 32 and 36 x 36 (no border image for bread). Objects: root > layer, both 800 x 600.
	class UiStage
	{
	public:
		std::unique_ptr<::support::TempDir> folder;
		::support::FakeWindow* window = nullptr;
		::support::FakeRenderSystem* render = nullptr;
		vessaui::Dataset* dataset = nullptr;

		void start();
		void stop();
	};

	// The kitchen shown on the UI stage.
	class ViewTest : public KitchenTest
	{
	protected:
		UiStage stage;
		vessaui::Dataset* dataset = nullptr;

		void SetUp() override;
		void TearDown() override;

		// Where the views go.
		vessaui::Object* layer() const;

	public:
		// Writes a further dataset with the texture of the views.
		static void writeDataset(const std::string& name, const std::string& objects);
		// The image's own name; the box keeps the full one.
		static dstr shortName(vessaui::Object* box);
	};
} // namespace kelda::test
