/*
 * Checks what Lua scripts can read, write and call on menus, using a box menu set to animate its
 * showing and a plain dialog. SetUp hands both native objects to Lua as the globals menu and
 * dialog. The tests then run Lua snippets and compare the results, or the state left in the native
 * objects, with what is expected.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/FrameworkLua.h"
#include "support/TempDir.h"
#include "vessaui/vessaui.h"

namespace
{
	class Box : public vantor::menu::Base
	{
	public:
		Box() : vantor::menu::Base(nullptr, "box")
		{
			use_show_animation = true;
			scale_object_name = "panel";
		}
	};

	class LuaMenuTest : public support::FrameworkLuaTest
	{
	protected:
		support::TempDir folder;
		std::unique_ptr<Box> box;
		std::unique_ptr<vantor::menu::Dialog> dialog;

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			// The environment variable wins over the compiled-in path. The data is copied before
			// the base SetUp starts the framework.
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			FrameworkLuaTest::SetUp();
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			box = std::make_unique<Box>();
			box->setup();
			dialog = std::make_unique<vantor::menu::Dialog>("", 1);
			setGlobal("menu", box.get());
			setGlobal("dialog", dialog.get());
		}
		void TearDown() override
		{
			// Both menus go before the base TearDown, which shuts down the framework they were set
			// up in.
			dialog.reset();
			box.reset();
			FrameworkLuaTest::TearDown();
		}
	};
} // namespace

TEST_F(LuaMenuTest, PropertiesOfTheMenu)
{
	// The always_modal property takes a boolean only, so 1 is refused like an unknown property.
	// The long number is 0.9 stored as a float and printed as a double.
	expectCases({
	    {"menu.always_modal", "false"},
	    {"menu.use_show_animation", "true"},
	    {"menu.use_hide_animation", "false"},
	    {"menu.fade_object.name", "root"},
	    {"menu.scale_object.name", "panel"},
	    {"dialog.fade_object", "nil"},
	    {"dialog.always_modal", "true"},
	    {"do menu.always_modal = true return menu.always_modal end", "true"},
	    {"do menu.always_modal = 1 end", "error: Cannot find property: vantor.menu.Base.always_modal"},
	    {"do menu.use_show_animation = false end", "error: Cannot find property: vantor.menu.Base.use_show_animation"},
	    {"do menu.input_allowed = false end", "error: Cannot find property: vantor.menu.Base.input_allowed"},
	    {"vantor.menu.Base.visibility_animation_speed", "4"},
	    {"vantor.menu.Base.hidden_scale.x", "0.89999997615814"},
	});
	EXPECT_TRUE(box->always_modal);
	EXPECT_TRUE(box->use_show_animation);
}

TEST_F(LuaMenuTest, MethodsShowAndHideAtOnce)
{
	EXPECT_EQ("", run("menu:instantHide()"));
	EXPECT_FALSE(box->isVisible());
	EXPECT_EQ("", run("menu:instantShow()"));
	EXPECT_TRUE(box->isVisible());
	EXPECT_EQ(support::luaValue(bindra::L, "menu:isVisibilityAnimated()"), "false");
	// Hiding first gives show() a change to animate.
	box->instantHide();
	box->show();
	EXPECT_EQ(support::luaValue(bindra::L, "menu:isVisibilityAnimated()"), "true");
	// The menu classes of the framework answer their own names and find the base's methods.
	EXPECT_EQ(support::luaValue(bindra::L, "type(dialog.instantShow)"), "function");
	EXPECT_EQ("vantor.menu.Dialog", dialog->getLuaClassName());
	EXPECT_EQ("vantor.menu.Transition.__class_metatable", vantor::menu::Transition().getLuaMetatableName());
}
