/*
 * Checks what Lua scripts see of datasets that were loaded from XML: lookups, texts, focus, event
 * handlers, object creation, includes, styles, and handles whose native object has been deleted.
 * The fixture writes the XML, PNG and text files, loads two datasets and publishes them as Lua
 * globals. Most checks are pairs of a Lua chunk and the text it must give, run in order against
 * one Lua state, so a case that assigns or creates something changes what later cases find.
 * Triggered events and focus changes wait in a queue until processEvents runs, which is why some
 * tests drain it before they compare.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/ScriptUi.h"
#include "support/TempDir.h"
#include "support/UiTextures.h"
#include "vessaui/Style.h"
#include "vessaui/vessaui.h"

namespace
{
	// Two datasets loaded from XML files the test writes: "menu" (menu.gui, with texts in
	// texts/en/main.txt) and "shop" (shop.gui), each with a texture and its images.
	class DatasetXmlTest : public support::ScriptUiTest
	{
	protected:
		// Declared ahead of the datasets: members are destroyed in reverse order, so the folder
		// goes after them.
		support::TempDir folder;
		std::unique_ptr<vessaui::Dataset> menu;
		std::unique_ptr<vessaui::Dataset> shop;

		// The flag is set in the constructor so that it is in place before SetUp calls the base
		// class.
		DatasetXmlTest() { this->withRenderLibrary = true; }

		void SetUp() override
		{
			ScriptUiTest::SetUp();
			// The Texture elements name graphics/menu and graphics/shop without an extension; this
			// list is what ties them to the .png files written below.
			vessa::setTextureExtensions(darray<dstr>{".png"});
			vessaui::setDefaultLocalization("en");
			vessaui::setLocalization("en");
			support::writePng("gui/graphics/menu.png", 16, 16, vessa::Color::Red);
			support::writePng("gui/graphics/shop.png", 16, 16, vessa::Color::Blue);
			// The focus indices are 1, 2 and 3, but secret (3) sits in a container with visible
			// set to 0. That gives the focus tests an object that exists and still cannot take the
			// focus.
			support::TempDir::write("gui/menu.gui", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
			                                        "<Screen>\n"
			                                        "\t<Texture filename=\"graphics/menu\" prefix_images=\"0\">\n"
			                                        "\t\t<Image name=\"logo\" rect=\"0,0,8,8\"/>\n"
			                                        "\t</Texture>\n"
			                                        "\t<Style name=\"faded\"><Object alpha=\"100\"/></Style>\n"
			                                        "\t<Container name=\"root\" rect=\"0,0,800,600\">\n"
			                                        "\t\t<Rect name=\"play\" focus_index=\"1\"/>\n"
			                                        "\t\t<Rect name=\"quit\" focus_index=\"2\"/>\n"
			                                        "\t\t<Container name=\"hidden\" visible=\"0\">\n"
			                                        "\t\t\t<Rect name=\"secret\" focus_index=\"3\"/>\n"
			                                        "\t\t</Container>\n"
			                                        "\t</Container>\n"
			                                        "</Screen>\n");
			support::TempDir::write("gui/shop.gui", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
			                                        "<Screen>\n"
			                                        "\t<Texture filename=\"graphics/shop\" prefix_images=\"0\">\n"
			                                        "\t\t<Image name=\"coin\" rect=\"0,0,4,4\"/>\n"
			                                        "\t</Texture>\n"
			                                        "\t<Container name=\"shopRoot\"/>\n"
			                                        "</Screen>\n");
			// Not loaded here. The include tests read it several times with different prefixes and
			// suffixes, so that one file gives objects with distinct names.
			support::TempDir::write("gui/panel.gui",
			                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
			                        "<Data><Container name=\"panel\" position=\"5,5\"><Rect name=\"label\"/></Container></Data>\n");
			// An entry is a name line followed by its value between braces, so title gives
			// Kitchen.
			writeTexts("title\n{\nKitchen\n}\nwelcome\n{\nHello\n}\n");
			this->menu = std::make_unique<vessaui::Dataset>("gui/menu.gui", "menu");
			this->shop = std::make_unique<vessaui::Dataset>("gui/shop.gui", "shop");
			this->menu->load();
			this->shop->load();
			// The global is a handle to a dataset the fixture still owns. Lua does not keep it
			// alive: once the unique_ptr is reset, calls through the handle raise an error.
			setGlobal("menu", this->menu.get(), vessaui::api::datasetClass);
			setGlobal("shop", this->shop.get(), vessaui::api::datasetClass);
		}
		void TearDown() override
		{
			// One test has already reset menu by the time this runs; resetting an empty unique_ptr
			// does nothing. The datasets go before the base class takes down what they were built
			// on.
			this->menu.reset();
			this->shop.reset();
			vessaui::setDefaultLocalization("");
			ScriptUiTest::TearDown();
		}

		// Replaces the whole file. Entries left out of the new text are gone after the next
		// reload.
		static void writeTexts(const char* text) { support::TempDir::write("gui/texts/en/main.txt", text); }
	};

	TEST_F(DatasetXmlTest, KeysOfALoadedDataset)
	{
		// Order matters here: the index is -1 until quit is focused, and the last case leaves quit
		// as the root. A failed read names vessaui.EventReceiver, while a refused write names
		// vessaui.Dataset. The same quit node is refused as root when it is taken from all_objects
		// and accepted when taken from objects.
		expectCases({
		    {"menu.filepath", menu->getFilepath()},
		    {"table.concat(menu.texts_paths, ',')", "texts"},
		    {"menu.root.name", "root"},
		    {"menu.texts.title", "Kitchen"},
		    {"menu.styles.faded.__class_name", "vessaui.Style"},
		    {"menu.images.logo.__class_name", "vessaui.BaseImage"},
		    {"menu.focused_object_index", "-1"},
		    {"do menu:focus(menu.objects.quit) return menu.focused_object_index end", "2"},
		    {"menu:isLoaded()", "true"},
		    {"menu:hasStyle('faded')", "true"},
		    {"menu:getStyle('faded').__class_name", "vessaui.Style"},
		    {"menu.textures", "error: Cannot find property: vessaui.EventReceiver.textures"},
		    {"do menu.root = menu.all_objects.quit end", "error: Cannot find property: vessaui.Dataset.root"},
		    {"do menu.root = menu.objects.quit return menu.root.name end", "quit"},
		});
	}

	TEST_F(DatasetXmlTest, LookupsAcrossDatasets)
	{
		// A name such as shop.coin is resolved through the dataset named before the dot. getImage,
		// hasObject and getObject follow that prefix, but hasImage looks in its own dataset and
		// answers false for the same name that getImage finds.
		expectCases({
		    {"menu:hasImage('logo')", "true"},
		    {"menu:hasImage('shop.coin')", "false"},
		    {"menu:getImage('shop.coin') ~= nil", "true"},
		    {"menu:hasObject('shop.shopRoot')", "true"},
		    {"menu:getObject('shop.shopRoot').name", "shopRoot"},
		    {"shop:hasImage('coin')", "true"},
		    {"menu:hasAnimator('play')", "false"},
		    {"menu:getObject({})", "error: Error calling getObject"},
		});
		lua_State* state = bindra::L;
		// Compares native pointers, which shows that menu hands out the image shop owns and not a
		// copy. lua_getglobal pushes one value, so one pop restores the stack.
		ASSERT_EQ(run("found = menu:getImage('shop.coin')"), "");
		lua_getglobal(state, "found");
		EXPECT_EQ(bindra::getCPointer(state, -1), shop->getImage("coin"));
		lua_pop(state, 1);
		// Unknown names give nil while the name-existence exceptions are off.
		vessaui::setDebugExceptionsEnabled(true, true, true, false, true);
		expectCases({{"menu:getObject('missing')", "nil"}, {"menu:getImage('nothing')", "nil"}, {"menu:getStyle('nothing')", "nil"}});
	}

	TEST_F(DatasetXmlTest, TextsRawResolvedAndReloaded)
	{
		// getText resolves a format followed by entry names: with welcome as Hello and title as
		// Kitchen, the braces give Hello, Kitchen!. getTextEntry takes the same string as one
		// plain key and does not find it. A missing entry gives an error text as its result, not a
		// Lua error.
		expectCases({
		    {"menu:getTextEntry('title')", "Kitchen"},
		    {"menu:getText('{%s, %s!} welcome title')", "Hello, Kitchen!"},
		    {"menu:getTextEntry('{%s, %s!} welcome title')", "ERROR: Text '{%s, %s!} welcome title' not found!"},
		    {"menu:hasTextEntry('title')", "true"},
		    {"menu:hasTextEntry('missing')", "false"},
		    {"menu:getTextEntry('missing')", "ERROR: Text 'missing' not found!"},
		    {"table.concat(menu:getTexts({'title', 'welcome'}), ',')", "Kitchen,Hello"},
		});
		// The new file has no welcome entry, so the reload must drop old entries as well as update
		// title.
		writeTexts("title\n{\nBistro\n}\n");
		ASSERT_EQ(run("menu:reloadTexts()"), "");
		expectCases({{"menu:getText('title')", "Bistro"}, {"menu:hasTextEntry('welcome')", "false"}});
	}

	TEST_F(DatasetXmlTest, FocusIndicesAndFocusMoves)
	{
		// Passing true leaves out index 3, whose parent is invisible, and refuses it as a target
		// too. The number 2.9 is cut to 2 and focuses quit. That focus is still in place when the
		// handlers below are registered.
		expectCases({
		    {"table.concat(menu:findAllFocusIndices(), ',')", "1,2,3"},
		    {"table.concat(menu:findPossibleFocusIndices(false), ',')", "1,2,3"},
		    {"table.concat(menu:findPossibleFocusIndices(true), ',')", "1,2"},
		    {"menu:trySetFocusedObjectByIndex(2.9)", "true"},
		    {"menu.focused_object.name", "quit"},
		    {"menu:trySetFocusedObjectByIndex(3, true)", "false"},
		});
		// The values after the function, node.name and event, come back as its arguments. Because
		// quit holds the focus, the first focus call gives quit FocusLost and play FocusGained.
		// Focusing play again is not skipped: it loses and regains the focus. removeFocus adds the
		// fifth entry.
		ASSERT_EQ(
		    run("order = {}\n"
		        "for _, node in pairs({menu.objects.play, menu.objects.quit}) do\n"
		        "  for _, event in pairs({'FocusGained', 'FocusLost'}) do\n"
		        "    node:registerEvent(event, '', function(name, kind) order[#order + 1] = name .. ' ' .. kind end, node.name, event)\n"
		        "  end\n"
		        "end\n"
		        "menu:focus(menu.objects.play)\n"
		        "menu:focus(menu.objects.play)\n"
		        "menu:removeFocus()"),
		    "");
		menu->processEvents();
		expectCases({{"table.concat(order, ', ')", "quit FocusLost, play FocusGained, play FocusLost, play FocusGained, play FocusLost"},
		             {"menu.focused_object", "nil"}});
		// A UI object pushed under its base class is still one.
		ASSERT_EQ(run("menu:focus(menu.all_objects.quit)"), "");
		expectCases({{"menu.focused_object.name", "quit"}});
	}

	TEST_F(DatasetXmlTest, HandlersOnLoadedNodesRunWhenTheQueueDrains)
	{
		// MouseUp is triggered twice and then unregistered, which removes both waiting calls.
		// Click and MouseDown keep theirs, so the expected list has two entries out of four
		// triggers.
		ASSERT_EQ(run("calls = {}\n"
		              "local play = menu.objects.play\n"
		              "play:registerEvent('Click', '', 'calls[#calls + 1] = \"text\"')\n"
		              "play:registerEvent('MouseDown', '', function(v) calls[#calls + 1] = v end, 'function')\n"
		              "play:registerEvent('MouseUp', '', {function(v) calls[#calls + 1] = v end, 'table'})\n"
		              "play:triggerEvent('Click') play:triggerEvent('MouseDown') play:triggerEvent('MouseUp')\n"
		              "play:triggerEvent('MouseUp')\n"
		              "play:unregisterEvent('MouseUp')"),
		          "");
		// The library-wide drain reaches the queue of a loaded dataset too; this test does not
		// call menu->processEvents.
		vessaui::processEvents();
		expectCases({{"table.concat(calls, ',')", "text,function"}});
	}

	TEST_F(DatasetXmlTest, CreatingDestroyingAndIncludingObjects)
	{
		// Each case builds on the ones before. extra is made under hidden, so destroying hidden
		// removes both extra and secret. In the includes, prefix a_ and suffix _1 turn panel into
		// a_panel_1. The style argument may be a style or a string, but an object such as play is
		// refused before c_panel is created.
		expectCases({
		    {"do local made = menu:createObject('Rect', 'extra', menu.objects.hidden) return made.name end", "extra"},
		    {"menu:hasObject('extra')", "true"},
		    {"menu:createObject('Nope', 'ghost', menu.root)", "error: no factory for the class 'Nope'"},
		    {"do menu:destroyObjects('hidden') return menu:hasObject('extra') or menu:hasObject('secret') end", "false"},
		    {"do local root = menu:parseObjectIncludeFile('gui/panel.gui', menu.root, menu.styles.faded, 'a_', '_1', mvec2(10, 0))"
		     " return root.name end",
		     "a_panel_1"},
		    {"menu:hasObject('a_label_1')", "true"},
		    {"do local root = menu:parseObjectInclude('gui/panel.gui', menu.root, 'no style', 'b_', '', mvec2(0, 0)) return root.name end",
		     "b_panel"},
		    {"menu:parseObjectInclude('gui/panel.gui', menu.root, menu.objects.play, 'c_', '', mvec2(0, 0))",
		     "error: Error calling parseObjectInclude"},
		    {"menu:hasObject('c_panel')", "false"},
		});
	}

	TEST_F(DatasetXmlTest, AnObjectElementInAStyleGivesTheDefaultsOfEveryObject)
	{
		// The style in menu.gui sets alpha on an Object element alone, yet Rect, Container and
		// Label each report 100. The last two cases show the value arriving on real nodes, through
		// applyStyleByName and through the style passed to an include, where the child label
		// receives it as well as the panel.
		expectCases({
		    {"menu.styles.faded:findProperties('Rect').alpha", "100"},
		    {"menu.styles.faded:findProperties('Container').alpha", "100"},
		    {"menu.styles.faded:findProperties('Label').alpha", "100"},
		    // The base class has no factory of its own: the style knows nothing for it.
		    {"next(menu.styles.faded:findProperties('Object'))", "nil"},
		    {"next(menu.styles.faded:findProperties('MoverX'))", "nil"},
		    {"do menu.objects.play:applyStyleByName('faded') return menu.objects.play.alpha end", "100"},
		    {"do local panel = menu:parseObjectIncludeFile('gui/panel.gui', menu.root, menu.styles.faded, 's_', '', mvec2(0, 0)) "
		     "return panel.alpha .. ' ' .. menu.objects.s_label.alpha end",
		     "100 100"},
		});
	}

	TEST_F(DatasetXmlTest, AGlobalIncludeOfAMissingFolderRaisesTheLibrarysMessage)
	{
		// The expected text stops at the opening quote, just before the path of the including
		// file.
		expectCases(
		    {{"menu:parseGlobalInclude('gui/nowhere/*.gui')", "error: Failed parsing dataset include dir 'gui/nowhere' (included from '"}});
	}

	TEST_F(DatasetXmlTest, StylesRegisterAndANeverLoadedDatasetWithOneStyleIsLoaded)
	{
		// The dataset is not loaded in this test, so the change of isLoaded comes from
		// registerStyle alone.
		vessaui::Dataset blank("gui/blank.gui", "blank");
		setGlobal("blank", &blank, vessaui::api::datasetClass);
		auto* style = new vessaui::Style("solo");
		setGlobal("solo", style, vessaui::api::styleClass);
		expectCases({
		    {"blank:isLoaded()", "false"},
		    {"do blank:registerStyle(solo) return blank:isLoaded() end", "true"},
		    {"blank:hasStyle('solo')", "true"},
		    {"blank:registerStyle(blank)", "error: Error calling registerStyle"},
		    {"do blank:unregisterStyle(solo) return blank:hasStyle('solo') end", "false"},
		});
		// The cases above have unregistered the style, so the dataset no longer holds it when it
		// is deleted. The global solo then points to nothing and is refused as an argument, which
		// gives a different error from a dead self object.
		delete style;
		expectCases({{"blank:registerStyle(solo)", "error: Error calling registerStyle"}, {"blank:hasStyle('solo')", "false"}});
	}

	TEST_F(DatasetXmlTest, ScriptsHoldingDeletedObjectsGetTheSelfObjectError)
	{
		// Takes one handle of each kind before the dataset goes. Deleting it takes its nodes,
		// images and styles along, and the Lua variables do not delay that.
		ASSERT_EQ(run("node = menu.objects.quit\nimage = menu.images.logo\nstyle = menu.styles.faded\nheld = menu"), "");
		menu.reset();
		// In the last case shop is alive and the dead image is an argument, so the error is about
		// the call and not about the self object.
		expectCases({
		    {"node.name", "error: WeakMethod self-object is NULL!"},
		    {"node:triggerEvent('Click')", "error: WeakMethod self-object is NULL!"},
		    {"held:getObject('play')", "error: WeakMethod self-object is NULL!"},
		    {"held.root", "error: WeakMethod self-object is NULL!"},
		    {"image:clone()", "error: WeakMethod self-object is NULL!"},
		    {"style:clone()", "error: WeakMethod self-object is NULL!"},
		    {"shop:registerImage(image)", "error: Error calling registerImage"},
		});
	}
} // namespace
