/*
 * Drives the manager through its Lua binding: each case pairs a piece of Lua with the text it must
 * give, errors included. Cases in a test share one Lua state and one library, so a row may rely on
 * what an earlier row created or changed, and their order matters. start() has to run first, as
 * sonra.manager is nil until then. Where the binding hides an effect, the native manager is read
 * instead, under its mutex when categories or players are reached.
 */
#include <gtest/gtest.h>

#include "sonra/Category.h"
#include "support/SonraLua.h"

namespace
{
	using ApiTest = support::SonraLuaTest;

	TEST_F(ApiTest, TheEnumerationTablesHoldTheNumbersScriptsSee)
	{
		// Scripts can pass bare numbers as modes, so an entry inserted in the middle of an enum
		// would shift the later ones and change what existing scripts mean.
		expectCases({
		    {"sonra.Format.FLAC", "0"},
		    {"sonra.Format.M4A", "1"},
		    {"sonra.Format.OGG", "2"},
		    {"sonra.Format.WAV", "3"},
		    {"sonra.Format.Unknown", "4"},
		    {"sonra.BufferMode.Full", "0"},
		    {"sonra.BufferMode.Async", "1"},
		    {"sonra.BufferMode.Lazy", "2"},
		    {"sonra.BufferMode.Managed", "3"},
		    {"sonra.BufferMode.OnDemand", "4"},
		    {"sonra.BufferMode.Streamed", "5"},
		    {"sonra.SourceMode.Disk", "0"},
		    {"sonra.SourceMode.Ram", "1"},
		});
	}

	TEST_F(ApiTest, TheManagerIsNilUntilTheLibraryStartsAndAfterItStops)
	{
		expectCases({{"sonra.manager", "nil"}, {"sonra.speaker", "error: Cannot find property: sonra.speaker"}});
		start();
		expectCases({{"sonra.manager.name", "SDL"}, {"tostring(sonra.manager)", "<sonra.AudioManager>"}});
		// Held in a Lua global so that the reference outlives the manager; it has to be taken
		// before the reset.
		ASSERT_EQ("", run("kept = sonra.manager"));
		audio.reset();
		// A fresh lookup gives nil again, but the old reference is still a Lua object, and using
		// it must raise an error rather than reach the destroyed manager.
		expectCases({{"sonra.manager", "nil"}, {"kept.name", "error: WeakMethod self-object is NULL!"}});
	}

	TEST_F(ApiTest, ManagerPropertiesReadAndWriteAsTabled)
	{
		start();
		// A numeric string such as '0.5' is accepted as a number. A value of the wrong type, a
		// write to a read-only property and an unknown name all give the same message, so a script
		// can't tell them apart.
		expectCases({
		    {"sonra.manager.sampling_rate", "44100"},
		    {"sonra.manager.channels", "2"},
		    {"sonra.manager.bits_per_sample", "16"},
		    {"sonra.manager.enabled", "true"},
		    {"sonra.manager.suspended", "false"},
		    {"sonra.manager.idle_player_unload_time", "60"},
		    {"sonra.manager.global_gain", "1"},
		    {"do sonra.manager.idle_player_unload_time = 30 return sonra.manager.idle_player_unload_time end", "30"},
		    {"do sonra.manager.global_gain = '0.5' return sonra.manager.global_gain end", "0.5"},
		    // Stored unclamped.
		    {"do sonra.manager.global_gain = 3 return sonra.manager.global_gain end", "3"},
		    {"do sonra.manager.name = 'x' end", "error: Cannot find property: sonra.AudioManager.name"},
		    {"do sonra.manager.enabled = 0 end", "error: Cannot find property: sonra.AudioManager.enabled"},
		    {"do sonra.manager.global_gain = 'loud' end", "error: Cannot find property: sonra.AudioManager.global_gain"},
		    {"do sonra.manager.volume = 1 end", "error: Cannot find property: sonra.AudioManager.volume"},
		    {"sonra.manager.volume", "error: Cannot find property: sonra.AudioManager.volume"},
		    {"type(sonra.manager.createCategory)", "function"},
		});
		// The last accepted write was 3, so this also shows that the refused 'loud' left it alone.
		EXPECT_EQ(3.0f, sonra::manager->getGlobalGain());
		EXPECT_EQ(30.0f, sonra::manager->getIdlePlayerUnloadTime());
	}

	TEST_F(ApiTest, CreateCategoryChecksTheModesAndKeepsAnExistingCategory)
	{
		start();
		// Mode 9 lies past the last buffer mode, 5, and the next row shows that the refusal
		// created nothing. Fractions are cut, not rounded: 2.9 becomes 2. Asking for 'lazy' again
		// with modes 5 and 1 returns the category as first made, with modes 2 and 0.
		expectCases({
		    {"sonra.manager:createCategory('bad', 9, 0)", "error: enum value does not exist: 9"},
		    {"sonra.manager:hasCategory('bad')", "false"},
		    {"sonra.manager:createCategory('lazy', 2.9, 0).buffer_mode", "2"},
		    {"sonra.manager:createCategory('lazy', 5, 1).buffer_mode", "2"},
		    {"sonra.manager:getCategory('lazy').source_mode", "0"},
		    {"sonra.manager:createCategory('music', sonra.BufferMode.Streamed, 1).streamed", "1"},
		    {"sonra.manager:getCategory('music').memory_managed", "0"},
		    {"sonra.manager:createCategory('cache', sonra.BufferMode.Managed, 0).memory_managed", "1"},
		    {"sonra.manager:createCategory('two', 0)", "error: 2 arguments received"},
		    {"sonra.manager:createCategory('str', '0', 0)", "error: passed argument 2 as a string"},
		    {"sonra.manager:getCategory('none')", "error: Audio Manager: Category 'none' does not exist!"},
		    {"tostring(sonra.manager:getCategory('music'))", "sonra.Category"},
		    {"sonra.manager:getCategory('music').name", "music"},
		    {"do sonra.manager:getCategory('music').gain = 0.5 return true end", "true"},
		    {"sonra.manager:getCategory('music').gain", "error: Cannot find property: sonra.Category.gain"},
		    {"do sonra.manager:getCategory('music').gain = 'x' end", "error: Cannot find property: sonra.Category.gain"},
		    {"do sonra.manager:getCategory('music').name = 'x' end", "error: Cannot find property: sonra.Category.name"},
		});
		dorvik::Mutex::ScopeLock held(&sonra::manager->getMutex());
		// Scripts can set a category's gain but not read it, hence the native read; 0.5 also shows
		// that the refused write of 'x' changed nothing.
		EXPECT_EQ(0.5f, sonra::manager->getCategory("music")->_getGain());
		EXPECT_FALSE(sonra::manager->getCategories().hasKey("bad"));
	}

	TEST_F(ApiTest, AFailedCallReleasesTheManagerLock)
	{
		start();
		struct Case
		{
			const char* code;
			const char* error;
		};
		// Four rows fail on an unknown name and the last on an argument of the wrong kind, so the
		// lock is checked after both sorts of failure.
		for (Case c : {Case{"sonra.manager:getSound('nope')", "Audio Manager: Sound 'nope' does not exist!"},
		               Case{"sonra.manager:createPlayer('nope')", "Audio Manager: Sound 'nope' does not exist!"},
		               Case{"sonra.manager:stopCategory('nope')", "Audio Manager: Category 'nope' does not exist!"},
		               Case{"sonra.manager:createSound('a.wav', 'nope')", "Audio Manager: Category 'nope' does not exist!"},
		               Case{"sonra.manager:destroySound({})", "destroySound needs a sound of the manager"}})
		{
			// The streamed message is evaluated only when the check fails, and it then runs the
			// script a second time.
			EXPECT_TRUE(value(c.code).contains(c.error)) << c.code << ": " << value(c.code);
			EXPECT_FALSE(lockHeld()) << c.code;
			EXPECT_EQ("tone", value("sonra.manager:getSound('tone').name"));
		}
	}

	TEST_F(ApiTest, SoundsArePlayedStoppedAndAskedForByName)
	{
		start();
		// start() has already registered 'tone', so creating it again gives nil, while the prefix
		// 'ui_' makes a new name from the same file. No row advances the audio, so a fade stays
		// under way until a later row changes it. The second argument of play is the fade time,
		// the third the looping flag.
		expectCases({
		    {"sonra.manager:createSound('tone.mp3', 'sfx')", "nil"},
		    {"sonra.manager:createSound('tone.wav', 'sfx')", "nil"},
		    {"sonra.manager:createSound('tone.wav', 'sfx', 'ui_').name", "ui_tone"},
		    {"sonra.manager:hasSound('ui_tone')", "true"},
		    {"do sonra.manager:play('tone') return sonra.manager:isAnyPlaying('tone') end", "true"},
		    {"sonra.manager:isAnyFading('tone')", "false"},
		    {"do sonra.manager:play('ui_tone', 1.0, true, 0.5) return sonra.manager:isAnyFadingIn('ui_tone') end", "true"},
		    {"do sonra.manager:stopFirst('ui_tone', 0.5) return sonra.manager:isAnyFadingOut('ui_tone') end", "true"},
		    {"do sonra.manager:stopAll() return sonra.manager:isAnyPlaying('tone') end", "false"},
		    {"sonra.manager:isAnyPlaying('ui_tone')", "false"},
		    {"sonra.manager:play('tone', 'slow')", "error: passed argument 2 as a string"},
		    {"select('#', sonra.manager:clearMemory())", "0"},
		});
		// play by name: once, at full gain, without a fade.
		ASSERT_EQ("", run("sonra.manager:play('tone')"));
		dorvik::Mutex::ScopeLock held(&sonra::manager->getMutex());
		// Index -1 takes the last entry, the player that the play call above has just added.
		sonra::Player* player = sonra::manager->getManagedPlayers()[-1];
		EXPECT_EQ(1.0f, player->_getGain());
		EXPECT_FALSE(player->isLooping());
		EXPECT_EQ(0.0f, player->_getFadeSpeed());
	}

	TEST_F(ApiTest, CreateSoundsFromPathGivesNothingBack)
	{
		start();
		support::TempDir::write("sounds/music/song.wav", support::patternWav(48000, 480));
		support::TempDir::write("sounds/music/theme.wav", support::patternWav(48000, 480));
		// Without a category argument, song.wav lands in one named after its folder, music. The
		// second call forces 'sfx', and its prefix keeps the names apart from those already
		// registered. select('#') counts returned values, so 0 means none at all, not a nil.
		expectCases({
		    {"select('#', sonra.manager:createSoundsFromPath('sounds'))", "0"},
		    {"sonra.manager:getSound('song').category.name", "music"},
		    {"select('#', sonra.manager:createSoundsFromPath('sounds/music', 'sfx', 'x_'))", "0"},
		    {"sonra.manager:getSound('x_theme').category.name", "sfx"},
		});
	}

	TEST_F(ApiTest, DestroyActsOnlyOnItsOwnKindOfObject)
	{
		start();
		ASSERT_EQ("", run("player = sonra.manager:createPlayer('tone') sound = sonra.manager:getSound('tone')"));
		// A reference to a destroyed object is refused with the same message as one of the wrong
		// kind, so destroying twice is an error. A string is turned down by the argument type
		// check instead.
		expectCases({
		    {"sonra.manager:destroyPlayer(sound)", "error: destroyPlayer needs a player made by createPlayer"},
		    {"sonra.manager:destroyPlayer({})", "error: destroyPlayer needs a player made by createPlayer"},
		    {"sonra.manager:destroyPlayer(sonra.manager)", "error: destroyPlayer needs a player made by createPlayer"},
		    {"sonra.manager:destroySound(player)", "error: destroySound needs a sound of the manager"},
		    {"sonra.manager:destroySound(sonra.manager:getCategory('sfx'))", "error: destroySound needs a sound of the manager"},
		    {"sonra.manager:destroyPlayer('player')", "error: passed argument 1 as a string"},
		    {"select('#', sonra.manager:destroyPlayer(player))", "0"},
		    {"player.playing", "error: WeakMethod self-object is NULL!"},
		    {"sonra.manager:destroyPlayer(player)", "error: destroyPlayer needs a player made by createPlayer"},
		    {"select('#', sonra.manager:destroySound(sound))", "0"},
		    {"sonra.manager:hasSound('tone')", "false"},
		    {"sound.name", "error: WeakMethod self-object is NULL!"},
		    {"sonra.manager:destroySound(sound)", "error: destroySound needs a sound of the manager"},
		});
		// Checked before the test locks the mutex itself, or its own lock would be the one found.
		EXPECT_FALSE(lockHeld());
		dorvik::Mutex::ScopeLock held(&sonra::manager->getMutex());
		EXPECT_EQ(0, sonra::manager->getPlayers().size());
	}
} // namespace
