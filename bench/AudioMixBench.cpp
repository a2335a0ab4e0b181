#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "audiosystems/SDL2/VoiceMixer.h"

// The SDL back-end's mixer at the device's pace: 64 looping voices of mixed rates and channel
// counts pulled in callbacks of 1024 frames at 48 kHz. The counter "core_share" is the part of
// one core the mixing takes in real time (CPU time per iteration / 10 s of audio).
namespace
{
	constexpr int deviceRate = 48000;
	constexpr int framesPerCallback = 1024;
	constexpr int secondsOfAudio = 10;
} // namespace

static void audioMix64LoopingVoices(benchmark::State& state)
{
	sonra::detail::VoiceMixer mixer(deviceRate);
	const int rates[] = {11025, 22050, 32000, 44100, 48000, 88200, 96000};
	uint32_t seed = 12345;
	for (int i = 0; i < 64; ++i)
	{
		const int rate = rates[i % 7];
		const int channels = 1 + i % 2;
		// Two seconds of noise each: the voices wrap several times over the ten seconds.
		std::vector<int16_t> pcm((size_t)(rate * channels * 2));
		for (int16_t& sample : pcm)
		{
			seed = seed * 214013u + 2531011u;
			sample = (int16_t)(seed >> 16);
		}
		auto* voice = mixer.create((int)(pcm.size() * 2), channels, rate, 16);
		mixer.write(voice, 0, pcm.data(), (int)(pcm.size() * 2));
		mixer.setVolume(voice, -600 - 20 * i);
		mixer.play(voice, true);
	}
	std::vector<float> out((size_t)framesPerCallback * 2);
	for (auto _ : state)
	{
		for (int done = 0; done < deviceRate * secondsOfAudio; done += framesPerCallback)
		{
			mixer.mix(out.data(), framesPerCallback);
		}
		benchmark::DoNotOptimize(out.data());
	}
	state.counters["core_share"] =
	    benchmark::Counter(secondsOfAudio, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(audioMix64LoopingVoices)->Unit(benchmark::kMillisecond);
