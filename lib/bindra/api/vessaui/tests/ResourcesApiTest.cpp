/*
 * Checks how scripts see the resources of a loaded dataset: an image, a texture and a style. The
 * fixture writes PNG files and a dataset file, loads them through the real loader and publishes
 * the native objects as Lua globals that do not own them. The cases of a table run in order on the
 * same objects, so a later case may depend on what an earlier one wrote or left alone. Some tests
 * then read the native texture to confirm that a script's write arrived.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/ScriptUi.h"
#include "support/TempDir.h"
#include "support/UiTextures.h"
#include "vessa/Texture.h"
#include "vessaui/Exception.h"
#include "vessaui/Style.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

namespace
{
	// A dataset "menu" loaded from XML with a 16x16 texture, the plain image "logo" on it and the style
	// "big" for all objects; scripts see them as menu, logo, tex and big.
	class ResourcesApiTest : public support::ScriptUiTest
	{
	protected:
		support::TempDir folder;
		// Owns the resources behind the globals; resetting it turns the scripts' references into
		// errors.
		std::unique_ptr<vessaui::Dataset> menu;
		// Borrowed from menu, so it must not be used once menu is reset.
		vessaui::Texture* texture = nullptr;

		// Set in the constructor because gtest runs it before SetUp, where the base class does its
		// work.
		ResourcesApiTest() { this->withRenderLibrary = true; }

		void SetUp() override
		{
			ScriptUiTest::SetUp();
			// The dataset names its texture without an extension ("graphics/menu"), so the list
			// must hold ".png" before the load for menu.png to be found.
			vessa::setTextureExtensions(darray<dstr>{".png"});
			support::writePng("gui/graphics/menu.png", 16, 16, vessa::Color::Red);
			support::writePng("gui/graphics/other.png", 32, 8, vessa::Color::Blue);
			support::TempDir::write("gui/menu.gui", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
			                                        "<Screen>\n"
			                                        "\t<Texture filename=\"graphics/menu\" prefix_images=\"0\">\n"
			                                        "\t\t<Image name=\"logo\" rect=\"0,0,8,8\"/>\n"
			                                        "\t</Texture>\n"
			                                        "\t<Container name=\"root\"/>\n"
			                                        "</Screen>\n");
			this->menu = std::make_unique<vessaui::Dataset>("gui/menu.gui", "menu");
			this->menu->load();
			// The dataset file declares one texture, so the first entry is the one wanted.
			this->texture = this->menu->getTextures().begin()->second;
			auto* style = new vessaui::Style("big");
			style->addObjectProperties("", {{"w", "300"}});
			// The dataset takes over the style made with new; nothing here deletes it.
			this->menu->registerStyle(style);
			setGlobal("menu", this->menu.get(), vessaui::api::datasetClass);
			setGlobal("logo", this->menu->getImage("logo"), vessaui::api::baseImageClass);
			setGlobal("tex", this->texture, vessaui::api::textureClass);
			setGlobal("big", this->menu->getStyle("big"), vessaui::api::styleClass);
		}
		void TearDown() override
		{
			// The dataset goes while the Lua state and the UI library are still up; the base class
			// takes those down last.
			this->menu.reset();
			// These switches belong to the library rather than to the fixture, so they are put
			// back to off here.
			vessaui::setDebugExceptionsEnabled(false, false, false, false, false);
			ScriptUiTest::TearDown();
		}
	};

	TEST_F(ResourcesApiTest, ImagePropertiesCrossAsTypedValues)
	{
		// The positions picked from the list mark where each group starts and ends: 4 own
		// properties, then 5 of the plain image (5 to 9), then 14 of the base image (10 to 23),
		// which makes 23. Assigning to a method name such as clone raises no error and leaves the
		// method in place. The last case shows that the refused nil did not disturb the 12 written
		// earlier.
		expectCases({
		    {"tostring(logo)", "<Image 'logo'>"},
		    {"logo.dataset.name", "menu"},
		    {"(function() local k = {} for _, n in ipairs(logo.properties) do k[n] = true end return tostring(k.name and k.clip_h and "
		     "k.rect and k.color_mode_factor) end)()",
		     "true"},
		    {"#logo.properties", "23"},
		    // An image lists its own properties first, then the plain image's, then the base image's.
		    {"(function() local p = logo.properties return table.concat({p[1], p[4], p[5], p[9], p[10], p[23]}, ',') end)()",
		     "color,color_mode_factor,rect,texture,name,clip_h"},
		    {"(function() local r = logo.rect return r.x..','..r.y..','..r.w..','..r.h end)()", "0,0,8,8"},
		    {"do logo.w = 300 return logo.w end", "300"},
		    {"do logo.w = '12' return logo.w end", "12"},
		    {"do logo.position = mvec2(2, 3) return logo.x .. ',' .. logo.y end", "2,3"},
		    {"do logo.color = 'FF000080' local c = logo.color return c.__class_name .. ' ' .. c.r .. ' ' .. c.a end",
		     "vessa.Color 255 128"},
		    {"type(logo.clone)", "function"},
		    {"do logo.clone = 1 return type(logo.clone) end", "function"},
		    {"logo.isAnimated", "error: Cannot find property: vessaui.BaseImage.isAnimated"},
		    {"do logo.isAnimated = 1 end", "error: Cannot find property: vessaui.BaseImage.isAnimated"},
		    {"do logo.w = nil end", "error: Cannot find property: vessaui.BaseImage.w"},
		    {"do logo.tag = {} end", "error: Cannot find property: vessaui.BaseImage.tag"},
		    {"do logo.x = false end", "error: Cannot find property: vessaui.BaseImage.x"},
		    {"logo.w", "12"},
		});
	}

	TEST_F(ResourcesApiTest, TextureKeysFilterAndAddressMode)
	{
		// The filter can be written but not read: the first filter case fails at its return, after
		// the assignment has already taken effect. A number outside the enum and a value that is
		// no number fail with different messages. The width comes back as a string.
		expectCases({
		    {"tostring(tex)", "<vessaui.Texture '" + texture->getName() + "'>"},
		    {"tex:load(true)", "true"},
		    {"tex.width .. 'x' .. tex.height", "16x16"},
		    {"type(tex.width)", "string"},
		    {"tex.dataset.name", "menu"},
		    {"#tex.links", "0"},
		    {"tex:isValid()", "true"},
		    {"(function() local s = tex.scale return s.x .. ',' .. s.y end)()", "1,1"},
		    {"do tex.filter = vessa.Texture.Filter.Linear return tex.filter end", "error: Cannot find property: vessaui.Texture.filter"},
		    {"do tex.filter = 7 end", "error: enum value does not exist: 7"},
		    {"do tex.filter = 'abc' end", "error: Cannot find property: vessaui.Texture.filter"},
		    {"do tex.address_mode = vessa.Texture.AddressMode.Clamp return 1 end", "1"},
		    {"do tex.load = 1 return type(tex.load) end", "function"},
		    {"tex.nothing", "error: Cannot find property: vessaui.Texture.nothing"},
		    {"tex:load(1)", "error: passed argument 1"},
		});
		// The write must reach both the UI texture and the render texture beneath it, and the
		// refused 7 and 'abc' must not have replaced it.
		EXPECT_EQ(texture->getFilter(), vessa::Texture::Filter::Linear);
		EXPECT_EQ(texture->getTexture()->getFilter(), vessa::Texture::Filter::Linear);
		EXPECT_EQ(texture->getAddressMode(), vessa::Texture::AddressMode::Clamp);
	}

	TEST_F(ResourcesApiTest, TextureLoadUnloadAndReload)
	{
		// Each case starts from the state the previous one left. The second image is 32 by 8 while
		// the first is 16 by 16, so the final size proves that the new file is in use.
		expectCases({
		    {"tex:load(false)", "true"},
		    {"tex:isLoadedAny()", "true"},
		    {"tex:loadAsync(false)", "false"},
		    {"do tex:unload() return tex:isLoadedAny() end", "false"},
		    {"do tex:reload(tex.filename) return tex:isValid() end", "true"},
		    {"do tex:reload('gui/graphics/other') tex:load(true) return tex.width .. 'x' .. tex.height end", "32x8"},
		});
	}

	TEST_F(ResourcesApiTest, ATextureWithoutARenderTextureReadsZeroAndRefusesModes)
	{
		run("tex:reload('gui/graphics/nothing-here')");
		// The cases below mean something just when the reload found no file, so the test stops
		// here otherwise.
		ASSERT_FALSE(texture->isValid());
		expectCases({
		    {"tex:isValid()", "false"},
		    {"tex.width .. 'x' .. tex.height", "0x0"},
		    {"tex:isLoaded()", "false"},
		    {"do tex.filter = vessa.Texture.Filter.Linear end", "error: has no render texture"},
		    {"do tex.address_mode = vessa.Texture.AddressMode.Clamp end", "error: has no render texture"},
		});
	}

	TEST_F(ResourcesApiTest, StylesNameTheirValuesPerClass)
	{
		// The width applies to a Label but not to an AlphaChanger, whose table is empty. An
		// unknown class also gives an empty table instead of an error, which next shows as nil.
		expectCases({
		    {"tostring(big)", "<vessaui.Style 'big'>"},
		    {"big.name .. ' ' .. big.full_name .. ' ' .. big.dataset.name", "big menu.big menu"},
		    {"big:findProperties('Label').w", "300"},
		    {"next(big:findProperties('AlphaChanger'))", "nil"},
		    {"next(big:findProperties('NoSuchClass'))", "nil"},
		    {"big.nothing", "error: Cannot find property: vessaui.Style.nothing"},
		    {"type(big.clone)", "function"},
		});
	}

	TEST_F(ResourcesApiTest, ResourcesOfAnUnloadedDatasetAreErrors)
	{
		// More globals for the same objects do not keep them alive: after the reset a property
		// read and a method call both raise an error instead of reaching a destroyed object.
		run("keptImage, keptTexture, keptStyle = logo, tex, big");
		menu.reset();
		expectCases({
		    {"keptImage.w", "error: self-object is NULL"},
		    {"keptTexture:isLoaded()", "error: self-object is NULL"},
		    {"keptStyle.name", "error: self-object is NULL"},
		});
	}
} // namespace
