/*
 * Checks the Lua side of the render library: colour values, the module's settings and the way the
 * module is opened. The tests evaluate Lua expressions or script files through the fixture and
 * compare the results with text or with the C++ constants and settings. The settings and the list
 * of module openers belong to the process and not to a Lua state, so the tests that change them
 * put them back at the end.
 */
#include <gtest/gtest.h>

#include "bindra_vessa/api.h"
#include "support/InitFixture.h"
#include "vessa/AsyncLoader.h"
#include "vessa/Color.h"
#include "vessa/vessa.h"

namespace
{
	class ColorTest : public support::InitLuaTest
	{
	};

	TEST_F(ColorTest, ScriptCasesGiveTheValuesTabled)
	{
		expectScriptCases("color.lua");
	}

	// Every named colour is checked against the render library's own constant of that name.
	TEST_F(ColorTest, TheFortyThreeNamedColoursHoldTheirValues)
	{
		// Pairs the Lua name with the C++ constant, so both sides of the comparison come from one
		// entry. The count is 15 plain colours, 13 light, 13 dark, and Clear and Blank: 43.
		const std::pair<const char*, vessa::Color> named[] = {
		    {"White", vessa::Color::White},
		    {"Black", vessa::Color::Black},
		    {"Grey", vessa::Color::Grey},
		    {"Red", vessa::Color::Red},
		    {"Green", vessa::Color::Green},
		    {"Blue", vessa::Color::Blue},
		    {"Yellow", vessa::Color::Yellow},
		    {"Magenta", vessa::Color::Magenta},
		    {"Cyan", vessa::Color::Cyan},
		    {"Orange", vessa::Color::Orange},
		    {"Pink", vessa::Color::Pink},
		    {"Teal", vessa::Color::Teal},
		    {"Neon", vessa::Color::Neon},
		    {"Purple", vessa::Color::Purple},
		    {"Aqua", vessa::Color::Aqua},
		    {"LightGrey", vessa::Color::LightGrey},
		    {"LightRed", vessa::Color::LightRed},
		    {"LightGreen", vessa::Color::LightGreen},
		    {"LightBlue", vessa::Color::LightBlue},
		    {"LightYellow", vessa::Color::LightYellow},
		    {"LightMagenta", vessa::Color::LightMagenta},
		    {"LightCyan", vessa::Color::LightCyan},
		    {"LightOrange", vessa::Color::LightOrange},
		    {"LightPink", vessa::Color::LightPink},
		    {"LightTeal", vessa::Color::LightTeal},
		    {"LightNeon", vessa::Color::LightNeon},
		    {"LightPurple", vessa::Color::LightPurple},
		    {"LightAqua", vessa::Color::LightAqua},
		    {"DarkGrey", vessa::Color::DarkGrey},
		    {"DarkRed", vessa::Color::DarkRed},
		    {"DarkGreen", vessa::Color::DarkGreen},
		    {"DarkBlue", vessa::Color::DarkBlue},
		    {"DarkYellow", vessa::Color::DarkYellow},
		    {"DarkMagenta", vessa::Color::DarkMagenta},
		    {"DarkCyan", vessa::Color::DarkCyan},
		    {"DarkOrange", vessa::Color::DarkOrange},
		    {"DarkPink", vessa::Color::DarkPink},
		    {"DarkTeal", vessa::Color::DarkTeal},
		    {"DarkNeon", vessa::Color::DarkNeon},
		    {"DarkPurple", vessa::Color::DarkPurple},
		    {"DarkAqua", vessa::Color::DarkAqua},
		    {"Clear", vessa::Color::Clear},
		    {"Blank", vessa::Color::Blank},
		};
		// Stops the test if an entry is added or dropped without the count being changed too.
		ASSERT_EQ(std::size(named), 43u);
		for (const auto& [name, color] : named)
		{
			// Starting with a dstr makes + join text instead of adding pointers: "Red" becomes
			// "vessa.Color.Red:hex()". The name is printed on failure, and the loop goes on to the
			// next colour.
			EXPECT_EQ(value(dstr("vessa.Color.") + name + ":hex()"), color.hex()) << name;
		}
		// Ordinary values: the hex text the table gives for a few, written out.
		expectCases({{"vessa.Color.Orange:hex()", "FF7F00FF"},
		             {"vessa.Color.DarkOrange:hex()", "7F3F00FF"},
		             {"vessa.Color.Blank:hex()", "FFFFFF00"},
		             {"getmetatable(vessa.Color.Aqua) ~= nil", "true"}});
	}

	TEST_F(ColorTest, ModuleCasesReadAndWriteTheRenderLibrarySettings)
	{
		// Saved before the script runs, as the script overwrites these process-wide values.
		const darray<dstr> savedExtensions = vessa::getTextureExtensions();
		const int savedUploads = vessa::maxAsyncTextureUploadsPerFrame;
		const int savedWaiting = vessa::maxWaitingAsyncTextures;
		expectScriptCases("module.lua");
		// The inner parentheses keep the preprocessor from splitting the macro's argument at the
		// comma between the braces.
		EXPECT_EQ(vessa::getTextureExtensions(), (darray<dstr>{".jpt", "7"}));
		// A negative limit arrives as written: the property setter applies no range check.
		EXPECT_EQ(vessa::maxAsyncTextureUploadsPerFrame.load(), -2);
		EXPECT_EQ(vessa::maxWaitingAsyncTextures.load(), 4);
		// Reached even when a comparison above fails, since EXPECT_EQ, unlike ASSERT_EQ, does not
		// leave the test.
		vessa::setTextureExtensions(savedExtensions);
		vessa::maxAsyncTextureUploadsPerFrame = savedUploads;
		vessa::maxWaitingAsyncTextures = savedWaiting;
	}

	TEST_F(ColorTest, TheModuleIsOpenedByInitAtTheRenderLayer)
	{
		expectCases({{"getmetatable(vessa) == vessa.__class_metatable", "true"}, {"vessa.Color.__class_name", "vessa.Color"}});
		// Openers are kept apart from the state, so destroy and init alone would open the module
		// again. It has to be unregistered before init for the global to be nil.
		bindra::destroy();
		bindra::unregisterModuleOpener(bindra::ModuleLayer::Render, &vessa::api::registerClasses);
		bindra::init("", "");
		expectCases({{"vessa", "nil"}});
		// The list of openers outlives this test: without this line a later init in the same
		// process would leave the module out.
		bindra::registerModuleOpener(bindra::ModuleLayer::Render, &vessa::api::registerClasses);
	}
} // namespace
