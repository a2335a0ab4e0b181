#include <benchmark/benchmark.h>

#include <string>

#include "dorvik/Log.h"
#include "dorvik/Stream.h"
#include "sonra/OGG_Source.h"
#include "support/AudioFiles.h"

// Ten seconds of stereo 44.1 kHz Ogg Vorbis: the length of a typical music loop of the game.
namespace
{
	const std::string& tenSeconds()
	{
		static const std::string bytes = support::encodeOgg(2, 44100, 441000);
		return bytes;
	}

	// The source reads its memory copy, as a Ram or Async source does: disk speed stays out.
	void openSource(sonra::OGG_Source& source)
	{
		const std::string& bytes = tenSeconds();
		source.openStream(new dorvik::Stream(bytes.data(), (int)bytes.size()));
	}
} // namespace

// A Full or Async buffer: one reservation of the decoded size, everything decoded into it.
static void audioDecodeOggFull(benchmark::State& state)
{
	dorvik::Log::levelWrite = false;
	sonra::OGG_Source source("bench.ogg", sonra::SourceMode::Ram, sonra::BufferMode::Full);
	openSource(source);
	for (auto _ : state)
	{
		source.rewind();
		dorvik::Stream output;
		output.clear(source.getSize());
		source.load(output);
		benchmark::DoNotOptimize(output.size());
	}
	dorvik::Log::levelWrite = true;
	state.SetBytesProcessed(state.iterations() * source.getSize());
}
BENCHMARK(audioDecodeOggFull)->Unit(benchmark::kMillisecond);

// A streamed voice: 256 KB chunks into one reused stream until the end.
static void audioDecodeOggStreamed(benchmark::State& state)
{
	sonra::OGG_Source source("bench.ogg", sonra::SourceMode::Ram, sonra::BufferMode::Streamed);
	openSource(source);
	const int chunk = 262144;
	dorvik::Stream output;
	for (auto _ : state)
	{
		source.rewind();
		int got = 0;
		do
		{
			output.clear(chunk);
			got = source.loadChunk(output, chunk);
		} while (got > 0);
		benchmark::DoNotOptimize(output.size());
	}
	state.SetBytesProcessed(state.iterations() * source.getSize());
}
BENCHMARK(audioDecodeOggStreamed)->Unit(benchmark::kMillisecond);
