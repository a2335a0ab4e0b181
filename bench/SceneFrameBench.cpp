/*
 * Times a whole UI frame with no real window or graphics device: an update through the vantor
 * global, then a flush of the fake render system. Built makes a dataset in code, and the scene,
 * the overlays and the dialog all get theirs from it, differing only in name and object count. The
 * benchmark sets the fakes as the vessa globals first, starts vessaui on them and vantor last,
 * then takes them down in the opposite order, because the datasets make their textures through
 * vessa::renderSystem.
 */
#include <benchmark/benchmark.h>

#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "vantor/GameState.h"
#include "vantor/Global.h"
#include "vantor/SceneManager.h"
#include "vantor/TempState.h"
#include "vantor/menu/Dialog.h"
#include "vantor/menu/Overlay.h"
#include "vantor/menu/Transition.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/Color.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/Image.h"
#include "vessaui/ImageButton.h"
#include "vessaui/ObjectFilledRect.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

namespace
{
	const int objectCount = 500;

	// Builds its dataset in code instead of reading a file: count objects under one root.
	template <class B> class Built : public B
	{
	public:
		Built(const dstr& name, int count) : B(name), count(count) {}
		int count;

		// Needs vessa::renderSystem to be set, since the atlas pixels come from it. One image, a
		// 32 x 16 part of that atlas, serves all the buttons.
		vessaui::Object* createDataset() override
		{
			this->dataset = new vessaui::Dataset(this->getName());
			vessa::Texture* pixels = vessa::renderSystem->createTexture(64, 64, vessa::Color(180, 180, 180), vessa::Image::Format::RGBA);
			auto* texture = new vessaui::Texture(this->getName() + "_atlas", "", pixels, false);
			this->dataset->registerTexture(texture);
			auto* face = new vessaui::Image(texture, "face", mrect(0, 0, 32, 16));
			this->dataset->registerImage(face);
			this->root = new vessaui::Object("root");
			this->root->setRect(mrect(0, 0, 1280, 720));
			this->dataset->registerObjects(this->root, true);
			for (int i = 0; i < count; ++i)
			{
				// Cells of 51 x 36 in 25 columns: with 500 objects the last, i = 499, falls in
				// column 24, row 19, at (1224, 684) and ends at (1274, 718), inside the 1280 x 720
				// root. A 501st would start at y = 720, below it.
				mrect place((float)(i % 25) * 51.0f, (float)(i / 25) * 36.0f, 50.0f, 34.0f);
				vessaui::Object* object = nullptr;
				if (i % 2 == 0)
				{
					object = new vessaui::FilledRect(dstr("rect") + dstr(i));
				}
				else
				{
					auto* button = new vessaui::ImageButton(dstr("button") + dstr(i));
					button->setImage(face);
					object = button;
				}
				object->setRect(place);
				this->root->registerChild(object);
			}
			return this->root;
		}
	};

	class Scene : public Built<vantor::scene::Base>
	{
	public:
		using Built::Built;
		vantor::scene::Base* recreate() override { return new Scene(name, count); }
	};

	// Shown over the scene without taking its input, as the frame's heads-up displays are.
	class Hud : public vantor::menu::Overlay
	{
	public:
		explicit Hud(const dstr& name) : vantor::menu::Overlay(name)
		{
			always_modal = false;
			visible_on_setup = true;
		}
	};

	// A dialog whose built dataset has no numbered buttons.
	class Notice : public vantor::menu::Dialog
	{
	public:
		explicit Notice(const dstr& name) : vantor::menu::Dialog(name, 0) {}
	};

	class BenchGlobal : public vantor::Global
	{
	public:
		BenchGlobal() : vantor::Global("gui", "Maker", "Bench") {}
		vantor::Context* createPreLoading() override { return nullptr; }
		vantor::menu::Transition* createTransition() override { return new vantor::menu::Transition(""); }
	};
} // namespace

// One frame of a scene with a 500-object dataset, two overlays and a dialog through the recording back-end.
static void sceneFrameRecording(benchmark::State& state)
{
	vessa::_fillSymbolicColors();
	auto* window = new support::FakeWindow();
	auto* render = new support::FakeRenderSystem();
	vessa::window = window;
	vessa::renderSystem = render;
	render->create(vessa::RenderSystem::Options());
	vessaui::init();
	vessaui::setViewport(mrect(0, 0, 1280, 720));
	{
		// This scope makes the three objects handed to vantor::init outlive vantor::destroy(), yet
		// end before vessaui and the fakes do.
		BenchGlobal global;
		vantor::GameState gameState;
		vantor::TempState tempState;
		vantor::init(&global, &gameState, &tempState, false);
		vantor::sceneManager->registerOverlay(new Built<Hud>("hud", 20));
		vantor::sceneManager->registerOverlay(new Built<Hud>("tips", 10));
		vantor::sceneManager->registerDialog(new Built<Notice>("confirm", 10));
		vantor::sceneManager->registerScene("kitchen", [] { return new Scene("kitchen", objectCount); });
		vantor::sceneManager->switchScene("kitchen");
		// Five untimed frames, 0.08 s of game time, so that work the scene switch leaves to the
		// first updates stays out of the measurement.
		for (int i = 0; i < 5; ++i)
		{
			global.onUpdate(0.016f);
			render->device.clear();
			render->_flushFrame(true);
		}
		for (auto _ : state)
		{
			global.onUpdate(0.016f);
			// Emptied every frame, so records don't pile up from one iteration to the next.
			render->device.clear();
			render->_flushFrame(true);
		}
		vantor::destroy();
	}
	vessaui::destroy();
	delete render;
	vessa::renderSystem = nullptr;
	delete window;
	vessa::window = nullptr;
	// Only the scene's own objects; the overlays and the dialog ask for 40 more.
	state.counters["objects"] = objectCount;
}
BENCHMARK(sceneFrameRecording)->Unit(benchmark::kMillisecond);
