#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "dorvik/Log.h"
#include "dorvik/Random.h"
#include "dorvik/Stream.h"
#include "support/FakeRenderSystem.h"
#include "vessa/RenderInterceptor.h"
#include "vessa/vessa.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"
#include "vessaparticle/vessaparticle.h"

namespace
{
	// Long-lived particles in a box, moved by a force, turned by a rotator with a random factor and faded
	// by a colour changer; {count} is the emitter's limit, reached in the first updates.
	const char* const systemText = R"(<Bench>
		<Space name="main">
			<Emitter name="many" type="Box" dimensions="800,600,0" position="400,300,0" emission_rate="{rate}" limit="{count}"
			         life="1000" direction="-20,-20,0;20,20,0" size="4,4;8,8" angle="0;360"/>
			<Affector type="LinearForce" direction="0,30,0"/>
			<Affector type="Rotator" rotation_speed="45" randomness="0.5;1.5"/>
			<Affector type="ColorChanger" start_color="FFFFFFFF" end_color="FF800000"/>
		</Space>
	</Bench>)";

	std::string systemWith(int count)
	{
		std::string text(systemText);
		auto replace = [&text](const std::string& key, const std::string& value) { text.replace(text.find(key), key.size(), value); };
		// Loading lowers a rate above the library's highest; the largest counts take a few updates to fill.
		replace("{rate}", std::to_string(std::min<long long>(count * 10LL, (long long)vessaparticle::Emitter::maxEmissionRate)));
		replace("{count}", std::to_string(count));
		return text;
	}

	// Takes every textured batch so that only the particle library's own work is measured.
	class Sink : public vessa::RenderInterceptor
	{
	public:
		long long vertices = 0;

		bool render(const vessa::RenderOperation&, const vessa::ColoredTexturedVertex* batch, int count) override
		{
			benchmark::DoNotOptimize(batch);
			this->vertices += count;
			return true;
		}
	};

	struct Fixture
	{
		support::FakeRenderSystem render;
		Sink* sink = new Sink();
		std::unique_ptr<vessaparticle::System> system;

		explicit Fixture(int count = 10000)
		{
			dorvik::Log::outputEnabled = false;
			vessa::renderSystem = &this->render;
			this->render.create(vessa::RenderSystem::Options());
			this->render.setRenderInterceptor(this->sink);
			vessaparticle::init();
			dorvik::srand(1);
			std::string text = systemWith(count);
			dorvik::Stream stream(text.data(), (int)text.size());
			this->system = std::make_unique<vessaparticle::System>("", "bench");
			this->system->load(stream);
			this->system->getEmitter("many")->texture = this->render.createTexture(2, 2, vessa::Color::White, vessa::Image::Format::RGBA);
			vessaparticle::Space* space = this->system->spaces[0];
			for (int i = 0; i < 20 && space->aliveCount < count; ++i)
			{
				this->system->update(0.1f);
			}
		}
		~Fixture()
		{
			this->system.reset();
			vessaparticle::destroy();
			this->render.destroy();
			vessa::renderSystem = nullptr;
		}
	};

	// Particles updated per second: 1,000 steps of a 60 Hz frame over 10,000 live particles.
	void particleSteps(benchmark::State& state)
	{
		Fixture fixture;
		vessaparticle::Space* space = fixture.system->spaces[0];
		long long updated = 0;
		for (auto _ : state)
		{
			fixture.system->update(1.0f / 60.0f);
			updated += space->aliveCount;
		}
		if (space->aliveCount != 10000)
		{
			state.SkipWithError("the system does not hold 10,000 live particles");
		}
		state.SetItemsProcessed(updated);
	}
	BENCHMARK(particleSteps)->Iterations(1000)->Unit(benchmark::kMicrosecond);

	// The quads of a frame built (positions, rotation, colour) for 10,000 live particles up to the most
	// a system may hold; the time per particle stays flat while the build is linear.
	void particleQuadBuild(benchmark::State& state)
	{
		int count = (int)state.range(0);
		Fixture fixture(count);
		vessaparticle::Space* space = fixture.system->spaces[0];
		if (space->aliveCount != count)
		{
			state.SkipWithError("the system does not hold its limit of live particles");
			return;
		}
		// The first frame sizes the draw buffer (its pages faulted in once); the frames after it are measured.
		space->draw(mvec2(), vessa::Color::White);
		fixture.sink->vertices = 0;
		for (auto _ : state)
		{
			space->draw(mvec2(), vessa::Color::White);
		}
		state.SetItemsProcessed(fixture.sink->vertices / 6);
	}
	BENCHMARK(particleQuadBuild)
	    ->Arg(10000)
	    ->Arg(100000)
	    ->Arg(vessaparticle::System::maxParticles / 3)
	    ->Arg(vessaparticle::System::maxParticles)
	    ->Unit(benchmark::kMicrosecond);
} // namespace
