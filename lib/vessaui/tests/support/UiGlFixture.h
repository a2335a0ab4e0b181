#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/KeepGlLoaded.h"
#include "support/LogCapture.h"
#include "support/RequireDisplay.h"
#include "vessa/Color.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/vessaui.h"

namespace support
{
	// The render library's OpenGL back-end on a hidden window (off-screen SDL without a display), the UI
	// library started on it; the viewport and projection cover the window pixel for pixel.
	class UiGlFixture : public ::testing::Test
	{
	protected:
		support::LogCapture log;

		UiGlFixture(int width, int height, const char* title) : width(width), height(height), title(title) {}

		void SetUp() override
		{
			if (std::getenv("DISPLAY") == nullptr)
			{
				setenv("SDL_VIDEODRIVER", "offscreen", 0);
			}
			support::keepGlLoaded();
			vessa::init(vessa::RenderSystemType::OpenGL1, vessa::WindowType::SDL);
			this->renderStarted = true;
			vessa::RenderSystem::Options options;
			options.vSync = false;
			vessa::renderSystem->create(options);
			if (!vessa::createWindow(this->width, this->height, false, this->title))
			{
				OLVENA_SKIP_OR_FAIL("no GL-capable window");
			}
			this->startBelowUi();
			vessaui::init();
			this->uiStarted = true;
			vessa::renderSystem->setViewport(mrect(0, 0, (float)this->width, (float)this->height));
			vessa::renderSystem->setOrthoProjection(mrect(0, 0, (float)this->width, (float)this->height));
		}
		void TearDown() override
		{
			if (this->uiStarted)
			{
				vessaui::destroy();
				this->stopBelowUi();
			}
			if (this->renderStarted)
			{
				vessa::destroy();
			}
		}

		// Libraries the UI sits on besides the render library (text, say): started once the window exists,
		// stopped after the UI library.
		virtual void startBelowUi() {}
		virtual void stopBelowUi() {}

		// An opaque pixel of a screenshot taken with takeScreenshot (RGBA rows, top first).
		static vessa::Color pixel(const vessa::Image* shot, int x, int y)
		{
			const unsigned char* p = shot->data + (size_t)(y * shot->width + x) * 4;
			return vessa::Color(p[0], p[1], p[2], 255);
		}

	private:
		int width;
		int height;
		const char* title;
		bool renderStarted = false;
		bool uiStarted = false;
	};
} // namespace support
