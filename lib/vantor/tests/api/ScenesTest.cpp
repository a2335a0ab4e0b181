/*
 * Checks how scenes and ready-made menus look from Lua: which properties are read-only, which
 * members come from superclasses, and what happens when the native object is gone. The fixture
 * switches to a scene named kitchen, runs a few frames until it is live, and publishes it as the
 * Lua global scene. Small subclasses supply what the ready-made classes need to be created without
 * a dataset. Tests change state on one side and read it on the other.
 */
#include <gtest/gtest.h>

#include "support/FrameworkLua.h"
#include "vantor/menu/Achievements.h"
#include "vantor/scene/Animation.h"
#include "vantor/scene/Logos.h"

namespace
{
	class Credits : public vantor::scene::Animation
	{
	public:
		Credits() : vantor::scene::Animation("", "credits_music") { setCustomName("credits"); }
		Base* recreate() override { return new Credits(); }
	};

	class Splash : public vantor::scene::Logos
	{
	public:
		// With an empty dataset name, the custom name is what scene.name reports.
		Splash() : vantor::scene::Logos("", "") { setCustomName("splash"); }
		Base* recreate() override { return new Splash(); }

	protected:
		dstr _getLogosPath() override { return "logos"; }
		void _onLogosFinished() override {}
	};

	class Trophies : public vantor::menu::Achievements
	{
	public:
		Trophies() : vantor::menu::Achievements(nullptr, "", {"chef"}) {}

	protected:
		bool _isShown(const dstr&) override { return true; }
	};

	class LuaScenesTest : public support::FrameworkLuaTest
	{
	protected:
		vantor::scene::Base* scene = nullptr;

		void SetUp() override
		{
			FrameworkLuaTest::SetUp();
			registerScene("kitchen");
			manager()->switchScene("kitchen");
			// switchScene only requests the change; the updates carry it out. The pointer is
			// therefore fetched after the loop.
			for (int i = 0; i < 3; ++i)
			{
				manager()->update(0.016f);
			}
			scene = manager()->getScene();
			scene->playlist_name = "stew";
			setGlobal("scene", scene);
		}
	};
} // namespace

TEST_F(LuaScenesTest, TheSceneFlagsAreReadOnly)
{
	// The flags refuse writes, but custom_name, inherited from the context, accepts them and
	// changes what scene.name returns.
	expectCases({
	    {"scene.running", "true"},
	    {"scene.finished", "false"},
	    {"scene.playlist_name", "stew"},
	    {"scene:isWaitingBeforeSceneSwitch()", "false"},
	    {"do scene.running = false end", "error: running"},
	    {"do scene.playlist_name = 'soup' end", "error: playlist_name"},
	    {"type(vantor.scene.Base.isWaitingBeforeSceneSwitch)", "function"},
	    // The context's members through the superclass.
	    {"scene.name", "kitchen"},
	    {"type(scene.registerLuaButton)", "function"},
	    {"do scene.custom_name = 'larder' return scene.name end", "larder"},
	    {"scene.nothing", "error: nothing"},
	});
	EXPECT_TRUE(scene->running);
	EXPECT_EQ("stew", scene->playlist_name);
	// Changes made natively show up in the next Lua read, since the properties are read from the
	// live object.
	scene->finished = true;
	scene->waitFor(1.5f);
	expectCases({
	    {"scene.finished", "true"},
	    {"scene:isWaitingBeforeSceneSwitch()", "true"},
	});
}

TEST_F(LuaScenesTest, ALoadingSceneIsNotRunningForScripts)
{
	// Only the manager's flag changes here, not the scene's own running flag, so the Lua property
	// must take both into account.
	manager()->settingUpScene = true;
	EXPECT_EQ("false", support::luaValue(bindra::L, "scene.running"));
	manager()->settingUpScene = false;
	EXPECT_EQ("true", support::luaValue(bindra::L, "scene.running"));
}

TEST_F(LuaScenesTest, TheReadyMadeScenesAndMenusFindTheirSuperclassesMembers)
{
	// These objects live on the stack and are never registered with the manager; Lua only gets
	// references to them.
	Credits credits;
	Splash splash;
	Trophies trophies;
	setGlobal("credits", &credits);
	setGlobal("splash", &splash);
	setGlobal("trophies", &trophies);
	// AnimationSequence needs two superclass steps to reach the scene base, while Logos needs one.
	// A superclass declared too late would leave a gap in that chain.
	expectCases({
	    {"credits.playlist_name", "credits_music"},
	    {"type(credits.isWaitingBeforeSceneSwitch)", "function"},
	    {"splash.finished", "false"},
	    {"splash.name", "splash"},
	    {"credits.name", "credits"},
	    {"type(trophies.instantShow)", "function"},
	    {"trophies.always_modal", "false"},
	    {"type(vantor.scene.Animation)", "table"},
	    {"type(vantor.scene.AnimationSequence)", "table"},
	    {"type(vantor.scene.Logos)", "table"},
	    {"type(vantor.scene.Store)", "table"},
	    {"type(vantor.menu.Achievements)", "table"},
	    {"type(vantor.menu.Localization)", "table"},
	    {"type(vantor.menu.Profiles)", "table"},
	    {"type(vantor.menu.Settings)", "table"},
	    // Each copies its superclass (with its own copy) at declaration: the superclasses came first.
	    {"type(vantor.scene.AnimationSequence.__superclass_table.__superclass_table.isWaitingBeforeSceneSwitch)", "function"},
	    {"type(vantor.menu.Settings.__superclass_table.isVisibilityAnimated)", "function"},
	    {"type(vantor.scene.Logos.__superclass_table.isWaitingBeforeSceneSwitch)", "function"},
	});
	trophies.always_modal = true;
	EXPECT_EQ("true", support::luaValue(bindra::L, "trophies.always_modal"));
}

TEST_F(LuaScenesTest, ADeletedSceneIsAStaleReference)
{
	manager()->registerScene("pantry", [this]() { return new support::TestScene("pantry", journal); });
	manager()->switchScene("pantry");
	// Stops as soon as the scene has changed and gives up after four frames, so a stuck switch
	// fails the assertion below instead of looping forever.
	for (int i = 0; i < 4 && manager()->getScene() == scene; ++i)
	{
		manager()->update(0.016f);
	}
	ASSERT_NE(scene, manager()->getScene());
	// The old scene has been deleted, so its pointer is only compared above and never followed.
	// Lua still holds its reference, and using it must give an error.
	EXPECT_TRUE(support::luaValue(bindra::L, "scene.running").startsWith("error: "));
	EXPECT_TRUE(support::luaValue(bindra::L, "scene:isWaitingBeforeSceneSwitch()").startsWith("error: "));
}
