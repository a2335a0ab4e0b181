// A dataset file from memory, read into a dataset with every data-error switch off (so reading goes
// on past each reported error), its textures unresolved (no texture file exists), then updated and
// unloaded. Nothing may crash, leak, or let anything but the library's own exceptions escape.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "FuzzImage.h"
#include "dorvik/Stream.h"
#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "vessa/Color.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/vessaui.h"

namespace
{
	struct Library
	{
		support::FakeWindow window;
		support::FakeRenderSystem render;

		Library()
		{
			fuzz::silenceLog();
			vessa::_fillSymbolicColors();
			vessa::window = &this->window;
			vessa::renderSystem = &this->render;
			this->render.create(vessa::RenderSystem::Options());
			vessaui::init();
			vessaui::setDebugExceptionsEnabled(false, false, false, false, false);
		}
	};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Library* library = new Library();
	(void)library;
	if (size > (size_t)INT_MAX)
	{
		return 0;
	}
	// Includes read other files of the machine, not this input: they are the loading tests' business.
	if (std::string_view((const char*)data, size).find("Include") != std::string_view::npos)
	{
		return 0;
	}
	dorvik::Stream stream(data, (int)size);
	try
	{
		vessaui::Dataset dataset("", "fuzz");
		dataset._readStream(stream, "fuzz/input.gui");
		dataset.update(0.1f);
		dataset.getText("{%s %f} a b");
		dataset.unload();
	}
	catch (const dorvik::_Exception&)
	{
		// A refused file: the library's own error.
	}
	library->render.device.clear();
	library->render.calls.clear();
	return 0;
}
