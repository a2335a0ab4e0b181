#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "support/UiFixture.h"
#include "support/UiTextures.h"
#include "vessa/Color.h"

namespace support
{
	// The UI library on the recording render system in a fresh working folder that holds a copy of
	// the dataset fixtures (tests/data, or OLVENA_TEST_DATA) and the PNGs they name, written here: graphics/gui 16 x 16
	// (graphics/de/gui 8 x 8 for German), graphics/icons 16 x 16, graphics/plain 4 x 4, and the
	// folder include's graphics/a, b and c.
	class DatasetFileTest : public UiTest
	{
	protected:
		TempDir folder;

		DatasetFileTest() { this->withRenderLibrary = true; }

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VESSAUI_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			UiTest::SetUp();
			vessa::setTextureExtensions(darray<dstr>{".png"});
			writePng("gui/graphics/gui.png", 16, 16, vessa::Color::Red);
			writePng("gui/graphics/de/gui.png", 8, 8, vessa::Color::Green);
			writePng("gui/graphics/icons.png", 16, 16, vessa::Color::Blue);
			writePng("gui/graphics/plain.png", 4, 4);
			for (const char* name : {"a", "b", "c"})
			{
				writePng(std::string("gui/folder/graphics/") + name + ".png", 2, 2);
			}
		}

		// Lines under the library's tag that contain text, counted.
		int count(const std::string& text) const { return (int)this->uiLinesWith(text).size(); }
	};
} // namespace support
