/*
 * Checks sounds and players as Lua objects: first what their properties report and refuse, then
 * how the player's methods change its state. Objects are fetched into Lua globals and reused by
 * later rows, so each row starts from the state the previous one left. Time moves only when a test
 * calls run or update on the audio.
 */
#include <gtest/gtest.h>

#include "sonra/Player.h"
#include "support/SonraLua.h"

namespace
{
	using ApiTest = support::SonraLuaTest;

	TEST_F(ApiTest, SoundPropertiesAreReadOnly)
	{
		start();
		support::TempDir::write("song.ogg", support::encodeOgg(2, 44100, 22050));
		expectCases({
		    {"sonra.manager:createCategory('music', sonra.BufferMode.Streamed, sonra.SourceMode.Ram).name", "music"},
		    {"sonra.manager:createSound('song.ogg', 'music').name", "song"},
		});
		ASSERT_EQ("", run("tone = sonra.manager:getSound('tone') song = sonra.manager:getSound('song')"));
		// The sizes are decoded PCM bytes. For tone, 9600 bytes at 48000 Hz, mono and 2 bytes a
		// sample, make 0.1 s, printed with the rounding of a float; for song, 22050 frames of 2
		// channels and 2 bytes make 88200.
		expectCases({
		    {"tostring(tone)", "sonra.Sound"},
		    {"tone.name", "tone"},
		    {"tone.filename", "tone.wav"},
		    {"tone.category.name", "sfx"},
		    {"tone.size", "9600"},
		    {"tone.source_size", "0"},
		    {"tone.channels", "1"},
		    {"tone.sampling_rate", "48000"},
		    {"tone.bits_per_sample", "16"},
		    {"tone.duration", "0.10000000149012"},
		    {"tone.format", "3"},
		    {"tone.buffer_idle_time", "0"},
		    {"tone.streamed", "false"},
		    {"tone.loaded", "true"},
		    {"song.format", "2"},
		    {"song.channels", "2"},
		    {"song.size", "88200"},
		    // A boolean here, a number on the category.
		    {"song.streamed", "true"},
		    {"song.category.streamed", "1"},
		    {"song.loaded", "false"},
		    {"tone.volume", "error: Cannot find property: sonra.Sound.volume"},
		    // The class has no __newindex of its own: the base kind's refuses every write.
		    {"do tone.name = 'x' end", "error: sonra.Sound.__newindex"},
		    {"do tone.size = 1 end", "error: sonra.Sound.__newindex"},
		    {"tone.name", "tone"},
		});
	}

	TEST_F(ApiTest, PlayerPropertiesClampAndReport)
	{
		start();
		ASSERT_EQ("", run("player = sonra.manager:createPlayer('tone')"));
		// A player's gain is capped at 1, unlike the manager's global gain, and a pitch of 0.001
		// is raised to 0.01, shown as the nearest float. The last row proves that the refused
		// writes left the gain at 0.25.
		expectCases({
		    {"tostring(player)", "sonra.Player"},
		    {"do player.gain = 1.5 return player.gain end", "1"},
		    {"do player.gain = '0.25' return player.gain end", "0.25"},
		    {"do player.pitch = 0.001 return player.pitch end", "0.0099999997764826"},
		    {"do player.pitch = 2 return player.pitch end", "2"},
		    {"player.sound.name", "tone"},
		    {"player.name", "tone"},
		    {"player.filename", "tone.wav"},
		    {"player.category.name", "sfx"},
		    {"player.size", "9600"},
		    {"player.duration", "0.10000000149012"},
		    {"player.source_size", "0"},
		    {"player.buffer_size", "0"},
		    {"player.time_position", "0"},
		    {"player.sample_position", "0"},
		    {"player.playing", "false"},
		    {"player.async_play_queued", "false"},
		    {"player.paused", "false"},
		    {"player.looping", "false"},
		    {"do player.gain = 'loud' end", "error: Cannot find property: sonra.Player.gain"},
		    {"do player.playing = true end", "error: Cannot find property: sonra.Player.playing"},
		    {"do player.volume = 1 end", "error: Cannot find property: sonra.Player.volume"},
		    {"player.gain", "0.25"},
		});
	}

	TEST_F(ApiTest, PlayerMethodsDriveThePlayerUnderTheManagerLock)
	{
		start();
		ASSERT_EQ("", run("player = sonra.manager:createPlayer('tone')"));
		// A bare play() starts without a fade or looping, and after pause() it resumes. A stop
		// with a time fades out instead of ending at once, so the player is still sounding when
		// the rows end.
		expectCases({
		    {"do player:play() return player.playing end", "true"},
		    {"player.looping", "false"},
		    {"player.fading", "false"},
		    {"do player:stop() return player.playing end", "false"},
		    {"do player:play(2.0, true) return player.fading_in end", "true"},
		    {"player.looping", "true"},
		    {"do player:pause() return player.paused end", "true"},
		    {"do player:play() return player.playing end", "true"},
		    {"do player:stop(0.5) return player.fading_out end", "true"},
		    {"player:play('now')", "error: passed argument 1 as a string"},
		});
		EXPECT_FALSE(lockHeld());
		// 20 ms of output and two passes: the voice moved on.
		audio->run(2);
		// The fade-out lasts 0.5 s, so 20 ms later the voice is still running and has a position
		// to report.
		EXPECT_EQ("true", value("player.time_position > 0"));

		// Drops earlier lines so that the comparison below sees the pause warning alone.
		log.clear();
		// stop() without a time ends the running fade at once, so pause() finds nothing playing:
		// it warns and leaves paused false.
		expectCases({{"do player:stop() player:pause() return player.playing end", "false"}, {"player.paused", "false"}});
		EXPECT_EQ((std::vector<std::string>{"[sonra] WARNING: Player cannot be paused, it's not playing: tone"}), log.lines());
		EXPECT_FALSE(lockHeld());
	}

	TEST_F(ApiTest, APlayerAsyncPlayStartsOnALaterPass)
	{
		start();
		ASSERT_EQ("", run("player = sonra.manager:createPlayer('tone') player:playAsync(0, true)"));
		// Has to be read before the next update pass, which takes the request off the queue and
		// starts the voice.
		EXPECT_EQ("true", value("player.async_play_queued"));
		audio->update();
		expectCases({{"player.async_play_queued", "false"}, {"player.playing", "true"}, {"player.looping", "true"}});
	}
} // namespace
