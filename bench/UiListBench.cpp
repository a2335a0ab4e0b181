/*
 * Times a frame of a 1000-item list box that scrolls all the time, using the recording back-end.
 * ListScreen builds the list under a root in a dataset, and its frame() moves the scroll offset,
 * updates and draws. The render system, the font and the UI library must be up before it is built,
 * and it is destroyed, at the end of the inner block, before they are.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/FontTtf.h"
#include "lettrattf/lettrattf.h"
#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "vessa/Color.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/ListBox.h"
#include "vessaui/ScrollArea.h"
#include "vessaui/vessaui.h"

namespace
{
	const char* const listFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
	const int itemCount = 1000;

	// A list box of 1,000 text items, 20 of them in view, scrolled a little further every frame.
	struct ListScreen
	{
		std::unique_ptr<vessaui::Dataset> dataset;
		vessaui::ListBox* list = nullptr;
		float offset = 0.0f;

		ListScreen()
		{
			this->dataset = std::make_unique<vessaui::Dataset>("listbench");
			vessaui::Object* root = new vessaui::Object("root");
			root->setRect(mrect(0, 0, 1280, 720));
			this->dataset->registerObjects(root, true);
			this->list = new vessaui::ListBox("list");
			this->list->setRect(mrect(100, 40, 400, 640));
			root->registerChild(this->list);
			for (int i = 0; i < itemCount; ++i)
			{
				vessaui::ListBoxItem* item = this->list->createItem(i, dstr("item") + dstr(i));
				item->setText(dstr("Entry ") + dstr(i));
				item->setFont("Sans");
			}
			// Inside the list's rectangle, which spans 100 to 500 across and 40 to 680 down, so
			// items pass under the cursor as it scrolls.
			vessaui::setCursorPosition(mvec2(300, 300));
		}

		void frame()
		{
			this->offset += 7.0f;
			// With 32 units per item, 640 / 20, the limit is 32000. At 7 a frame, the 4572nd step
			// reaches 32004 and goes back to the top.
			if (this->offset > itemCount * 32.0f)
			{
				this->offset = 0.0f;
			}
			// Set before the update, so that the update and the drawing of this frame both work
			// with the new offset.
			this->list->getScrollArea()->setScrollOffsetY(this->offset);
			this->dataset->update(0.016f);
			vessa::renderSystem->clear(vessa::Color::Black, false);
			this->dataset->getRoot()->draw();
		}
	};
} // namespace

// One frame (update with the visibility pass, then drawing of what is in view) of a list box of
// 1,000 items through the recording back-end.
static void uiListRecording(benchmark::State& state)
{
	vessa::_fillSymbolicColors();
	support::FakeWindow* window = new support::FakeWindow();
	support::FakeRenderSystem* render = new support::FakeRenderSystem();
	vessa::window = window;
	vessa::renderSystem = render;
	render->create(vessa::RenderSystem::Options());
	lettra::init();
	lettrattf::init();
	lettra::renderer->registerFont(new lettrattf::FontTtf(listFontFile, "Sans", 14.0f, 1.0f, 17.0f));
	vessaui::init();
	{
		ListScreen screen;
		// Five untimed frames keep first-use costs out of the measurement.
		for (int i = 0; i < 5; ++i)
		{
			screen.frame();
			render->device.clear();
			render->_flushFrame(true);
		}
		for (auto _ : state)
		{
			screen.frame();
			render->device.clear();
			render->_flushFrame(true);
		}
	}
	// Teardown runs against the setup order: the UI first, then the fonts and text libraries, and
	// the fake renderer and window last.
	vessaui::destroy();
	lettra::renderer->destroyAllFonts();
	lettrattf::destroy();
	lettra::destroy();
	delete render;
	vessa::renderSystem = nullptr;
	delete window;
	vessa::window = nullptr;
	state.counters["items"] = itemCount;
}
BENCHMARK(uiListRecording)->Unit(benchmark::kMillisecond);
