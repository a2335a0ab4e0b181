/*
 * Plays small hand-made PCM buffers by calling the mixer's mix method directly, so the tests
 * decide exactly how many frames pass. The fixture's mixer runs at a device rate of 44100; voiceOf
 * creates and fills a voice, play starts it, and pull mixes some frames into interleaved stereo
 * floats. Expected values are mostly 16-bit samples divided by 32768. Positions are counted in
 * bytes but pulls in frames, so a mono 16-bit voice at 44100 moves two bytes for each frame
 * pulled. Voices share the one mixer and would be summed, so tests that loop over cases release a
 * voice before the next case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audiosystems/SDL2/VoiceMixer.h"

namespace
{
	using sonra::detail::VoiceMixer;

	// 16-bit little-endian PCM of the given sample values.
	std::string pcm16(const std::vector<int>& values)
	{
		std::string bytes;
		for (int value : values)
		{
			// The low byte goes first, and the masks keep negative values in two's complement:
			// -16384 becomes 0x00, then 0xC0.
			bytes += (char)(value & 0xFF);
			bytes += (char)((value >> 8) & 0xFF);
		}
		return bytes;
	}

	// A mono ramp whose every sample differs, so a skipped or repeated frame shows.
	std::vector<int> ramp(int frames)
	{
		std::vector<int> values;
		for (int i = 0; i < frames; ++i)
		{
			// 100 frames run from -16000 to -6100 and never touch zero, so a sample cannot be
			// mistaken for silence. Up to 488 frames fit in 16 bits; the next value would be
			// 32800.
			values.push_back(i * 100 - 16000);
		}
		return values;
	}

	class VoiceMixerTest : public ::testing::Test
	{
	protected:
		VoiceMixer mixer{44100};

		VoiceMixer::Voice* voiceOf(const std::string& bytes, int channels = 1, int rate = 44100, int bits = 16)
		{
			VoiceMixer::Voice* voice = mixer.create((int)bytes.size(), channels, rate, bits);
			// EXPECT is used because the ASSERT macros return without a value, which does not
			// compile in a function that returns a pointer.
			EXPECT_NE(nullptr, voice);
			EXPECT_TRUE(mixer.write(voice, 0, bytes.data(), (int)bytes.size()));
			return voice;
		}

		// Interleaved stereo output of frames frames.
		std::vector<float> pull(int frames)
		{
			// The left sample of frame i is at i * 2 and the right one at i * 2 + 1; most tests
			// look only at the left.
			std::vector<float> out((size_t)frames * 2);
			mixer.mix(out.data(), frames);
			return out;
		}
	};

	TEST_F(VoiceMixerTest, TheCursorAdvancesByTheVoiceRateOverTheDeviceRate)
	{
		struct Case
		{
			unsigned int rate;
			unsigned int cursorAfter100ms;
		};
		for (Case c : {Case{22050, 2205 * 4}, Case{44100, 4410 * 4}, Case{88200, 8820 * 4}})
		{
			// Stereo 16-bit: four bytes a frame; one second of it.
			VoiceMixer::Voice* voice = mixer.create((int)c.rate * 4, 2, (int)c.rate, 16);
			ASSERT_NE(nullptr, voice);
			mixer.play(voice, false);
			// Ten pulls of 441 frames make 4410 frames, or 100 ms. At 22050 one pull advances
			// 220.5 source frames, so the half frame has to carry over between calls: dropping it
			// would give 2200 frames instead of 2205.
			for (int step = 0; step < 10; ++step)
			{
				pull(441);
			}
			EXPECT_EQ(c.cursorAfter100ms, mixer.getPlayCursor(voice)) << c.rate;
			EXPECT_TRUE(mixer.isPlaying(voice));
			mixer.release(voice);
		}
		EXPECT_EQ(0, mixer.getVoiceCount());
	}

	TEST_F(VoiceMixerTest, ASoundPlayedOnceStopsAtItsEndWithTheCursorBackAtTheStart)
	{
		const std::vector<int> values = ramp(100);
		VoiceMixer::Voice* voice = voiceOf(pcm16(values));
		mixer.play(voice, false);
		const std::vector<float> out = pull(150);
		for (int i = 0; i < 150; ++i)
		{
			// The last 50 frames lie past the end of the sound and have to be silent.
			const float expected = i < 100 ? (float)values[(size_t)i] / 32768.0f : 0.0f;
			ASSERT_FLOAT_EQ(expected, out[(size_t)i * 2]) << i;
		}
		EXPECT_FALSE(mixer.isPlaying(voice));
		EXPECT_EQ(0u, mixer.getPlayCursor(voice));
	}

	TEST_F(VoiceMixerTest, ALoopingSoundWrapsWithoutAGap)
	{
		const std::vector<int> values = ramp(100);
		VoiceMixer::Voice* voice = voiceOf(pcm16(values));
		mixer.play(voice, true);
		const std::vector<float> out = pull(250);
		for (int i = 0; i < 250; ++i)
		{
			ASSERT_FLOAT_EQ((float)values[(size_t)(i % 100)] / 32768.0f, out[(size_t)i * 2]) << i;
		}
		EXPECT_TRUE(mixer.isPlaying(voice));
		// 250 frames are two full passes and 50 frames more, at two bytes a frame.
		EXPECT_EQ(50u * 2, mixer.getPlayCursor(voice));
	}

	TEST_F(VoiceMixerTest, StopKeepsThePositionAndPlayGoesOnFromIt)
	{
		const std::vector<int> values = ramp(100);
		VoiceMixer::Voice* voice = voiceOf(pcm16(values));
		mixer.play(voice, false);
		pull(30);
		mixer.stop(voice);
		EXPECT_EQ(60u, mixer.getPlayCursor(voice));
		// A stopped voice gives silence and does not move, so the cursor is still 60 bytes, which
		// is frame 30, when play resumes.
		EXPECT_EQ(0.0f, pull(10)[0]);
		EXPECT_EQ(60u, mixer.getPlayCursor(voice));
		mixer.play(voice, false);
		EXPECT_FLOAT_EQ((float)values[30] / 32768.0f, pull(1)[0]);
	}

	TEST_F(VoiceMixerTest, PlayOnAPlayingVoiceOnlyChangesItsLooping)
	{
		VoiceMixer::Voice* voice = voiceOf(pcm16(ramp(100)));
		mixer.play(voice, false);
		pull(40);
		mixer.play(voice, true);
		EXPECT_EQ(80u, mixer.getPlayCursor(voice));
		EXPECT_TRUE(mixer.isLooping(voice));
		// 40 + 80 frames pass the end at 100 and wrap to frame 20, which is byte 40. Had the
		// second play not turned looping on, the voice would have stopped at the end.
		pull(80);
		EXPECT_TRUE(mixer.isPlaying(voice));
		EXPECT_EQ(40u, mixer.getPlayCursor(voice));
	}

	TEST_F(VoiceMixerTest, SetPositionMovesAPlayingOrStoppedVoiceAndRefusesTheEnd)
	{
		const std::vector<int> values = ramp(100);
		struct Case
		{
			bool playing;
			unsigned int position;
			bool accepted;
			unsigned int cursor;
		};
		// Ten mono frames put the cursor at byte 20 before each move. An odd position is rounded
		// down to the start of its frame (101 to 100, 199 to 198). 200 is the size of the voice
		// and so already outside; a refused move leaves the cursor at 20.
		for (Case c : {Case{true, 100, true, 100}, Case{false, 100, true, 100}, Case{true, 101, true, 100}, Case{false, 199, true, 198},
		               Case{true, 200, false, 20}, Case{false, 5000, false, 20}})
		{
			VoiceMixer::Voice* voice = voiceOf(pcm16(values));
			mixer.play(voice, false);
			pull(10);
			if (!c.playing)
			{
				mixer.stop(voice);
			}
			EXPECT_EQ(c.accepted, mixer.setPlayCursor(voice, c.position)) << c.position;
			EXPECT_EQ(c.cursor, mixer.getPlayCursor(voice)) << c.position;
			EXPECT_EQ(c.playing, mixer.isPlaying(voice));
			mixer.play(voice, false);
			// Half the byte cursor is the index of the sample that has to come out next, which
			// proves that the move changes what is heard and not only what is reported.
			EXPECT_FLOAT_EQ((float)values[c.cursor / 2] / 32768.0f, pull(1)[0]) << c.position;
			mixer.release(voice);
		}
	}

	TEST_F(VoiceMixerTest, VolumeInHundredthsOfADecibelScalesTheSamples)
	{
		struct Case
		{
			int volume;
			int stored;
			float gain;
		};
		// The gain is 10 to the power of volume / 2000: -752 gives 10^-0.376, about 0.42073.
		// Volumes are held to -10000..0, so -20000 is stored as -10000 and 300 as 0. The lowest
		// volume has to be true silence, not 10^-5.
		for (Case c : {Case{0, 0, 1.0f}, Case{-752, -752, 0.42073f}, Case{-5000, -5000, 0.0031623f}, Case{-10000, -10000, 0.0f},
		               Case{-20000, -10000, 0.0f}, Case{300, 0, 1.0f}})
		{
			VoiceMixer::Voice* voice = voiceOf(pcm16({16384, 16384, 16384, 16384}));
			mixer.setVolume(voice, c.volume);
			EXPECT_EQ(c.stored, mixer.getVolume(voice));
			mixer.play(voice, true);
			const std::vector<float> out = pull(2);
			// 16384 is 0.5 of full scale. Index 0 is the left side of the first frame and index 3
			// the right side of the second, so both channels are covered.
			EXPECT_NEAR(0.5f * c.gain, out[0], 1e-5f) << c.volume;
			EXPECT_NEAR(0.5f * c.gain, out[3], 1e-5f) << c.volume;
			mixer.release(voice);
		}
		// Compared exactly, because a gain of 10^-5 would slip through the tolerance used above.
		EXPECT_EQ(0.0f, VoiceMixer::gainOf(-10000));
		EXPECT_EQ(1.0f, VoiceMixer::gainOf(0));
	}

	TEST_F(VoiceMixerTest, MonoGoesToBothChannelsAndStereoKeepsThemApart)
	{
		VoiceMixer::Voice* mono = voiceOf(pcm16({8192, -8192}));
		mixer.play(mono, false);
		// The samples are exact binary fractions of 32768, so the floats can be compared without a
		// tolerance.
		EXPECT_EQ((std::vector<float>{0.25f, 0.25f, -0.25f, -0.25f}), pull(2));
		mixer.release(mono);

		VoiceMixer::Voice* stereo = voiceOf(pcm16({8192, -16384, 4096, 0}), 2);
		mixer.play(stereo, false);
		EXPECT_EQ((std::vector<float>{0.25f, -0.5f, 0.125f, 0.0f}), pull(2));
	}

	TEST_F(VoiceMixerTest, EightBitSamplesAreUnsignedAroundTheMiddle)
	{
		// A byte b stands for (b - 128) / 128, so 0 is -1, 128 is silence and 255 falls just short
		// of 1.
		const std::string bytes{(char)0, (char)64, (char)128, (char)192, (char)255};
		VoiceMixer::Voice* voice = voiceOf(bytes, 1, 44100, 8);
		mixer.play(voice, false);
		const std::vector<float> out = pull(5);
		const std::vector<float> expected{-1.0f, -0.5f, 0.0f, 0.5f, 127.0f / 128.0f};
		for (size_t i = 0; i < expected.size(); ++i)
		{
			EXPECT_FLOAT_EQ(expected[i], out[i * 2]) << i;
		}
		// A new 8-bit voice holds silence, not full negative scale.
		VoiceMixer::Voice* fresh = mixer.create(4, 1, 44100, 8);
		// Released first, so that only the new voice can reach the output.
		mixer.release(voice);
		mixer.play(fresh, false);
		EXPECT_EQ(0.0f, pull(1)[0]);
	}

	TEST_F(VoiceMixerTest, TwoFullScaleVoicesAreClippedToTheUnitRange)
	{
		VoiceMixer::Voice* first = voiceOf(pcm16({32767, -32768, 16384}));
		VoiceMixer::Voice* second = voiceOf(pcm16({32767, -32768, 16384}));
		mixer.play(first, false);
		mixer.play(second, false);
		// The sums are about 1.99994, -2 and exactly 1: the first two are cut to the limit and the
		// third just reaches it.
		const std::vector<float> out = pull(3);
		EXPECT_EQ(1.0f, out[0]);
		EXPECT_EQ(-1.0f, out[2]);
		EXPECT_EQ(1.0f, out[4]);
		EXPECT_EQ(0.0f, pull(1)[0]);
	}

	TEST_F(VoiceMixerTest, AWriteAcrossTheEndFillsBothRegions)
	{
		VoiceMixer::Voice* voice = mixer.create(16, 1, 44100, 16);
		const std::string data = pcm16({1, 2, 3, 4});
		// Bytes 12 to 15 take the samples 1 and 2; the remaining four bytes go on at offset 0 as 3
		// and 4. The middle keeps the silence the voice was created with.
		ASSERT_TRUE(mixer.write(voice, 12, data.data(), 8));
		mixer.play(voice, false);
		const std::vector<float> out = pull(8);
		const std::vector<int> expected{3, 4, 0, 0, 0, 0, 1, 2};
		for (size_t i = 0; i < expected.size(); ++i)
		{
			EXPECT_FLOAT_EQ((float)expected[i] / 32768.0f, out[i * 2]) << i;
		}
	}

	TEST_F(VoiceMixerTest, WritesOutsideTheVoiceAreRefused)
	{
		VoiceMixer::Voice* voice = mixer.create(16, 1, 44100, 16);
		const std::string data(32, 'x');
		struct Case
		{
			int offset;
			int length;
			bool accepted;
		};
		// The offset has to lie inside the 16 bytes and the length between 1 and 16. Running past
		// the end is allowed, as 15 with 16 shows, because the write wraps.
		for (Case c :
		     {Case{0, 16, true}, Case{15, 16, true}, Case{0, 0, false}, Case{0, 17, false}, Case{16, 1, false}, Case{-1, 4, false}})
		{
			EXPECT_EQ(c.accepted, mixer.write(voice, c.offset, data.data(), c.length)) << c.offset << " " << c.length;
		}
	}

	TEST_F(VoiceMixerTest, OnlyPcmOfOneOrTwoChannelsAndEightOrSixteenBitsMakesAVoice)
	{
		struct Case
		{
			int bytes;
			int channels;
			int rate;
			int bits;
			bool made;
		};
		// The 24 and 32 bit cases hold whole frames, so only their sample width can refuse them.
		// In the last case one byte is less than a single four-byte frame.
		for (Case c : {Case{4, 1, 44100, 16, true}, Case{4, 2, 8000, 8, true}, Case{0, 1, 44100, 16, false}, Case{4, 1, 0, 16, false},
		               Case{4, 3, 44100, 16, false}, Case{4, 0, 44100, 16, false}, Case{6, 1, 44100, 24, false},
		               Case{8, 1, 44100, 32, false}, Case{1, 2, 44100, 16, false}})
		{
			VoiceMixer::Voice* voice = mixer.create(c.bytes, c.channels, c.rate, c.bits);
			EXPECT_EQ(c.made, voice != nullptr) << c.bytes << " " << c.channels << " " << c.rate << " " << c.bits;
			if (voice != nullptr)
			{
				mixer.release(voice);
			}
		}
	}

	TEST_F(VoiceMixerTest, FrequencyResamplesAndRefusesRatesBelowOneHundred)
	{
		const std::vector<int> values = ramp(100);
		VoiceMixer::Voice* voice = voiceOf(pcm16(values));
		EXPECT_FALSE(mixer.setFrequency(voice, 99));
		EXPECT_FALSE(mixer.setFrequency(voice, VoiceMixer::maxFrequency + 1));
		EXPECT_EQ(44100u, mixer.getFrequency(voice));
		ASSERT_TRUE(mixer.setFrequency(voice, 22050));
		mixer.play(voice, false);
		const std::vector<float> out = pull(4);
		// Half speed: every other output frame lies halfway between two samples.
		EXPECT_FLOAT_EQ((float)values[0] / 32768.0f, out[0]);
		EXPECT_FLOAT_EQ((float)(values[0] + values[1]) / 2.0f / 32768.0f, out[2]);
		EXPECT_FLOAT_EQ((float)values[1] / 32768.0f, out[4]);
		// Four output frames at half speed use up two source frames, which are four bytes.
		EXPECT_EQ(4u, mixer.getPlayCursor(voice));
		// Zero is not refused like 99: it brings back the rate the voice was created with.
		ASSERT_TRUE(mixer.setFrequency(voice, 0));
		EXPECT_EQ(44100u, mixer.getFrequency(voice));
	}
} // namespace
