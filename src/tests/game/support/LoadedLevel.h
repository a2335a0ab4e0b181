#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dorvik/String.h"
#include "support/Sounds.h"
#include "support/TempDir.h"
#include "support/UiFixture.h"
#include "vessa/Window.h"

namespace vantor
{
	class SceneManager;
	namespace scene
	{
		class Base;
	}
} // namespace vantor
namespace vessaui
{
	class Object;
}
namespace tarvos::game
{
	class MapObject;
}

namespace game
{
	// The game started as the program starts it, on the fake window with the render library and the
	// particle libraries: the staged run folder, a scratch per-user folder, System::init, the pack's fonts, System::loadData
	// (datasets, map datasets, dialogs, overlays, scenes, the frameworks' class-wide settings and the
	// "data/lib" scripts) and the first frame, which loads the data, the achievements and the sounds.
	// One profile, "Tester", is made before that frame and is current. Frames run through the game's
	// global object, as the window's update delegate would run them.
	//
	// An error the frame catches (the program would show its error box and stop) fails the test with
	// the log, instead of ending the process; set stopsAreFailures to false for a road that quits.
	//
	// enterLevel() loads a level of the pack and switches to a scene on it ("Scene::Shop" or
	// "Scene::Game"), as the level map's play does. Every log line is kept in `log`.
	class LoadedLevelTest : public support::UiTest
	{
	protected:
		std::unique_ptr<support::SilentAudio> audio;
		std::unique_ptr<support::TempDir> home;
		std::string savedDataHome;
		bool savedDataHomeSet = false;
		bool savedOutput = true;
		bool stopsAreFailures = true;

		LoadedLevelTest() { withRenderLibrary = true; }
		void SetUp() override;
		void TearDown() override;

		vantor::SceneManager* manager() const;
		// One frame of the program: window events, then the game's global object.
		void frame(float delta = 1.0f / 60.0f);
		void frames(int count, float delta = 1.0f / 60.0f);
		// The level loaded as the level map's play loads it, then the scene entered and settled;
		// null (with a test failure) when the scene is another.
		vantor::scene::Base* enterLevel(const dstr& levelName, const dstr& sceneName, int frameCount = 90);
		template <class T> T* enterLevelAs(const dstr& levelName, const dstr& sceneName, int frameCount = 90)
		{
			T* scene = dynamic_cast<T*>(enterLevel(levelName, sceneName, frameCount));
			EXPECT_NE(nullptr, scene) << sceneName.c_str();
			return scene;
		}
		// A click (press and release) at a point of layout space, through the window's event queue.
		void clickAt(const mvec2& point);
		// A click on the object's centre.
		void click(vessaui::Object* object);
		// A click on the centre of the map object's rectangle on the running map, where picking finds it.
		void clickOnMap(tarvos::game::MapObject* mapObject);
		// The per-user folder's path, ending in a slash.
		dstr userFolder() const;
		// Every log line so far, one a line, for a failure's message.
		std::string logText() const;
		// The error lines logged so far, under any tag.
		std::vector<std::string> errorLines() const;
	};
} // namespace game
