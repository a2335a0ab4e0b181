/*
 * Keeps the registries of scenes, datasets, overlays, dialogs and playlists, and does the setup
 * half of a scene switch. switchScene only creates the next scene and parks it in nextScene; the
 * frame code later makes it current, and _setupScene then loads the active datasets, sets the
 * scene up and sees to the textures the last scene leaves behind. Setup runs either inside a frame
 * or on loadingThread, and the two threads coordinate through settingUpScene, asyncLoadPending and
 * releaseOnMainThread. Registered menus, datasets and playlist groups belong to the manager, which
 * deletes them.
 */
#include "vantor/SceneManager.h"

#include <cstdint>

#include "PromptRelease.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Mutex.h"
#include "dorvik/Util.h"
#include "sonra/AudioManager.h"
#include "sonra/MultiPlaylist.h"
#include "sonra/Playlist.h"
#include "sonra/sonra.h"
#include "vantor/Global.h"
#include "vantor/Input.h"
#include "vantor/TempState.h"
#include "vantor/menu/Dialog.h"
#include "vantor/menu/Overlay.h"
#include "vantor/menu/Transition.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/AsyncLoader.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

namespace vantor
{
	namespace
	{
		// Throws in every case, so a caller needs no return after it.
		void refuseDuplicate(const dstr& kind, const dstr& name)
		{
			throw dorvik::_Exception(dorvik::format("%s '%s' already registered in '%s'", kind.c_str(), name.c_str(), "vantor"),
			                         "SceneManager", __LINE__);
		}
	} // namespace

	// The owner is kept on the thread object because the static routine receives nothing but the
	// thread and has to find its manager through it.
	SceneManager::LoadingThread::LoadingThread(SceneManager* owner) : dorvik::Thread(&SceneManager::_loadSceneAsyncRoutine), owner(owner) {}

	SceneManager::SceneManager(menu::Transition* transition, bool useAsyncLoading)
	    : useAsyncLoading(useAsyncLoading), transition(transition), loadingThread(this)
	{
	}

	SceneManager::~SceneManager()
	{
		// The loader works on the scene and the datasets deleted below, so it is stopped before
		// they go.
		if (loadingThread.isRunning())
		{
			loadingThread.stop();
		}
		for (auto& pair : playlists)
		{
			pair.second->clearRegistry();
			delete pair.second;
		}
		playlists.clear();
		// The scenes and menus go before the registered datasets, which therefore still exist
		// while the contexts' destructors run.
		delete scene;
		delete nextScene;
		for (menu::Dialog* dialog : dialogs)
		{
			delete dialog;
		}
		for (menu::Overlay* overlay : overlays)
		{
			delete overlay;
		}
		delete transition;
		for (vessaui::Dataset* dataset : datasets)
		{
			delete dataset;
		}
	}

	dstr SceneManager::getLuaClassName() const
	{
		return "vantor.SceneManager";
	}

	dstr SceneManager::getLuaMetatableName() const
	{
		return "vantor.SceneManager.__class_metatable";
	}

	void SceneManager::registerScene(const dstr& name, Factory factory)
	{
		// Registering a name again replaces its factory.
		sceneFactories[name] = std::move(factory);
	}

	// True means the new scene was created, not that it is shown: the old one stays current until
	// _switchStep has let it finish.
	bool SceneManager::switchScene(const dstr& name)
	{
		if (!sceneFactories.hasKey(name))
		{
			dlog::error(logTag, "Cannot switch unregistered scene: " + name);
			return false;
		}
		if (nextScene != nullptr)
		{
			dlog::warnf(logTag, "Cannot switch to scene '%s', already switching to '%s'!", name.c_str(), sceneName.c_str());
			return false;
		}
		// From here on sceneName is the target, although the old scene still runs; the warning
		// above relies on that when it names the scene being switched to.
		previousSceneName = sceneName;
		sceneName = name;
		dlog::write(logTag, "Switching scene: " + name);
		// The matching enterAllocationCalm comes in _regularPath, more than a second of scene time
		// after the new scene's setup.
		dorvik::enterAllocationBurst();
		scene::Base* created = sceneFactories[name]();
		// With no scene to leave, the new one becomes current at once and skips _switchStep;
		// otherwise it waits in nextScene, which also blocks further switches.
		if (scene != nullptr)
		{
			nextScene = created;
		}
		else
		{
			scene = created;
		}
		return true;
	}

	void SceneManager::switchPreviousScene()
	{
		if (previousSceneName == "")
		{
			dlog::error(logTag, "Cannot switch to previous scene, there is none!");
			return;
		}
		// The copy is needed because switchScene takes its name by reference and overwrites
		// previousSceneName before it reads the name for the last time. With "menu" as previous
		// and "game" as current, passing the member itself would turn the name into "game" halfway
		// and create "game" again.
		dstr name = previousSceneName;
		switchScene(name);
	}

	// Leaves sceneName and previousSceneName as they are. The replacement comes from the current
	// scene's recreate instead of a factory and then takes the same path through nextScene as a
	// normal switch.
	void SceneManager::restartScene()
	{
		if (nextScene != nullptr)
		{
			dlog::warnf(logTag, "Cannot restart scene, already switching to '%s'!", sceneName.c_str());
			return;
		}
		dlog::write(logTag, "Restarting scene: " + sceneName);
		dorvik::enterAllocationBurst();
		if (scene != nullptr)
		{
			nextScene = scene->recreate();
		}
		else
		{
			dlog::warn(logTag, "No current scene for restart.");
		}
	}

	bool SceneManager::isSceneLoading() const
	{
		// The thread counts as well because it goes on waiting for textures after settingUpScene
		// has been lowered.
		return (settingUpScene || loadingThread.isRunning());
	}

	// The manager deletes what is registered here, so a dataset that a context or one of its menus
	// already owns is refused; it would end up with two owners. getContexts covers neither the
	// pending scene nor the preloading context, which is why both are added to the search.
	void SceneManager::registerDataset(vessaui::Dataset* dataset)
	{
		if (datasets.has(dataset))
		{
			refuseDuplicate("dataset", dataset->getName());
		}
		darray<Context*> contexts = getContexts();
		if (nextScene != nullptr)
		{
			contexts.add(nextScene);
		}
		if (global != nullptr && global->preLoading != nullptr)
		{
			contexts.add(global->preLoading);
		}
		for (Context* context : contexts)
		{
			for (Context* owner : darray<Context*>{context} + context->getAllMenus())
			{
				if (owner->getDataset() == dataset)
				{
					throw dorvik::_Exception(dorvik::format("dataset '%s' is owned by context '%s' and cannot be registered in '%s'",
					                                        dataset->getName().c_str(), owner->getName().c_str(), "vantor"),
					                         "SceneManager", __LINE__);
				}
			}
		}
		datasets.add(dataset);
	}

	// Throws instead of returning null; activateDataset and deactivateDataset turn that into a
	// warning. Registration refuses the same pointer but not the same name, so among equal names
	// the one registered first is found.
	vessaui::Dataset* SceneManager::findDataset(const dstr& name) const
	{
		for (vessaui::Dataset* dataset : datasets)
		{
			if (dataset->getName() == name)
			{
				return dataset;
			}
		}
		throw dorvik::_ResourceNotExistsException("dataset", name, "vantor", __FILE__, __LINE__);
	}

	void SceneManager::activateDataset(const dstr& name, bool load)
	{
		vessaui::Dataset* dataset = nullptr;
		try
		{
			dataset = findDataset(name);
		}
		catch (dorvik::_ResourceNotExistsException&)
		{
			dlog::warn(logTag, "Dataset activation failed, could not find: " + name);
			return;
		}
		if (!activeDatasets.has(name))
		{
			activeDatasets.add(name);
		}
		// Without load the name is only noted, and the next _setupScene loads the dataset.
		if (load && !dataset->isLoaded())
		{
			dataset->load();
		}
	}

	void SceneManager::deactivateDataset(const dstr& name)
	{
		vessaui::Dataset* dataset = nullptr;
		try
		{
			dataset = findDataset(name);
		}
		catch (dorvik::_ResourceNotExistsException&)
		{
			dlog::warn(logTag, "Dataset deactivation failed, could not find: " + name);
			return;
		}
		// Dropping the name keeps later setups from loading the dataset again. The dataset itself
		// stays registered and can be activated once more.
		activeDatasets.removeAll(name);
		if (dataset->isLoaded())
		{
			for (auto& pair : dataset->getTextures())
			{
				pair.second->unload();
			}
		}
	}

	void SceneManager::registerOverlay(menu::Overlay* overlay)
	{
		if (overlays.has(overlay))
		{
			refuseDuplicate("overlay", overlay->getName());
		}
		overlays.add(overlay);
	}

	void SceneManager::registerDialog(menu::Dialog* dialog)
	{
		if (dialogs.has(dialog))
		{
			refuseDuplicate("dialog", dialog->getName());
		}
		dialogs.add(dialog);
	}

	menu::Overlay* SceneManager::findOverlay(const dstr& name) const
	{
		for (menu::Overlay* overlay : overlays)
		{
			if (overlay->getName() == name)
			{
				return overlay;
			}
		}
		throw dorvik::_ResourceNotExistsException("overlay", name, "vantor", __FILE__, __LINE__);
	}

	menu::Dialog* SceneManager::findDialog(const dstr& name) const
	{
		for (menu::Dialog* dialog : dialogs)
		{
			if (dialog->getName() == name)
			{
				return dialog;
			}
		}
		throw dorvik::_ResourceNotExistsException("dialog", name, "vantor", __FILE__, __LINE__);
	}

	menu::Dialog* SceneManager::showDialog(const dstr& name, Context* caller, Context* owner, const darray<dstr>& texts,
	                                       const dstr& inputStateName)
	{
		menu::Dialog* dialog = findDialog(name);
		dialog->show(caller, owner, texts, inputStateName);
		return dialog;
	}

	menu::Dialog* SceneManager::showDialog(const dstr& name, Context* caller, Context* owner, const dstr& text, const dstr& inputStateName)
	{
		return showDialog(name, caller, owner, darray<dstr>{text}, inputStateName);
	}

	// The manager owns the group from here on. A name already in use is no error, unlike a dataset
	// or dialog registered twice: the old group is deleted and replaced.
	void SceneManager::registerPlaylist(const dstr& name, sonra::MultiPlaylist* group)
	{
		if (playlists.hasKey(name))
		{
			dlog::warnf(logTag, "Playlist '%s' already registered, deleting old playlist!", name.c_str());
			sonra::MultiPlaylist* old = playlists[name];
			old->clearRegistry();
			delete old;
		}
		playlists[name] = group;
	}

	void SceneManager::tryPlayPlaylist(const dstr& name, bool shuffle)
	{
		if (!playlists.hasKey(name))
		{
			dlog::warnf(logTag, "Playlist '%s' not registered!", name.c_str());
			return;
		}
		sonra::MultiPlaylist* group = playlists[name];
		// A group that is already playing in full goes on undisturbed, so asking for the same
		// music again does not restart it.
		if (group->isAllPlaying())
		{
			return;
		}
		// This reaches the requested group too: if only some of its playlists were playing, they
		// are stopped as well before the whole group is reset and started together.
		stopPlaylists(0.25f);
		if (shuffle)
		{
			for (sonra::Playlist* playlist : group->getPlaylists())
			{
				playlist->shuffle();
			}
		}
		group->reset();
		for (sonra::Playlist* playlist : group->getPlaylists())
		{
			playlist->play(0.25f);
		}
	}

	void SceneManager::stopPlaylists(float fadeTime)
	{
		for (auto& pair : playlists)
		{
			for (sonra::Playlist* playlist : pair.second->getPlaylists())
			{
				playlist->stop(fadeTime);
			}
		}
	}

	void SceneManager::pausePlaylists(float fadeTime)
	{
		for (auto& pair : playlists)
		{
			for (sonra::Playlist* playlist : pair.second->getPlaylists())
			{
				playlist->pause(fadeTime);
			}
		}
	}

	void SceneManager::enablePlaylists()
	{
		for (auto& pair : playlists)
		{
			if (!pair.second->isAllEnabled())
			{
				for (sonra::Playlist* playlist : pair.second->getPlaylists())
				{
					playlist->setEnabled(true);
				}
			}
		}
	}

	void SceneManager::disablePlaylists()
	{
		for (auto& pair : playlists)
		{
			if (pair.second->isAllEnabled())
			{
				for (sonra::Playlist* playlist : pair.second->getPlaylists())
				{
					playlist->setEnabled(false);
				}
			}
		}
	}

	void SceneManager::stopAudio()
	{
		stopPlaylists(0.25f);
		if (sonra::manager != nullptr)
		{
			// stopAll is called with the audio manager's mutex held, as clearMemory is in
			// onLowMemoryWarning; the lock lasts until the end of this block.
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			sonra::manager->stopAll(0.25f);
		}
	}

	// Guards what the main thread does with the scene: drawing and refreshing have to keep off
	// while it is missing, not running yet, or being worked on by the loading thread.
	bool SceneManager::_isSceneLive() const
	{
		return (scene != nullptr && scene->running && !settingUpScene && !loadingThread.isRunning());
	}

	bool SceneManager::trySceneRefresh()
	{
		if (!running || !_isSceneLive())
		{
			return false;
		}
		scene->refresh();
		transition->refresh();
		for (menu::Overlay* overlay : overlays)
		{
			if (overlay->isVisible())
			{
				overlay->refresh();
			}
		}
		return true;
	}

	// Called from _regularPath on the main thread, or from the loading thread with onMainThread
	// false. In the second case no resources are unloaded here; the releaseOnMainThread flag
	// leaves that to the next ready frame.
	void SceneManager::_setupScene(bool onMainThread)
	{
		// What the last scene freed, and the temporaries of this setup, go back at once.
		detail::PromptRelease release;
		// Raised before the first dataset loads and lowered only after the scene's setup, because
		// _switchStep, _regularPath and _isSceneLive read it to tell whether the scene can be
		// used.
		settingUpScene = true;
		// The big pictures the last scene alone drew go before the new scene's come in.
		if (onMainThread)
		{
			vessaui::unloadUnusedResources();
		}
		for (const dstr& name : activeDatasets)
		{
			vessaui::Dataset* dataset = findDataset(name);
			if (!dataset->isLoaded())
			{
				dataset->load();
			}
		}
		vessaui::processEvents();
		input->resetInput();
		input->resetState();
		scene->setup();
		if (onMainThread)
		{
			_releaseOutgoingTextures();
		}
		else
		{
			releaseOnMainThread = true;
		}
		settingUpScene = false;
		// Starts the wait of one second after which _regularPath unloads what is unused and ends
		// the allocation burst.
		setUpAt = time;
	}

	void SceneManager::_releaseLastScenesTextures()
	{
		// The exchange reads and clears the flag in one step, so each setup on the loading thread
		// leads to one release.
		if (releaseOnMainThread.exchange(false))
		{
			vessaui::unloadUnusedResources();
			_releaseOutgoingTextures();
		}
	}

	// Gathers the images of the objects on show in the owners and their menus, then the textures
	// behind them. An object counts when it is visible itself, has an alpha above zero, and its
	// parent reports being visible in turn; a root object has no parent to ask. Contexts without a
	// dataset add nothing.
	darray<vessaui::Texture*> SceneManager::_findShownTextures(const darray<Context*>& owners)
	{
		darray<vessaui::BaseImage*> images;
		for (Context* owner : owners)
		{
			for (Context* context : darray<Context*>{owner} + owner->getAllMenus())
			{
				if (context->getDataset() == nullptr)
				{
					continue;
				}
				for (auto& pair : context->getDataset()->getObjects())
				{
					vessaui::Object* object = pair.second;
					if (object->isVisible() && object->getAlpha() > 0 &&
					    (object->getParent() == nullptr || object->getParent()->isDerivedVisible()))
					{
						images.add(object->findUsedImages());
					}
				}
			}
		}
		return vessaui::BaseImage::findTextures(images);
	}

	// Unloads textures of the registered datasets that were last drawn for the scene that left. It
	// depends on releasedAt and releasedName, noted by _switchStep just before the old scene was
	// deleted, and clears both so that they serve for one switch only.
	void SceneManager::_releaseOutgoingTextures()
	{
		// The same scene again (a restart) shows the same pictures, some only later in its run.
		const bool sameScene = (releasedName == scene->getName());
		releasedName = "";
		// A negative releasedAt means that no scene has left, as when the first one is set up.
		if (releasedAt < 0.0f || sameScene)
		{
			releasedAt = -1.0f;
			return;
		}
		// Scene time since the last scene went; the shared datasets' textures age with it. One drawn since (by the
		// transition, an overlay, a dialog) is younger, by the margin that keeps rounding from counting it old.
		// Without a frame in between, age tells nothing apart: what the other contexts show stays instead.
		const float since = time - releasedAt;
		releasedAt = -1.0f;
		darray<vessaui::Texture*> shown = _findShownTextures(since > 0.0f ? darray<Context*>{scene} : getContexts());
		// The loop walks a copy because it appends to shown. Links are followed one level deep.
		for (vessaui::Texture* texture : darray<vessaui::Texture*>(shown))
		{
			shown.add(texture->getLinks());
		}
		for (vessaui::Dataset* dataset : datasets)
		{
			for (auto& pair : dataset->getTextures())
			{
				vessaui::Texture* texture = pair.second;
				// If the old scene left at 12.0 and this runs at 12.5, since is 0.5: a texture
				// unused for 3 seconds goes, while one unused for 0.2 stays, and so does one at
				// 0.5005 thanks to the margin. Textures that are not managed are left alone
				// whatever their age.
				if (texture->isManaged() && texture->isLoadedAny() && (since <= 0.0f || texture->getUnusedTime() > since + 0.001f) &&
				    !shown.has(texture))
				{
					texture->unload();
				}
			}
		}
	}

	void SceneManager::_loadSceneAsyncRoutine(dorvik::Thread* thread)
	{
		static_cast<LoadingThread*>(thread)->owner->_loadSceneAsync();
	}

	// Body of the loading thread. Progress stands at 0.8 during the setup and at 0.9 after it; the
	// last tenth follows the textures the scene shows first.
	void SceneManager::_loadSceneAsync()
	{
		if (tempState != nullptr)
		{
			tempState->loadingProgress = 0.8f;
		}
		_setupScene(false);
		if (tempState != nullptr)
		{
			tempState->loadingProgress = 0.9f;
		}
		darray<vessaui::Texture*> pending;
		for (vessaui::Texture* texture : _findShownTextures({scene}))
		{
			if (texture->getTexture() == nullptr || !texture->isLoaded())
			{
				// Only queued here: the wait below depends on the main thread's frames going on,
				// which upload the decoded textures.
				texture->loadAsync(false);
				pending.add(texture);
			}
		}
		int total = pending.size();
		while (true)
		{
			// Taken before the look: a step in between ends the wait at once.
			uint64_t steps = vessa::getAsyncTextureUploadSteps();
			darray<vessaui::Texture*> still;
			for (vessaui::Texture* texture : pending)
			{
				// A load that failed is neither loaded nor queued: waiting for it would never end.
				if (!texture->isLoaded() && (texture->isLoadedAny() || texture->isAsyncLoadQueued()))
				{
					still.add(texture);
				}
			}
			pending = still;
			if (pending.size() == 0)
			{
				break;
			}
			if (tempState != nullptr)
			{
				// With 8 textures at the start and 2 left this gives 0.9 + 0.1 * 6 / 8 = 0.975.
				// The total cannot be zero here, since an empty list has already left the loop.
				tempState->loadingProgress = 0.9f + 0.1f * (float)(total - pending.size()) / (float)total;
			}
			// The uploads happen in the main thread's frames; the timeout only guards a stalled main loop.
			vessa::waitForAsyncTextureUploads(steps, 0.1f);
		}
		if (tempState != nullptr)
		{
			tempState->loadingProgress = 1.0f;
		}
		// Cleared last: as long as it is set, _regularPath leaves the scene alone and only keeps
		// the transition moving.
		asyncLoadPending = false;
	}
} // namespace vantor
