#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

// Audio files made by the tests themselves: Ogg Vorbis through libvorbisenc, RIFF WAVE byte by byte.
namespace support
{
	// A sine of frames sample frames (each channel a different pitch), Vorbis quality 0.3. Files of
	// different serial numbers put one after the other make a chained file.
	inline std::string encodeOgg(int channels, int rate, int frames, float frequency = 440.0f, int serial = 0x50A7A)
	{
		vorbis_info info;
		vorbis_info_init(&info);
		vorbis_encode_init_vbr(&info, channels, rate, 0.3f);
		vorbis_comment comment;
		vorbis_comment_init(&comment);
		vorbis_dsp_state dsp;
		vorbis_analysis_init(&dsp, &info);
		vorbis_block block;
		vorbis_block_init(&dsp, &block);
		ogg_stream_state ogg;
		ogg_stream_init(&ogg, serial);

		std::string out;
		ogg_page page;
		auto append = [&out](const ogg_page& page)
		{
			out.append((const char*)page.header, (size_t)page.header_len);
			out.append((const char*)page.body, (size_t)page.body_len);
		};
		ogg_packet header, headerComment, headerCode;
		vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
		ogg_stream_packetin(&ogg, &header);
		ogg_stream_packetin(&ogg, &headerComment);
		ogg_stream_packetin(&ogg, &headerCode);
		while (ogg_stream_flush(&ogg, &page) != 0)
		{
			append(page);
		}
		int done = 0;
		while (true)
		{
			const int count = std::min(1024, frames - done);
			if (count > 0)
			{
				float** buffer = vorbis_analysis_buffer(&dsp, count);
				for (int c = 0; c < channels; ++c)
				{
					const double step = 2.0 * M_PI * frequency * (1.0 + 0.5 * c) / rate;
					for (int i = 0; i < count; ++i)
					{
						buffer[c][i] = (float)(0.5 * std::sin(step * (done + i)));
					}
				}
				vorbis_analysis_wrote(&dsp, count);
				done += count;
			}
			else
			{
				vorbis_analysis_wrote(&dsp, 0);
			}
			while (vorbis_analysis_blockout(&dsp, &block) == 1)
			{
				vorbis_analysis(&block, nullptr);
				vorbis_bitrate_addblock(&block);
				ogg_packet packet;
				while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
				{
					ogg_stream_packetin(&ogg, &packet);
					while (ogg_stream_pageout(&ogg, &page) != 0)
					{
						append(page);
					}
				}
			}
			if (count <= 0)
			{
				break;
			}
		}
		while (ogg_stream_flush(&ogg, &page) != 0)
		{
			append(page);
		}
		ogg_stream_clear(&ogg);
		vorbis_block_clear(&block);
		vorbis_dsp_clear(&dsp);
		vorbis_comment_clear(&comment);
		vorbis_info_clear(&info);
		return out;
	}

	// Vorbis header and packet bits, least significant bit first, through libogg's bit packer.
	class VorbisBits
	{
	public:
		VorbisBits() { oggpack_writeinit(&buffer); }
		~VorbisBits() { oggpack_writeclear(&buffer); }
		VorbisBits(const VorbisBits&) = delete;
		VorbisBits& operator=(const VorbisBits&) = delete;

		VorbisBits& put(unsigned long value, int bits)
		{
			if (bits > 0)
			{
				oggpack_write(&buffer, value, bits);
			}
			return *this;
		}
		VorbisBits& text(const std::string& value)
		{
			for (char c : value)
			{
				put((unsigned char)c, 8);
			}
			return *this;
		}
		std::string bytes() { return std::string((const char*)oggpack_get_buffer(&buffer), (size_t)oggpack_bytes(&buffer)); }

	private:
		oggpack_buffer buffer;
	};

	// A mono 8 kHz stream built bit by bit whose setup the decoder takes when the file opens but refuses
	// once it prepares to decode: its one codebook, two-dimensional and used by a type 2 residue, gives
	// each of its four entries a 1-bit code word, which no prefix code can do. Opening succeeds, the
	// first seek to the start fails, and reading on from there divides by zero inside the decoder.
	// Four audio packets of two bits each (audio, no floor) follow, 64 frames apart.
	inline std::string makeRefusedSetupOgg()
	{
		VorbisBits identification;
		identification.put(1, 8).text("vorbis").put(0, 32).put(1, 8).put(8000, 32);
		identification.put(0, 32).put(0, 32).put(0, 32).put(8, 4).put(8, 4).put(1, 1);
		VorbisBits comment;
		comment.put(3, 8).text("vorbis").put(4, 32).text("test").put(0, 32).put(1, 1);
		VorbisBits setup;
		setup.put(5, 8).text("vorbis");
		// One codebook: sync, dimensions 2, entries 4, not ordered, not sparse, every length 1.
		setup.put(0, 8).put(0x564342, 24).put(2, 16).put(4, 24).put(0, 1).put(0, 1);
		for (int i = 0; i < 4; ++i)
		{
			setup.put(0, 5);
		}
		// Lookup type 1: minimum 0, delta 0, 1-bit values, no sequence; 2 quantised values.
		setup.put(1, 4).put(0, 32).put(0, 32).put(0, 4).put(0, 1).put(0, 1).put(0, 1);
		// One time-domain placeholder; one floor of type 1 without partitions (multiplier 1, range 4).
		setup.put(0, 6).put(0, 16).put(0, 6).put(1, 16).put(0, 5).put(0, 2).put(2, 4);
		// One residue of type 2 over 16 values, grouping 1, one partition from book 0, one stage of book 0.
		setup.put(0, 6).put(2, 16).put(0, 24).put(16, 24).put(0, 24).put(0, 6).put(0, 8).put(1, 3).put(0, 1).put(0, 8);
		// One mapping (one submap, no coupling), one mode (short blocks), framing.
		setup.put(0, 6).put(0, 16).put(0, 1).put(0, 1).put(0, 2).put(0, 8).put(0, 8).put(0, 8);
		setup.put(0, 6).put(0, 1).put(0, 16).put(0, 16).put(0, 8).put(1, 1);

		ogg_stream_state ogg;
		ogg_stream_init(&ogg, 0x2B17);
		std::string out;
		ogg_page page;
		auto flush = [&]()
		{
			while (ogg_stream_flush(&ogg, &page) != 0)
			{
				out.append((const char*)page.header, (size_t)page.header_len);
				out.append((const char*)page.body, (size_t)page.body_len);
			}
		};
		std::string packets[3] = {identification.bytes(), comment.bytes(), setup.bytes()};
		for (int i = 0; i < 7; ++i)
		{
			std::string audio;
			if (i >= 3)
			{
				VorbisBits bits;
				audio = bits.put(0, 1).put(0, 1).bytes();
			}
			std::string& bytes = i < 3 ? packets[i] : audio;
			ogg_packet packet{};
			packet.packet = (unsigned char*)bytes.data();
			packet.bytes = (long)bytes.size();
			packet.b_o_s = i == 0;
			packet.e_o_s = i == 6;
			packet.packetno = i;
			packet.granulepos = i < 3 ? 0 : 64 * (i - 2);
			ogg_stream_packetin(&ogg, &packet);
			// The first page holds the identification alone; every audio packet gets its own page.
			if (i == 0 || i >= 2)
			{
				flush();
			}
		}
		ogg_stream_clear(&ogg);
		return out;
	}

	// RIFF WAVE bytes, chunk by chunk; sizes may lie on purpose.
	class WavBuilder
	{
	public:
		static std::string le32(int64_t value)
		{
			std::string bytes(4, '\0');
			for (int i = 0; i < 4; ++i)
			{
				bytes[(size_t)i] = (char)((uint64_t)value >> (8 * i));
			}
			return bytes;
		}
		static std::string le16(int value) { return std::string{(char)(value & 0xFF), (char)((value >> 8) & 0xFF)}; }

		// PCM bytes that differ from position to position, so a misplaced byte shows.
		static std::string samples(int count, int seed = 1)
		{
			std::string bytes((size_t)count, '\0');
			for (int i = 0; i < count; ++i)
			{
				bytes[(size_t)i] = (char)(i * 7 + seed * 31 + i / 251);
			}
			return bytes;
		}

		WavBuilder& chunk(const std::string& id, const std::string& body, int64_t claimedSize, bool pad = true)
		{
			body_ += id + le32(claimedSize) + body;
			if (pad && body.size() % 2 == 1)
			{
				body_ += '\0';
			}
			return *this;
		}
		WavBuilder& chunk(const std::string& id, const std::string& body) { return chunk(id, body, (int64_t)body.size()); }
		WavBuilder& format(int channels, int rate, int bits, int tag = 1, int size = 16)
		{
			const int align = channels * bits / 8;
			std::string body = le16(tag) + le16(channels) + le32(rate) + le32((int64_t)rate * align) + le16(align) + le16(bits);
			body.resize((size_t)size, '\0');
			return chunk("fmt ", body);
		}
		WavBuilder& data(const std::string& pcm) { return chunk("data", pcm); }

		std::string bytes() const { return "RIFF" + le32((int64_t)body_.size() + 4) + "WAVE" + body_; }

	private:
		std::string body_;
	};

	// A plain PCM file: format, then one data chunk.
	inline std::string makeWav(int channels, int rate, int bits, const std::string& pcm)
	{
		return WavBuilder().format(channels, rate, bits).data(pcm).bytes();
	}
} // namespace support
