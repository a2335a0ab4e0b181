/*
 * Sets up a UI stage with a fake window and render system, and writes the XML dataset its views
 * draw from. ViewTest starts the stage after the kitchen and stops it before the kitchen goes.
 * Window and render system are published through vessa globals, so one stage can be active at a
 * time.
 */
#include "support/Views.h"

#include <filesystem>
#include <fstream>

#include "dorvik/Exception.h"
#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "support/UiTextures.h"
#include "vessa/vessa.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/vessaui.h"

namespace kelda::test
{
	namespace
	{
		// Every image lies on one texture, and its rect serves to give it a known size. Border
		// images are 4 larger than their picture both ways: soup is 22 x 18 and its border 26 x
		// 22.
		std::string images()
		{
			std::string text = R"(	<Texture filename="graphics/views_sheet" prefix_images="0" load_mode="on_demand">
		<Image name="count" rect="0,0,24,20"/>
		<Image name="gauge" rect="0,0,40,40"/>
		<Image name="gauge_ideal" rect="0,0,40,40"/>
		<Image name="hand" rect="0,0,10,30"/>
		<Image name="soup" rect="0,0,22,18"/>
		<Image name="soup_tarvos_border_image" rect="0,0,26,22"/>
		<Image name="soup_burnt_0" rect="0,0,20,16"/>
		<Image name="soup_burnt_1" rect="0,0,20,16"/>
)";
			for (int i = 0; i < 4; ++i)
			{
				text += "\t\t<Image name=\"soup_" + std::to_string(i) + "\" rect=\"0,0,20,16\"/>\n";
			}
			for (int i = 0; i < 10; ++i)
			{
				text += "\t\t<Image name=\"flame." + std::to_string(i) + "\" rect=\"0,0,16,24\"/>\n";
			}
			for (int i = 0; i < 4; ++i)
			{
				std::string n = std::to_string(i);
				text += "\t\t<Image name=\"thinking_" + n + "\" rect=\"0,0,50,40\"/>\n";
				text += "\t\t<Image name=\"money_" + n + "\" rect=\"0,0,30,30\"/>\n";
				text += "\t\t<Image name=\"money_" + n + "_tarvos_border_image\" rect=\"0,0,34,34\"/>\n";
			}
			text += R"(		<Image name="cloud_left" rect="0,0,40,80"/>
		<Image name="cloud_right" rect="0,0,40,80"/>
		<Image name="heart" rect="0,0,12,10"/>
		<Image name="heart_empty" rect="0,0,12,10"/>
		<Image name="wide" rect="0,0,150,50"/>
		<Image name="tall" rect="0,0,40,200"/>
)";
			for (const char* item : {"tomato", "onion", "salad", "bread", "cheese", "stew"})
			{
				std::string name = item;
				text += "\t\t<Image name=\"" + name + "\" rect=\"0,0,32,32\"/>\n";
				text += "\t\t<Image name=\"" + name + "_hover\" rect=\"0,0,32,32\"/>\n";
				// Bread has no border image, which gives tests an item without one; the six items
				// yield 5 x 3 + 2 = 17 images.
				if (name != "bread")
				{
					text += "\t\t<Image name=\"" + name + "_tarvos_border_image\" rect=\"0,0,36,36\"/>\n";
				}
			}
			text += "\t</Texture>\n";
			return text;
		}
	} // namespace

	void ViewTest::writeDataset(const std::string& name, const std::string& objects)
	{
		// The objects are inserted unescaped after the texture, so they must be complete XML
		// elements.
		std::ofstream(name) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Views>\n" << images() << objects << "</Views>\n";
	}

	void UiStage::start()
	{
		// Comes first because the texture and dataset below are written to relative paths.
		this->folder = std::make_unique<::support::TempDir>();
		vessa::_fillSymbolicColors();
		this->window = new ::support::FakeWindow();
		vessa::window = this->window;
		this->render = new ::support::FakeRenderSystem();
		vessa::renderSystem = this->render;
		this->render->create(vessa::RenderSystem::Options());
		vessa::setTextureExtensions(darray<dstr>{".png"});
		vessaui::init();
		std::filesystem::create_directories("graphics");
		::support::writePng("graphics/views_sheet.png", 1, 1);
		ViewTest::writeDataset("views.gui", R"(	<Container name="root" rect="0,0,800,600">
		<Container name="layer" rect="0,0,800,600"/>
	</Container>
)");
		this->dataset = new vessaui::Dataset("views.gui");
		try
		{
			this->dataset->load();
		}
		catch (const dorvik::_Exception& e)
		{
			// FAIL returns from start only, so ViewTest::SetUp still continues; the dataset stays
			// allocated and stop deletes it.
			FAIL() << e.getMessage();
		}
	}

	void UiStage::stop()
	{
		delete this->dataset;
		this->dataset = nullptr;
		vessaui::destroy();
		// These settings and the texture extensions are global to the process, so they are set
		// again here to keep one test from affecting the next.
		vessaui::setDebugExceptionsEnabled(true, true, true, true, true);
		vessa::setTextureExtensions(darray<dstr>{".jpt", ".png", ".jpg"});
		delete this->render;
		vessa::renderSystem = nullptr;
		delete this->window;
		vessa::window = nullptr;
		this->folder.reset();
	}

	void ViewTest::SetUp()
	{
		KitchenTest::SetUp();
		this->stage.start();
		// A borrowed copy: the stage owns the dataset, and TearDown clears this pointer once stop
		// has deleted it.
		this->dataset = this->stage.dataset;
	}

	void ViewTest::TearDown()
	{
		this->stage.stop();
		this->dataset = nullptr;
		KitchenTest::TearDown();
	}

	vessaui::Object* ViewTest::layer() const
	{
		return this->dataset->getObject("layer");
	}

	dstr ViewTest::shortName(vessaui::Object* box)
	{
		// A null box, an object that isn't an ImageBox and a box without an image all give an
		// empty name.
		auto* imageBox = dynamic_cast<vessaui::ImageBox*>(box);
		return (imageBox != nullptr && imageBox->getImage() != nullptr ? imageBox->getImage()->getName() : dstr());
	}
} // namespace kelda::test
