/*
 * Checks the SDL player down to the mixer's voice: volume, frequency, play cursor, stream sections
 * and the samples that come out. Files are generated, decoded by the library and played on a mixer
 * that moves only when the test pulls it. A plain pull gives output alone, whereas run also does
 * the update pass that refills streams and ends plays, and the tests use this difference to let a
 * ring run down. Most expected samples come from the same pattern function that filled the file,
 * so a gap, a repeat or a shift shows at the exact frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "sonra/AudioManager.h"
#include "sonra/Category.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"
#include "support/AudioFiles.h"
#include "support/LogCapture.h"
#include "support/PulledAudio.h"
#include "support/TempDir.h"

namespace
{
	using sonra::BufferMode;
	using sonra::SourceMode;

	// Size of one ring section in bytes, the unit the play cursor uses as well. With 16-bit mono
	// data, half of it is the number of frames.
	constexpr int section = sonra::Player::streamSectionSize;

	// The SDL back-end over real decoded files, its mixer pulled by the test in 10 ms steps.
	class SDL2_PlayerTest : public ::testing::Test
	{
	protected:
		support::TempDir dir;
		support::LogCapture log;
		support::PulledAudio audio;

		sonra::Sound* addSound(const std::string& file, const std::string& bytes, BufferMode mode)
		{
			support::TempDir::write(file, bytes);
			// The category is named after its mode, so sounds of one mode share it and its gain. A
			// test with several sounds asks for the same category again.
			audio.manager()->createCategory(mode.getName(), mode, SourceMode::Disk);
			dorvik::Mutex::ScopeLock held(audio.lock());
			return audio.manager()->createSound(file, mode.getName(), "");
		}
		sonra::SDL2_Player* addPlayer(sonra::Sound* sound)
		{
			dorvik::Mutex::ScopeLock held(audio.lock());
			// The cast holds because the fixture's manager is the SDL back-end, whose players are
			// of this type.
			return static_cast<sonra::SDL2_Player*>(audio.manager()->createPlayer(sound->getName()));
		}
		// Runs the body with the audio lock held and releases it on return, so several plays can
		// start with no update pass between them.
		void locked(const std::function<void()>& body)
		{
			dorvik::Mutex::ScopeLock held(audio.lock());
			body();
		}
		unsigned int cursor(sonra::SDL2_Player* player) { return audio.mixer().getPlayCursor(player->_getVoice()); }
	};

	TEST_F(SDL2_PlayerTest, VolumeIsTheProductOfPlayerCategoryAndGlobalGainInHundredthsOfADecibel)
	{
		sonra::Sound* sound = addSound("tone.ogg", support::encodeOgg(1, 44100, 4410), BufferMode::Full);
		sonra::SDL2_Player* player = addPlayer(sound);
		struct Case
		{
			float player;
			float category;
			float global;
			int volume;
		};
		// The expected values fit 2500 times the base-ten logarithm of the product of the gains,
		// cut toward zero. For example 0.8 * 2 * 0.25 = 0.4 gives -994.85 and so -994. A product
		// above 1, such as 1.6, is held at 0, and a product of zero gives the floor of -10000.
		for (Case c :
		     {Case{1.0f, 1.0f, 1.0f, 0}, Case{0.0f, 1.0f, 1.0f, -10000}, Case{0.5f, 1.0f, 1.0f, -752}, Case{0.01f, 1.0f, 1.0f, -5000},
		      Case{0.8f, 2.0f, 1.0f, 0}, Case{1.0f, 1.0f, 0.5f, -752}, Case{0.8f, 2.0f, 0.25f, -994}, Case{1.0f, 0.0f, 1.0f, -10000}})
		{
			sound->getCategory()->setGain(c.category);
			audio.manager()->setGlobalGain(c.global);
			player->setGain(c.player);
			locked([&] { player->play(0.0f, true); });
			EXPECT_EQ(c.volume, audio.mixer().getVolume(player->_getVoice())) << c.player << " " << c.category << " " << c.global;
		}
	}

	TEST_F(SDL2_PlayerTest, TheVolumeScalesTheSamplesHeard)
	{
		// A constant half-scale signal, so each output sample shows the gain.
		sonra::Sound* sound = addSound("dc.wav", support::makeWav(1, 48000, 16, std::string("\x00\x40\x00\x40", 4)), BufferMode::Full);
		sonra::SDL2_Player* player = addPlayer(sound);
		player->setGain(0.5f);
		locked([&] { player->play(0.0f, true); });
		// The file holds only two frames, so the looping play is what keeps the signal constant.
		const std::vector<float> out = audio.pull(4);
		// Gain 0.5 is -752 hundredths of a decibel, and 10 to the power of -752/2000 is 0.42073.
		// The sample 0x4000 is 0.5 of full scale, and the mono signal reaches both output
		// channels.
		EXPECT_NEAR(0.5f * 0.42073f, out[0], 1e-4f);
		EXPECT_NEAR(0.5f * 0.42073f, out[1], 1e-4f);
		player->setGain(0.0f);
		// The floor has to be true silence. Computed like the other volumes, -10000 would still
		// leave a factor of 0.00001.
		EXPECT_EQ(0.0f, audio.pull(1)[0]);
	}

	TEST_F(SDL2_PlayerTest, PitchAsksForTheScaledRateUpToTheDeviceMaximum)
	{
		sonra::SDL2_Player* cd = addPlayer(addSound("cd.ogg", support::encodeOgg(1, 44100, 44100), BufferMode::Full));
		sonra::SDL2_Player* dat = addPlayer(addSound("dat.ogg", support::encodeOgg(1, 48000, 4800), BufferMode::Full));
		sonra::SDL2_Player* low = addPlayer(addSound("low.wav", support::patternWav(8000, 800), BufferMode::Full));
		cd->setPitch(2.0f);
		dat->setPitch(100.0f);
		low->setPitch(0.01f);
		locked(
		    [&]
		    {
			    cd->play();
			    dat->play();
			    low->play();
		    });
		// 44100 * 2 is within the limit and is used as it is, while 48000 * 100 is far above it
		// and is cut to the maximum of 200000.
		EXPECT_EQ(88200u, audio.mixer().getFrequency(cd->_getVoice()));
		EXPECT_EQ(200000u, audio.manager()->getMaxSampleRate());
		EXPECT_EQ(200000u, audio.mixer().getFrequency(dat->_getVoice()));
		// 80 Hz is below what a voice takes: it keeps its own rate.
		EXPECT_EQ(8000u, audio.mixer().getFrequency(low->_getVoice()));
		audio.pull(480);
		// 10 ms at 88200 frames a second: 882 mono 16-bit frames.
		EXPECT_EQ(1764u, cursor(cd));
	}

	TEST_F(SDL2_PlayerTest, AStreamShorterThanOneSectionPlaysThenStopsByItself)
	{
		// 4000 frames of mono 16-bit: 8000 bytes, a quarter of a section.
		sonra::Sound* sound = addSound("short.ogg", support::encodeOgg(1, 44100, 4000), BufferMode::Streamed);
		sonra::SDL2_Player* player = addPlayer(sound);
		locked([&] { player->play(); });
		// One section holds file data and the whole ring of eight is queued, so the voice runs on
		// into silence until an update pass stops it.
		EXPECT_EQ(1, player->_getFilledSections());
		EXPECT_EQ(8, player->_getQueuedSections());
		EXPECT_EQ(0, player->_getWriteSection());

		// The cursor leaves section 0 after 16384 frames at 44100 Hz: in the 38th pass of 480 at 48000.
		std::vector<float> out = audio.run(36);
		EXPECT_TRUE(player->isPlaying());
		EXPECT_LT(cursor(player), (unsigned int)section);
		int passes = 36;
		// The limit of 100 passes keeps a stream that never ends from hanging the test.
		while (player->isPlaying() && passes < 100)
		{
			const std::vector<float> more = audio.run(1);
			out.insert(out.end(), more.begin(), more.end());
			++passes;
		}
		EXPECT_EQ(38, passes);
		EXPECT_FALSE(player->isPlaying());

		float heard = 0.0f;
		for (int i = 0; i < 4000; ++i)
		{
			heard = std::max(heard, std::fabs(out[(size_t)i * 2]));
		}
		// Ogg is lossy, so the test asks for a clear peak in the audible part and not for exact
		// samples.
		EXPECT_GT(heard, 0.3f);
		// 4000 frames at 44100 last 4354 frames at 48000; silence after them.
		for (size_t i = 4360 * 2; i < out.size(); ++i)
		{
			ASSERT_EQ(0.0f, out[i]) << i;
		}
	}

	TEST_F(SDL2_PlayerTest, APausedStreamResumesWhereItPausedRefillingOnlyTheSectionsPlayed)
	{
		// Ten seconds at the device's own rate, so every output frame is one file sample.
		sonra::Sound* sound = addSound("long.wav", support::patternWav(48000, 480000), BufferMode::Streamed);
		sonra::SDL2_Player* player = addPlayer(sound);
		locked([&] { player->play(); });
		// Into the middle of section 5 without refills: 5.5 sections of mono 16-bit.
		const int pausedAt = 5 * section / 2 + section / 4;
		for (int done = 0; done < pausedAt;)
		{
			const int step = std::min(1024, pausedAt - done);
			// A plain pull runs no update pass, so the sections already played stay empty until
			// play is called again.
			audio.pull(step);
			done += step;
		}
		ASSERT_EQ((unsigned int)(pausedAt * 2), cursor(player));

		locked([&] { player->pause(); });
		EXPECT_EQ(5, player->_getWriteSection());
		// Sections 0 to 4 have been played to their end, which leaves 5, 6 and 7. The one under
		// the cursor still counts, as half of it is unheard.
		EXPECT_EQ(3, player->_getFilledSections());
		EXPECT_EQ(3, player->_getQueuedSections());
		EXPECT_EQ(0.0f, audio.pull(16)[0]);

		locked([&] { player->play(); });
		EXPECT_EQ(5, player->_getWriteSection());
		// Resuming fills the five played sections, 3 + 5 = 8, and leaves the cursor in the middle
		// of section 5.
		EXPECT_EQ(8, player->_getFilledSections());
		EXPECT_EQ(8, player->_getQueuedSections());
		EXPECT_EQ((unsigned int)(pausedAt * 2), cursor(player));

		// Three seconds on, across the ring's end and its refills: the file continues sample by sample.
		const std::vector<float> out = audio.run(300);
		for (int i = 0; i < 300 * 480; ++i)
		{
			ASSERT_EQ((float)support::patternSample(pausedAt + i) / 32768.0f, out[(size_t)i * 2]) << i;
		}
		// 3 s plus 90112 / 48000 is about 4.877 s. The tolerance is a little over one pass of 10
		// ms.
		EXPECT_NEAR(3.0f + pausedAt / 48000.0f, player->getTimePosition(), 0.011f);
	}

	TEST_F(SDL2_PlayerTest, ALoopingStreamWrapsToTheFileStartWithoutAGap)
	{
		// 30000 frames are no multiple of the 16384 in a section, so the file's end falls inside a
		// section, which must go on with the file's start. The 192000 frames heard below contain
		// six full wraps.
		sonra::Sound* sound = addSound("loop.wav", support::patternWav(48000, 30000), BufferMode::Streamed);
		sonra::SDL2_Player* player = addPlayer(sound);
		locked([&] { player->play(0.0f, true); });
		const std::vector<float> out = audio.run(400);
		for (int i = 0; i < 400 * 480; ++i)
		{
			ASSERT_EQ((float)support::patternSample(i % 30000) / 32768.0f, out[(size_t)i * 2]) << i;
		}
		EXPECT_TRUE(player->isPlaying());
	}

	TEST_F(SDL2_PlayerTest, ASoundOfZeroBytesStaysSilentAndItsPlaysEnd)
	{
		sonra::Sound* sound = addSound("empty.wav", support::makeWav(1, 44100, 16, ""), BufferMode::Full);
		sonra::SDL2_Player* player = addPlayer(sound);
		locked([&] { player->play(); });
		audio.manager()->play("empty");
		audio.manager()->playAsync("empty");
		EXPECT_EQ(nullptr, player->_getVoice());
		EXPECT_FALSE(player->isPlaying());
		// The players made by the two manager calls must be gone after this pass, which leaves
		// only the one the test created.
		audio.update();
		locked(
		    [&]
		    {
			    EXPECT_FALSE(audio.manager()->isAnyPlaying("empty"));
			    EXPECT_EQ(1, audio.manager()->getPlayers().size());
		    });
		EXPECT_EQ(0, audio.mixer().getVoiceCount());
	}

	TEST_F(SDL2_PlayerTest, AWavePlayedAtFullGainComesOutSampleForSample)
	{
		// 1 kHz at half scale, stereo, 0.1 s at the device's rate.
		std::string pcm;
		std::vector<int16_t> samples;
		for (int i = 0; i < 4800; ++i)
		{
			const int16_t left = (int16_t)std::lround(16384.0 * std::sin(2.0 * M_PI * 1000.0 * i / 48000.0));
			// The right channel is the negative of the left, so swapped or mixed channels would
			// fail the comparison.
			const int16_t right = (int16_t)-left;
			for (int16_t value : {left, right})
			{
				samples.push_back(value);
				// WAV data is little-endian, low byte first: 16384, or 0x4000, is written as 0x00
				// and then 0x40.
				pcm += (char)(value & 0xFF);
				pcm += (char)((value >> 8) & 0xFF);
			}
		}
		sonra::Sound* sound = addSound("khz.wav", support::makeWav(2, 48000, 16, pcm), BufferMode::Full);
		audio.manager()->play("khz");
		// 200 frames more than the file has, so the silence after its end is checked too.
		const std::vector<float> out = audio.pull(5000);
		for (size_t i = 0; i < samples.size(); ++i)
		{
			ASSERT_EQ((float)samples[i] / 32768.0f, out[i]) << i;
		}
		for (size_t i = samples.size(); i < out.size(); ++i)
		{
			ASSERT_EQ(0.0f, out[i]) << i;
		}
		// The voice ended by itself; the next pass deletes the manager's player and its voice.
		locked([&] { EXPECT_FALSE(audio.manager()->isAnyPlaying(sound->getName())); });
		audio.update();
		locked([&] { EXPECT_EQ(0, audio.manager()->getPlayers().size()); });
		EXPECT_EQ(0, audio.mixer().getVoiceCount());
	}
} // namespace
