/*
 * Loads small dataset files and checks what comes out: names and folders, textures, images,
 * styles, object trees, includes, events, errors and the unload. A test either loads a prepared
 * file or writes its own text, calls load() and then looks the results up by name. Warnings are
 * checked by counting matching lines in the fixture's log. Callbacks and helper objects append
 * what they are told to vectors shared by the tests, which must be cleared before a recording
 * starts. Events are queued by the dataset and reach the callbacks when processEvents() runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dorvikxml/Node.h"
#include "support/DatasetFiles.h"
#include "support/ThrownMessage.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Animator.h"
#include "vessaui/CompositeImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/DestructionHook.h"
#include "vessaui/Exception.h"
#include "vessaui/Image.h"
#include "vessaui/Object.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/ObjectFilledRect.h"
#include "vessaui/ObjectRect.h"
#include "vessaui/SkinImage.h"
#include "vessaui/Style.h"
#include "vessaui/Texture.h"
#include "vessaui/TileImage.h"

using support::thrownMessage;
using LoadMode = vessa::Texture::LoadMode;

namespace
{
	// Event texts in the order the callbacks ran. SetUp empties it, so a test starts without
	// entries from the one before.
	std::vector<std::string> datasetEvents;

	void recordDatasetEvent(vessaui::EventArgs* args)
	{
		datasetEvents.push_back(std::string(args->type));
	}

	// Names in the order the objects were told. SetUp leaves it alone, so the test that uses it
	// clears it after its own preparations.
	std::vector<std::string> detached;

	// Records the "DetachedFromObject" notifications it gets.
	class Told : public vessaui::Object
	{
	public:
		using vessaui::Object::Object;
		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override
		{
			// The name is noted first and the event then goes on to the base class, so the object
			// otherwise behaves like a plain one.
			if (type == vessaui::Event::DetachedFromObject)
			{
				detached.push_back(std::string(this->name));
			}
			vessaui::Object::notifyEvent(type, args);
		}
	};

	// What each "RegisteredInDataset" notification looked like to the object told, in the order told.
	std::vector<std::string> registrations;

	// Notes whether the record it is given is as new, then spoils every field of it. The one named "nester"
	// reads an include while it is being told, and looks at its record again after that.
	class Noter : public vessaui::Object
	{
	public:
		using vessaui::Object::Object;
		// Has the form registerObjectFactory takes, so that a Noter element in a dataset file
		// creates one of these.
		static vessaui::Object* createInstance(const dstr& name) { return new Noter(name); }

		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override
		{
			if (type == vessaui::Event::RegisteredInDataset)
			{
				// The record is judged before it is spoiled below. If two objects were handed the
				// same record, the second would find the first one's values and note spoiled.
				registrations.push_back(std::string(this->name) + (this->isNew(args) ? " new" : " spoiled"));
				if (this->name == "nester")
				{
					// The include registers further Noters, and each of them spoils the record it
					// gets, while this call still holds its own. The second look then shows
					// whether the nested notifications wrote into the outer record.
					vessaui::Style style("");
					this->dataset->parseObjectInclude("gui/nested.gui", this, &style, "", "", mvec2());
					registrations.push_back(std::string(this->name) + (this->isNew(args) ? " still new" : " spoiled meanwhile"));
				}
				args->type = "Spoiled";
				args->receiver = this;
				args->baseObject = this;
				args->object = this;
				args->dataset = nullptr;
				args->position = mvec2(1, 2);
				args->string = "spoiled";
				args->keyCode = vessa::Key::A;
				args->buttonCode = vessa::Button::A;
				args->userData = this;
			}
			vessaui::Object::notifyEvent(type, args);
		}

	private:
		bool isNew(const vessaui::EventArgs* args) const
		{
			// In a new record the receiver and the dataset both name the dataset that registers
			// the object, which the object already knows at this point. The other fields have
			// their empty values.
			return (args->type == vessaui::Event::RegisteredInDataset && args->receiver == this->dataset && args->baseObject == nullptr &&
			        args->object == nullptr && args->animator == nullptr && args->dataset == this->dataset && args->position == mvec2() &&
			        args->string == "" && args->keyCode == vessa::Key::None && args->buttonCode == vessa::Button::None &&
			        args->userData == nullptr);
		}
	};

	bool sameRect(const mrect& a, const mrect& b)
	{
		// Compares without tolerance, which suits the whole numbers the tests expect.
		return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
	}

	class DatasetLoadTest : public support::DatasetFileTest
	{
	protected:
		void SetUp() override
		{
			support::DatasetFileTest::SetUp();
			// Events of an earlier test would otherwise stand in front of the ones compared here.
			datasetEvents.clear();
		}

		// A dataset file written here, loaded into a new dataset of that name; the caller deletes it.
		vessaui::Dataset* loadText(const std::string& name, const std::string& xml)
		{
			// The path puts the dataset's folder at gui, so a texture written as graphics/gui is
			// looked for under gui/graphics. Using a name again replaces the earlier file.
			support::TempDir::write("gui/" + name + ".gui", xml);
			vessaui::Dataset* dataset = new vessaui::Dataset("gui/" + name + ".gui");
			dataset->load();
			return dataset;
		}
	};
} // namespace

TEST_F(DatasetLoadTest, ConstructionDerivesTheNameAndTheFolderOfRelativePaths)
{
	struct Case
	{
		const char* filename;
		const char* name;
		// When set, the folder part of the name is taken out of the file's folder: gui/menu/game
		// with the name menu/game/hud leaves gui. When not set, the file's folder is kept whole.
		bool useNameAsFolder;
		const char* expectedName;
		const char* expectedFilepath;
	};
	// The file's folder is normalized first and the name's folder removed afterwards: gui/./a/../b
	// becomes gui/b, and the name b/hud then leaves gui. The name itself is not normalized, so
	// ./b/hud finds nothing to remove and gui/b stays. The same goes for a folder that does not
	// occur, such as game in gui/menu. A folder that occurs twice in a row goes twice, as
	// gui/menu/menu with menu/hud shows.
	const Case cases[] = {
	    {"graphics/gui.dts", "", false, "gui", "graphics"},
	    {"gui/menu/game/hud.gui", "menu/game/hud", true, "menu/game/hud", "gui"},
	    {"gui/menu/game/hud.gui", "menu/game/hud", false, "menu/game/hud", "gui/menu/game"},
	    {"gui/./menu//hud.gui", "hud", true, "hud", "gui/menu"},
	    {"gui/pause.gui", "other", true, "other", "gui"},
	    {"gui/menu/pause.gui", "game/pause", true, "game/pause", "gui/menu"},
	    {"/abs/gui/hud.gui", "hud", true, "hud", "/abs/gui"},
	    {"gui//menu/game/hud.gui", "game/hud", true, "game/hud", "gui/menu"},
	    // The name's folder is taken out wherever it stands in the file's folder.
	    {"game/gui/game/hud.gui", "game/hud", true, "game/hud", "/gui"},
	    {"gui/menu/menu/hud.gui", "menu/hud", true, "menu/hud", "gui"},
	    {"gui/a/b/hud.gui", "b/hud", true, "b/hud", "gui/a"},
	    {"gui/./a/../b/hud.gui", "b/hud", true, "b/hud", "gui"},
	    {"gui/b/hud.gui", "./b/hud", true, "./b/hud", "gui/b"},
	};
	for (const Case& c : cases)
	{
		vessaui::Dataset dataset(c.filename, c.name, c.useNameAsFolder);
		EXPECT_EQ(dataset.getName(), c.expectedName) << c.filename;
		EXPECT_EQ(dataset.getFilepath(), c.expectedFilepath) << c.filename << " as " << c.name;
		EXPECT_EQ(vessaui::getDatasetByName(c.expectedName), &dataset);
	}
	vessaui::Dataset fileless("", "fileless");
	EXPECT_EQ(fileless.getFilename(), "");
	fileless.load();
	EXPECT_TRUE(fileless.isLoaded()) << "a dataset without a file still becomes loaded";
}

TEST_F(DatasetLoadTest, LoadAndUnloadQueueTheirEventsAndUnloadEmptiesEverything)
{
	// The data in objects.gui holds unknown classes, duplicates and missing names. With the last
	// two switches off these are logged and the load carries on to the end.
	vessaui::setDebugExceptionsEnabled(true, true, true, false, false);
	vessaui::Dataset dataset("gui/objects.gui");
	dataset.registerEvent(vessaui::Event::DatasetLoaded, new vessaui::CallbackEvent(&recordDatasetEvent));
	dataset.registerEvent(vessaui::Event::DatasetUnloaded, new vessaui::CallbackEvent(&recordDatasetEvent));
	dataset.load();
	EXPECT_TRUE(datasetEvents.empty()) << "queued, not run";
	dataset.processEvents();
	EXPECT_EQ(datasetEvents, std::vector<std::string>{"DatasetLoaded"});
	EXPECT_EQ(this->count("Parsing dataset file: gui/objects.gui"), 1);
	ASSERT_NE(dataset.getRoot(), nullptr);
	// Gives the unload a focused object to let go of; without it the null check on the focus below
	// would hold anyway.
	dataset.focus(dataset.getObject("geometry"));
	dataset.unload();
	dataset.unload();
	dataset.processEvents();
	EXPECT_EQ(datasetEvents, (std::vector<std::string>{"DatasetLoaded", "DatasetUnloaded"})) << "the second unload had nothing to do";
	EXPECT_FALSE(dataset.isLoaded());
	EXPECT_EQ(dataset.getRoot(), nullptr);
	EXPECT_EQ(dataset.getFocusedObject(), nullptr);
	EXPECT_TRUE(dataset.getObjects().empty());
	EXPECT_TRUE(dataset.getStyles().empty());
	dataset.load();
	EXPECT_NE(dataset.getObject("root"), nullptr) << "a dataset may be loaded again";
}

TEST_F(DatasetLoadTest, UnloadDetachesInNameOrderAndTakesItsObjectsOutOfOtherDatasetsParents)
{
	vessaui::Dataset outside("", "outside");
	vessaui::Object* holder = new vessaui::Object("holder");
	outside.registerObjects(holder);
	holder->registerChild(new vessaui::Object("kept"));
	detached.clear();
	{
		vessaui::Dataset dataset("", "inside");
		Told* root = new Told("m_root");
		dataset.registerObjects(root);
		root->registerChild(new Told("a_first"));
		root->registerChild(new Told("z_last"));
		Told* middle = new Told("b_middle");
		root->registerChild(middle);
		middle->registerChild(new Told("c_leaf"));
		Told* guest = new Told("g_guest");
		dataset.registerObjects(guest);
		// The guest is registered in one dataset but hangs under a parent in another. The unload
		// therefore has to take it out of an object it does not own, or the holder would keep a
		// pointer to a deleted child.
		holder->addChild(guest);
		// The order is a_first, b_middle, c_leaf, g_guest, m_root, z_last. The first two still
		// have m_root as parent and are told; c_leaf has just lost b_middle. The guest is told
		// because its holder lives on, m_root has no parent, and z_last comes after m_root is
		// gone.
		dataset.unload();
		// A child met before its parent is detached and told; one whose parent went first lost it silently.
		EXPECT_EQ(detached, (std::vector<std::string>{"a_first", "b_middle", "g_guest"}));
		EXPECT_EQ(holder->getChildObjects().size(), 1);
		EXPECT_EQ(holder->getChildObjects()[0]->getName(), "kept");
	}
	EXPECT_EQ(outside.getObjects().size(), 2u);
}

TEST_F(DatasetLoadTest, ResourceElementsMakeTexturesImagesCompositesGroupsAndStyles)
{
	vessaui::Dataset dataset("gui/resources.gui", "gui");
	dataset.load();
	// The keys drop the graphics folder and come back in name order.
	EXPECT_EQ(dataset.getTextures().keys(), (darray<dstr>{"gui", "icons", "plain"}));

	vessaui::Texture* gui = dataset.getTexture("gui");
	EXPECT_EQ(gui->getName(), "graphics/gui") << "its own name keeps the folder";
	EXPECT_EQ(gui->getOriginalFilename(), "gui/graphics/gui");
	EXPECT_EQ(gui->getDataset(), &dataset);
	// The texture also provides an image under its own key that spans the whole file, here 16 x
	// 16.
	auto* whole = dynamic_cast<vessaui::Image*>(dataset.getImage("gui"));
	ASSERT_NE(whole, nullptr);
	EXPECT_EQ(whole->getName(), "graphics/gui");
	EXPECT_TRUE(sameRect(whole->getSrcRect(), mrect(0, 0, 16, 16)));
	EXPECT_FALSE(gui->isLoaded()) << "the size came from the file's header";

	vessaui::Texture* icons = dataset.getTexture("icons");
	EXPECT_EQ(icons->getLoadMode(), LoadMode::OnDemand);
	EXPECT_TRUE(icons->isManaged());
	EXPECT_EQ(icons->getFilter(), vessa::Texture::Filter::Nearest);
	EXPECT_EQ(icons->getAddressMode(), vessa::Texture::AddressMode::Wrap);
	EXPECT_EQ(gui->getAddressMode(), vessa::Texture::AddressMode::Clamp);
	auto* star = dynamic_cast<vessaui::Image*>(dataset.getImage("icons/star"));
	ASSERT_NE(star, nullptr);
	EXPECT_EQ(star->getColor(), vessa::Color(255, 0, 0, 128));
	EXPECT_EQ(star->getTexture(), icons);
	auto* frame = dynamic_cast<vessaui::SkinImage*>(dataset.getImage("icons/frame"));
	ASSERT_NE(frame, nullptr);
	// The source rectangle is in pixels of the texture and belongs to the image, so images of one
	// texture can each show another region.
	EXPECT_TRUE(sameRect(frame->getSrcRect(), mrect(8, 0, 8, 8)));
	auto* stripes = dynamic_cast<vessaui::TileImage*>(dataset.getImage("icons/stripes"));
	ASSERT_NE(stripes, nullptr);
	EXPECT_TRUE(sameRect(stripes->getSrcRect(), mrect(0, 8, 16, 8)));
	EXPECT_EQ(stripes->getTile(), mvec2(4, 4));

	auto* legacy = dynamic_cast<vessaui::TileImage*>(dataset.getImage("icons/legacy"));
	ASSERT_NE(legacy, nullptr) << "an Image with tile attributes is a tile image";
	EXPECT_EQ(legacy->getTile(), mvec2(32, 4));
	EXPECT_TRUE(legacy->isUseTileCount());
	EXPECT_EQ(this->count("ERROR: Using 'tile', 'tile_w' and 'tile_h' in an 'Image' is deprecated."), 1);
	EXPECT_EQ(this->count("WARNING: 'tile_w' and 'tile_h' have to be either both positive or negative!"), 1);

	EXPECT_EQ(dataset.getTexture("plain")->getLoadMode(), LoadMode::Async) << "immediate is read as async";
	EXPECT_EQ(this->count("WARNING: 'load_mode=\"immediate\"' is deprecated. Defaulting to 'load_mode=\"async\"'."), 1);
	EXPECT_TRUE(dataset.hasImage("dot")) << "without prefixing";
	EXPECT_TRUE(dataset.hasImage("")) << "a nameless image without prefixing";
	EXPECT_FALSE(dataset.hasImage("plain/dot"));

	auto* badge = dynamic_cast<vessaui::CompositeImage*>(dataset.getImage("badge"));
	ASSERT_NE(badge, nullptr);
	ASSERT_EQ(badge->getImageRefs().size(), 2);
	// The entries point to the images the dataset holds, not to copies. The second one is found
	// under the plain key dot, because its texture adds no prefix.
	EXPECT_EQ(badge->getImageRefs()[0].image, star);
	EXPECT_EQ(badge->getImageRefs()[1].image, dataset.getImage("dot"));
	EXPECT_TRUE(sameRect(badge->getImageRefs()[1].rect, mrect(16, 0, 16, 16)));
	EXPECT_EQ(this->count("WARNING: Unknown node name 'Frame' in CompositeImage 'badge'."), 1);

	EXPECT_EQ(gui->getLinks(), darray<vessaui::Texture*>{icons}) << "linked once, both ways, not with itself";
	EXPECT_EQ(icons->getLinks(), darray<vessaui::Texture*>{gui});

	vessaui::Style* base = dataset.getStyle("base");
	// A style keeps its properties per class name, for objects and animators alike, so FilledRect
	// and MoverX have separate maps.
	EXPECT_EQ(base->findProperties("FilledRect"), (dmap<dstr, dstr>{{"alpha", "128"}, {"color", "00FF00"}}));
	EXPECT_EQ(base->findProperties("MoverX"), (dmap<dstr, dstr>{{"amplitude", "3"}}));
	// The derived style starts with the base's FilledRect entries, replaces alpha 128 with 255 and
	// keeps the colour. The geometry properties it names are refused with a logged error.
	vessaui::Style* derived = dataset.getStyle("derived");
	EXPECT_EQ(derived->getFullName(), "gui.derived");
	EXPECT_EQ(derived->findProperties("FilledRect"), (dmap<dstr, dstr>{{"alpha", "255"}, {"color", "00FF00"}}))
	    << "a copy of the base, the geometry removed";
	EXPECT_EQ(this->count("ERROR: Using properties 'name,rect,position,size,x,y,w,h' in Style is not allowed!"), 1);
	EXPECT_EQ(this->count("WARNING: Object/Animator type 'Gauge' not found! It might not be registered in vessaui."), 1);
	// The style is still created when its base is missing, but nothing is in it.
	EXPECT_TRUE(dataset.getStyle("orphan")->getObjectDefaults().empty());
	EXPECT_EQ(this->count("ERROR: Cannot find Base-Style 'missing':"), 1) << "the lookup threw under the name switch";
}

// An image's own attributes besides its name and geometry become its properties, in every way the geometry is
// written; the name and the geometry are read once and never set again.
TEST_F(DatasetLoadTest, AnImageTakesItsOtherAttributesAsPropertiesAndNotItsGeometry)
{
	struct Case
	{
		const char* element;
		const char* name;
		vessa::Color color;
		mrect source;
		// Left at zero where a plain image is expected; the loop below uses this to decide which
		// class to ask for.
		mvec2 tile;
	};
	const vessa::Color white(255, 255, 255, 255);
	// Colours are read as red, green, blue and alpha in hex, so FF000080 gives 255, 0, 0, 128. All
	// ways of writing the geometry come to the same 1,2,3,4. A tile written as -5,-6 is held as
	// 5,6. The image without a name is kept under the bare prefix gui/.
	const Case cases[] = {
	    {"<Image name=\"plain\" rect=\"1,2,3,4\"/>", "gui/plain", white, mrect(1, 2, 3, 4), mvec2()},
	    {"<Image name=\"rect\" rect=\"1,2,3,4\" color=\"FF000080\"/>", "gui/rect", vessa::Color(255, 0, 0, 128), mrect(1, 2, 3, 4),
	     mvec2()},
	    {"<Image color=\"00FF0080\" x=\"1\" y=\"2\" w=\"3\" h=\"4\" name=\"parts\"/>", "gui/parts", vessa::Color(0, 255, 0, 128),
	     mrect(1, 2, 3, 4), mvec2()},
	    {"<Image name=\"sized\" position=\"1,2\" size=\"3,4\" color=\"0000FF80\"/>", "gui/sized", vessa::Color(0, 0, 255, 128),
	     mrect(1, 2, 3, 4), mvec2()},
	    {"<TileImage name=\"tiled\" rect=\"1,2,3,4\" tile=\"5,6\"/>", "gui/tiled", white, mrect(1, 2, 3, 4), mvec2(5, 6)},
	    {"<TileImage name=\"tinted\" rect=\"1,2,3,4\" tile=\"5,6\" color=\"FF000080\"/>", "gui/tinted",
	     vessa::Color(255, 0, 0, 128), mrect(1, 2, 3, 4), mvec2(5, 6)},
	    {"<Image name=\"legacy\" rect=\"1,2,3,4\" tile=\"-5,-6\" color=\"00FF0080\"/>", "gui/legacy", vessa::Color(0, 255, 0, 128),
	     mrect(1, 2, 3, 4), mvec2(5, 6)},
	    {"<Image rect=\"1,2,3,4\" color=\"0000FF80\"/>", "gui/", vessa::Color(0, 0, 255, 128), mrect(1, 2, 3, 4), mvec2()},
	};
	// All the elements share one texture in one dataset, so each case needs a name of its own; a
	// repeated one would be refused as an existing image.
	std::string xml = "<D><Texture filename=\"graphics/gui\">";
	for (const Case& c : cases)
	{
		xml += c.element;
	}
	vessaui::Dataset* dataset = this->loadText("attributes", xml + "</Texture></D>");
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.element);
		auto* image = dynamic_cast<vessaui::Image*>(dataset->getImage(c.name));
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->getName(), c.name);
		EXPECT_EQ(image->getColor(), c.color);
		EXPECT_TRUE(sameRect(image->getSrcRect(), c.source));
		auto* tile = dynamic_cast<vessaui::TileImage*>(image);
		// A tile image must come out exactly where the case gives a tile, including for the plain
		// Image element that has a tile attribute.
		EXPECT_EQ(tile != nullptr, c.tile != mvec2());
		if (tile != nullptr)
		{
			EXPECT_EQ(tile->getTile(), c.tile);
		}
	}
	EXPECT_EQ(this->count("Cannot set name of image"), 0) << "the name is no property of a registered image";
	delete dataset;
}

TEST_F(DatasetLoadTest, ALocalizedTextureFileWinsWhereItExists)
{
	// The language has to be set before the load, because the load picks the file and reads the
	// size of the whole-texture image from it.
	vessaui::setLocalization("de");
	vessaui::Dataset dataset("gui/resources.gui");
	dataset.load();
	vessaui::Texture* gui = dataset.getTexture("gui");
	// The original name carries neither language nor extension and stays the same; only the file
	// found for it has both.
	EXPECT_EQ(gui->getOriginalFilename(), "gui/graphics/gui");
	EXPECT_EQ(gui->getFilename(), "gui/graphics/de/gui.png");
	EXPECT_TRUE(sameRect(dynamic_cast<vessaui::Image*>(dataset.getImage("gui"))->getSrcRect(), mrect(0, 0, 8, 8)))
	    << "the whole-texture image has the size of the German file";
	EXPECT_EQ(dataset.getTexture("icons")->getFilename(), "gui/graphics/icons.png") << "no German icons: the file itself";
}

// The file found for a texture is found again for each language: a change of language picks the other file.
TEST_F(DatasetLoadTest, ATextureFileIsFoundAgainAfterTheLanguageChanges)
{
	// German comes back after English and after no language at all, so an answer kept from the
	// language just before would show up as the wrong path.
	const struct
	{
		const char* localization;
		const char* file;
	} cases[] = {{"de", "gui/graphics/de/gui.png"}, {"en", "gui/graphics/gui.png"}, {"de", "gui/graphics/de/gui.png"},
	             {"", "gui/graphics/gui.png"}, {"de", "gui/graphics/de/gui.png"}};
	for (const auto& entry : cases)
	{
		vessaui::setLocalization(entry.localization);
		// The second load asks for a file already found under this language and must get the same
		// answer as the first.
		for (int load = 0; load < 2; ++load)
		{
			vessaui::Dataset dataset("gui/resources.gui");
			dataset.load();
			EXPECT_EQ(dataset.getTexture("gui")->getFilename(), entry.file) << "'" << entry.localization << "', load " << load;
			EXPECT_EQ(dataset.getTexture("icons")->getFilename(), "gui/graphics/icons.png") << "'" << entry.localization << "'";
		}
	}
}

TEST_F(DatasetLoadTest, ATextureFileNameIsNormalizedBeforeItNamesTheTextureAndItsImages)
{
	// English has no picture of its own here, so the plain file is the expected one.
	vessaui::setLocalization("en");
	const char* filenames[] = {"graphics/gui", "./graphics//../graphics/gui", "graphics/./gui"};
	int index = 0;
	// In the second name the dot and the empty part drop out and graphics/.. cancels, which leaves
	// graphics/gui. The image key gui/a is built from the texture's key, so a name that was not
	// normalized could put the image out of reach as well.
	for (const char* filename : filenames)
	{
		std::string name = "normal" + std::to_string(index++);
		vessaui::Dataset* dataset = this->loadText(name, std::string("<D><Texture filename=\"") + filename +
		                                                     "\"><Image name=\"a\" rect=\"0,0,2,2\"/></Texture></D>");
		vessaui::Texture* texture = dataset->getTexture("gui");
		ASSERT_NE(texture, nullptr) << filename;
		EXPECT_EQ(texture->getName(), "graphics/gui") << filename;
		EXPECT_EQ(texture->getOriginalFilename(), "gui/graphics/gui") << filename;
		EXPECT_EQ(texture->getFilename(), "gui/graphics/gui.png") << filename;
		EXPECT_NE(dataset->getImage("gui/a"), nullptr) << filename;
		delete dataset;
	}
}

// The dataset's folder and the file name join into one normal path, whichever of them is normal.
TEST_F(DatasetLoadTest, ATextureFileJoinsTheDatasetFolderIntoANormalPath)
{
	struct Case
	{
		const char* folder;
		const char* filename;
	};
	// Both halves may need work: gui/./x/.. comes to gui on its own, while x joined with
	// ../gui/graphics/gui is settled only once the two are put together. The split between folder
	// and name may also differ, as in gui//graphics with gui. In each case the result is
	// gui/graphics/gui.
	const Case cases[] = {
	    {"gui", "graphics/gui"},      {"gui/./x/..", "graphics/gui"}, {"gui/", "graphics/gui"},
	    {"x", "../gui/graphics/gui"}, {"gui//graphics", "gui"},       {"gui", "graphics//gui"},
	};
	vessaui::setLocalization("en");
	int index = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.folder) + " + " + c.filename);
		support::TempDir::write("gui/joined.gui", std::string("<D><Texture filename=\"") + c.filename +
		                                              "\"><Image name=\"a\" rect=\"0,0,2,2\"/></Texture></D>");
		// The same file is overwritten in each round, so the running number gives each dataset a
		// name of its own.
		vessaui::Dataset dataset("gui/joined.gui", "joined" + std::to_string(index++));
		// Set after construction and before the load: it replaces the folder taken from the file's
		// path, and textures are resolved against it. The dataset file itself is still read from
		// gui/joined.gui.
		dataset.setFilepath(c.folder);
		dataset.load();
		vessaui::Texture* texture = dataset.getTexture("gui");
		ASSERT_NE(texture, nullptr);
		EXPECT_EQ(texture->getOriginalFilename(), "gui/graphics/gui");
		EXPECT_EQ(texture->getFilename(), "gui/graphics/gui.png");
		EXPECT_NE(dataset.getImage("gui/a"), nullptr);
	}
}

// An unload takes the dataset's render textures, loaded or not, out of the render system; another dataset's stay,
// in their order, and load.
TEST_F(DatasetLoadTest, UnloadTakesOnlyItsOwnRenderTextures)
{
	// Takes a snapshot of the render system's list in its own order. Comparing two snapshots
	// therefore checks the order as well as the members.
	auto listed = []()
	{
		darray<vessa::Texture*> textures = vessa::renderSystem->getTextures();
		return std::vector<vessa::Texture*>(textures.begin(), textures.end());
	};
	const std::vector<vessa::Texture*> before = listed();
	vessaui::Dataset* first = this->loadText("first", "<D><Texture filename=\"graphics/gui\"/><Texture filename=\"graphics/icons\"/></D>");
	vessaui::Dataset* second =
	    this->loadText("second", "<D><Texture filename=\"graphics/plain\"/><Texture filename=\"graphics/icons\"/></D>");
	ASSERT_NE(first->getTexture("gui"), nullptr);
	// Loads one of the two textures right away and leaves the other as the dataset load made it,
	// so that the unload meets textures in different states.
	EXPECT_TRUE(first->getTexture("gui")->load());
	// Two per dataset: icons is named in both files but gets a render texture for each of them.
	EXPECT_EQ(listed().size(), before.size() + 4);
	// The expected list is built from what was there before plus the second dataset's two textures
	// in file order, with the first dataset's simply missing in front of them.
	std::vector<vessa::Texture*> kept = before;
	kept.push_back(second->getTexture("plain")->getTexture());
	kept.push_back(second->getTexture("icons")->getTexture());
	first->unload();
	EXPECT_EQ(listed(), kept);
	EXPECT_TRUE(first->getTextures().empty());
	EXPECT_TRUE(second->getTexture("icons")->load());
	EXPECT_EQ(second->getTexture("icons")->getWidth(), 16);
	// The first dataset gets its textures back after the second one's. Deleting it then has to
	// remove them without an explicit unload, because the last check compares with the list from
	// the start.
	first->load();
	EXPECT_NE(first->getTexture("icons"), nullptr) << "loaded again";
	delete first;
	delete second;
	EXPECT_EQ(listed(), before);
}

// The list an unload gathers its render textures in serves the next unload: a smaller one after a larger one takes
// its own textures only, each once.
TEST_F(DatasetLoadTest, AnUnloadAfterALargerOneTakesOnlyItsOwnRenderTextures)
{
	// Counts the render textures of the whole render system, so the checks are relative to the
	// number found at the start.
	auto count = []() { return vessa::renderSystem->getTextures().size(); };
	const int before = count();
	vessaui::Dataset* large = this->loadText(
	    "large", "<D><Texture filename=\"graphics/gui\"/><Texture filename=\"graphics/icons\"/><Texture filename=\"graphics/plain\"/></D>");
	vessaui::Dataset* small = this->loadText("small", "<D><Texture filename=\"graphics/icons\"/></D>");
	// Three textures from the large dataset and one from the small. Unloading the large one takes
	// three away and leaves 1; unloading the small one leaves 0.
	ASSERT_EQ(count(), before + 4);
	large->unload();
	EXPECT_EQ(count(), before + 1);
	EXPECT_TRUE(small->getTexture("icons")->load()) << "the other dataset's texture stays";
	small->unload();
	EXPECT_EQ(count(), before);
	small->load();
	EXPECT_EQ(count(), before + 1);
	delete small;
	// The large dataset is already empty, so deleting it must not lower the count any further.
	delete large;
	EXPECT_EQ(count(), before);
}

TEST_F(DatasetLoadTest, TextureLoadModesFiltersAndTheirSwitches)
{
	struct Case
	{
		const char* attributes;
		LoadMode mode;
		bool managed;
		// Null where no warning is looked for.
		const char* warning;
	};
	// The old dynamic_load sets two things: 1 means load on demand and managed, false means async
	// and not managed, even next to managed="1". An explicit load_mode wins for the mode only, so
	// dynamic_load="1" with async is async and still managed.
	const Case cases[] = {
	    {"", LoadMode::Async, false, nullptr},
	    {"load_mode=\"on_demand\"", LoadMode::OnDemand, false, nullptr},
	    {"load_mode=\"async\"", LoadMode::Async, false, nullptr},
	    {"load_mode=\"async_deferred_upload\"", LoadMode::AsyncDeferredUpload, false, nullptr},
	    {"load_mode=\"async_on_demand\"", LoadMode::AsyncDeferredUpload, false, "'load_mode=\"async_on_demand\"' is deprecated."},
	    {"dynamic_load=\"1\"", LoadMode::OnDemand, true, "'dynamic_load' is deprecated."},
	    {"dynamic_load=\"false\" managed=\"1\"", LoadMode::Async, false, "'dynamic_load' is deprecated."},
	    {"dynamic_load=\"1\" load_mode=\"async\"", LoadMode::Async, true, "'dynamic_load' is deprecated."},
	};
	int index = 0;
	for (const Case& c : cases)
	{
		std::string name = "mode" + std::to_string(index++);
		vessaui::Dataset* dataset = this->loadText(name, std::string("<D><Texture filename=\"graphics/gui\" ") + c.attributes + "/></D>");
		vessaui::Texture* texture = dataset->getTexture("gui");
		EXPECT_EQ(texture->getLoadMode(), c.mode) << c.attributes;
		// The mode has to arrive at the render texture as well as at the texture object that wraps
		// it.
		EXPECT_EQ(texture->getTexture()->getLoadMode(), c.mode) << c.attributes;
		EXPECT_EQ(texture->isManaged(), c.managed) << c.attributes;
		if (c.warning != nullptr)
		{
			EXPECT_EQ(this->count(c.warning), 1) << c.attributes;
		}
		delete dataset;
		// The next case may expect the same warning, and its count of 1 has to start from an empty
		// log.
		this->log.clear();
	}

	vessaui::Dataset dataset("gui/bad.gui", "bad");
	// The dataset was made before this text is written; load() is what reads the file.
	support::TempDir::write("gui/bad.gui", "<D><Texture filename=\"graphics/gui\" load_mode=\"eager\"/></D>");
	EXPECT_NE(thrownMessage<dorvik::_Exception>([&] { dataset.load(); }).find("Load Mode 'eager' is not supported!"), std::string::npos);
	vessaui::setDebugExceptionsEnabled(true, true, true, true, false);
	for (const char* xml : {"<D><Texture filename=\"graphics/gui\" load_mode=\"eager\"/></D>",
	                        "<D><Texture filename=\"graphics/icons\" filter=\"blurry\"><Image name=\"a\"/></Texture></D>",
	                        "<D><Texture filename=\"graphics/missing\"/></D>"})
	{
		support::TempDir::write("gui/bad.gui", xml);
		// With the first switch off, a bad element no longer throws. The load runs to its end and
		// must leave neither a half-made texture nor the images that would have belonged to it.
		vessaui::setDebugExceptionsEnabled(false, true, true, true, false);
		// Clears what the round before left, so that load() reads the new text into an empty
		// dataset.
		dataset.unload();
		dataset.load();
		EXPECT_TRUE(dataset.getTextures().empty()) << xml;
		EXPECT_TRUE(dataset.getImages().empty()) << xml;
	}
	vessaui::setDebugExceptionsEnabled(true, true, true, true, true);
	// The file on disk is still the last text of the loop, the one that names graphics/missing.
	dataset.unload();
	EXPECT_NE(thrownMessage<dorvik::_Exception>([&] { dataset.load(); }).find("gui/graphics/missing"), std::string::npos)
	    << "a file the render library cannot open, under the texture-files switch";
}

TEST_F(DatasetLoadTest, ObjectTreesFollowRectStylesNamesAndIncludes)
{
	vessaui::setDebugExceptionsEnabled(true, true, true, false, false);
	vessaui::Dataset dataset("gui/objects.gui");
	dataset.load();
	vessaui::Object* root = dataset.getObject("root");
	EXPECT_EQ(dataset.getRoot(), root);
	EXPECT_TRUE(sameRect(root->getRect(), mrect(1, 2, 300, 200))) << "rect wins over position, size and x";
	EXPECT_TRUE(sameRect(dataset.getObject("geometry")->getRect(), mrect(10, 20, 30, 40)));
	EXPECT_TRUE(sameRect(dataset.getObject("defaults")->getRect(), mrect(0, 0, 0, 0)));
	// The y value keeps the 2 that scale gave, while scale_x has replaced x. In the other order
	// scale would have overwritten it.
	EXPECT_EQ(dataset.getObject("ordered")->getScale(), mvec2(3, 2)) << "scale, then scale_x: the attributes go in name order";
	EXPECT_EQ(dataset.getObject<vessaui::Rect>("typed")->getWidth(), 5);

	// Styles: inherited, combined, fresh, missing.
	EXPECT_EQ(dataset.getObject("dimmed")->getAlpha(), 100);
	EXPECT_FALSE(dataset.getObject("dimmed")->isVisible());
	vessaui::Object* dimmedRed = dataset.getObject("dimmedRed");
	EXPECT_EQ(dimmedRed->getColor().r, 255) << "the named style is injected over the inherited one";
	EXPECT_FALSE(dimmedRed->isVisible());
	EXPECT_TRUE(dataset.getObject("fresh")->isVisible()) << "style=\"\" starts empty";
	// The empty style is also what the children inherit. Had the outer style come through, this
	// would be 100 as in the other objects under it.
	EXPECT_EQ(dataset.getObject("freshChild")->getAlpha(), 255);
	EXPECT_EQ(dataset.getObject("missingStyle")->getAlpha(), 100) << "the inherited style stays";
	EXPECT_EQ(this->count("ERROR: Cannot find Style 'nothing'!"), 1);

	// Passed over, unknown and duplicate elements.
	EXPECT_FALSE(dataset.hasObject("unknown"));
	EXPECT_FALSE(dataset.hasObject("underUnknown")) << "an unknown class's children are not read";
	EXPECT_FALSE(dataset.hasObject("passedOver"));
	EXPECT_EQ(this->count("passedOver"), 0);
	EXPECT_FALSE(dataset.hasObject("underDuplicate")) << "a duplicate skips its subtree";
	EXPECT_EQ(dataset.getObject("geometry")->getParent(), root);
	vessaui::Animator* slide = dataset.getAnimator("slide");
	EXPECT_EQ(slide->getParent(), root);
	EXPECT_EQ(slide->getAmplitude(), 8.0f);
	int generated = 0;
	for (auto& pair : dataset.getObjects())
	{
		// Restricted to children of the root, because the included panel has a generated name of
		// its own, which is counted separately below.
		generated += (pair.first.startsWith("Rect") && pair.second->getParent() == root ? 1 : 0);
	}
	EXPECT_EQ(generated, 1) << "a nameless element gets a generated name";

	// The panel include: offset, prefix and suffix, Property children.
	vessaui::Object* panel = dataset.getObject("p_renamedPanel_1");
	EXPECT_FALSE(dataset.hasObject("p_panel_1"));
	EXPECT_EQ(panel->getParent(), root);
	EXPECT_EQ(panel->getX(), 101);
	EXPECT_EQ(panel->getY(), 12);
	EXPECT_EQ(panel->getAlpha(), 77);
	EXPECT_EQ(dataset.getObject("p_title_1")->getZOrder(), 9);
	EXPECT_EQ(dataset.getObject("p_title_1")->getX(), 3) << "the offset moves only the included root";
	EXPECT_TRUE(dataset.getObject("p_button_1")->isVisible()) << "a type mismatch changes nothing";
	EXPECT_FALSE(dataset.hasStyle("ignoredHere"));
	int unnamedInPanel = 0;
	// Goes by the start of the name, which for a generated one is the class name itself. With the
	// prefix applied it would begin with p_ and not be counted.
	for (vessaui::Object* child : panel->getChildObjects())
	{
		unnamedInPanel += (child->getName().startsWith("Rect") ? 1 : 0);
	}
	EXPECT_EQ(unnamedInPanel, 1) << "a generated name takes neither prefix nor suffix";
	EXPECT_EQ(this->count("ERROR: Found object 'p_button_1' in 'gui/include/panel.gui', but found type 'Rect' instead of expected "
	                      "type 'Container'!"),
	          1);
	EXPECT_EQ(this->count("ERROR: Could not find object 'p_ghost_1' in 'gui/include/panel.gui'!"), 1);
	EXPECT_EQ(this->count("ERROR: No object specified for property in 'gui/include/panel.gui'!"), 1);
	// The new name is already held by the renamed panel, so the request is refused and the button
	// can still be found as p_button_1.
	EXPECT_EQ(this->count("ERROR: Cannot set name 'renamedPanel' for object 'p_button_1' in 'gui/include/panel.gui', object already "
	                      "exists in 'objects'!"),
	          1);

	// Nested includes wrap their prefixes; a second root is refused.
	EXPECT_EQ(dataset.getObject("b_a_x")->getParent(), dataset.getObject("a_outer"));
	EXPECT_FALSE(dataset.hasObject("b_a_y"));
	EXPECT_EQ(this->count("ERROR: Detected multiple roots in 'gui/include/inner.gui'. Ignoring other root objects."), 1);

	// A head*tail object include: names that start with the head and end with the tail.
	EXPECT_EQ(dataset.getObject("partA")->getParent(), root);
	EXPECT_EQ(dataset.getObject("partB")->getParent(), root);
	EXPECT_FALSE(dataset.hasObject("partOther"));
	EXPECT_FALSE(dataset.hasObject("partXml"));

	// A second top-level object has no parent and is not the root; a top-level animator is no object.
	EXPECT_EQ(dataset.getObject("secondRoot")->getParent(), nullptr);
	EXPECT_EQ(dataset.getObject("secondChild")->getParent(), dataset.getObject("secondRoot"));
	EXPECT_FALSE(dataset.hasAnimator("topAnimator"));
}

TEST_F(DatasetLoadTest, DataErrorsThrowUnderTheirSwitchesAndLeaveWhatCameBefore)
{
	struct Case
	{
		const char* xml;
		const char* message;
		// An object that comes before the bad element and must still be there after the throw. It
		// is null for the text whose root element is never closed.
		const char* before;
	};
	// Some clashes are between different kinds of element. The composite named gui takes the key
	// that the texture's own whole image needs, and an Image and a SkinImage named x under one
	// texture both come to gui/x. The composite without any size is reported by its missing w.
	const Case cases[] = {
	    {"<D><Rect name=\"a\"/><Object type=\"Nope\" name=\"b\"/></D>", "Unknown class detected in XML file: Nope", "a"},
	    {"<D><Rect name=\"a\"/><Rect name=\"a\"/></D>", "Object already exists: a in", "a"},
	    {"<D><Rect name=\"a\"/><CompositeImage name=\"c\" size=\"1,1\"><ImageRef/></CompositeImage></D>",
	     "XML property doesn't exist: name", "a"},
	    {"<D><Rect name=\"a\"/><CompositeImage name=\"c\"/></D>", "XML property doesn't exist: w", "a"},
	    {"<D><Rect name=\"a\"/><Rect name=\"b\" rect=\"1,2,3\"/></D>", "Cannot convert string '1,2,3'", "a"},
	    {"<D><Rect name=\"a\"/><Include path=\"nowhere.gui\"/></D>", "nowhere.gui", "a"},
	    {"<D><Rect name=\"a\"/><CompositeImage name=\"gui\" size=\"1,1\"/><Texture filename=\"graphics/gui\"/></D>",
	     "Image already exists: gui in", "a"},
	    {"<D><Rect name=\"a\"/><Texture filename=\"graphics/gui\"><Image name=\"x\" rect=\"0,0,1,1\"/>"
	     "<SkinImage name=\"x\" rect=\"0,0,1,1\"/></Texture></D>",
	     "Image already exists: gui/x in", "a"},
	    {"<D><Rect name=\"a\"/>", "", nullptr},
	};
	int index = 0;
	for (const Case& c : cases)
	{
		std::string name = "error" + std::to_string(index++);
		support::TempDir::write("gui/" + name + ".gui", c.xml);
		vessaui::Dataset dataset("gui/" + name + ".gui");
		std::string message = thrownMessage<dorvik::_Exception>([&] { dataset.load(); });
		EXPECT_NE(message.find(c.message), std::string::npos) << c.xml << "\n" << message;
		// Allows a dataset that is not loaded as well as a loaded one that holds objects; what it
		// rules out is one that calls itself loaded and is empty.
		EXPECT_FALSE(dataset.isLoaded() && dataset.getObjects().empty()) << c.xml;
		if (c.before != nullptr)
		{
			EXPECT_TRUE(dataset.hasObject(c.before)) << c.xml;
		}
	}
	// The fourth switch covers missing names. With it off the load goes on after ghost, and the
	// composite and the texture group have to cope with a name that leads nowhere.
	vessaui::setDebugExceptionsEnabled(true, true, true, false, true);
	vessaui::Dataset* dataset =
	    this->loadText("ghosts", "<D><Texture filename=\"graphics/gui\"/><CompositeImage name=\"c\" w=\"1\" h=\"1\">"
	                             "<ImageRef name=\"ghost\"/><ImageRef name=\"gui\"/></CompositeImage>"
	                             "<TextureGroup names=\"gui,ghost\"/></D>");
	auto* composite = dynamic_cast<vessaui::CompositeImage*>(dataset->getImage("c"));
	ASSERT_NE(composite, nullptr);
	// Two references were written and one remains, so code that walks the entries meets no null
	// image from the missing name.
	ASSERT_EQ(composite->getImageRefs().size(), 1) << "with the name switch off a missing image is no entry";
	EXPECT_EQ(composite->getImageRefs()[0].image, dataset->getImage("gui"));
	EXPECT_TRUE(dataset->getTexture("gui")->getLinks().empty()) << "nothing is linked with a missing texture";
	delete dataset;
}

TEST_F(DatasetLoadTest, NestingWithoutEndStopsWithAnError)
{
	// The prefix gives the objects of each level new names. Without the check for cycles no
	// duplicate name would end the descent.
	support::TempDir::write("gui/self.gui", "<D><Container name=\"c\"><Include path=\"self.gui\" name_prefix=\"x\"/></Container></D>");
	vessaui::Dataset dataset("gui/self.gui");
	EXPECT_NE(thrownMessage<dorvik::_Exception>([&] { dataset.load(); }).find("Include cycle: gui/self.gui -> gui/self.gui"),
	          std::string::npos);
	// Here the cycle runs through two files, and the message has to list the whole chain, not just
	// the file that closes it.
	support::TempDir::write("gui/first.gui", "<D><Include path=\"second.gui\"/></D>");
	support::TempDir::write("gui/second.gui", "<D><Include path=\"first.gui\"/></D>");
	vessaui::Dataset global("gui/first.gui");
	EXPECT_NE(thrownMessage<dorvik::_Exception>([&] { global.load(); }).find("gui/first.gui -> gui/second.gui -> gui/first.gui"),
	          std::string::npos);
	// The second include needs the prefix 2 because both bring in an object x; the two end up as x
	// and 2x.
	support::TempDir::write("gui/twice.gui", "<D><Container name=\"c\"><Include path=\"include/inner.gui\"/>"
	                                         "<Include path=\"include/inner.gui\" name_prefix=\"2\"/></Container></D>");
	vessaui::Dataset twice("gui/twice.gui");
	twice.load();
	EXPECT_TRUE(twice.hasObject("2x")) << "a file included twice side by side is no cycle";
	std::string deep;
	// The containers have no names, so each gets a generated one and the load cannot stop early on
	// a duplicate. What ends it is the limit on depth, which lies below 1000.
	for (int i = 0; i < 1000; ++i)
	{
		deep += "<Container>";
	}
	for (int i = 0; i < 1000; ++i)
	{
		deep += "</Container>";
	}
	support::TempDir::write("gui/deep.gui", "<D>" + deep + "</D>");
	vessaui::Dataset deepDataset("gui/deep.gui");
	EXPECT_NE(thrownMessage<dorvik::_Exception>([&] { deepDataset.load(); }).find("nested deeper than"), std::string::npos);
}

TEST_F(DatasetLoadTest, QualifiedLookupsReachOtherDatasetsAndTypedLookupsThrow)
{
	vessaui::setDebugExceptionsEnabled(true, true, true, false, false);
	vessaui::Dataset gui("gui/resources.gui", "gui");
	gui.load();
	vessaui::Dataset hud("gui/objects.gui", "hud");
	hud.load();
	// The part before the dot names another dataset and the rest is the key inside it. The result
	// is the other dataset's own object, not a copy.
	EXPECT_EQ(hud.getImage("gui.icons/star"), gui.getImage("icons/star"));
	EXPECT_EQ(hud.getStyle("gui.base"), gui.getStyle("base"));
	EXPECT_EQ(gui.getObject("hud.partA"), hud.getObject("partA"));
	EXPECT_TRUE(gui.hasObject("hud.partA"));
	// An unknown dataset name makes this answer false instead of throwing.
	EXPECT_FALSE(gui.hasObject("nowhere.partA"));
	EXPECT_EQ(hud.getObject<vessaui::Container>("root"), hud.getObject("root"));
	EXPECT_NE(thrownMessage<vessaui::_InvalidObjectTypeCast>([&] { hud.getObject<vessaui::FilledRect>("root"); })
	              .find("Object 'root' found in dataset 'hud' but dynamic cast failed."),
	          std::string::npos);
	// The typed lookup throws for a missing object although the switch for missing names is off.
	// The compared text is what the helper gives when nothing was thrown.
	EXPECT_NE(thrownMessage<vessaui::_InvalidObjectTypeCast>([&] { hud.getObject<vessaui::Rect>("missing"); }), "no exception");
	// From here on missing names throw as well, and the message repeats the qualified name
	// together with the dataset that was asked.
	vessaui::setDebugExceptionsEnabled(true, true, true, true, true);
	std::string message = thrownMessage<vessaui::_ObjectNotExistsException>([&] { hud.getImage("nowhere.star"); });
	EXPECT_NE(message.find("Image doesn't exist: nowhere.star in hud"), std::string::npos) << message;
}

// Two datasets read from files that name the same images: each image, and the widget given it, answers with its own
// dataset's name, short or long, also after the other dataset is gone.
TEST_F(DatasetLoadTest, ImagesOfTheSameNameInTwoDatasetsAnswerWithTheirOwnFullNames)
{
	const std::string image = "a_picture_name_longer_than_a_short_text";
	const std::string xml = "<D><Texture filename=\"graphics/gui\"><Image name=\"" + image +
	                        "\" rect=\"0,0,2,2\"/></Texture><ImageBox name=\"box\" image=\"gui/" + image + "\"/></D>";
	const std::string names[] = {"hud", "a_dataset_name_longer_than_a_short_text"};
	// Both datasets are read from the same text and stay alive together, so the image key gui/...
	// exists twice and only the dataset name tells the two apart.
	vessaui::Dataset* datasets[] = {this->loadText(names[0], xml), this->loadText(names[1], xml)};
	// The first round checks both datasets and then deletes the first; the second round checks the
	// remaining one alone. A full name borrowed from the deleted dataset would show up there.
	for (int remaining = 0; remaining < 2; ++remaining)
	{
		for (int i = remaining; i < 2; ++i)
		{
			SCOPED_TRACE(names[i] + (remaining > 0 ? " alone" : ""));
			const std::string full = names[i] + ".gui/" + image;
			vessaui::BaseImage* found = datasets[i]->getImage("gui/" + image);
			ASSERT_NE(found, nullptr);
			EXPECT_EQ(found->getFullName(), full);
			EXPECT_EQ(found->getProperty("full_name"), full);
			// The file gives the widget the image without a dataset name, yet the property answers
			// with the full one.
			EXPECT_EQ(datasets[i]->getObject("box")->getProperty("image"), full) << "the name the widget keeps";
		}
		delete datasets[remaining];
	}
}

TEST_F(DatasetLoadTest, TexturesOfADatasetFileAnnounceLoadsAndUnloadsOnItsQueue)
{
	vessaui::Dataset dataset("gui/resources.gui", "gui");
	dataset.load();
	// The texture that the event is about travels in userData, so the recorded text can tell which
	// one was loaded or unloaded.
	auto record = [](vessaui::EventArgs* args)
	{ datasetEvents.push_back(std::string(args->type) + " " + std::string(((vessaui::Texture*)args->userData)->getName())); };
	dataset.registerEvent(vessaui::Event::TextureLoaded, new vessaui::CallbackEvent(record));
	dataset.registerEvent(vessaui::Event::TextureUnloaded, new vessaui::CallbackEvent(record));
	vessaui::Texture* icons = dataset.getTexture("icons");
	vessaui::Texture* gui = dataset.getTexture("gui");
	// The gui texture loads in the background. Waiting for it, finishing the load and running the
	// queue brings its event in now, and the clear then removes it, so that only events of the
	// icons texture are left to compare.
	ASSERT_TRUE(gui->getTexture()->waitForAsyncLoad(30.0f));
	vessa::updateAsyncTextures();
	dataset.processEvents();
	datasetEvents.clear();

	dataset.getImage("icons/star")->draw(mrect(0, 0, 8, 8), vessa::Color::White);
	EXPECT_TRUE(icons->isLoaded()) << "an on-demand texture loads when it is drawn";
	EXPECT_TRUE(datasetEvents.empty()) << "queued, not run";
	dataset.processEvents();
	EXPECT_EQ(datasetEvents, std::vector<std::string>{"TextureLoaded graphics/icons"}) << "its linked texture was loaded already";

	datasetEvents.clear();
	// Moves the dataset's time on without any waiting; 1.5 is past the one second after which a
	// managed texture counts as unused.
	dataset.update(1.5f);
	dataset.unloadUnusedResources();
	EXPECT_FALSE(icons->isLoaded()) << "managed and unused for more than a second";
	EXPECT_TRUE(gui->isLoaded()) << "not managed";
	dataset.processEvents();
	EXPECT_EQ(datasetEvents, std::vector<std::string>{"TextureUnloaded graphics/icons"});

	dataset.reloadTextures();
	EXPECT_EQ(gui->getFilename(), "gui/graphics/gui.png") << "the same file: nothing to do";
	// The change of language alone moves the existing texture to the German file, without another
	// call to reloadTextures().
	vessaui::setLocalization("de");
	EXPECT_EQ(gui->getFilename(), "gui/graphics/de/gui.png");
}

TEST_F(DatasetLoadTest, EveryObjectIsToldOfItsRegistrationWithARecordOfItsOwn)
{
	// The class has to be known before the load, since an element of an unknown class is not
	// created.
	vessaui::registerObjectFactory("Noter", &Noter::createInstance);
	registrations.clear();
	// Written ahead of the load, because nester reads it from inside its own notification.
	support::TempDir::write("gui/nested.gui",
	                        "<Nested>\n\t<Noter name=\"inner\">\n\t\t<Noter name=\"innerChild\"/>\n\t</Noter>\n</Nested>\n");
	vessaui::Dataset* dataset = this->loadText("noters", "<Dataset>\n"
	                                                     "\t<Noter name=\"first\">\n"
	                                                     "\t\t<Noter name=\"nester\"/>\n"
	                                                     "\t\t<Noter name=\"after\"/>\n"
	                                                     "\t</Noter>\n"
	                                                     "</Dataset>\n");
	// An object is told before its children are read, in file order. The include made by nester
	// runs in the middle of its notification, so inner and innerChild come between its first and
	// its second look, and after follows once nester is finished.
	const std::vector<std::string> expected = {"first new", "nester new", "inner new", "innerChild new", "nester still new", "after new"};
	EXPECT_EQ(registrations, expected);
	EXPECT_EQ(dataset->getObject("inner")->getParent(), dataset->getObject("nester"));
	EXPECT_EQ(dataset->getObject("after")->getParent(), dataset->getObject("first"));
	delete dataset;
}

TEST_F(DatasetLoadTest, AnElementsOwnAttributesAreToldApartAtAnyPlaceAmongManyOthers)
{
	// The attributes go in name order: "a00".."a69" come before every own attribute and before "alpha" and
	// "visible", so that those sit past the 64th place.
	std::string attributes;
	for (int i = 0; i < 70; ++i)
	{
		// The added zero keeps all the numbers at two digits. A digit sorts before a letter, so
		// even a69 comes before alpha.
		attributes += " a" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=\"1\"";
	}
	// The first element has the same kinds of own attributes with few others around them, the
	// second has them behind the 70 fillers, and the third uses position and size instead of the
	// single values.
	vessaui::Dataset* dataset = this->loadText("many", "<Dataset>\n"
	                                                   "\t<Rect name=\"few\" x=\"1\" style=\"\" alpha=\"20\"/>\n"
	                                                   "\t<Rect" +
	                                                       attributes +
	                                                       " name=\"many\" x=\"5\" y=\"6\" w=\"7\" h=\"8\" style=\"\" alpha=\"50\" "
	                                                       "visible=\"0\"/>\n"
	                                                       "\t<Rect" +
	                                                       attributes +
	                                                       " name=\"placed\" position=\"3,4\" size=\"9,10\"/>\n"
	                                                       "</Dataset>\n");
	vessaui::Object* few = dataset->getObject("few");
	// Only x is written, so the other three values stay at 0.
	EXPECT_TRUE(sameRect(few->getRect(), mrect(1, 0, 0, 0)));
	EXPECT_EQ(few->getAlpha(), 20);
	vessaui::Object* many = dataset->getObject("many");
	EXPECT_TRUE(sameRect(many->getRect(), mrect(5, 6, 7, 8)));
	EXPECT_EQ(many->getAlpha(), 50);
	EXPECT_FALSE(many->isVisible());
	EXPECT_TRUE(sameRect(dataset->getObject("placed")->getRect(), mrect(3, 4, 9, 10)));
	// Every other attribute is a property the object is asked to take; the own ones never are.
	EXPECT_EQ(this->count("Could not set property 'a"), 140);
	for (const char* own : {"'name'", "'x'", "'y'", "'w'", "'h'", "'style'", "'position'", "'size'"})
	{
		EXPECT_EQ(this->count(std::string("Could not set property ") + own), 0) << own;
	}
	delete dataset;
}

namespace
{
	// Addresses only: the objects are being destroyed when they are recorded, so the entries are
	// for comparing and must not be followed.
	std::vector<const void*> destroyedInOrder;

	void recordDestroyed(const void* object)
	{
		destroyedInOrder.push_back(object);
	}
} // namespace

// Thousands of objects under one parent, named so that their file order is not their name order: each is found by
// name, a second use of a name is refused with the first object kept, walks and the unload go in name order, and
// removals leave the rest found and in order.
TEST_F(DatasetLoadTest, AFlatLoadOfManyObjectsKeepsLookupsDuplicatesAndNameOrder)
{
	const int count = 5000;
	std::string xml = "<D><Container name=\"root\">";
	// Mirrors what the file should register, starting with the container; the Rect names are added
	// in file order.
	std::vector<std::string> names = {"root"};
	for (int i = 0; i < count; ++i)
	{
		names.push_back("r" + std::to_string(i));
		xml += "<Rect name=\"" + names.back() + "\" rect=\"" + std::to_string(i) + ",0,1,1\"/>";
	}
	// The second r17 stands at the very end, so all 5000 objects are registered before the load
	// throws. Its x of -1 differs from the first one's 17, which lets the later check on x tell
	// which of the two was kept.
	xml += "<Rect name=\"r17\" rect=\"-1,0,1,1\"/></Container></D>";
	support::TempDir::write("gui/flat.gui", xml);
	vessaui::Dataset dataset("gui/flat.gui");
	std::string message = thrownMessage<dorvik::_Exception>([&] { dataset.load(); });
	EXPECT_NE(message.find("Object already exists: r17"), std::string::npos) << message;
	// Gives the names in the order the dataset walks them and checks on the way that each key is
	// the name of the object stored under it.
	auto walked = [&]
	{
		std::vector<std::string> result;
		for (const auto& [name, object] : dataset.getObjects())
		{
			EXPECT_EQ(object->getName(), name);
			result.push_back(name);
		}
		return result;
	};
	// Sorted as text, r10 comes before r2, so the expected order differs from the order in the
	// file.
	std::sort(names.begin(), names.end());
	EXPECT_EQ(walked(), names);
	for (int i = 0; i < count; ++i)
	{
		ASSERT_TRUE(dataset.hasObject("r" + std::to_string(i))) << i;
		EXPECT_EQ(dataset.getObject("r" + std::to_string(i))->getRect().x, (float)i) << i;
	}
	// One past the last number, and then a text that all the Rect names begin with; neither was
	// ever registered, so a near match would show here.
	EXPECT_FALSE(dataset.hasObject("r" + std::to_string(count)));
	EXPECT_FALSE(dataset.hasObject("r"));
	// Removes r0, r3 and so on up to r4998, which are 1667 objects. That leaves 3333 and the
	// container.
	for (int i = 0; i < count; i += 3)
	{
		dataset.destroyObjects(dataset.getObject("r" + std::to_string(i)));
	}
	std::vector<std::string> kept;
	for (const std::string& name : names)
	{
		// The container is told apart first, because its name has no number after the first letter
		// and std::stoi would throw on it.
		const bool removed = (name != "root" && std::stoi(name.substr(1)) % 3 == 0);
		EXPECT_EQ(dataset.hasObject(name), !removed) << name;
		if (!removed)
		{
			kept.push_back(name);
		}
	}
	EXPECT_EQ(walked(), kept);
	// Gathered before the unload, while the objects still exist.
	std::vector<const void*> expected;
	for (const auto& pair : dataset.getObjects())
	{
		// The step to the base class comes before the pointer loses its type. Plain addresses are
		// compared later, and a base class part may lie at another address than the whole object.
		expected.push_back(static_cast<const vessaui::BaseObject*>(pair.second));
	}
	destroyedInOrder.clear();
	// The hook is one setting for the whole library. It is swapped in around the unload alone and
	// the former one put back, so that nothing destroyed later lands in the list.
	vessaui::DestructionHook saved = vessaui::getDestructionHook();
	vessaui::setDestructionHook(&recordDestroyed);
	dataset.unload();
	vessaui::setDestructionHook(saved);
	EXPECT_EQ(destroyedInOrder, expected);
}
