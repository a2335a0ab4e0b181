/*
 * Runs the OGG, WAV and FLAC sources through open, load, loadChunk, rewind and close, on sound
 * data built in the test. The main check is that loading a sound whole and loading it in chunks
 * give the same bytes, which loadWhole and loadChunked collect for comparison. Damaged, cut and
 * mislabelled files then show where a source refuses to open and where it opens but ends early.
 * Tests that write files create a TempDir first; others hand a memory stream to openStream, and
 * there the file name is only a label.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dorvik/Stream.h"
#include "sonra/FLAC_Source.h"
#include "sonra/OGG_Source.h"
#include "sonra/WAV_Source.h"
#include "support/AudioFiles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace
{
	using sonra::BufferMode;
	using sonra::SourceMode;
	using support::WavBuilder;

	std::string contents(dorvik::Stream& stream)
	{
		std::string bytes;
		for (int i = 0; i < (int)stream.size(); ++i)
		{
			bytes += (char)stream[i];
		}
		return bytes;
	}

	std::string loadWhole(sonra::Source& source)
	{
		dorvik::Stream out;
		EXPECT_TRUE(source.load(out));
		// After a whole load the stream is back at its start, ready to be read.
		EXPECT_EQ(0, out.position());
		return contents(out);
	}

	// Successive chunks, each written at the position and left there, until 0 marks the end.
	std::string loadChunked(sonra::Source& source, int count)
	{
		std::string bytes;
		// The limit keeps a source that never reports its end from hanging the test run.
		for (int guard = 0; guard < 100000; ++guard)
		{
			// A new stream for each chunk, so its size has to equal the count returned. With a
			// shared stream the earlier chunks would hide a wrong count.
			dorvik::Stream out;
			const int got = source.loadChunk(out, count);
			EXPECT_LE(got, count);
			EXPECT_EQ(got, (int)out.size());
			EXPECT_EQ(0, out.position());
			if (got == 0)
			{
				break;
			}
			bytes += contents(out);
		}
		return bytes;
	}

	int peak16(const std::string& pcm)
	{
		int peak = 0;
		for (size_t i = 0; i + 1 < pcm.size(); i += 2)
		{
			// The unsigned casts stop a low byte above 127 from spreading its sign into the high
			// byte, and the cast to int16_t restores the sign of the sample: 0x00, 0xC0 gives
			// -16384. The value is held as an int, so abs also works for -32768.
			const int sample = (int16_t)((unsigned char)pcm[i] | ((unsigned char)pcm[i + 1] << 8));
			peak = std::max(peak, std::abs(sample));
		}
		return peak;
	}

	struct OggCase
	{
		// Becomes part of the test's name, so it has to be unique and made of letters and digits
		// only.
		const char* name;
		int channels;
		int rate;
		int frames;
		SourceMode mode;
	};

	class OggSourceTest : public ::testing::TestWithParam<OggCase>
	{
	protected:
		support::TempDir dir;
	};

	TEST_P(OggSourceTest, DecodesTheWholeSoundAndTheSameBytesInChunks)
	{
		const OggCase& c = GetParam();
		support::TempDir::write("sine.ogg", support::encodeOgg(c.channels, c.rate, c.frames));
		sonra::OGG_Source source("sine.ogg", c.mode, BufferMode::Full);
		ASSERT_TRUE(source.open());
		// Two bytes for each sample of each channel: 10000 stereo frames are 40000 bytes.
		EXPECT_EQ(c.frames * c.channels * 2, source.getSize());
		EXPECT_EQ(c.channels, source.getChannels());
		EXPECT_EQ(c.rate, source.getSamplingRate());
		EXPECT_EQ(16, source.getBitsPerSample());
		EXPECT_FLOAT_EQ((float)c.frames / (float)c.rate, source.getDuration());

		const std::string whole = loadWhole(source);
		ASSERT_EQ((size_t)source.getSize(), whole.size());
		// A sine of amplitude 0.5 decodes to something near 16384, not to silence.
		EXPECT_GT(peak16(whole), 12000);
		// The encoding is lossy, so the peak is checked against a range and not an exact value.
		EXPECT_LT(peak16(whole), 22000);

		source.rewind();
		// 4099 is odd, so requests do not line up with 16-bit samples or frames, and the joined
		// chunks still have to match. EXPECT_TRUE keeps a failure from printing the whole sound.
		EXPECT_TRUE(whole == loadChunked(source, 4099));
		// After the end, a rewind starts again from the first sample.
		source.rewind();
		dorvik::Stream first;
		ASSERT_EQ(64, source.loadChunk(first, 64));
		EXPECT_EQ(whole.substr(0, 64), contents(first));
		source.close();
		EXPECT_FALSE(source.isOpen());
	}

	INSTANTIATE_TEST_SUITE_P(Files, OggSourceTest,
	                         ::testing::Values(OggCase{"StereoShort", 2, 44100, 10000, SourceMode::Disk},
	                                           OggCase{"MonoOneSecond", 1, 44100, 44100, SourceMode::Disk},
	                                           OggCase{"StereoFromMemory", 2, 22050, 30001, SourceMode::Ram}),
	                         [](const ::testing::TestParamInfo<OggCase>& info) { return std::string(info.param.name); });

	TEST(SourceTest, RefusedFilesLogWhyAndStayClosed)
	{
		support::TempDir dir;
		const std::string ogg = support::encodeOgg(2, 44100, 5000);
		support::TempDir::write("noise.ogg", WavBuilder::samples(5000));
		support::TempDir::write("wave.ogg", support::makeWav(2, 44100, 16, WavBuilder::samples(400)));
		// 60 bytes are too few for the headers that come before the audio.
		support::TempDir::write("cut.ogg", ogg.substr(0, 60));
		support::TempDir::write("refused.ogg", support::makeRefusedSetupOgg());
		support::TempDir::write("chained.ogg", support::encodeOgg(1, 8000, 1500) + support::makeRefusedSetupOgg());
		support::TempDir::write("mixed.ogg", support::encodeOgg(1, 8000, 1500) + support::encodeOgg(2, 8000, 1500, 440.0f, 0x2));
		// missing.ogg and Noise.ogg are never written. The latter differs from noise.ogg only in
		// its capital letter and has to be refused even where the file system ignores case.
		struct Case
		{
			const char* file;
			const char* line;
		} cases[] = {
		    {"noise.ogg", "[sonra] ERROR: OGG: error reading data!"},  {"wave.ogg", "[sonra] ERROR: OGG: error reading data!"},
		    {"cut.ogg", "[sonra] ERROR: OGG: error reading data!"},    {"missing.ogg", "[sonra] ERROR: Unable to open: missing.ogg"},
		    {"Noise.ogg", "[sonra] ERROR: Unable to open: Noise.ogg"},
		    // The decoder opens it but cannot seek to its start; reading on would divide by zero inside it.
		    {"refused.ogg", "[sonra] ERROR: OGG: cannot decode the audio of: refused.ogg"},
		    // The same as the second stream of a chained file: a replay would divide by zero at its start.
		    {"chained.ogg", "[sonra] ERROR: OGG: cannot decode the audio of: chained.ogg"},
		    // A chained file whose streams differ in format would not fit the size counted from the first.
		    {"mixed.ogg", "[sonra] ERROR: OGG: cannot decode the audio of: mixed.ogg"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.file);
			// A new capture for each file, so a line logged for an earlier one cannot satisfy the
			// check.
			support::LogCapture log;
			sonra::OGG_Source source(c.file, SourceMode::Disk, BufferMode::Full);
			EXPECT_FALSE(source.open());
			EXPECT_FALSE(source.isOpen());
			EXPECT_TRUE(log.contains(c.line)) << (log.lines().empty() ? "" : log.lines()[0]);
			dorvik::Stream out;
			// Loading from a source that failed to open must give nothing and log the reason, not
			// fail in the decoder.
			EXPECT_FALSE(source.load(out));
			EXPECT_EQ(0, source.loadChunk(out, 100));
			EXPECT_TRUE(log.contains(std::string("[sonra] ERROR: File not open: ") + c.file));
		}
	}

	TEST(SourceTest, DamagedOggDataEndsTheSoundInSilence)
	{
		support::TempDir dir;
		// Long enough for many audio pages: a flipped byte in the middle breaks one page's checksum
		// and the decoder reports a hole there, then would go on after it.
		const std::string clean = support::encodeOgg(2, 44100, 441000);
		std::string damaged = clean;
		// An XOR with a value other than zero always changes the byte, whatever it was.
		damaged[damaged.size() / 2] ^= 0x5A;
		support::TempDir::write("clean.ogg", clean);
		support::TempDir::write("damaged.ogg", damaged);
		sonra::OGG_Source reference("clean.ogg", SourceMode::Disk, BufferMode::Full);
		sonra::OGG_Source source("damaged.ogg", SourceMode::Disk, BufferMode::Full);
		ASSERT_TRUE(reference.open());
		ASSERT_TRUE(source.open());
		// The size announced stays that of the undamaged sound, so load has to fill the missing
		// part to reach it.
		ASSERT_EQ(reference.getSize(), source.getSize());
		const std::string expected = loadWhole(reference);
		const std::string whole = loadWhole(source);
		ASSERT_EQ(expected.size(), whole.size());
		size_t same = 0;
		// Finds the first byte where the damaged sound departs from the clean one. From there on
		// it has to be zeros.
		while (same < whole.size() && whole[same] == expected[same])
		{
			++same;
		}
		EXPECT_GT(same, 0u);
		EXPECT_LT(same, whole.size());
		EXPECT_TRUE(std::string(whole.size() - same, '\0') == whole.substr(same)) << "decoding went on after the damage";
		// Chunks end at the same place; a rewind starts the sound again.
		for (int round = 0; round < 2; ++round)
		{
			source.rewind();
			const std::string chunked = loadChunked(source, 8192);
			// The clean sound may itself hold a zero byte where the damaged one ends, which pushes
			// same slightly past the real end. Rounding down to a four-byte stereo frame allows
			// for that: 4097 becomes 4096.
			EXPECT_GE(chunked.size(), same - same % 4);
			// Unlike load, loadChunk does not fill up with silence: it returns 0 at the damage, so
			// the chunks add up to less than the announced size.
			EXPECT_LT(chunked.size(), whole.size());
			EXPECT_TRUE(whole.substr(0, chunked.size()) == chunked);
		}
	}

	TEST(SourceTest, AChainedFileOfOneFormatPlaysEveryStreamAndReplaysAfterARewind)
	{
		const std::string first = support::encodeOgg(1, 8000, 1500);
		const std::string second = support::encodeOgg(1, 8000, 2500, 660.0f, 0x2);
		sonra::OGG_Source source("chain.ogg", SourceMode::Ram, BufferMode::Full);
		const std::string chained = first + second;
		// The test keeps no pointer to the stream and never deletes it; that is left to the
		// source.
		ASSERT_TRUE(source.openStream(new dorvik::Stream(chained.data(), (int)chained.size())));
		// The size covers both streams: 4000 mono frames of two bytes are 8000 bytes.
		EXPECT_EQ((1500 + 2500) * 2, source.getSize());
		const std::string once = loadChunked(source, 1000);
		EXPECT_EQ((size_t)source.getSize(), once.size());
		source.rewind();
		EXPECT_TRUE(once == loadChunked(source, 1000));
	}

	// A memory stream whose seeks fail while refuse is set, as a file on a failing disk would.
	class SeekRefusingStream : public dorvik::Stream
	{
	public:
		bool refuse = false;
		SeekRefusingStream(const void* bytes, int count) : dorvik::Stream(bytes, count) {}

	protected:
		// A refused seek never reaches the base class, so the position stays where it was, as well
		// as false being returned.
		bool _seek(int64_t offset, SeekMode seekMode) override { return !this->refuse && dorvik::Stream::_seek(offset, seekMode); }
	};

	TEST(SourceTest, AFailedRewindEndsTheSoundUntilARewindSucceeds)
	{
		const std::string ogg = support::encodeOgg(2, 22050, 20000);
		sonra::OGG_Source reference("reference.ogg", SourceMode::Ram, BufferMode::Full);
		ASSERT_TRUE(reference.openStream(new dorvik::Stream(ogg.data(), (int)ogg.size())));
		const std::string expected = loadChunked(reference, 4096);
		// More than two chunks are needed: otherwise the 0 expected after the failed rewind could
		// simply be the natural end of the sound.
		ASSERT_GT(expected.size(), 8192u);

		// The pointer is kept so that refuse can be switched while the source is using the stream.
		// It is good only as long as the source holds the stream.
		auto* stream = new SeekRefusingStream(ogg.data(), (int)ogg.size());
		sonra::OGG_Source source("seeks.ogg", SourceMode::Ram, BufferMode::Full);
		ASSERT_TRUE(source.openStream(stream));
		dorvik::Stream part;
		ASSERT_EQ(4096, source.loadChunk(part, 4096));
		stream->refuse = true;
		source.rewind();
		// Neither the rest of the sound nor its start: the decoder lost its place.
		dorvik::Stream after;
		EXPECT_EQ(0, source.loadChunk(after, 4096));
		// Asked twice, because the end has to last and not be reported just once.
		EXPECT_EQ(0, source.loadChunk(after, 4096));
		// Seeks are still refused here, so a second failed rewind must not bring the sound back
		// either.
		source.rewind();
		EXPECT_EQ(0, source.loadChunk(after, 4096));
		// Once the data can be reached again, a rewind starts the sound from its beginning.
		stream->refuse = false;
		source.rewind();
		const std::string again = loadChunked(source, 4096);
		EXPECT_EQ(expected.size(), again.size());
		EXPECT_TRUE(expected == again);
	}

	TEST(SourceTest, RamModeKeepsTheFileInMemoryForLaterOpens)
	{
		support::TempDir dir;
		const std::string pcm = WavBuilder::samples(1000);
		support::TempDir::write("keep.wav", support::makeWav(1, 8000, 8, pcm));
		sonra::WAV_Source source("keep.wav", SourceMode::Ram, BufferMode::Full);
		ASSERT_TRUE(source.open());
		source.close();
		ASSERT_NE(nullptr, source.getStream());
		// The stream kept after close holds the complete file, header included.
		EXPECT_EQ((int64_t)support::makeWav(1, 8000, 8, pcm).size(), source.getStream()->size());
		// The copy serves the next open: the file's bytes changing on disk are not seen.
		support::TempDir::write("keep.wav", support::makeWav(1, 8000, 8, WavBuilder::samples(10)));
		ASSERT_TRUE(source.open());
		EXPECT_EQ(pcm, loadWhole(source));

		sonra::WAV_Source disk("keep.wav", SourceMode::Disk, BufferMode::Full);
		ASSERT_TRUE(disk.open());
		disk.close();
		// In disk mode the stream goes with close, so a later open has to read the file again.
		EXPECT_EQ(nullptr, disk.getStream());
	}

	struct WavCase
	{
		const char* name;
		std::string bytes;
		// When false, the test goes no further than checking that the source stays closed, so the
		// fields after it are not used.
		bool opens;
		int channels;
		int rate;
		int bits;
		std::string pcm;
	};

	std::vector<WavCase> wavCases()
	{
		const std::string a = WavBuilder::samples(400, 1);
		// An odd length, so the chunk is followed by a pad byte that must not end up in the sound.
		const std::string b = WavBuilder::samples(123, 2);
		const std::string odd = WavBuilder::samples(7, 3);
		// Comes to 17 bytes, again odd: a reader that skips only the stated size would look for
		// the next chunk one byte too early.
		const std::string list = "INFOISFT" + WavBuilder::le32(5) + "test!";
		// A stated size is not taken at its word. A data chunk claiming 100000 or 0x7FFFFFFF bytes
		// yields the 400 present, and a negative size counts as an empty chunk, with reading going
		// on behind it. Several data chunks are joined. Formats that leave no whole byte per frame
		// are refused: 4 bits * 1 channel / 8 is 0, which could not serve as a divisor.
		return {
		    {"Stereo16", support::makeWav(2, 44100, 16, a), true, 2, 44100, 16, a},
		    {"Mono8", support::makeWav(1, 11025, 8, b), true, 1, 11025, 8, b},
		    {"ListBeforeData", WavBuilder().format(2, 22050, 16).chunk("LIST", list).data(a).bytes(), true, 2, 22050, 16, a},
		    {"TwoDataChunks", WavBuilder().format(1, 8000, 16).data(a).chunk("LIST", list).data(b).bytes(), true, 1, 8000, 16, a + b},
		    {"TrailingListIsNotSound", WavBuilder().format(2, 44100, 16).data(a).chunk("LIST", list).bytes(), true, 2, 44100, 16, a},
		    {"OddChunksKeepTheirPadByte", WavBuilder().format(1, 8000, 8).chunk("junk", odd).data(odd).chunk("LIST", odd).bytes(), true, 1,
		     8000, 8, odd},
		    {"DataBeyondTheFile", WavBuilder().format(2, 44100, 16).chunk("data", a, 100000).bytes(), true, 2, 44100, 16, a},
		    {"HugeData", WavBuilder().format(2, 44100, 16).chunk("data", a, 0x7FFFFFFF).bytes(), true, 2, 44100, 16, a},
		    {"NegativeSizeCountsAsEmpty", WavBuilder().format(2, 44100, 16).chunk("junk", "", -8).data(a).bytes(), true, 2, 44100, 16, a},
		    {"NegativeDataSize", WavBuilder().format(2, 44100, 16).chunk("data", "", -400).data(b).bytes(), true, 2, 44100, 16, b},
		    {"NoDataChunk", WavBuilder().format(2, 44100, 16).bytes(), true, 2, 44100, 16, ""},
		    {"FormatOf18Bytes", WavBuilder().format(2, 44100, 16, 1, 18).data(a).bytes(), false, 0, 0, 0, ""},
		    {"FloatTag", WavBuilder().format(2, 44100, 32, 3).data(a).bytes(), false, 0, 0, 0, ""},
		    {"ZeroChannels", WavBuilder().format(0, 44100, 16).data(a).bytes(), false, 0, 0, 0, ""},
		    {"ZeroRate", WavBuilder().format(2, 0, 16).data(a).bytes(), false, 0, 0, 0, ""},
		    {"ZeroBits", WavBuilder().format(2, 44100, 0).data(a).bytes(), false, 0, 0, 0, ""},
		    {"FourBitMonoHasNoWholeByte", WavBuilder().format(1, 44100, 4).data(a).bytes(), false, 0, 0, 0, ""},
		    {"NoFormatChunk", WavBuilder().data(a).bytes(), false, 0, 0, 0, ""},
		    {"FormatCutShort", "RIFF" + WavBuilder::le32(20) + "WAVEfmt " + WavBuilder::le32(16) + "\x01\x00\x02", false, 0, 0, 0, ""},
		    {"OnlyTheRiffHeader", "RIFF", false, 0, 0, 0, ""},
		};
	}

	class WavSourceTest : public ::testing::TestWithParam<WavCase>
	{
	protected:
		support::TempDir dir;
	};

	TEST_P(WavSourceTest, ReadsOnlyTheSampleBytesPresent)
	{
		const WavCase& c = GetParam();
		support::TempDir::write("case.wav", c.bytes);
		for (SourceMode mode : {SourceMode::Disk, SourceMode::Ram})
		{
			SCOPED_TRACE(mode.getName());
			sonra::WAV_Source source("case.wav", mode, BufferMode::Full);
			ASSERT_EQ(c.opens, source.open());
			if (!c.opens)
			{
				EXPECT_FALSE(source.isOpen());
				continue;
			}
			EXPECT_EQ((int)c.pcm.size(), source.getSize());
			EXPECT_EQ(c.channels, source.getChannels());
			EXPECT_EQ(c.rate, source.getSamplingRate());
			EXPECT_EQ(c.bits, source.getBitsPerSample());
			// Bytes divided by bytes per second: 400 bytes of 16-bit stereo at 44100 are 400 /
			// 176400 seconds.
			EXPECT_FLOAT_EQ((float)c.pcm.size() / (float)(c.rate * c.bits * c.channels / 8), source.getDuration());
			if (!c.pcm.empty())
			{
				EXPECT_EQ(c.pcm, loadWhole(source));
			}
			// No rewind comes before this, so load has to leave a WAV source at its first sample.
			// 33 bytes is odd and cuts through 16-bit samples, which must not lose or repeat a
			// byte.
			EXPECT_EQ(c.pcm, loadChunked(source, 33));
			source.rewind();
			// Larger than any of the sounds, so one request has to be cut down to what is there.
			EXPECT_EQ(c.pcm, loadChunked(source, 1 << 20));
		}
	}

	// The cases are built while the tests are being registered, before a fixture or its folder
	// exists, so wavCases may only build bytes in memory and not write files.
	INSTANTIATE_TEST_SUITE_P(Files, WavSourceTest, ::testing::ValuesIn(wavCases()),
	                         [](const ::testing::TestParamInfo<WavCase>& info) { return std::string(info.param.name); });

	TEST(SourceTest, FlacOpensButYieldsNothing)
	{
		support::TempDir dir;
		support::TempDir::write("tune.flac", "fLaC" + WavBuilder::samples(300));
		sonra::FLAC_Source source("tune.flac", SourceMode::Disk, BufferMode::Full);
		ASSERT_TRUE(source.open());
		// These are the same values a sound with a missing file answers: no data, but a usable
		// format of two channels, 44100 and 16 bits.
		EXPECT_EQ(0, source.getSize());
		EXPECT_EQ(2, source.getChannels());
		EXPECT_EQ(44100, source.getSamplingRate());
		EXPECT_EQ(16, source.getBitsPerSample());
		EXPECT_EQ(0.0f, source.getDuration());
		dorvik::Stream out;
		support::LogCapture log;
		// Loading counts as a success although nothing is written, and the first chunk already
		// reports the end.
		EXPECT_TRUE(source.load(out));
		EXPECT_EQ(0, source.loadChunk(out, 4096));
		EXPECT_EQ(0, out.size());
		// The capture starts after open, so this line was logged by the load calls.
		EXPECT_TRUE(log.contains("[sonra] Loading file: tune.flac"));
	}
} // namespace
