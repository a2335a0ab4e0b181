/*
 * Checks the Lua module "vessaui" itself: its event names and animation codes, its computed
 * properties and its functions. Most tests hand a table of Lua expressions and expected texts to
 * the fixture, then ask the C++ library directly whether the scripts' writes arrived. Cases within
 * a table share one Lua state and one library state and run from top to bottom, so their order
 * matters wherever a property is written and read again later. Refused writes are followed by
 * reads that show the old value still in place.
 */
#include <gtest/gtest.h>

#include "support/ScriptUi.h"
#include "vessa/Texture.h"
#include "vessaui/Event.h"
#include "vessaui/vessaui.h"

namespace
{
	// The module as bindra::init opens it, over the UI library started on an 800 x 600 fake window.
	class VessauiModuleTest : public support::ScriptUiTest
	{
	protected:
		void TearDown() override
		{
			// A test here hides the cursor, and its visibility is library state, so it is shown
			// again while the library is still running.
			vessaui::showCursor();
			ScriptUiTest::TearDown();
		}
	};

	TEST_F(VessauiModuleTest, EveryEventFieldHoldsItsOwnName)
	{
		// The list has 37 names, the same number the pairs count below expects. Finding each name
		// and then counting 37 fields rules out extra ones, so a new event needs both the name and
		// the count changed.
		const char* const names[] = {
		    "DatasetLoaded",
		    "DatasetUnloaded",
		    "RegisteredInDataset",
		    "UnregisteredFromDataset",
		    "TextureLoaded",
		    "TextureUnloaded",
		    "AttachedToObject",
		    "DetachedFromObject",
		    "MouseDown",
		    "MouseUp",
		    "MouseMove",
		    "MouseScroll",
		    "MouseCancel",
		    "Click",
		    "KeyDown",
		    "KeyUp",
		    "ButtonDown",
		    "ButtonUp",
		    "ButtonTrigger",
		    "EnabledChanged",
		    "AwakeChanged",
		    "Resized",
		    "FocusGained",
		    "FocusLost",
		    "HoverStarted",
		    "HoverFinished",
		    "TextChanged",
		    "TextKeyChanged",
		    "LocalizationChanged",
		    "SubmitEditText",
		    "ScrollSkinChanged",
		    "SetProgressValue",
		    "SelectedChanged",
		    "NodeExpanded",
		    "NodeCollapsed",
		    "AnimationDelayExpired",
		    "AnimationExpired",
		};
		for (const char* name : names)
		{
			EXPECT_EQ(std::string(value(dstr("vessaui.Event.") + name)), name);
		}
		expectCases({
		    {"do local n = 0 for k, v in pairs(vessaui.Event) do assert(k == v, k) n = n + 1 end return n end", "37"},
		    // The constants the receivers compare with, not just the field names.
		    {"vessaui.Event.Click == '" + vessaui::Event::Click + "'", "true"},
		    {"vessaui.Event.AnimationExpired == '" + vessaui::Event::AnimationExpired + "'", "true"},
		});
	}

	TEST_F(VessauiModuleTest, AnimationFunctionCodesAreTheLibrarysValues)
	{
		// Scripts get plain numbers, so the order of the native enum is part of what they rely on.
		// The count of 8 matches the codes 0 to 7 and shows that no further entry is in the table.
		expectCases({
		    {"vessaui.Animator.AnimationFunction.Linear", "0"},
		    {"vessaui.Animator.AnimationFunction.Sine", "1"},
		    {"vessaui.Animator.AnimationFunction.SineAbs", "2"},
		    {"vessaui.Animator.AnimationFunction.Square", "3"},
		    {"vessaui.Animator.AnimationFunction.Saw", "4"},
		    {"vessaui.Animator.AnimationFunction.Triangle", "5"},
		    {"vessaui.Animator.AnimationFunction.Noise", "6"},
		    {"vessaui.Animator.AnimationFunction.Custom", "7"},
		    {"do local n = 0 for _ in pairs(vessaui.Animator.AnimationFunction) do n = n + 1 end return n end", "8"},
		    // The class functions stay reachable beside the table.
		    {"type(vessaui.Animator.isExpired)", "function"},
		});
	}

	TEST_F(VessauiModuleTest, TheModuleHoldsItsFunctionsAndClassesAndComputesEverythingElse)
	{
		// rawget bypasses the metatable, so it tells real table fields from computed ones.
		// Functions and classes are stored in the table, while debug_enabled is not, although it
		// can be read as a property. The last case shows that a failed assignment leaves no raw
		// field behind, which would otherwise hide later lookups from the metatable.
		expectCases({
		    {"do local names = {} for _, n in ipairs({'transformWindowPoint', 'showCursor', 'hideCursor', 'setDebugExceptionsEnabled', "
		     "'unloadUnusedResources', 'reloadTextures', 'setTextureExtensionPrefixes', 'setTextureExtensionScales', "
		     "'getTextureExtensionScale', 'findTextureExtensionScale'}) do names[#names + 1] = type(rawget(vessaui, n)) end "
		     "return table.concat(names, ' ') end",
		     "function function function function function function function function function function"},
		    {"do local names = {} for _, n in ipairs({'Cloneable', 'EventReceiver', 'Dataset', 'BaseObject', 'Object', 'Animator', "
		     "'BaseImage', 'Texture', 'Style', 'Event'}) do names[#names + 1] = type(rawget(vessaui, n)) end "
		     "return table.concat(names, ' ') end",
		     "table table table table table table table table table table"},
		    {"getmetatable(vessaui) == vessaui.__class_metatable", "true"},
		    {"rawget(vessaui, 'debug_enabled')", "nil"},
		    {"vessaui.no_such_key", "error: Cannot find property: vessaui.no_such_key"},
		    {"do vessaui.no_such_key = 1 end", "error: Cannot find property: vessaui.no_such_key"},
		    {"rawget(vessaui, 'no_such_key')", "nil"},
		});
	}

	TEST_F(VessauiModuleTest, SwitchesAcceptBooleansOnly)
	{
		// There is no conversion by truthiness: 1, 'true', 0 and nil are all refused with the same
		// error as an unknown property. The second read of debug_enabled shows that the refused
		// writes left it false.
		expectCases({
		    {"vessaui.debug_enabled", "false"},
		    {"do vessaui.debug_enabled = 1 end", "error: Cannot find property: vessaui.debug_enabled"},
		    {"do vessaui.debug_enabled = 'true' end", "error: Cannot find property: vessaui.debug_enabled"},
		    {"vessaui.debug_enabled", "false"},
		    {"do vessaui.debug_enabled = true return vessaui.debug_enabled end", "true"},
		    {"vessaui.limit_cursor_to_viewport", "true"},
		    {"do vessaui.limit_cursor_to_viewport = nil end", "error: Cannot find property: vessaui.limit_cursor_to_viewport"},
		    {"do vessaui.limit_cursor_to_viewport = false return vessaui.limit_cursor_to_viewport end", "false"},
		    {"vessaui.hover_effect_enabled", "true"},
		    {"do vessaui.hover_effect_enabled = 0 end", "error: Cannot find property: vessaui.hover_effect_enabled"},
		    {"do vessaui.hover_effect_enabled = false return vessaui.hover_effect_enabled end", "false"},
		});
		// The getters confirm that the last accepted write of each switch reached the library and
		// not just the Lua side.
		EXPECT_TRUE(vessaui::isDebugEnabled());
		EXPECT_FALSE(vessaui::isLimitCursorToViewport());
		EXPECT_FALSE(vessaui::isHoverEffectEnabled());
	}

	TEST_F(VessauiModuleTest, TextsNumbersAndArraysConvertAsTheirRowsSay)
	{
		// Text properties take numbers and give back strings, and the number property takes
		// numeric strings. The refused 'abc' and true leave the 30 written before them. Reading
		// the localizations gives a new table, so changing a[1] to 'xx' does not touch the
		// library's list. The last case depends on the earlier write of 7 to default_localization:
		// 'fr' is not in the supported list, so the default takes its place.
		expectCases({
		    {"vessaui.default_texts_path", "texts"},
		    {"do vessaui.default_texts_path = 12 return type(vessaui.default_texts_path) .. ' ' .. vessaui.default_texts_path end",
		     "string 12"},
		    {"do vessaui.default_texts_path = {} end", "error: Cannot find property: vessaui.default_texts_path"},
		    {"do vessaui.default_localization = 7 return type(vessaui.default_localization) .. ' ' .. vessaui.default_localization end",
		     "string 7"},
		    {"do vessaui.texture_idle_unload_time = '30' return vessaui.texture_idle_unload_time end", "30"},
		    {"do vessaui.texture_idle_unload_time = 'abc' end", "error: Cannot find property: vessaui.texture_idle_unload_time"},
		    {"do vessaui.texture_idle_unload_time = true end", "error: Cannot find property: vessaui.texture_idle_unload_time"},
		    {"vessaui.texture_idle_unload_time", "30"},
		    // Single precision: 0.1 does not come back as the double 0.1.
		    {"do vessaui.texture_idle_unload_time = 0.1 return vessaui.texture_idle_unload_time ~= 0.1 end", "true"},
		    {"do vessaui.supported_localizations = {'en', 'de', 5} return table.concat(vessaui.supported_localizations, ',') end",
		     "en,de,5"},
		    {"do local a = vessaui.supported_localizations a[1] = 'xx' return vessaui.supported_localizations[1] end", "en"},
		    {"do vessaui.supported_localizations = 'en' end", "error: Cannot find property: vessaui.supported_localizations"},
		    {"do vessaui.localization = 'de' return vessaui.localization end", "de"},
		    {"do vessaui.localization = 'fr' return vessaui.localization end", "7"},
		});
		EXPECT_EQ(vessaui::getDefaultTextsPath(), "12");
		EXPECT_EQ(vessaui::getDefaultLocalization(), "7");
		EXPECT_FLOAT_EQ(vessaui::getTextureIdleUnloadTime(), 0.1f);
		// The fallback is reported once, for 'fr'; 'de' is in the supported list and causes no
		// message.
		EXPECT_EQ(uiLinesWith("Localization 'fr' not supported, defaulting back to '7'.").size(), 1u);
		// The localization is library state that the cases changed, so it is replaced before the
		// fixture is torn down.
		vessaui::setLocalization("");
	}

	TEST_F(VessauiModuleTest, ViewportAndCursorAreCopiedInAndOut)
	{
		// A value is copied when it is assigned and again when it is read: setting r.w to 1 after
		// the assignment, or v.w to 5 after a read, leaves the viewport's width at 400. The value
		// class has to match exactly, so a plain table or the other vector or rectangle class is
		// refused.
		expectCases({
		    {"do local v = vessaui.viewport return v.x .. ',' .. v.y .. ',' .. v.w .. ',' .. v.h end", "0,0,800,600"},
		    {"do local r = mrect(10, 20, 400, 300) vessaui.viewport = r r.w = 1 return vessaui.viewport.w end", "400"},
		    {"do local v = vessaui.viewport v.w = 5 return vessaui.viewport.w end", "400"},
		    {"do vessaui.viewport = {0, 0, 1, 1} end", "error: Cannot find property: vessaui.viewport"},
		    {"do vessaui.viewport = mvec2(1, 1) end", "error: Cannot find property: vessaui.viewport"},
		    {"vessaui.cursor_position.x .. ',' .. vessaui.cursor_position.y", "0,0"},
		    {"do vessaui.cursor_position = mvec2(12.5, 7) local p = vessaui.cursor_position return p.x .. ',' .. p.y end", "12.5,7"},
		    {"do vessaui.cursor_position = mrect(1, 2, 3, 4) end", "error: Cannot find property: vessaui.cursor_position"},
		});
		// The refused writes in between must not have altered either value. 12.5 and 7 are exact
		// in single precision, so plain equality is enough.
		EXPECT_EQ(vessaui::getViewport(), mrect(10, 20, 400, 300));
		EXPECT_EQ(vessaui::getCursorPosition(), mvec2(12.5f, 7.0f));
	}

	TEST_F(VessauiModuleTest, TransformWindowPointScalesTruncatesAndClamps)
	{
		// Wraps the call in a Lua function that is called at once, because a case needs a single
		// expression and the result has two fields to join as "x,y".
		auto point = [](const char* argument)
		{ return dstr("(function() local p = vessaui.transformWindowPoint(") + argument + ") return p.x .. ',' .. p.y end)()"; };
		// On the 800 x 600 window the largest results are 799 and 599, one less than the size.
		// Switching the limit off lets 900,-4 through, and it stays off for the viewport case
		// after it. There 101 halves to 50.5, and less the origin's 10 that is 40.5, cut to 40; 51
		// halves to 25.5, and less 20 that is 5.5, cut to 5.
		expectCases({
		    {point("mvec2(10.7, 20.9)"), "10,20"},
		    {point("mvec2(-3, -0.5)"), "0,0"},
		    {point("mvec2(800, 600)"), "799,599"},
		    {point("mvec2(5000, 12)"), "799,12"},
		    {"do vessaui.limit_cursor_to_viewport = false return " + point("mvec2(900, -4)") + " end", "900,-4"},
		    // Half the window's size at an origin of 10, 20: window pixels halve, then the origin is taken off.
		    {"do vessaui.viewport = mrect(10, 20, 400, 300) return " + point("mvec2(101, 51)") + " end", "40,5"},
		    {"vessaui.transformWindowPoint({1, 2})",
		     "error: Error calling vessaui__transformWindowPoint(lua wrap object), passed argument 1 as a table, expected mvec2"},
		    {"vessaui.transformWindowPoint(mrect(1, 2, 3, 4))", "error: passed argument 1"},
		    {"vessaui.transformWindowPoint(5)", "error: passed argument 1 as a number"},
		    {"vessaui.transformWindowPoint()", "error: Cannot call"},
		});
	}

	TEST_F(VessauiModuleTest, ModuleFunctionsCalledInMethodFormOrWithAnotherCountFail)
	{
		// The colon form passes the module itself as an extra first argument, so showCursor
		// receives 1 argument where 0 are allowed. A wrong count and a wrong type are reported
		// with different messages.
		expectCases({
		    {"vessaui:showCursor()", "error: Cannot call vessaui__showCursor()! 1 arguments received, not in allowed arguments set: 0"},
		    {"vessaui:getTextureExtensionScale('.png')", "error: Cannot call"},
		    {"vessaui:transformWindowPoint(mvec2(1, 1))", "error: Cannot call"},
		    {"vessaui.setDebugExceptionsEnabled(true, true, true, true)",
		     "error: Cannot call vessaui__setDebugExceptionsEnabled(bool, bool, bool, bool, bool)! 4 arguments received"},
		    {"vessaui.setDebugExceptionsEnabled(true, true, true, true, 1)", "error: passed argument 5 as a number, expected"},
		});
		const vessaui::DebugExceptions& switches = vessaui::getDebugExceptions();
		EXPECT_TRUE(switches.textureFiles && switches.childLinks && switches.factories && switches.nameExistence && switches.xmlContent);
		// The refused calls passed true for the switches, so the flags alone could not tell a
		// refused call from an applied one. The missing log line shows that neither got through.
		EXPECT_TRUE(uiLinesWith("Setting debug-exceptions!").empty());
	}

	TEST_F(VessauiModuleTest, DebugExceptionSwitchesFollowTheArgumentOrder)
	{
		// Neighbouring arguments differ, so swapping two of them would show up in the flags.
		ASSERT_EQ(run("vessaui.setDebugExceptionsEnabled(false, true, false, true, false)"), "");
		// This is a reference to the library's own switches, so the checks after the second call
		// see the new values without fetching them again.
		const vessaui::DebugExceptions& switches = vessaui::getDebugExceptions();
		EXPECT_FALSE(switches.textureFiles);
		EXPECT_TRUE(switches.childLinks);
		EXPECT_FALSE(switches.factories);
		EXPECT_TRUE(switches.nameExistence);
		EXPECT_FALSE(switches.xmlContent);
		// The inverse pattern shows that a call can turn a switch off as well as on.
		ASSERT_EQ(run("vessaui.setDebugExceptionsEnabled(true, false, true, false, true)"), "");
		EXPECT_TRUE(switches.textureFiles);
		EXPECT_FALSE(switches.childLinks);
		EXPECT_TRUE(switches.xmlContent);
		// One log line for each of the two calls.
		EXPECT_EQ(uiLinesWith("Setting debug-exceptions!").size(), 2u);
	}

	TEST_F(VessauiModuleTest, CursorDisplaySwitches)
	{
		// Hiding comes first, so the later check proves that showCursor changed something.
		ASSERT_EQ(run("vessaui.hideCursor()"), "");
		EXPECT_FALSE(vessaui::isCursorVisible());
		ASSERT_EQ(run("vessaui.showCursor()"), "");
		EXPECT_TRUE(vessaui::isCursorVisible());
	}

	TEST_F(VessauiModuleTest, HousekeepingWithoutDatasetsDoesNothing)
	{
		ASSERT_TRUE(vessaui::getDatasets().empty());
		// select('#') counts the returned values, so 0 means that nothing at all is returned,
		// which a comparison with nil could not tell apart.
		expectCases({
		    {"select('#', vessaui.unloadUnusedResources())", "0"},
		    {"select('#', vessaui.reloadTextures())", "0"},
		    {"vessaui.unloadUnusedResources(1)", "error: Cannot call"},
		});
	}

	TEST_F(VessauiModuleTest, ExtensionScalesAreAnsweredAsText)
	{
		// Scales come back as text with six decimals, yet Lua still converts them in arithmetic,
		// so '1.000000' * 2 gives 2. Two prefixes with one scale are refused and leave the
		// extensions at .png; with matching sizes each prefix is put before .png and the plain
		// extension stays last. Repeating that call gives false, and the scales set before remain.
		// The name sky_hd.jpg ends in both _hd.jpg and .jpg, and gets the 2 of the longer one,
		// which is listed first.
		expectCases({
		    {"vessaui.getTextureExtensionScale('.nothing')", "1.000000"},
		    {"type(vessaui.getTextureExtensionScale('.nothing'))", "string"},
		    {"vessaui.findTextureExtensionScale('picture.xyz')", "1.000000"},
		    {"do vessa.texture_extensions = {'.png'} return vessaui.setTextureExtensionPrefixes({'.2x', '.3x'}, {2}) end", "false"},
		    {"table.concat(vessa.texture_extensions, ' ')", ".png"},
		    {"vessaui.setTextureExtensionPrefixes({'.2x', '.3x'}, {2, 3.5})", "true"},
		    {"table.concat(vessa.texture_extensions, ' ')", ".2x.png .3x.png .png"},
		    {"vessaui.setTextureExtensionPrefixes({'.2x', '.3x'}, {2, 3.5})", "false"},
		    {"vessaui.getTextureExtensionScale('.3x.png')", "3.500000"},
		    {"vessaui.findTextureExtensionScale('logo.2x.png')", "2.000000"},
		    {"vessaui.findTextureExtensionScale('logo.png')", "1.000000"},
		    {"vessaui.findTextureExtensionScale('logo.png') * 2", "2"},
		    // A missing scale counts as 1; the extensions keep their order.
		    {"do vessaui.setTextureExtensionScales({'_hd.jpg', '.jpg', '.dds'}, {2, 1}) return vessaui.getTextureExtensionScale('.dds') "
		     "end",
		     "1.000000"},
		    {"vessaui.findTextureExtensionScale('sky_hd.jpg')", "2.000000"},
		    {"table.concat(vessa.texture_extensions, ' ')", "_hd.jpg .jpg .dds"},
		    {"vessaui.setTextureExtensionScales({'.a'})", "error: Cannot call"},
		    {"vessaui.setTextureExtensionScales({'.a'}, 3)", "error: passed argument 2 as a number"},
		});
		// Two of the prefix calls answer false, but just the one with unequal sizes logs this
		// message.
		EXPECT_EQ(uiLinesWith("setTextureExtensionPrefixes() called with unmatching 'prefixes' and 'scales' sizes.").size(), 1u);
	}
} // namespace
