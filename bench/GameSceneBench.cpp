/*
 * Times whole frames of the game scene against a fake window and a fake renderer, with map,
 * customers and stations built in code instead of loaded. The benchmark fills the data manager
 * first, then the map that refers to that data, and last the scene, whose views are made from the
 * map. The library globals point at local objects while it runs, so they must be set before the
 * map and the scene are built and reset before those locals go. After the timed loop the view
 * counts are compared with the arguments, so that a scene which draws too little is reported as an
 * error.
 */
#include <benchmark/benchmark.h>

#include "bindra/bindra.h"
#include "dorvik/Log.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/observer/Customer.h"
#include "kelda/observer/MapItem.h"
#include "kelda/scene/Game.h"
#include "ludra/ludra.h"
#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Color.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/Image.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

// A level frame of the game scene with waiting customers and stations (half stock stations, half processors
// cooking): the game step, then the views' update and the drawing (frames per second). Arguments: customers,
// stations; the frame should grow in step with either.
namespace
{
	// A manager that takes a scene without a switch and sets the frame time.
	class BenchManager : public vantor::SceneManager
	{
	public:
		using vantor::SceneManager::SceneManager;
		// Stores the pointer and does nothing else: no setup and no delete. The benchmark
		// therefore calls setup() itself, and adopts nullptr before it deletes the scene so that
		// the manager keeps no dangling pointer.
		void adopt(vantor::scene::Base* value) { this->scene = value; }
	};

	// Its dataset is built in code; it has no menus.
	class BenchGame : public kelda::scene::Game
	{
	public:
		BenchGame() : kelda::scene::Game("game_scene_bench")
		{
			// These three names must match the containers that createDataset() registers.
			this->mainObjectName = "main";
			this->mapLayersObjectName = "map_layers";
			this->overlaysObjectName = "overlays";
			this->savingEnabled = false;
		}
		vantor::scene::Base* recreate() override { return new BenchGame(); }
		void frame()
		{
			// Game step first, then the views, then the drawing, so that a frame draws the state
			// it has just computed. The calls are made directly, without going through the
			// manager.
			this->_updateGame();
			this->_update();
			this->root->draw();
		}

		// Builds a 64x64 grey texture, the images cut from it and the tree root > main >
		// (map_layers, overlays). No file is read, so loading and decoding stay out of the
		// measurement.
		vessaui::Object* createDataset() override
		{
			this->dataset = new vessaui::Dataset(this->getName());
			vessa::Texture* pixels = vessa::renderSystem->createTexture(64, 64, vessa::Color(180, 180, 180), vessa::Image::Format::RGBA);
			auto* texture = new vessaui::Texture(this->getName() + "_atlas", "", pixels, false);
			this->dataset->registerTexture(texture);
			// The eight images share one 32x32 rectangle, as only their names matter here. Apart
			// from the border image, the names are those the benchmark gives to its data objects
			// and to the observers' static fields; a name changed there must change here too.
			for (const char* name : {"soup", "soup_tarvos_border_image", "thinking", "cloud", "heart", "count", "gauge", "hand"})
			{
				this->dataset->registerImage(new vessaui::Image(texture, name, mrect(0, 0, 32, 32)));
			}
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

	protected:
		vantor::menu::Base* _createMessageMenu() override { return nullptr; }
		vantor::menu::Base* _createDynamicMenu() override { return nullptr; }
		vantor::menu::Base* _createGuiMenu() override { return nullptr; }
		vantor::menu::Base* _createFinishMenu() override { return nullptr; }
		vantor::Context* _createPauseMenu() override { return nullptr; }
	};

	void BM_GameSceneFrame(benchmark::State& state)
	{
		dorvik::Log::outputEnabled = false;
		// Both fakes are owned by this function and deleted at its end, after vessaui::destroy(),
		// which still runs with the window and the renderer in place.
		auto* window = new support::FakeWindow();
		auto* render = new support::FakeRenderSystem();
		vessa::window = window;
		vessa::renderSystem = render;
		render->create(vessa::RenderSystem::Options());
		vessaui::init();
		bindra::init("", "");
		{
			// The inner block makes the manager, the states and the scene manager go out of scope
			// before bindra::destroy() and vessaui::destroy() are called.
			kelda::DataManager manager("data", "database");
			kelda::GameState gameState;
			kelda::TempState tempState;
			BenchManager scenes(nullptr, false);
			vantor::sceneManager = &scenes;
			// A fixed step makes the simulated time depend on the frame count alone, not on how
			// fast the machine runs.
			scenes.timeDelta = 1.0f / 60.0f;
			tarvos::gameState = &gameState;
			ludra::gameState = &gameState;
			tarvos::tempState = &tempState;
			kelda::observer::Customer::thinkingImageNames = {"thinking"};
			kelda::observer::Customer::orderCloudLeftImageName = "cloud";
			kelda::observer::Customer::heartImageName = "heart";
			kelda::observer::MapItem::countIconImageName = "count";
			kelda::observer::MapItem::gaugeImageName = "gauge";
			kelda::observer::MapItem::gaugeHandImageName = "hand";
			auto* soup = new kelda::data::Item();
			soup->name = "soup";
			soup->imageName = "soup";
			manager.items.add(soup);
			auto* guest = new kelda::data::Customer();
			guest->name = "guest";
			guest->size = ludra::Position2(40, 60);
			// Counted in the unit of timeDelta, 600 is 36,000 frames; the process times of 1000
			// below are 60,000. The long times keep the load steady while frames are measured.
			guest->waitTimes = {600.0f, 600.0f, 600.0f, 600.0f, 600.0f};
			manager.customers.add(guest);
			auto* shelf = new kelda::data::MapItem();
			shelf->name = "shelf";
			shelf->itemName = "soup";
			shelf->maxStockCount = 5;
			shelf->processTime = 1000.0f;
			shelf->size = ludra::Position2(60, 40);
			manager.mapItems.add(shelf);
			auto* pot = new kelda::data::MapItemProcessor();
			pot->name = "pot";
			pot->size = ludra::Position2(60, 40);
			auto* entry = new kelda::data::MapItemProcessor::Definition();
			entry->name = "soup";
			entry->processedItemName = "soup";
			entry->processingImageNames = {"soup"};
			entry->processedImageName = "soup";
			entry->processTime = 1000.0f;
			pot->definitions.add(entry);
			manager.mapItemProcessors.add(pot);
			auto* map = new kelda::game::Map();
			map->name = "bench";
			gameState.map = map;
			bindra::createEnvironment(map->getLuaName());
			auto* layer = new tarvos::game::MapLayer();
			layer->dataName = "floor";
			map->mapLayers.add(layer);
			// The first argument is the customer count, the second the station count, as in the
			// Args pairs below.
			const int customerCount = (int)state.range(0);
			const int stationCount = (int)state.range(1);
			for (int i = 0; i < customerCount; ++i)
			{
				auto* customer = new kelda::game::Customer(false);
				customer->setDataObject(guest);
				customer->id = dorvik::format("guest%d", i);
				customer->mapLayer = layer;
				// Rows of 20, 90 apart across and 150 apart down, starting at y = 200. Customer 45
				// gets x = 45 % 20 * 90 = 450 and y = 45 / 20 * 150 + 200 = 500. With 400
				// customers the last row is at y = 3050, beyond the 1024 high containers.
				customer->setMapPosition(ludra::Position2(i % 20 * 90, i / 20 * 150 + 200));
				map->addMapObject(customer);
				customer->startOrder(darray<dstr>{"soup"});
				customer->waiting = true;
			}
			for (int i = 0; i < stationCount; ++i)
			{
				// Even indices become stock stations and odd ones processors, so an even count
				// such as 40 splits exactly, 20 and 20.
				if (i % 2 == 0)
				{
					auto* station = new kelda::game::MapItem();
					station->_setDataObject(shelf);
					station->id = dorvik::format("shelf%d", i);
					// Three of at most five leaves room for more stock, so there is still
					// something to produce.
					station->stockCount = 3;
					station->mapLayer = layer;
					// Stations of one kind use every second index, so they stand 90 apart and, at
					// 60 wide, do not overlap within their row. Station 638 is at x = 28710, far
					// to the right of the 1820 wide containers.
					station->setMapPosition(ludra::Position2(i * 45, 900));
					map->addMapObject(station);
					station->startProcessing();
				}
				else
				{
					auto* processor = new kelda::game::MapItemProcessor();
					processor->_setDataObject(pot);
					processor->id = dorvik::format("pot%d", i);
					processor->mapLayer = layer;
					processor->setMapPosition(ludra::Position2(i * 45, 1000));
					map->addMapObject(processor);
					// The item is a soup, the name of the pot's single definition, so the lookup
					// has a match.
					auto* item = new kelda::game::Item();
					item->setDataObject(soup);
					processor->_findDefinition(item);
				}
			}
			map->_afterLoad();
			auto* scene = new BenchGame();
			// The scene is adopted before setup(), so code that asks the global scene manager for
			// the current scene during setup finds this one.
			scenes.adopt(scene);
			scene->setup();
			// One frame runs untimed, so work done only on the first frame does not count. Its
			// recorded calls stay in the device until the first clear() in the loop.
			scene->frame();
			for (auto _ : state)
			{
				scene->frame();
				// The recording back-end keeps every call; a frame's worth is dropped, as a device would.
				render->device.clear();
			}
			// For the arguments 100 and 40 this expects 100 customer views and 20 + 20 station
			// views. There is no return after the error, because the teardown below must still
			// run.
			if (scene->customers.size() != customerCount || scene->mapItems.size() + scene->mapItemProcessors.size() != stationCount)
			{
				state.SkipWithError("not every customer and station has a view");
			}
			state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
			// The order matters: the manager lets go of the scene, the scene is deleted while the
			// map and the globals still exist, then the game state is cleared. The globals are
			// reset last, before the objects they point at leave scope.
			scenes.adopt(nullptr);
			delete scene;
			gameState._clear();
			vantor::sceneManager = nullptr;
			tarvos::tempState = nullptr;
			tarvos::gameState = nullptr;
			ludra::gameState = nullptr;
		}
		bindra::destroy();
		vessaui::destroy();
		delete render;
		vessa::renderSystem = nullptr;
		delete window;
		vessa::window = nullptr;
	}
	// The first four runs multiply the stations by four at 100 customers; the last multiplies the
	// customers by four at 640 stations. Comparing neighbouring runs shows how the frame time
	// grows with one count while the other stays fixed.
	BENCHMARK(BM_GameSceneFrame)
	    ->Args({100, 10})
	    ->Args({100, 40})
	    ->Args({100, 160})
	    ->Args({100, 640})
	    ->Args({400, 640})
	    ->Unit(benchmark::kMillisecond);
} // namespace
