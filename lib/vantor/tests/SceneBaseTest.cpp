/*
 * Checks what a scene does by itself, without being switched to: its defaults, its setup and
 * finish, and starting its playlist. Pantry is a scene with one menu, Shelf, and both write into
 * the framework's journal, so the order between scene and menu can be compared. The tests call
 * setup(), finish() and playPlaylist() directly on scenes that live on the stack.
 */
#include "vantor/scene/Base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dorvik/Log.h"
#include "sonra/MultiPlaylist.h"
#include "sonra/Playlist.h"
#include "support/Framework.h"
#include "support/Sounds.h"
#include "support/TempDir.h"

namespace
{
	// A menu that notes whether its scene had finished when it was finished itself.
	class Shelf : public support::Recorded<vantor::Context>
	{
	public:
		Shelf(support::Journal& journal, vantor::scene::Base* scene) : Recorded("shelf", journal), scene(scene) {}
		vantor::scene::Base* scene;
		// Reads the scene's flag at this very moment, which shows whether the menus are finished
		// before the scene counts as finished.
		void finish() override { note(scene->finished ? "finish after" : "finish before"); }
	};

	// A scene with one menu that notes the input mode it is told.
	class Pantry : public vantor::scene::Base
	{
	public:
		// The base class gets an empty name; the custom name is the one that appears in the log
		// lines.
		Pantry(support::Journal& journal, const dstr& playlist) : Base("", playlist), journal(journal) { setCustomName("pantry"); }
		support::Journal& journal;
		Base* recreate() override { return new Pantry(journal, playlist_name); }
		void onInputModeChanged(const vessa::InputMode& mode) override
		{
			// Written before the base class passes the mode on, so this entry precedes
			// "shelf.inputMode". The suffix shows that the scene already counts as running by
			// then.
			journal.push_back(std::string("pantry.inputMode ") + mode.getName().c_str() + (running ? " running" : ""));
			Base::onInputModeChanged(mode);
		}

	protected:
		void _createMenus() override { menus.add(new Shelf(journal, this)); }
	};

	class SceneBaseTest : public support::FrameworkTest
	{
	protected:
		support::TempDir folder;
		std::unique_ptr<support::SilentAudio> audio;

		void SetUp() override
		{
			audio = std::make_unique<support::SilentAudio>(true);
			FrameworkTest::SetUp();
			// The sound has to exist before the playlist below refers to it by name.
			audio->addSound("theme");
			auto* group = new sonra::MultiPlaylist();
			auto* playlist = new sonra::Playlist();
			playlist->addSound("theme", false);
			group->registerPlaylist(playlist);
			manager()->registerPlaylist("music", group);
		}
	};
} // namespace

TEST_F(SceneBaseTest, ANewSceneStopsTheMusicOnBothSidesAndShufflesByDefault)
{
	Pantry pantry(journal, "music");
	EXPECT_EQ("music", pantry.playlist_name);
	EXPECT_TRUE(pantry.shuffle_playlist);
	EXPECT_TRUE(pantry.stop_playlist_on_enter);
	EXPECT_TRUE(pantry.stop_playlist_on_leave);
	EXPECT_FALSE(pantry.running);
	EXPECT_FALSE(pantry.finished);
}

TEST_F(SceneBaseTest, SetupRunsAndAdaptsToTheWindowsInputModeAndFinishEndsTheMenusFirst)
{
	// The level is shared by the whole process. It is put back before the log lines are checked;
	// the lines themselves were written while it was on.
	bool savedDebug = dorvik::Log::levelDebug;
	dorvik::Log::levelDebug = true;
	// Set before setup(), since the scene takes the mode from the window there.
	window->setInputMode(vessa::InputMode::Touch);
	Pantry pantry(journal, "");
	pantry.setup();
	EXPECT_TRUE(pantry.running);
	// The mode reaches the menus through the scene, after their own setup.
	EXPECT_EQ((support::Journal{"shelf.refresh", "shelf.setup", "pantry.inputMode Touch running", "shelf.inputMode"}), journal);
	clearJournal();
	pantry.finish();
	EXPECT_TRUE(pantry.finished);
	EXPECT_EQ((support::Journal{"shelf.finish before"}), journal);
	dorvik::Log::levelDebug = savedDebug;
	std::vector<dstr> lines = vantorLines();
	EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "DEBUG: Scene setup: pantry"));
	EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "DEBUG: Scene finish: pantry"));
}

TEST_F(SceneBaseTest, PlayPlaylistStartsTheScenesGroupOnlyWhenItNamesOne)
{
	Pantry silent(journal, "");
	// An empty name is skipped rather than looked up: nothing plays, and no warning about an
	// unregistered playlist may appear in the log below.
	silent.playPlaylist();
	EXPECT_FALSE(manager()->getPlaylists().at("music")->isAllPlaying());
	Pantry named(journal, "music");
	named.shuffle_playlist = false;
	named.playPlaylist();
	EXPECT_TRUE(manager()->getPlaylists().at("music")->isAllPlaying());
	std::vector<dstr> lines = vantorLines();
	EXPECT_EQ(lines.end(), std::find_if(lines.begin(), lines.end(), [](const dstr& line) { return line.startsWith("WARNING"); }));
	manager()->stopAudio();
}
