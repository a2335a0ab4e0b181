/*
 * Carries the game from start-up through its frames to the quit request. The constructor fixes the
 * GUI mode, the user folder and the logging; _loadResources then loads audio, data and
 * achievements in an order where later steps use earlier ones. Each frame enters at onUpdate,
 * which wraps _runFrame so that a library error stops the main loop just as a normal end does. The
 * viewport is shared: updateViewport derives it from the window, and both the frame and the resize
 * handler hand it to the render system.
 */
#include "Shell/Global.h"

#include <cmath>

#include "Menu/Overlay/Loading.h"
#include "Menu/Overlay/PreLoading.h"
#include "Shell/System.h"
#include "System/AchievementDelegate.h"
#include "System/Achievements.h"
#include "System/CheatProfile.h"
#include "System/Configuration.h"
#include "System/DataManager.h"
#include "System/FileNotices.h"
#include "System/Game.h"
#include "System/GuiMode.h"
#include "System/Volumes.h"
#include "bindra/Utility.h"
#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "ludra/CfgCategory.h"
#include "ludra/DataManager.h"
#include "ludra/GameState.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"
#include "sonra/AudioManager.h"
#include "sonra/Enumerations.h"
#include "sonra/MultiPlaylist.h"
#include "sonra/Playlist.h"
#include "sonra/sonra.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Overlay.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/Cursor.h"
#include "vessa/RenderSystem.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/Dataset.h"
#include "vessaui/vessaui.h"

namespace System
{
	Global* global = nullptr;

	namespace
	{
		const dstr makerName = "Korvanta Games";
		const dstr productName = "Olvena Kitchen";
		// The category is looked up on each call, so the answer follows the configuration as it is
		// now.
		bool systemSwitch(const dstr& key)
		{
			return isTrue(ludra::findCfgCategory("System"), key);
		}

		// Wraps one sound in the group form the scene manager takes. With a single entry,
		// repeating the whole list loops that song.
		sonra::MultiPlaylist* singleTrackPlaylist(const dstr& sound)
		{
			sonra::MultiPlaylist* group = new sonra::MultiPlaylist();
			sonra::Playlist* playlist = new sonra::Playlist();
			playlist->gain = 1.0f;
			playlist->repeatAll = true;
			playlist->addSound(sound, false);
			playlist->setEnabled(true);
			group->registerPlaylist(playlist);
			return group;
		}
	} // namespace

	const dmap<dstr, dstr>& musicPlaylists()
	{
		// The keys are the names registered with the scene manager; the values are sound names and
		// must match files under "data/audio/music".
		static const dmap<dstr, dstr> playlists = {{"title", "kiss_the_cook"}, {"finish", "kiss_the_cook_instrumental"}};
		return playlists;
	}

	// In the base class call mobileGui is the parameter: the member of that name is not
	// initialised until the base is built. Mobile mode reads its definitions from
	// "data/gui/definitions/mobile".
	Global::Global(bool mobileGui)
	    : vantor::Global(dorvik::Dir::joinPath("data/gui/definitions", mobileGui ? "mobile" : "normal"), makerName, productName),
	      mobileGui(mobileGui)
	{
		setMobileGuiMode(mobileGui);
		systemPath = makeUserFolderPath();
		showErrorBox = true;
		logFilename = "log.txt";
		debugLogging = true;
		// Logging is on until the switch says otherwise: unless "DebugLogging" is true, the file
		// name is emptied and the debug log turned off. The error box stays on either way.
		if (!systemSwitch("DebugLogging"))
		{
			logFilename = "";
			debugLogging = false;
		}
	}

	Global::~Global() = default;

	dstr Global::makeUserFolderPath()
	{
		return ludra::makeSystemPath(makerName, productName);
	}

	// The window's ratio is clamped to the limits and multiplied by the height. On the desktop
	// with height 1024, a 1280 x 1024 window has 1.25, which is raised to 1.333333 and gives a
	// width of 1365; a 3440 x 1440 window is cut to 1.777778 and gives 1820.
	mrect Global::computeViewport(int windowWidth, int windowHeight, float height, bool mobileGui)
	{
		// This also keeps the division below from meeting a height of 0.
		if (windowWidth <= 0 || windowHeight <= 0)
		{
			return mrect();
		}
		float minimum = (mobileGui ? minAspectMobile : minAspectDesktop);
		float ratio = (float)windowWidth / (float)windowHeight;
		ratio = (ratio < minimum ? minimum : std::min(ratio, maxAspect));
		// Cut to a whole number of units, so 1365.33 becomes 1365.
		return mrect(0.0f, 0.0f, std::trunc(height * ratio), height);
	}

	void Global::updateViewport(float height)
	{
		if (vessa::window == nullptr)
		{
			return;
		}
		mrect result = computeViewport(vessa::window->getWidth(), vessa::window->getHeight(), height, mobileGui);
		// A minimised window has no shape to follow.
		if (result.w <= 0.0f)
		{
			return;
		}
		viewport = result;
		vessaui::setViewport(viewport);
	}

	vantor::Context* Global::createPreLoading()
	{
		Menu::Overlay::PreLoading* result = new Menu::Overlay::PreLoading();
		result->setup();
		return result;
	}

	vantor::menu::Transition* Global::createTransition()
	{
		return new Menu::Overlay::Loading();
	}

	void Global::onQuit(bool canCancel)
	{
		if (vantor::sceneManager == nullptr)
		{
			return;
		}
		// A forced quit skips the question and finishes at once. Otherwise the overlay is only
		// shown, and the game runs on until the player answers.
		if (!canCancel)
		{
			this->finish();
			return;
		}
		vantor::menu::Overlay* quit = vantor::sceneManager->findOverlay("menu/overlay/quit");
		if (quit != nullptr)
		{
			quit->show();
		}
	}

	void Global::onWindowSizeChanged(int /*width*/, int /*height*/, bool fullscreen)
	{
		// Passing the current height back in keeps the logical height fixed over the window's
		// life; only the width follows the new shape.
		updateViewport(viewport.h);
		if (vessa::renderSystem != nullptr && viewport.w > 0.0f)
		{
			vessa::renderSystem->setOrthoProjection(viewport);
		}
		if (ludra::profile == nullptr)
		{
			return;
		}
		bool stored = isTrueText(ludra::profile->get("Fullscreen"));
		// A plain resize ends here, so dragging the window's edge does not write the profile on
		// each event.
		if (stored == fullscreen)
		{
			return;
		}
		ludra::profile->set("Fullscreen", fullscreen ? "1" : "0");
		ludra::ProfileManager::save();
		if (vantor::sceneManager != nullptr && vantor::sceneManager->getScene() != nullptr)
		{
			// Refreshed after the profile is set and saved, so a scene that shows the fullscreen
			// option reads the new value.
			vantor::sceneManager->getScene()->refresh();
		}
	}

	void Global::onInputModeChanged(const vessa::InputMode& /*mode*/)
	{
		if (vessa::window == nullptr)
		{
			return;
		}
		// The window is asked instead of the argument. Outside mouse mode the cursor is hidden
		// unless "ForceTouch" is on.
		bool mouse = (vessa::window->getInputMode() == vessa::InputMode::Mouse);
		vessa::window->setCursorVisible(mouse || systemSwitch("ForceTouch"));
	}

	void Global::onLowMemoryWarning()
	{
		dorvik::Log::write(logTag, "- clearing particle cache...");
		vessaparticle::clearCache();
	}

	void Global::_updateFrame()
	{
		isCheatProfile();
		showFileNotices();
	}

	// Only dorvik's exceptions are caught; others pass through to the caller. An error is shown
	// first and then ends the loop like a frame that returned false.
	bool Global::onUpdate(float timeDelta)
	{
		bool running = true;
		try
		{
			running = _runFrame(timeDelta);
		}
		catch (dorvik::_Exception& e)
		{
			showError(e);
			running = false;
		}
		if (!running && vessa::window != nullptr)
		{
			vessa::window->terminateMainLoop();
		}
		return running;
	}

	// Needs the window and the render system, which are used without a check. The order matters:
	// the projection is set before anything is drawn.
	bool Global::_runFrame(float timeDelta)
	{
		// Held: a frame whose pictures cover the window drops it.
		vessa::renderSystem->clearFrame();
		vessa::renderSystem->setOrthoProjection(viewport);
		trofel::Manager* achievements = trofel::getManager();
		if (achievements != nullptr)
		{
			achievements->update(timeDelta);
		}
		checkAchievements(false);
		// Set before the base update, so that update works with this frame's answer.
		debugKeys = isCheatProfile();
		vantor::Global::onUpdate(timeDelta);
		// Drawn after the base update, so the cursor lies over the rest of the frame.
		if (vessaui::isHoverEffectEnabled() && vessa::window->isCursorInside())
		{
			vessaui::drawCursor();
		}
		// While loading is set the loop goes on whatever the scene manager says; afterwards its
		// running flag decides, and a missing manager ends the game.
		return (loading || (vantor::sceneManager != nullptr && vantor::sceneManager->running));
	}

	namespace
	{
		// Registers the game's achievements, loads their store and keeps only the profiles the game has.
		void loadAchievements(System::DataManager* data)
		{
			trofel::Manager* manager = trofel::getManager();
			if (manager == nullptr)
			{
				return;
			}
			// The achievements are made known before load reads the store. Without game data the
			// store is still loaded, but nothing is registered.
			if (data != nullptr)
			{
				manager->registerAchievements(data->achievementIds);
				manager->setTranslationIds(data->achievementTranslationIds);
			}
			manager->load();
			if (ludra::profile != nullptr)
			{
				dstr name = ludra::profile->getName();
				// A profile the store does not know yet, such as a new one, is created in it.
				if (manager->hasProfile(name))
				{
					manager->selectProfile(name);
				}
				else
				{
					manager->createProfile(name);
				}
			}
			// Only a profile file read as it is tells which profiles are gone: after a damaged file, an
			// older copy or none, the achievements of the missing profiles stay until a profile is deleted.
			// Nor does a file without any profile: deleting the last one in the game has already removed
			// its achievements.
			if (ludra::profileManager != nullptr && ludra::profileManager->loadResult == ludra::ProfileManager::LoadResult::Loaded &&
			    ludra::profileManager->profiles.size() > 0)
			{
				darray<dstr> gameProfiles = ludra::ProfileManager::getProfileNames();
				for (const dstr& name : manager->getProfileNames())
				{
					// With "A" and "B" in the store and only "A" in the game, "B" loses its
					// achievements.
					if (!gameProfiles.has(name))
					{
						manager->deleteProfile(name, "");
					}
				}
			}
			AchievementDelegate* delegate = getAchievementDelegate();
			if (delegate != nullptr)
			{
				// Comes last, when the store is loaded and its profiles are settled.
				delegate->prepare();
			}
		}
	} // namespace

	void Global::_loadResources()
	{
		sonra::AudioManager* audio = sonra::manager;
		if (audio != nullptr)
		{
			dstr dataPath = "data";
			// Both categories must exist before the sounds below are created in them by name.
			audio->createCategory("music", sonra::BufferMode::Streamed, sonra::SourceMode::Disk);
			audio->createCategory("sound", sonra::BufferMode::Managed, sonra::SourceMode::Disk);
			audio->createSoundsFromPath(dorvik::Dir::joinPath(dataPath, "audio/music"), "music", "");
			audio->createSoundsFromPath(dorvik::Dir::joinPath(dataPath, "audio/sound"), "sound", "");
		}
		if (vantor::sceneManager != nullptr && vessa::window != nullptr)
		{
			// Hands over the mode once, so the scene manager need not wait for the first change to
			// learn it.
			vantor::sceneManager->onInputModeChanged(vessa::window->getInputMode());
		}
		applyVolumes();
		if (audio != nullptr && vantor::sceneManager != nullptr)
		{
			// Runs after the sounds are created, since the playlists refer to them by name.
			for (const auto& [name, song] : musicPlaylists())
			{
				vantor::sceneManager->registerPlaylist(name, singleTrackPlaylist(song));
			}
		}
		// A missing data manager or one of another type gives null here; the load is skipped and
		// loadAchievements gets the null.
		System::DataManager* data = dynamic_cast<System::DataManager*>(ludra::dataManager);
		if (data != nullptr)
		{
			data->loaded = data->load();
		}
		loadAchievements(data);
		if (vantor::sceneManager != nullptr)
		{
			vantor::sceneManager->activateDataset("texts", true);
			vantor::sceneManager->activateDataset("gui", true);
		}
		// Events left by the two activations are handled before the pre-loading frame is drawn.
		for (vessaui::Dataset* dataset : vessaui::getDatasets())
		{
			dataset->processEvents();
		}
		renderPreLoadingFrame();
		// Deleted only after its last frame, and set to null so that no later code reaches the
		// dead object.
		delete preLoading;
		preLoading = nullptr;
		// A second pass for events that came up since the first one.
		for (vessaui::Dataset* dataset : vessaui::getDatasets())
		{
			dataset->processEvents();
		}
		checkAchievements(true);
		// These scripts run last, so they meet the sounds, data, achievements and datasets
		// prepared above.
		bindra::executeScriptFolder("data/lib/load", "");
	}
} // namespace System
