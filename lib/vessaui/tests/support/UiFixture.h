#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "support/LogCapture.h"
#include "vessa/Color.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/vessaui.h"

namespace support
{
	// A recording render system and an 800 x 600 window without a system window as the render
	// library's globals, the UI library started on them, the log captured; everything the library
	// keeps across start-ups is put back at the end. With withRenderLibrary set (in the constructor)
	// the render library is started on the same two, so that texture files decode and load
	// asynchronously; it then owns and deletes them.
	class UiTest : public ::testing::Test
	{
	protected:
		LogCapture log;
		FakeWindow* window = nullptr;
		FakeRenderSystem* render = nullptr;
		bool withRenderLibrary = false;

		void SetUp() override
		{
			// vessa::init fills the named colours; the tests run without it.
			vessa::_fillSymbolicColors();
			this->window = new FakeWindow();
			vessa::window = this->window;
			this->render = new FakeRenderSystem();
			vessa::renderSystem = this->render;
			this->render->create(vessa::RenderSystem::Options());
			if (this->withRenderLibrary)
			{
				vessa::init(vessa::RenderSystemType::Default, vessa::WindowType::Default);
			}
			vessaui::init();
		}
		void TearDown() override
		{
			vessaui::destroy();
			vessaui::setDebugExceptionsEnabled(true, true, true, true, true);
			vessaui::setSupportedLocalizations(darray<dstr>());
			vessaui::setDefaultLocalization("");
			vessaui::setCursorPosition(mvec2());
			vessaui::setViewport(mrect());
			vessaui::setTextureExtensionScales(darray<dstr>(), darray<float>());
			vessa::setTextureExtensions(darray<dstr>{".jpt", ".png", ".jpg"});
			vessaui::setTextureIdleUnloadTime(0.0f);
			if (this->withRenderLibrary)
			{
				vessa::destroy();
				return;
			}
			delete this->render;
			vessa::renderSystem = nullptr;
			delete this->window;
			vessa::window = nullptr;
		}

		// Lines under the library's tag.
		std::vector<dstr> uiLines() const { return this->log.lines("vessaui"); }
		// Lines under the library's tag that contain text.
		std::vector<dstr> uiLinesWith(const std::string& text) const
		{
			std::vector<dstr> result;
			for (const dstr& line : this->uiLines())
			{
				if (line.find(text) != std::string::npos)
				{
					result.push_back(line);
				}
			}
			return result;
		}
	};
} // namespace support
