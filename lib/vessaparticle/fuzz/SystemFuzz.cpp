// A particle system file from memory: parsed with its textures unresolved (no loader runs, so no
// texture is ever created), copied, simulated for 50 steps and drawn into a recording back-end.
// Neither may crash, leak or let anything but the library's own exceptions escape.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzImage.h"
#include "dorvik/Stream.h"
#include "support/FakeRenderSystem.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaparticle/Affector.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"
#include "vessaparticle/vessaparticle.h"

namespace
{
	struct Library
	{
		support::FakeRenderSystem render;
		vessa::Texture* texture = nullptr;

		Library()
		{
			fuzz::silenceLog();
			vessa::renderSystem = &this->render;
			this->render.create(vessa::RenderSystem::Options());
			this->texture = this->render.createTexture(2, 2, vessa::Color::White, vessa::Image::Format::RGBA);
			vessaparticle::init();
		}
	};

	// What a file asks for is its own business; the harness only keeps each input quick.
	bool cheapEnough(const vessaparticle::System& system)
	{
		long long particles = 0;
		for (vessaparticle::Space* space : system.spaces)
		{
			if (space->preUpdate > 5.0f || (space->fixedTimeStep > 0.0f && space->fixedTimeStep < 0.005f))
			{
				return false;
			}
			for (vessaparticle::Emitter* emitter : space->emitters)
			{
				particles += emitter->limit;
			}
		}
		return particles <= 4000;
	}

	void run(vessaparticle::System& system, vessa::Texture* texture)
	{
		for (vessaparticle::Emitter* emitter : system.getEmitters())
		{
			emitter->texture = texture;
		}
		for (int step = 0; step < 50; ++step)
		{
			system.update(0.05f);
		}
		for (vessaparticle::Space* space : system.spaces)
		{
			space->draw(mvec2(3.0f, 4.0f), vessa::Color::White);
			space->draw(mvec2(), vessa::Color(255, 128, 0, 200));
		}
		for (vessaparticle::Affector* affector : system.affectors)
		{
			affector->draw();
		}
	}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Library* library = new Library();
	if (size > (size_t)INT_MAX)
	{
		return 0;
	}
	dorvik::Stream stream(data, (int)size);
	try
	{
		vessaparticle::System system("", "fuzz");
		system.load(stream);
		if (!cheapEnough(system))
		{
			return 0;
		}
		std::unique_ptr<vessaparticle::System> copy(new vessaparticle::System(system));
		run(system, library->texture);
		run(*copy, library->texture);
	}
	catch (const dorvik::_Exception&)
	{
		// A refused file: the library's own error.
	}
	library->render.device.clear();
	return 0;
}
