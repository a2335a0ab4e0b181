#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dorvik/Random.h"
#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "support/ImageEncoders.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vessa/Matrix4.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/vessaui.h"
#include "vessauiparticle/vessauiparticle.h"

namespace support
{
	// The fake back-end that also keeps every coloured textured draw with the modelview in force.
	class ParticleRenderSystem : public FakeRenderSystem
	{
	public:
		struct Batch
		{
			std::vector<vessa::ColoredTexturedVertex> vertices;
			mivra::Matrix4 modelview;
		};
		std::vector<Batch> batches;

		void _deviceRender(const vessa::RenderOperation& operation, const vessa::ColoredTexturedVertex* vertices, int count) override
		{
			this->batches.push_back({std::vector<vessa::ColoredTexturedVertex>(vertices, vertices + count), this->getModelviewMatrix()});
			FakeRenderSystem::_deviceRender(operation, vertices, count);
		}
	};

	// The render, UI, particle and UI particle libraries on a recording back-end, in a fresh working
	// folder holding a copy of the test data and the 2 x 2 white "spark.png" its systems draw; the
	// generator seeded.
	class UiParticleTest : public ::testing::Test
	{
	protected:
		TempDir folder;
		LogCapture log;
		ParticleRenderSystem* render = nullptr;
		darray<dstr> extensions;

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VESSAUIPARTICLE_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			writePng("graphics/particles/spark.png", vessa::Color::White);
			this->render = new ParticleRenderSystem();
			vessa::renderSystem = this->render;
			vessa::window = new FakeWindow();
			this->extensions = vessa::getTextureExtensions();
			vessa::setTextureExtensions(darray<dstr>{".png"});
			vessa::init(vessa::RenderSystemType::Default, vessa::WindowType::Default);
			this->render->create(vessa::RenderSystem::Options());
			vessaui::init();
			vessaparticle::init();
			vessauiparticle::init();
			dorvik::srand(1);
		}
		void TearDown() override
		{
			vessauiparticle::destroy();
			// Datasets hold particle systems, which refer to the particle library's textures.
			vessaui::destroy();
			vessaparticle::destroy();
			vessa::destroy();
			vessa::setTextureExtensions(this->extensions);
		}

		// A 2 x 2 PNG of one colour, relative to the working folder.
		static void writePng(const std::string& name, vessa::Color color)
		{
			Bytes pixels;
			for (int i = 0; i < 4; ++i)
			{
				pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
			}
			Bytes png = encodePng(2, 2, 4, pixels);
			TempDir::write(name, std::string(png.begin(), png.end()));
		}

		// Lines under the library's tag that contain text.
		std::vector<dstr> linesWith(const std::string& text) const
		{
			std::vector<dstr> result;
			for (const dstr& line : this->log.lines("vessauiparticle"))
			{
				if (line.find(text) != std::string::npos)
				{
					result.push_back(line);
				}
			}
			return result;
		}
	};

	// Counts the calls of one event name that a dataset ran.
	class EventCounter
	{
	public:
		static int& count()
		{
			static int value = 0;
			return value;
		}
		static void record(vessaui::EventArgs*) { ++count(); }
		// Registers the counter on the receiver and starts from 0.
		static void attach(vessaui::EventReceiver* receiver, const dstr& type)
		{
			count() = 0;
			receiver->registerEvent(type, new vessaui::CallbackEvent(&EventCounter::record));
		}
	};
} // namespace support
