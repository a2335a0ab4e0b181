/*
 * Checks how the audio manager registers sounds, categories, buffers and players, and what is left
 * of them after a refusal or a destroy call. Tests put small audio files in place, create sounds
 * from them through the manager or the fixture's addSound, and then compare the manager's tables,
 * the captured log and the calls a recording player received. Many checks hold the manager's lock
 * while they read its tables or destroy sounds. The buffer mode decides when a file is read: Full
 * loads it at creation, while Lazy leaves that until later.
 */
#include <gtest/gtest.h>

#include "sonra/AudioManager.h"
#include "sonra/Buffer.h"
#include "sonra/Category.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"
#include "support/AudioFixture.h"
#include "support/LogCapture.h"
#include "support/ThrownMessage.h"

namespace
{
	using sonra::BufferMode;
	using sonra::SourceMode;

	class SoundTest : public support::AudioFixture
	{
	protected:
		std::vector<std::string> soundNames()
		{
			// Takes the lock itself and returns copies, so the names can be compared after it is
			// released. Callers close their own lock scope before they call it.
			dorvik::Mutex::ScopeLock held(lock());
			std::vector<std::string> names;
			for (const auto& [name, sound] : manager()->getSounds())
			{
				names.push_back(name);
			}
			return names;
		}
	};

	TEST_F(SoundTest, CreatingACategoryTwiceKeepsTheFirstOne)
	{
		sonra::Category* first = manager()->createCategory("music", BufferMode::Streamed, SourceMode::Ram);
		// Both modes differ from the first call, so the checks below would show if either had been
		// overwritten.
		sonra::Category* second = manager()->createCategory("music", BufferMode::Full, SourceMode::Disk);
		EXPECT_EQ(first, second);
		EXPECT_EQ(BufferMode::Streamed, second->getBufferMode());
		EXPECT_EQ(SourceMode::Ram, second->getSourceMode());
		EXPECT_EQ(1.0f, second->getGain());
		EXPECT_TRUE(manager()->hasCategory("music"));
		EXPECT_FALSE(manager()->hasCategory("Music"));
	}

	TEST_F(SoundTest, SoundsAreNamedByPrefixAndBaseNameAndRefusedSilently)
	{
		// 800 mono frames of 16 bits decode to the 1600 bytes expected below.
		support::TempDir::write("audio/sound/click.ogg", support::encodeOgg(1, 8000, 800));
		support::TempDir::write("audio/sound/click.wav", wav(100));
		support::TempDir::write("audio/sound/LOUD.OGG", support::encodeOgg(1, 8000, 800));
		support::TempDir::write("audio/sound/notes.txt", "x");
		manager()->createCategory("sound", BufferMode::Full, SourceMode::Disk);
		support::LogCapture log;
		dorvik::Mutex::ScopeLock held(lock());
		sonra::Sound* click = manager()->createSound("audio/sound/click.ogg", "sound", "sfx_");
		ASSERT_NE(nullptr, click);
		EXPECT_EQ("sfx_click", click->getName());
		EXPECT_EQ("audio/sound/click.ogg", click->getFilename());
		EXPECT_EQ(sonra::Format::OGG, click->getFormat());
		EXPECT_EQ(1600, click->getSize());
		EXPECT_EQ(click, manager()->getSound("sfx_click"));
		// Drops what creating the first sound logged, so the check for an empty log covers the
		// three refusals alone.
		log.clear();
		// The extension is not part of the name, so this file would also be sfx_click, which is
		// taken.
		EXPECT_EQ(nullptr, manager()->createSound("audio/sound/click.wav", "sound", "sfx_"));
		// This file is encoded exactly like click.ogg, so its contents cannot be the reason for
		// the refusal.
		EXPECT_EQ(nullptr, manager()->createSound("audio/sound/LOUD.OGG", "sound", "sfx_"));
		EXPECT_EQ(nullptr, manager()->createSound("audio/sound/notes.txt", "sound", "sfx_"));
		EXPECT_TRUE(log.lines().empty());
		// The refused duplicate never decoded: only the first file was loaded.
		EXPECT_EQ(1, manager()->conversions.load());
		EXPECT_NE(nullptr, manager()->createSound("audio/sound/click.wav", "sound", ""));
		EXPECT_EQ(2, manager()->getBuffers().size());
	}

	TEST_F(SoundTest, MissingNamesThrowWithTheirFixedPositions)
	{
		dorvik::Mutex::ScopeLock held(lock());
		// The whole text is compared, including the position in brackets. a.wav is not written by
		// this test: the category is looked up before the file matters.
		EXPECT_EQ("[AudioManager:348] Audio Manager: Category 'nope' does not exist!",
		          support::thrownMessage<dorvik::_Exception>([&] { manager()->createSound("a.wav", "nope", ""); }));
		EXPECT_EQ("[AudioManager:348] Audio Manager: Category 'nope' does not exist!",
		          support::thrownMessage<dorvik::_Exception>([&] { manager()->stopCategory("nope"); }));
		EXPECT_EQ("[AudioManager:393] Audio Manager: Sound 'nope' does not exist!",
		          support::thrownMessage<dorvik::_Exception>([&] { manager()->getSound("nope"); }));
		// The wording matches the getSound error but the position differs, so the message tells
		// which of the two calls failed.
		EXPECT_EQ("[AudioManager:534] Audio Manager: Sound 'nope' does not exist!",
		          support::thrownMessage<dorvik::_Exception>([&] { manager()->createPlayer("nope"); }));
	}

	TEST_F(SoundTest, ASoundWhoseFileIsMissingAnswersTheDefaults)
	{
		support::LogCapture log;
		sonra::Sound* sound = addSound("gone.ogg", "", BufferMode::Lazy);
		// A missing file does not stop the sound from being made; it shows only as a logged error
		// and as these fallback values.
		ASSERT_NE(nullptr, sound);
		EXPECT_EQ(0, sound->getSize());
		EXPECT_EQ(2, sound->getChannels());
		EXPECT_EQ(44100, sound->getSamplingRate());
		EXPECT_EQ(16, sound->getBitsPerSample());
		EXPECT_EQ(0.0f, sound->getDuration());
		EXPECT_FALSE(sound->isLoaded());
		EXPECT_TRUE(log.contains("[sonra] ERROR: Unable to open: gone.ogg"));
	}

	TEST_F(SoundTest, SizeQueriesReadTheFileOnceAndTheRamCopyIsCounted)
	{
		// 4410 frames of four bytes at 22050 frames a second last 0.2 seconds.
		const std::string bytes = support::makeWav(2, 22050, 16, support::WavBuilder::samples(4410 * 4));
		sonra::Sound* ram = addSound("ram.wav", bytes, BufferMode::Lazy, SourceMode::Ram);
		EXPECT_EQ(4410 * 4, ram->getSize());
		EXPECT_EQ(2, ram->getChannels());
		EXPECT_EQ(22050, ram->getSamplingRate());
		EXPECT_FLOAT_EQ(0.2f, ram->getDuration());
		// The copy in memory is the complete file, so its size includes the WAV header and is
		// larger than getSize.
		EXPECT_EQ((int)bytes.size(), ram->getSourceSize());
		EXPECT_FALSE(ram->isStreamed());
		// The properties were copied: the file can go.
		std::remove("ram.wav");
		EXPECT_EQ(4410 * 4, ram->getSize());

		sonra::Sound* disk = addSound("disk.wav", bytes, BufferMode::Streamed);
		// A sound read from disk keeps no copy, so there is nothing to count.
		EXPECT_EQ(0, disk->getSourceSize());
		EXPECT_TRUE(disk->isStreamed());
	}

	TEST_F(SoundTest, CreateSoundsFromPathMakesOneCategoryPerSubFolder)
	{
		support::TempDir::write("audio/music/theme.ogg", support::encodeOgg(2, 22050, 2000));
		support::TempDir::write("audio/sound/click.wav", wav(100));
		support::TempDir::write("audio/sound/click.ogg", support::encodeOgg(1, 8000, 800));
		support::TempDir::write("audio/sound/bell.wav", wav(60));
		support::TempDir::write("audio/sound/readme.txt", "x");
		support::TempDir::write("audio/loose.wav", wav(100));
		// Made before the scan with a mode other than the one the scan gives to new categories, to
		// show that an existing category is kept as it is.
		manager()->createCategory("music", BufferMode::Streamed, SourceMode::Disk);

		const darray<dstr> names = manager()->createSoundsFromPath("audio", "p_");
		// The names come folder by folder, music before sound, and sorted within a folder. The
		// text file, the second click and the file lying directly in the root folder add none.
		EXPECT_EQ((darray<dstr>{"p_theme", "p_bell", "p_click"}), names);
		dorvik::Mutex::ScopeLock held(lock());
		// The listing is in byte order: click.ogg comes before click.wav and wins.
		EXPECT_EQ("audio/sound/click.ogg", manager()->getSound("p_click")->getFilename());
		EXPECT_EQ(BufferMode::Streamed, manager()->getCategory("music")->getBufferMode());
		EXPECT_EQ(BufferMode::Full, manager()->getCategory("sound")->getBufferMode());
		EXPECT_EQ(manager()->getCategory("sound"), manager()->getSound("p_bell")->getCategory());
		EXPECT_FALSE(manager()->getSounds().hasKey("p_loose"));
		EXPECT_TRUE(manager()->getSound("p_bell")->isLoaded());
	}

	TEST_F(SoundTest, CreateSoundsFromOneFolderUsesTheGivenCategory)
	{
		support::TempDir::write("fx/a.wav", wav(10));
		support::TempDir::write("fx/b.wav", wav(10));
		EXPECT_EQ((darray<dstr>{"a", "b"}), manager()->createSoundsFromPath("fx", "effects", ""));
		// A folder that does not exist gives an empty list instead of an exception.
		EXPECT_EQ((darray<dstr>{}), manager()->createSoundsFromPath("nowhere", "effects", ""));
		EXPECT_TRUE(manager()->hasSound("a"));
	}

	TEST_F(SoundTest, DestroySoundsWithPrefixNamesTheSoundsStillInUse)
	{
		for (const char* name : {"sfx_a.wav", "sfx_b.wav", "sfx_c.wav", "mus_x.wav"})
		{
			addSound(name, wav(100), BufferMode::Full);
		}
		support::RecordingPlayer* manual = addPlayer(manager()->getSounds().at("sfx_b"));
		// Makes players that the manager owns. sfx_b now has one of these as well as the manual
		// one, and only the manual one prevents its destruction.
		manager()->play("sfx_a");
		manager()->play("sfx_b");
		support::LogCapture log;
		{
			dorvik::Mutex::ScopeLock held(lock());
			// The exception comes after the whole prefix has been worked through: sfx_c sorts
			// behind the blocked sfx_b and is gone as well.
			EXPECT_EQ("[AudioManager:479] Audio Manager: Following sounds cannot be destroyed (there are one or more manually created "
			          "players that haven't been destroyed): sfx_b",
			          support::thrownMessage<dorvik::_Exception>([&] { manager()->destroySoundsWithPrefix("sfx_"); }));
			EXPECT_EQ((std::vector<std::string>{"[sonra] Destroying sounds with prefix: sfx_"}), log.lines());
			// The manager's own players went with their sounds; the manual one stays.
			EXPECT_EQ(0, manager()->getManagedPlayers().size());
			EXPECT_EQ(1, manager()->getPlayers().size());
		}
		// mus_x was added last but is listed first, so the names come in sorted order and not in
		// the order of creation.
		EXPECT_EQ((std::vector<std::string>{"mus_x", "sfx_b"}), soundNames());
		// Without this the next destroy call would throw again because of sfx_b.
		manager()->destroyPlayer(manual);
		{
			dorvik::Mutex::ScopeLock held(lock());
			manager()->destroySoundsWithPrefix("");
			EXPECT_EQ(0, manager()->getBuffers().size());
		}
		EXPECT_TRUE(soundNames().empty());
	}

	TEST_F(SoundTest, DestroySoundLogsOnlyRegisteredSounds)
	{
		sonra::Sound* sound = addSound("bell.wav", wav(100), BufferMode::Full);
		support::LogCapture log;
		dorvik::Mutex::ScopeLock held(lock());
		manager()->destroySound(sound);
		// The log's address serves as a pointer that was never registered. It does not point to a
		// sound, so destroySound may compare it but must not read through it.
		manager()->destroySound(reinterpret_cast<sonra::Sound*>(&log));
		EXPECT_EQ((std::vector<std::string>{"[sonra] Destroying sound: bell"}), log.lines());
		EXPECT_EQ(0, manager()->getSounds().size());
		EXPECT_EQ(0, manager()->getBuffers().size());
	}

	TEST_F(SoundTest, CategoryGainIsStoredUnclampedAndReappliedToEveryPlayer)
	{
		sonra::Sound* music = addSound("music.wav", wav(100), BufferMode::Full);
		sonra::Sound* effect = addSound("effect.wav", wav(100), BufferMode::Lazy);
		// The two sounds belong to different categories, so a gain set on the first one's category
		// must leave the volume of b alone.
		support::RecordingPlayer* a = addPlayer(music);
		support::RecordingPlayer* b = addPlayer(effect);
		{
			dorvik::Mutex::ScopeLock held(lock());
			a->play();
			b->play();
		}
		sonra::Category* category = music->getCategory();
		a->setGain(0.8f);
		category->setGain(0.5f);
		// A player's volume is its own gain times that of its category: 0.8 * 0.5 = 0.4.
		EXPECT_FLOAT_EQ(0.4f, a->volume);
		EXPECT_FLOAT_EQ(1.0f, b->volume);
		const size_t before = b->calls().size();
		category->setGain(2.0f);
		EXPECT_EQ(2.0f, category->getGain());
		// The category keeps 2.0, but the product 0.8 * 2.0 = 1.6 is limited to 1 when it reaches
		// the player.
		EXPECT_FLOAT_EQ(1.0f, a->volume);
		// Every player's gain is applied again, not only this category's.
		EXPECT_EQ(before + 1, b->calls().size());
	}
} // namespace
