#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

// Audio files made by the tests themselves: Ogg Vorbis through libvorbisenc, RIFF WAVE byte by byte.
namespace support
{
	// A sine of frames sample frames (each channel a different pitch), Vorbis quality 0.3.
	inline std::string encodeOgg(int channels, int rate, int frames, float frequency = 440.0f)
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
		ogg_stream_init(&ogg, 0x50A7A);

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
