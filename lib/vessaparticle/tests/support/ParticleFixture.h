#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dorvik/Random.h"
#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "support/ImageEncoders.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaparticle/vessaparticle.h"

namespace support
{
	// The fake back-end that also keeps the vertices of every coloured textured draw.
	class RecordingRenderSystem : public FakeRenderSystem
	{
	public:
		std::vector<std::vector<vessa::ColoredTexturedVertex>> batches;

		void _deviceRender(const vessa::RenderOperation& operation, const vessa::ColoredTexturedVertex* vertices, int count) override
		{
			this->batches.emplace_back(vertices, vertices + count);
			FakeRenderSystem::_deviceRender(operation, vertices, count);
		}
	};

	// The render library on a recording back-end, then the particle library, in a fresh working
	// folder; the generator seeded.
	class ParticleTest : public ::testing::Test
	{
	protected:
		TempDir folder;
		LogCapture log;
		RecordingRenderSystem* render = nullptr;
		darray<dstr> extensions;

		void SetUp() override
		{
			this->render = new RecordingRenderSystem();
			vessa::renderSystem = this->render;
			vessa::window = new FakeWindow();
			this->extensions = vessa::getTextureExtensions();
			vessa::setTextureExtensions(darray<dstr>{".png"});
			vessa::init(vessa::RenderSystemType::Default, vessa::WindowType::Default);
			this->render->create(vessa::RenderSystem::Options());
			vessaparticle::init();
			dorvik::srand(1);
		}
		void TearDown() override
		{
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
		// A system file of the test data, copied to particles/<name>.
		static std::string copySystem(const std::string& name)
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			EXPECT_NE(data, nullptr) << "OLVENA_TEST_DATA is not set";
			std::string text = TempDir::read(std::string(data != nullptr ? data : ".") + "/" + name);
			EXPECT_FALSE(text.empty()) << name;
			TempDir::write("particles/" + name, text);
			return "particles/" + name;
		}
		// A loaded texture of the given size outside the particle cache (the render system deletes it).
		vessa::Texture* makeTexture(int width, int height, vessa::Color color = vessa::Color::White)
		{
			return this->render->createTexture(width, height, color, vessa::Image::Format::RGBA);
		}
	};
} // namespace support
