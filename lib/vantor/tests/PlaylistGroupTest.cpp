/*
 * Checks how the scene manager handles named groups of playlists: replacing a group, playing one
 * group at a time, disabling and enabling them, and stopping music on a scene switch. The fixture
 * adds three silent sounds, group() builds a group with one playlist per sound, and a test
 * registers it with the manager under a name. Scenes refer to a group only by that name, and
 * frames() runs the updates that carry a switch through.
 */
#include <gtest/gtest.h>

#include <memory>

#include "sonra/MultiPlaylist.h"
#include "sonra/Playlist.h"
#include "support/Framework.h"
#include "support/Sounds.h"
#include "support/TempDir.h"

namespace
{
	class PlaylistGroupTest : public support::FrameworkTest
	{
	protected:
		// Declared before the framework's objects are made, so the audio outlives the groups.
		support::TempDir folder;
		std::unique_ptr<support::SilentAudio> audio;

		void SetUp() override
		{
			audio = std::make_unique<support::SilentAudio>(true);
			FrameworkTest::SetUp();
			// The sounds must be known to the audio before group() names them in a playlist.
			for (const char* sound : {"theme", "waltz", "rain"})
			{
				audio->addSound(sound);
			}
		}
		// A group of one playlist per sound.
		sonra::MultiPlaylist* group(std::initializer_list<const char*> sounds)
		{
			auto* result = new sonra::MultiPlaylist();
			for (const char* sound : sounds)
			{
				auto* playlist = new sonra::Playlist();
				playlist->addSound(sound, false);
				result->registerPlaylist(playlist);
			}
			return result;
		}
		// The name must be registered and its group must hold at least one playlist.
		sonra::Playlist* first(const dstr& name) { return manager()->getPlaylists().at(name)->getPlaylists().front(); }
		void sceneWithMusic(const std::string& name, const char* playlist, bool stopOnEnter)
		{
			// The alias lets the factory write to the journal by reference without capturing this.
			// The name is copied, but the playlist is captured as a bare pointer, so it has to
			// outlive the factory, as a string literal does.
			support::Journal& journal = this->journal;
			manager()->registerScene(name,
			                         [=, &journal]()
			                         {
				                         auto* scene = new support::TestScene(name.c_str(), journal);
				                         scene->playlist_name = playlist;
				                         scene->stop_playlist_on_enter = stopOnEnter;
				                         return scene;
			                         });
		}
		void frames(int count)
		{
			for (int i = 0; i < count; ++i)
			{
				manager()->update(0.016f);
			}
		}
	};
} // namespace

TEST_F(PlaylistGroupTest, ASecondRegistrationReplacesTheGroupWithAWarning)
{
	manager()->registerPlaylist("music", group({"theme"}));
	sonra::MultiPlaylist* replacement = group({"waltz"});
	manager()->registerPlaylist("music", replacement);
	// The log line is the latest one, so nothing may be logged between the second registration and
	// this check.
	EXPECT_EQ("WARNING: Playlist 'music' already registered, deleting old playlist!", vantorLines().back());
	EXPECT_EQ(replacement, manager()->getPlaylists().at("music"));
	EXPECT_EQ(1u, manager()->getPlaylists().size());
}

TEST_F(PlaylistGroupTest, PlayingAGroupStopsTheOthersAndLeavesAPlayingGroupAlone)
{
	manager()->registerPlaylist("music", group({"theme", "waltz"}));
	manager()->registerPlaylist("ambience", group({"rain"}));
	// An unknown name is only warned about; nothing is thrown and the groups stay usable.
	manager()->tryPlayPlaylist("cellar", false);
	EXPECT_EQ("WARNING: Playlist 'cellar' not registered!", vantorLines().back());
	manager()->tryPlayPlaylist("music", false);
	EXPECT_TRUE(manager()->getPlaylists().at("music")->isAllPlaying());
	// Playing the same group again changes nothing.
	manager()->tryPlayPlaylist("music", true);
	EXPECT_TRUE(manager()->getPlaylists().at("music")->isAllPlaying());
	// Only one group plays at a time: starting "ambience" stops "music".
	manager()->tryPlayPlaylist("ambience", false);
	EXPECT_TRUE(first("ambience")->isPlaying());
	EXPECT_FALSE(first("music")->isPlaying());
	// A group partly playing is started again from its reset position.
	manager()->getPlaylists().at("music")->getPlaylists().back()->play();
	// Only "waltz" plays in "music" here, so isAllPlaying() would be false and the request is not
	// taken as a repeat: "theme" starts too, and "ambience" stops.
	manager()->tryPlayPlaylist("music", false);
	EXPECT_TRUE(manager()->getPlaylists().at("music")->isAllPlaying());
	EXPECT_FALSE(first("ambience")->isPlaying());
	manager()->stopAudio();
}

TEST_F(PlaylistGroupTest, DisablingLeavesAMixedGroupAsItIs)
{
	manager()->registerPlaylist("music", group({"theme", "waltz"}));
	manager()->registerPlaylist("ambience", group({"rain"}));
	manager()->getPlaylists().at("music")->getPlaylists().front()->setEnabled(false);
	// With "theme" off and "waltz" on, "music" is mixed and "waltz" stays on. "ambience" has its
	// one playlist on and is turned off.
	manager()->disablePlaylists();
	EXPECT_TRUE(manager()->getPlaylists().at("music")->getPlaylists().back()->isEnabled());
	EXPECT_FALSE(first("ambience")->isEnabled());
	// Enabling makes no exception for a mixed group: "theme", which was switched off by hand,
	// comes back on as well.
	manager()->enablePlaylists();
	EXPECT_TRUE(manager()->getPlaylists().at("music")->isAllEnabled());
	EXPECT_TRUE(first("ambience")->isEnabled());
}

TEST_F(PlaylistGroupTest, ASwitchStopsTheMusicOnlyWhenTheNamesDiffer)
{
	manager()->registerPlaylist("music", group({"theme"}));
	sceneWithMusic("menu", "music", true);
	sceneWithMusic("options", "music", true);
	// All three scenes ask for a stop on entering, so the names alone decide. No group is
	// registered as "ambience" in this test, yet the differing name is enough to stop "music".
	sceneWithMusic("cellar", "ambience", true);
	manager()->switchScene("menu");
	frames(3);
	manager()->tryPlayPlaylist("music", false);
	manager()->switchScene("options");
	frames(3);
	EXPECT_EQ("options", manager()->getScene()->getName());
	EXPECT_TRUE(first("music")->isPlaying());
	manager()->switchScene("cellar");
	frames(3);
	EXPECT_EQ("cellar", manager()->getScene()->getName());
	EXPECT_FALSE(first("music")->isPlaying());
}
