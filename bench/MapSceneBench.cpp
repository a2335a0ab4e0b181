/*
 * Times the map scene's _update on a fake window and renderer. The benchmark publishes these and
 * the data, game and temporary states through global pointers, fills a map, and only then sets up
 * BenchScene, which builds its own small dataset in createDataset. The teardown runs from the
 * scene through the game state to the libraries and last the renderer and window.
 */
#include <benchmark/benchmark.h>

#include "bindra/bindra.h"
#include "dorvik/Log.h"
#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "tarvos/DataManager.h"
#include "tarvos/GameState.h"
#include "tarvos/TempState.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/scene/Map.h"
#include "tarvos/tarvos.h"
#include "vessa/Color.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/Image.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

// The map scene's display phase over a map of interactables on two layers with nothing changing: the
// observers mirror every object and the scene finds no object to add, drop or move (phases per second).
namespace
{
	class BenchTempState : public tarvos::TempState
	{
	};

	// Its dataset is built in code: the level's three objects and one image per object kind.
	class BenchScene : public tarvos::scene::Map
	{
	public:
		BenchScene() : tarvos::scene::Map("map_scene_bench")
		{
			// These three names are the ones createDataset gives its containers; a change here has
			// to be made there too.
			this->mainObjectName = "main";
			this->mapLayersObjectName = "map_layers";
			this->overlaysObjectName = "overlays";
		}
		vantor::scene::Base* recreate() override { return new BenchScene(); }
		void displayPhase() { this->_update(); }

		vessaui::Object* createDataset() override
		{
			this->dataset = new vessaui::Dataset(this->getName());
			vessa::Texture* pixels = vessa::renderSystem->createTexture(64, 64, vessa::Color(180, 180, 180), vessa::Image::Format::RGBA);
			auto* texture = new vessaui::Texture(this->getName() + "_atlas", "", pixels, false);
			this->dataset->registerTexture(texture);
			// Both images are cut from the one 64 x 64 texture: the cook takes a 40 x 60 part of
			// it, the same size as its data definition below, and the floor takes the whole.
			this->dataset->registerImage(new vessaui::Image(texture, "cook", mrect(0, 0, 40, 60)));
			this->dataset->registerImage(new vessaui::Image(texture, "floor", mrect(0, 0, 64, 64)));
			this->root = new vessaui::Container("root");
			this->root->setRect(mrect(0, 0, 1820, 1024));
			this->dataset->registerObjects(this->root, true);
			vessaui::Object* main = new vessaui::Container("main");
			this->root->registerChild(main);
			for (const char* name : {"map_layers", "overlays"})
			{
				vessaui::Object* object = new vessaui::Container(name);
				object->setRect(mrect(0, 0, 1820, 1024));
				main->registerChild(object);
			}
			return this->root;
		}
	};

	void BM_MapSceneDisplayPhase(benchmark::State& state)
	{
		dorvik::Log::outputEnabled = false;
		auto* window = new support::FakeWindow();
		auto* render = new support::FakeRenderSystem();
		vessa::window = window;
		vessa::renderSystem = render;
		// The renderer is published and created before the user interface library starts, and
		// createDataset later makes its texture with it.
		render->create(vessa::RenderSystem::Options());
		vessaui::init();
		bindra::init("", "");
		{
			// The managers and states live in a block of their own, so that they are destroyed
			// before the libraries and the renderer are shut down after it.
			tarvos::DataManager manager("data", "database");
			tarvos::GameState gameState;
			BenchTempState tempState;
			gameState.mapTempState = &tempState;
			tarvos::dataManager = &manager;
			tarvos::gameState = &gameState;
			tarvos::tempState = &tempState;
			auto* definition = new tarvos::data::Interactable();
			definition->name = "cook";
			definition->size = ludra::Position2(40, 60);
			manager.interactables.add(definition);
			manager.indexMapObjects();
			auto* map = new tarvos::game::Map();
			map->name = "bench";
			gameState.map = map;
			map->setOwner(&gameState);
			bindra::createEnvironment(map->getLuaName());
			for (int i = 0; i < 2; ++i)
			{
				auto* layer = new tarvos::game::MapLayer();
				layer->dataName = dorvik::format("layer%d", i);
				layer->imageName = "floor";
				layer->index = i;
				map->mapLayers.add(layer);
			}
			const int objectCount = (int)state.range(0);
			for (int i = 0; i < objectCount; ++i)
			{
				auto* cook = new tarvos::game::Interactable();
				cook->id = dorvik::format("cook%d", i);
				cook->dataName = "cook";
				cook->_resolveDataObject();
				cook->imageName = "cook";
				cook->useBorder = false;
				// Even objects go to layer 0 and odd ones to layer 1, so 500 objects make 250 on
				// each.
				cook->mapLayer = map->mapLayers[i % 2];
				// Forty to a row, with steps of 45 and 70 that leave gaps between cooks of 40 x
				// 60: object 85 stands at x = 5 * 45 = 225, y = 2 * 70 + 60 = 200.
				cook->setMapPosition(ludra::Position2(i % 40 * 45, i / 40 * 70 + 60));
				map->addMapObject(cook);
			}
			// Called once the layers and objects are all in the map, and before the scene is set
			// up over it.
			map->_afterLoad();
			auto* scene = new BenchScene();
			scene->setup();
			// The first phases size every view; the timed ones find nothing to change.
			scene->displayPhase();
			scene->displayPhase();
			for (auto _ : state)
			{
				scene->displayPhase();
			}
			// Fewer or more observers than objects would mean that the phases timed were not those
			// of the intended map, so the result is given up.
			if (scene->observedMapObjects.size() != objectCount)
			{
				state.SkipWithError("not every object has a view");
			}
			state.counters["phases/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
			// The scene goes first, while the map objects it observes still exist.
			delete scene;
			gameState._clear();
			// tempState is on the stack and, declared last, is destroyed before gameState, which
			// must not be left pointing at it.
			gameState.mapTempState = nullptr;
			tarvos::tempState = nullptr;
			tarvos::gameState = nullptr;
			tarvos::dataManager = nullptr;
		}
		bindra::destroy();
		vessaui::destroy();
		// Deleted after the libraries that were started on it, and the global is cleared so that
		// it does not dangle.
		delete render;
		vessa::renderSystem = nullptr;
		delete window;
		vessa::window = nullptr;
	}
	BENCHMARK(BM_MapSceneDisplayPhase)->Arg(500)->Unit(benchmark::kMillisecond);
} // namespace
