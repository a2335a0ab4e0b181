/*
 * Fits the engine libraries to this game at start-up and takes the fitting apart at shut-down.
 * loadData registers datasets, overlays, dialogs and scene factories with the scene manager,
 * initialises the frameworks, changes their settings and ends with the Lua bindings and the script
 * folder. A setting changed through setKept leaves a restorer in one shared list, and unloadData
 * runs that list as its last step. Both entry points use global without a check, and loadData does
 * the same with vantor::sceneManager, so these must exist before the calls.
 */
#include "Shell/Data.h"

#include <functional>
#include <vector>

#include "Menu/Dialog/BuyUpgradable.h"
#include "Menu/Dialog/DifficultyHardWarning.h"
#include "Menu/Dialog/Ok.h"
#include "Menu/Dialog/UseNewProduct.h"
#include "Menu/Dialog/YesNo.h"
#include "Menu/Overlay/AchievementUnlocked.h"
#include "Menu/Overlay/LuaConsole.h"
#include "Menu/Overlay/LuaError.h"
#include "Menu/Overlay/Network.h"
#include "Menu/Overlay/Quit.h"
#include "Scene/Achievements.h"
#include "Scene/Credits.h"
#include "Scene/Game.h"
#include "Scene/Gifts.h"
#include "Scene/Levels.h"
#include "Scene/Logos.h"
#include "Scene/ProfileNewFirst.h"
#include "Scene/Recipes.h"
#include "Scene/Shop.h"
#include "Scene/Title.h"
#include "Shell/Global.h"
#include "System/Game.h"
#include "System/ImageCallbacks.h"
#include "System/LuaRegistration.h"
#include "bindra/Utility.h"
#include "dorvik/Dir.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/kelda.h"
#include "kelda/observer/Customer.h"
#include "kelda/observer/MapItem.h"
#include "kelda/observer/MapItemProcessor.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "ludra/DataManager.h"
#include "ludra/Direction.h"
#include "tarvos/TextureUsageTracker.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/tarvos.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Cursor.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/ScrollBar.h"
#include "vessaui/vessaui.h"

namespace System
{
	namespace
	{
		// Without a data manager the paths start at the relative folder "data".
		dstr dataPath()
		{
			return (ludra::dataManager != nullptr ? ludra::dataManager->getPath() : dstr("data"));
		}

		// The file is taken relative to the data folder. With a null onLoaded the dataset gets no
		// loaded event, as for "gui/texts.dts".
		vessaui::Dataset* makeDataset(const dstr& file, const dstr& textsPath, vessaui::CallbackEvent::Function onLoaded)
		{
			vessaui::Dataset* dataset = new vessaui::Dataset(dorvik::Dir::joinPath(dataPath(), file));
			dataset->setTextsPaths(darray<dstr>{textsPath});
			if (onLoaded != nullptr)
			{
				dataset->registerEvent(vessaui::Event::DatasetLoaded, new vessaui::CallbackEvent(onLoaded));
			}
			// The callback is attached before the scene manager gets the dataset, so a load the
			// manager starts cannot miss it.
			vantor::sceneManager->registerDataset(dataset);
			return dataset;
		}

		// Seam: the scene issues add their factories here, in this order: Achievements, Credits, Game, Gifts,
		// Levels, Logos, ProfileNewFirst, Recipes, Shop, Title.
		void registerScenes()
		{
			// Registering constructs no scene: each lambda makes a new object when it is called.
			// The text is the key by which a scene is asked for, as loadData does with
			// "Scene::Logos", so the two spellings must agree.
			vantor::SceneManager* scenes = vantor::sceneManager;
			scenes->registerScene("Scene::Achievements", []() -> vantor::scene::Base* { return new Scene::Achievements(); });
			scenes->registerScene("Scene::Credits", []() -> vantor::scene::Base* { return new Scene::Credits(); });
			scenes->registerScene("Scene::Game", []() -> vantor::scene::Base* { return new Scene::Game(); });
			scenes->registerScene("Scene::Gifts", []() -> vantor::scene::Base* { return new Scene::Gifts(); });
			scenes->registerScene("Scene::Levels", []() -> vantor::scene::Base* { return new Scene::Levels(); });
			scenes->registerScene("Scene::Logos", []() -> vantor::scene::Base* { return new Scene::Logos(); });
			scenes->registerScene("Scene::ProfileNewFirst", []() -> vantor::scene::Base* { return new Scene::ProfileNewFirst(); });
			scenes->registerScene("Scene::Recipes", []() -> vantor::scene::Base* { return new Scene::Recipes(); });
			scenes->registerScene("Scene::Shop", []() -> vantor::scene::Base* { return new Scene::Shop(); });
			scenes->registerScene("Scene::Title", []() -> vantor::scene::Base* { return new Scene::Title(); });
		}

		// The libraries' class-wide settings this game changes, each with the value it had: a shut-down gives
		// them back, so a later start in the same process (tools, benchmarks) meets the libraries as they were.
		std::vector<std::function<void()>>& keptSettings()
		{
			// Made on the first call and shared by all instantiations of setKept, so one list
			// holds the restorers whatever the type of the setting.
			static std::vector<std::function<void()>> restorers;
			return restorers;
		}

		// The setting is captured by reference and must outlive the restorer, which suits static
		// members but not locals. T is deduced from both arguments, so the value needs the
		// setting's exact type: dstr("default") and 60.0f compile where a bare literal or an int
		// would not.
		template <class T> void setKept(T& setting, const T& value)
		{
			// The old value is copied while the lambda is made, so this line must stay before the
			// assignment; after it, the restorer would hold the new value.
			keptSettings().push_back([&setting, previous = setting]() { setting = previous; });
			setting = value;
		}

		void restoreKeptSettings()
		{
			std::vector<std::function<void()>>& restorers = keptSettings();
			// Backwards: a setting changed twice ends at its first value.
			for (auto it = restorers.rbegin(); it != restorers.rend(); ++it)
			{
				(*it)();
			}
			// An emptied list makes a second call do nothing and lets the next start record its
			// own previous values.
			restorers.clear();
		}

		// kelda::init comes first, so the values setKept records here are those in place after the
		// initialisation.
		void startTimeManagement()
		{
			kelda::init();
			setKept(kelda::GameState::preloadTextureUsage, true);
			setKept(kelda::game::Checkout::checkoutSoundName, dstr("cha-ching"));
			// Scripts read the class table's copy, not the native one.
			bindra::executeString(dorvik::format("%s.checkout_sound_name = '%s'", "kelda.game.Checkout", "cha-ching"), "", "");
			setKept(kelda::observer::Customer::orderCloudLeftImageName, dstr("gui.gui/order_cloud_left"));
			setKept(kelda::observer::Customer::orderCloudRightImageName, dstr("gui.gui/order_cloud_right"));
			// Gives four names, "gui.gui/thinking_0" to "gui.gui/thinking_3".
			darray<dstr> thinking;
			for (int i = 0; i < 4; ++i)
			{
				thinking.add("gui.gui/thinking_" + dstr(i));
			}
			setKept(kelda::observer::Customer::thinkingImageNames, thinking);
			// Five entries from four pictures: index 4 shows "money_3" again.
			setKept(kelda::observer::Customer::moneyImageNames,
			        darray<dstr>{"gui.gui/money_0", "gui.gui/money_1", "gui.gui/money_2", "gui.gui/money_3", "gui.gui/money_3"});
			setKept(kelda::observer::Customer::itemSlotSize, 60.0f);
			setKept(kelda::observer::Customer::itemOffsetY, -6.0f);
			setKept(kelda::observer::Customer::bubbleWidth, 76.0f);
			setKept(kelda::observer::Customer::bubbleHeight, 88.0f);
			setKept(kelda::observer::Customer::heartImageName, dstr("gui.gui/heart_mood"));
			setKept(kelda::observer::Customer::heartEmptyImageName, dstr("gui.gui/heart_mood_empty"));
			setKept(kelda::observer::Customer::heartsOffsetY, 6.0f);
			// Works on a copy of the defaults, so moods outside 1 to 5 keep the library's scores.
			// Mood 1 becomes 10, mood 3 becomes 30 and mood 5 becomes 50.
			dmap<int, int> moodScores = kelda::game::Customer::defaultMoodScores;
			for (int mood = 1; mood <= 5; ++mood)
			{
				moodScores[mood] = mood * 10;
			}
			setKept(kelda::game::Customer::defaultMoodScores, moodScores);
			setKept(kelda::observer::MapItem::countFontName, dstr("default"));
			setKept(kelda::observer::MapItem::countTextColor, vessa::Color(0, 0, 0));
			setKept(kelda::observer::MapItem::countIconImageName, dstr("gui.gui/icon_item_count"));
			setKept(kelda::observer::MapItem::gaugeImageName, dstr("gui.gui/processor_gauge"));
			setKept(kelda::observer::MapItem::gaugeIdealImageName, dstr("gui.gui/processor_gauge_ideal"));
			setKept(kelda::observer::MapItem::gaugeHandImageName, dstr("gui.gui/processor_gauge_hand"));
			setKept(kelda::observer::MapItem::gaugeStartValue, 0.125f);
			setKept(kelda::observer::MapItem::gaugeProcessedValue, 0.333333f);
			setKept(kelda::observer::MapItem::gaugeOverprocessedValue, 0.666667f);
			setKept(kelda::GameState::startStockCount, 3);
			setKept(kelda::game::MapItemGenerator::startDisplayDelayTime, 0.5f);
			// Ten frames in playing order, "game.flame/flame.0" to "game.flame/flame.9".
			darray<dstr> flames;
			for (int i = 0; i < 10; ++i)
			{
				flames.add("game.flame/flame." + dstr(i));
			}
			setKept(kelda::observer::MapItemProcessor::flameImageNames, flames);
			// Only the height is changed; x is read back from the current offset, so the library's
			// own value stays.
			setKept(kelda::observer::MapItemProcessor::flameOffset, mvec2(kelda::observer::MapItemProcessor::flameOffset.x, -24.0f));
			setKept(kelda::game::MapItemProcessor::combineDisplayDelayTime, 0.85f);
			setKept(kelda::game::MapItemProcessor::startDisplayDelayTime, 0.5f);
		}
	} // namespace

	// With a region list of "a,b,c", "b" is found at index 1 and gives 2. Adding one keeps 0 free
	// for a name that is not in the list.
	int regionNumber(const dstr& mapName)
	{
		darray<dstr> regions = regionList.split(",");
		int index = regions.indexOf(mapName);
		return (index < 0 ? 0 : index + 1);
	}

	// The path climbs out of "graphics/maps" to the data folder and goes down into the texts. The
	// second region, if called "b", reads from "../../gui/texts/2_b"; a map outside the list gets
	// the prefix "0_".
	dstr mapTextsPath(const dstr& mapName)
	{
		return dorvik::Dir::joinPath("../../gui/texts", dstr(regionNumber(mapName)) + "_" + mapName);
	}

	// Files with another ending are skipped. A folder without datasets gives an empty list, and
	// loadData then registers no maps.
	darray<dstr> findMapDatasetFiles(const dstr& folder)
	{
		darray<dstr> result;
		for (const dstr& file : dorvik::ResourceDir::files(folder, true))
		{
			if (file.endsWith(".dts"))
			{
				result.add(file);
			}
		}
		return result;
	}

	void loadData()
	{
		// Without a window no cursor is made and global->cursor is left as it was.
		if (vessa::window != nullptr)
		{
			global->cursor = vessa::window->createCursorFromResource(dorvik::Dir::joinPath(dataPath(), "cursor"));
			vessa::window->setCursor(global->cursor);
		}
		setKept(vessaui::ScrollBar::defaultScrollDistance, (global->mobileGui ? 128.0f : 64.0f));
		makeDataset("gui/texts.dts", "texts/global", nullptr);
		makeDataset("graphics/gui.dts", "", onGuiDatasetLoaded);
		// Kept in a variable because the texture usage tracker needs this dataset after
		// tarvos::init.
		vessaui::Dataset* game = makeDataset("graphics/game.dts", "", onGameDatasetLoaded);
		for (const dstr& file : findMapDatasetFiles(dorvik::Dir::joinPath(dataPath(), "graphics/maps")))
		{
			// makeDataset does not fit here: the listed file already carries the data path, and
			// the texts path depends on the name, which is asked of the dataset once it exists.
			vessaui::Dataset* map = new vessaui::Dataset(file);
			map->setTextsPaths(darray<dstr>{mapTextsPath(map->getName())});
			map->registerEvent(vessaui::Event::DatasetLoaded, new vessaui::CallbackEvent(onMapDatasetLoaded));
			vantor::sceneManager->registerDataset(map);
		}
		vantor::SceneManager* scenes = vantor::sceneManager;
		scenes->registerOverlay(new Menu::Overlay::AchievementUnlocked());
		scenes->registerOverlay(new Menu::Overlay::Network());
		scenes->registerOverlay(new Menu::Overlay::Quit());
		// The console and the error overlay are kept as pointers because tarvos::init takes both
		// further down; they must be made before that call.
		Menu::Overlay::LuaConsole* console = new Menu::Overlay::LuaConsole(global->getSystemPath());
		scenes->registerOverlay(console);
		Menu::Overlay::LuaError* error = new Menu::Overlay::LuaError();
		scenes->registerOverlay(error);
		scenes->registerDialog(new Menu::Dialog::BuyUpgradable());
		scenes->registerDialog(new Menu::Dialog::DifficultyHardWarning());
		scenes->registerDialog(new Menu::Dialog::Ok());
		scenes->registerDialog(new Menu::Dialog::UseNewProduct());
		scenes->registerDialog(new Menu::Dialog::YesNo());
		global->clickSound = "click";
		registerScenes();
		// The factories are registered just before, so the name is known when the first scene is
		// asked for.
		scenes->switchScene("Scene::Logos");
		tarvos::init(error, console);
		tarvos::TextureUsageTracker::registerDataset(game);
		// The map is copied, changed and set as a whole, so a single restorer brings it back.
		// Directions other than Up and Down keep the library's factors.
		dmap<ludra::Direction, float> speedFactors = tarvos::game::MapObject::directionSpeedFactors;
		speedFactors[ludra::Direction::Up] = 0.6f;
		speedFactors[ludra::Direction::Down] = 0.6f;
		setKept(tarvos::game::MapObject::directionSpeedFactors, speedFactors);
		setKept(tarvos::ui::ImageBoxSelectable::highlightMaximum, 0.5f);
		setKept(tarvos::observer::MapObject::shadowImageName, dstr("game.objects/shadow"));
		setKept(tarvos::observer::MapObject::shadowOffset, mvec2(0.0f, -18.0f));
		setKept(tarvos::observer::MapObject::progressImageName, dstr("gui.gui/progress_unlock"));
		setKept(tarvos::observer::MapObject::progressBackgroundImageName, dstr("gui.gui/progress_task_back_ci"));
		startTimeManagement();
		// The states are cleared after the settings are in place, so whatever the clearing reads
		// from them is already this game's value.
		if (kelda::gameState != nullptr)
		{
			kelda::gameState->_clear();
		}
		// The cast gives null for a missing state as well as for one of another type; both skip
		// the clearing.
		kelda::TempState* state = dynamic_cast<kelda::TempState*>(vantor::tempState);
		if (state != nullptr)
		{
			state->clear();
		}
		// The bindings are registered before the "lib" scripts run, so those scripts can use them
		// while they load.
		registerLua();
		bindra::executeScriptFolder(dorvik::Dir::joinPath(dataPath(), "lib"), "");
	}

	// Must run while global still exists. The cursor is taken from its users first, then the fonts
	// and the frameworks go, and the settings come last.
	void unloadData()
	{
		vessaui::setCursorImage(nullptr);
		if (vessa::window != nullptr)
		{
			vessa::window->setCursor(nullptr);
		}
		// Deleted only after the GUI library and the window have let go of it, since neither may
		// be left with a dangling pointer. Deleting null does nothing, so a start without a window
		// needs no check, and the reset below keeps a second call from deleting it twice.
		delete global->cursor;
		global->cursor = nullptr;
		if (lettra::renderer != nullptr)
		{
			lettra::renderer->destroyAllFonts();
		}
		kelda::destroy();
		tarvos::destroy();
		if (vantor::sceneManager != nullptr)
		{
			vantor::destroy();
		}
		// Comes after the destroy calls, so the frameworks still meet this game's settings while
		// they shut down.
		restoreKeptSettings();
	}
} // namespace System
