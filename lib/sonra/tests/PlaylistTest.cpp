/*
 * Plays playlists of very short tracks through a mixer that the test itself pulls, so time moves
 * on only when a test asks for it and no result depends on the clock. The fixture writes five
 * tracks and registers them as sounds. A test then builds a playlist, starts it and alternates
 * output passes with playlist updates, which is where the step to the next track happens. Creating
 * sounds, stopping them and listing players is done under the audio lock, while the playlists are
 * driven without it. The later tests feed in damaged Ogg files and check gain and clean-up for
 * playlists held in a group.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorvik/Random.h"
#include "sonra/AudioManager.h"
#include "sonra/MultiPlaylist.h"
#include "sonra/Player.h"
#include "sonra/Playlist.h"
#include "sonra/Sound.h"
#include "support/AudioFiles.h"
#include "support/LogCapture.h"
#include "support/PulledAudio.h"
#include "support/TempDir.h"
#include "support/ThrownMessage.h"

namespace
{
	using sonra::BufferMode;
	using sonra::Playlist;

	// Tracks of 50 ms (five passes of 10 ms) on the SDL back-end, pulled by the test.
	class PlaylistTest : public ::testing::Test
	{
	protected:
		// Members are destroyed in reverse order, so the audio goes first, while the log capture
		// and the directory still exist.
		support::TempDir dir;
		support::LogCapture log;
		support::PulledAudio audio;

		void SetUp() override
		{
			audio.manager()->createCategory("music", BufferMode::Full, sonra::SourceMode::Disk);
			for (const char* name : {"A", "B", "C", "D", "E"})
			{
				support::TempDir::write(std::string(name) + ".wav", support::patternWav(48000, 2400));
				dorvik::Mutex::ScopeLock held(audio.lock());
				audio.manager()->createSound(std::string(name) + ".wav", "music", "");
			}
		}

		// One frame of the game: 10 ms of output, the audio update pass, then the playlist's update.
		void frame(Playlist& playlist)
		{
			// The playlist looks at its track after the audio has moved on, so a track that ended
			// in this pass can be followed in the same frame.
			audio.run(1);
			playlist.update();
		}

		// The track heard at each change, over passes frames.
		std::vector<std::string> heard(Playlist& playlist, int passes)
		{
			std::vector<std::string> order;
			sonra::Player* last = nullptr;
			for (int i = 0; i < passes; ++i)
			{
				sonra::Player* current = playlist.getCurrentPlayer();
				// Players are compared by pointer, so a track that follows itself is listed once.
				// A current track that is not sounding yet leaves last unchanged and is looked at
				// again in the next frame.
				if (current != last && current->isPlaying())
				{
					order.push_back(current->getName());
					last = current;
				}
				frame(playlist);
			}
			return order;
		}
	};

	TEST_F(PlaylistTest, AnOnlyOnceTrackIsHeardInTheFirstPassOnly)
	{
		Playlist playlist;
		playlist.addSound("A", false);
		playlist.addSound("B", true);
		playlist.addSound("C", false);
		playlist.play();
		std::vector<std::string> order = heard(playlist, 60);
		// Nine tracks of five passes need 45 passes, or 54 if a pass were lost at each change, so
		// 60 are enough. How many tracks come after the ninth doesn't matter, hence the cut to
		// nine.
		ASSERT_GE(order.size(), 9u);
		order.resize(9);
		EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "A", "C", "A", "C", "A", "C"}), order);
		EXPECT_FALSE(playlist.isFirstPass());
		EXPECT_TRUE(playlist.isPlaying());
	}

	TEST_F(PlaylistTest, ASingleRepeatingTrackIsOneLoopingVoice)
	{
		Playlist playlist;
		playlist.addSound("A", false);
		playlist.play();
		sonra::SDL2_Player* track = static_cast<sonra::SDL2_Player*>(playlist.getCurrentPlayer());
		// The loop is left to the mixer's voice. A restart by the playlist could only come at an
		// update and would leave a gap between two passes.
		EXPECT_TRUE(audio.mixer().isLooping(track->_getVoice()));
		// Four times the track's length without a restart: the output runs on through the loop.
		std::vector<float> out;
		for (int i = 0; i < 20; ++i)
		{
			std::vector<float> part = audio.run(1);
			out.insert(out.end(), part.begin(), part.end());
			playlist.update();
		}
		// 20 passes of 480 frames make 9600 frames, four rounds of 2400. Output is interleaved
		// stereo, so i * 2 picks the left sample, and frame 2400 must be pattern sample 0 again.
		for (int i = 0; i < 9600; ++i)
		{
			ASSERT_EQ((float)support::patternSample(i % 2400) / 32768.0f, out[(size_t)i * 2]) << i;
		}
		EXPECT_TRUE(track->isPlaying());
	}

	TEST_F(PlaylistTest, AllOnlyOnceTracksWarnThenStopAfterTheFirstPass)
	{
		Playlist playlist;
		playlist.addSound("A", true);
		playlist.addSound("B", true);
		// Cleared just before play, because the warning is expected from play and not from adding
		// the tracks.
		log.clear();
		playlist.play();
		EXPECT_EQ(
		    (std::vector<std::string>{
		        "[sonra] WARNING: Playlist 'A,B' has all players set as only-once. It's safer to disable repeatAll in the playlist."}),
		    log.lines());
		EXPECT_EQ((std::vector<std::string>{"A", "B"}), heard(playlist, 20));
		EXPECT_FALSE(playlist.isPlaying());
	}

	TEST_F(PlaylistTest, ShuffleKeepsTheCurrentTrackCurrentAndWaitsWhilePlaying)
	{
		Playlist playlist;
		for (const char* name : {"A", "B", "C", "D", "E"})
		{
			playlist.addSound(name, false);
		}
		playlist.play();
		// Track A fills five passes, so after seven the playlist is inside B, at index 1.
		heard(playlist, 7);
		ASSERT_EQ(1, playlist.getIndex());
		const darray<dstr> before = playlist.getPlayerNames();
		// While a track is playing the request changes nothing: the order below is still the one
		// copied before.
		playlist.shuffle();
		EXPECT_EQ(before, playlist.getPlayerNames());

		playlist.stop();
		sonra::Player* current = playlist.getCurrentPlayer();
		// A fixed seed makes the new order the same in each run, so the check for a changed order
		// can't fail by chance.
		dorvik::srand(7);
		playlist.shuffle();
		EXPECT_NE(before, playlist.getPlayerNames());
		// The current track may move to another index, but it must stay the same player.
		EXPECT_EQ(current, playlist.getCurrentPlayer());
		darray<dstr> sorted = playlist.getPlayerNames();
		std::sort(sorted.begin(), sorted.end());
		// The tracks were added in alphabetical order, so sorting the shuffled names must give the
		// first list back. This shows that no track was lost or doubled.
		EXPECT_EQ(before, sorted);
	}

	TEST_F(PlaylistTest, ADisabledPlaylistLeavesItsTrackSoundingButDoesNotAdvance)
	{
		Playlist playlist;
		playlist.addSound("A", false);
		playlist.addSound("B", false);
		playlist.play();
		sonra::Player* first = playlist.getCurrentPlayer();
		playlist.setEnabled(false);
		frame(playlist);
		EXPECT_TRUE(first->isPlaying());
		for (int i = 0; i < 10; ++i)
		{
			// Eleven passes in all are 110 ms, more than twice the track's length. A has ended by
			// then, yet the index stays 0 and the playlist itself still reports that it is
			// playing.
			frame(playlist);
		}
		EXPECT_FALSE(first->isPlaying());
		EXPECT_EQ(0, playlist.getIndex());
		EXPECT_TRUE(playlist.isPlaying());

		// Enabling plays the current track again.
		playlist.setEnabled(true);
		EXPECT_TRUE(first->isPlaying());
		EXPECT_EQ(0, playlist.getIndex());
	}

	TEST_F(PlaylistTest, ATrackFadingOutCountsAsEndedAndTheNextStartsAtOnce)
	{
		Playlist playlist;
		playlist.addSound("A", false);
		playlist.addSound("B", false);
		playlist.play();
		sonra::Player* first = playlist.getCurrentPlayer();
		{
			dorvik::Mutex::ScopeLock held(audio.lock());
			// The fade takes half a second and no output is pulled after it, so the first track is
			// still fading when the update below moves on to index 1. The block gives the lock
			// back before that update.
			audio.manager()->stopAll(0.5f);
		}
		playlist.update();
		EXPECT_EQ(1, playlist.getIndex());
		EXPECT_TRUE(first->isFadingOut());
		EXPECT_TRUE(playlist.getCurrentPlayer()->isPlaying());
	}

	struct DamagedTrack
	{
		const char* name;
		// Sample frames of the clean stereo Ogg at 44.1 kHz, and where one of its bytes is flipped.
		int frames;
		// A plain function pointer, so the rows can only use lambdas without captures.
		size_t (*where)(const std::string& clean);
		const char* line;
	};

	// The start of the next page after the one at offset.
	size_t nextPage(const std::string& ogg, size_t offset)
	{
		// Skipping four characters steps over the page mark at offset itself, which would
		// otherwise be found again.
		return ogg.find("OggS", offset + 4);
	}

	class DamagedTrackTest : public PlaylistTest, public ::testing::WithParamInterface<DamagedTrack>
	{
	};

	// A broken file in a repeating playlist is tried again every frame: the player hears of it once.
	TEST_P(DamagedTrackTest, LogsOneLineAndFallsSilent)
	{
		const DamagedTrack& row = GetParam();
		audio.manager()->createCategory("stream", BufferMode::Streamed, sonra::SourceMode::Disk);
		std::string bytes = support::encodeOgg(2, 44100, row.frames);
		const size_t at = row.where(bytes);
		ASSERT_LT(at, bytes.size());
		// XOR with a value other than zero is sure to change the byte, and the file keeps its
		// length.
		bytes[at] ^= 0x5A;
		support::TempDir::write("broken.ogg", bytes);
		{
			dorvik::Mutex::ScopeLock held(audio.lock());
			audio.manager()->createSound("broken.ogg", "stream", "");
		}
		Playlist playlist;
		playlist.addSound("broken", false);
		log.clear();
		playlist.play();
		std::vector<float> last;
		// 700 passes are seven seconds. The ten-second file is damaged near its middle, so its
		// hole is passed by then, and the half second collected afterwards must be silent.
		for (int i = 0; i < 700; ++i)
		{
			audio.run(1);
			playlist.update();
		}
		for (int i = 0; i < 50; ++i)
		{
			std::vector<float> part = audio.run(1);
			last.insert(last.end(), part.begin(), part.end());
			playlist.update();
		}
		std::vector<std::string> errors;
		for (const std::string& line : log.lines())
		{
			// Only errors and warnings count, so other log lines can't upset the comparison with
			// the single expected line.
			if (line.find("ERROR") != std::string::npos || line.find("WARNING") != std::string::npos)
			{
				errors.push_back(line);
			}
		}
		EXPECT_EQ((std::vector<std::string>{row.line}), errors);
		EXPECT_EQ(std::vector<float>(last.size(), 0.0f), last) << "the sound goes on";
	}

	// The first row aims at the middle of the second page: with pages starting at bytes 100 and
	// 300, byte 200 is flipped. The other rows take the middle of the whole file and differ in
	// length, one second against ten, which decides whether the damage shows on opening or during
	// play.
	INSTANTIATE_TEST_SUITE_P(
	    Rows, DamagedTrackTest,
	    ::testing::Values(
	        // The decoder's setup (the second page) broken: the file is refused at every start.
	        DamagedTrack{"SetupDamaged", 44100, [](const std::string& ogg) { return (nextPage(ogg, 0) + nextPage(ogg, nextPage(ogg, 0))) / 2; },
	                     "[sonra] ERROR: OGG: error reading data!"},
	        // The audio of a short file broken: the decoder's look for the end fails, the file is refused at every start.
	        DamagedTrack{"ShortAudioDamaged", 44100, [](const std::string& ogg) { return ogg.size() / 2; },
	                     "[sonra] ERROR: OGG: error reading data!"},
	        // The audio of a long file broken half-way: it opens, plays up to the hole and stops there for good.
	        DamagedTrack{"LongAudioDamaged", 441000, [](const std::string& ogg) { return ogg.size() / 2; },
	                     "[sonra] ERROR: OGG: damaged data in: broken.ogg"}),
	    [](const ::testing::TestParamInfo<DamagedTrack>& info) { return std::string(info.param.name); });

	TEST_F(PlaylistTest, APlaylistRegisteredTwiceThrows)
	{
		sonra::MultiPlaylist group;
		Playlist* music = new Playlist();
		group.registerPlaylist(music);
		EXPECT_EQ("[MultiPlaylist:82] Playlist was already registered!",
		          support::thrownMessage<dorvik::_Exception>([&] { group.registerPlaylist(music); }));
		// The refused call must leave the list as it was, with the playlist in it once.
		EXPECT_EQ(1, group.getPlaylists().size());
	}

	TEST_F(PlaylistTest, TheGainOfAGroupedPlaylistDucksItsTrackAndTheTracksAfter)
	{
		sonra::MultiPlaylist group;
		Playlist* music = new Playlist();
		music->addSound("A", false);
		music->addSound("B", false);
		Playlist* ambience = new Playlist();
		ambience->addSound("C", false);
		group.registerPlaylist(music);
		group.registerPlaylist(ambience);
		group.reset();
		for (Playlist* playlist : group.getPlaylists())
		{
			playlist->play(0.25f);
		}
		EXPECT_TRUE(group.isAllPlaying());
		EXPECT_TRUE(group.isAllEnabled());

		music->gain = 0.25f;
		// Setting the field alone isn't relied on to reach a track that is already playing; this
		// call passes the gain on to it.
		music->_applyGain();
		EXPECT_EQ(0.25f, music->getCurrentPlayer()->getGain());
		EXPECT_EQ(1.0f, ambience->getCurrentPlayer()->getGain());
		for (int i = 0; i < 8; ++i)
		{
			audio.run(1);
			music->update();
			ambience->update();
		}
		ASSERT_EQ(1, music->getIndex());
		// B started after the gain was set and without another _applyGain, so the playlist must
		// hand its gain to each track it moves to.
		EXPECT_EQ(0.25f, music->getCurrentPlayer()->getGain());

		// Clearing the registry must also remove the players made for A, B and C, which the count
		// of the manager's players shows.
		group.clearRegistry();
		EXPECT_EQ(0, group.getPlaylists().size());
		dorvik::Mutex::ScopeLock held(audio.lock());
		EXPECT_EQ(0, audio.manager()->getPlayers().size());
	}
} // namespace
