// The scene manager's frame, its event pass and its system events.
#include "PromptRelease.h"
#include "dorvik/Log.h"
#include "dorvik/Mutex.h"
#include "dorvik/Util.h"
#include "lettra/Font.h"
#include "lettra/Renderer.h"
#include "lettra/Text.h"
#include "lettra/lettra.h"
#include "sonra/AudioManager.h"
#include "sonra/MultiPlaylist.h"
#include "sonra/Playlist.h"
#include "sonra/sonra.h"
#include "vantor/Global.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/menu/Dialog.h"
#include "vantor/menu/Overlay.h"
#include "vantor/menu/Transition.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/AsyncLoader.h"
#include "vessa/Platform.h"
#include "vessa/RenderSystem.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/vessaui.h"

namespace vantor
{
	namespace
	{
		// The F2 debug key's title cursor: process-wide like the window it edits.
		bool titleCursor = false;
		// The title to put back once the cursor display is switched off; empty while none is held.
		dstr rememberedTitle;
	} // namespace

	// This is the order in which events are processed: overlays from the last registered to the
	// first, the transition, the scene, then dialogs from the last to the first. A scene still
	// waiting in nextScene is not included.
	darray<Context*> SceneManager::getContexts() const
	{
		darray<Context*> result;
		for (int i = overlays.size() - 1; i >= 0; --i)
		{
			result.add(overlays[i]);
		}
		result.add(transition);
		if (scene != nullptr)
		{
			result.add(scene);
		}
		for (int i = dialogs.size() - 1; i >= 0; --i)
		{
			result.add(dialogs[i]);
		}
		return result;
	}

	// Finds the last registered overlay that is always_modal and shown for input, or null. While
	// there is one, _updatePass gives the scene and the dialogs updateInactive in place of update.
	menu::Overlay* SceneManager::getActiveOverlay() const
	{
		for (int i = overlays.size() - 1; i >= 0; --i)
		{
			if (overlays[i]->always_modal && overlays[i]->isShownForInput())
			{
				return overlays[i];
			}
		}
		return nullptr;
	}

	void SceneManager::blockInput()
	{
		if (scene != nullptr)
		{
			scene->blockInput();
		}
		for (menu::Dialog* dialog : dialogs)
		{
			dialog->blockInput();
		}
		for (menu::Overlay* overlay : overlays)
		{
			overlay->blockInput();
		}
	}

	void SceneManager::_processEvents()
	{
		// getContexts returns a new list, so a handler that registers an overlay or dialog does
		// not change the one being walked.
		for (Context* context : getContexts())
		{
			context->processEvents();
		}
		for (vessaui::Dataset* dataset : datasets)
		{
			dataset->processEvents();
		}
	}

	// The delta arrives already limited by update and is scaled afterwards, so F8 can stretch a
	// frame of 0.2 to 2.0. With F7 and F8 held together the factors cancel out.
	void SceneManager::_serveDebugKeys(float& delta)
	{
		if (input->isKeyPressed(vessa::Key::F7))
		{
			delta *= 0.1f;
		}
		if (input->isKeyPressed(vessa::Key::F8))
		{
			delta *= 10.0f;
		}
		if (input->isKeyTriggered(vessa::Key::F2))
		{
			titleCursor = !titleCursor;
		}
		if (input->isKeyTriggered(vessa::Key::F6))
		{
			global->showFps = !global->showFps;
		}
		if (titleCursor)
		{
			// The title is fetched before the first change to it; later frames must not take the
			// one with the coordinates for the original.
			if (rememberedTitle == "")
			{
				rememberedTitle = vessa::window->getTitle();
			}
			mvec2 cursor = vessaui::getCursorPosition();
			vessa::window->setTitle(dorvik::format("%s (%d,%d)", rememberedTitle.c_str(), (int)cursor.x, (int)cursor.y));
		}
		else if (rememberedTitle != "")
		{
			vessa::window->setTitle(rememberedTitle);
			rememberedTitle = "";
		}
	}

	void SceneManager::update(float timeDelta)
	{
		// Keeps a long stall from making everything jump: 1.5 seconds count as 0.2, and a negative
		// delta counts as 0.
		float delta = (timeDelta < 0.0f ? 0.0f : (timeDelta > 0.2f ? 0.2f : timeDelta));
		if (global != nullptr && global->debugKeys)
		{
			_serveDebugKeys(delta);
		}
		// The frame after a setup runs with a delta of zero, so the time the loading took does not
		// reach the scene. Input gathered meanwhile is dropped, and the scene's playlist starts
		// only now.
		if (justSetUp)
		{
			this->timeDelta = 0.0f;
			justSetUp = false;
			input->resetInput();
			if (scene != nullptr)
			{
				scene->blockInput();
				scene->playPlaylist();
			}
		}
		else
		{
			this->timeDelta = delta;
		}
		// The first call only sets up the menus and draws; work on the scene begins with the next
		// one.
		if (!running && !finished)
		{
			_start();
			return;
		}
		if (scene == nullptr)
		{
			return;
		}
		for (vessaui::Dataset* dataset : datasets)
		{
			if (dataset->isLoaded())
			{
				dataset->update(this->timeDelta);
			}
		}
		// Counts the limited and scaled deltas, not real time. releasedAt and setUpAt are points
		// on this clock.
		time += this->timeDelta;
		++frameCount;
		// A false result means that _switchStep has dealt with this frame itself, so the regular
		// path must not update and draw it again.
		if ((nextScene != nullptr || finished) && !_switchStep())
		{
			return;
		}
		_regularPath();
	}

	// Sets up the transition, dialogs and overlays registered so far and tells each the current
	// input mode, which is taken as mouse when there is no window.
	void SceneManager::_start()
	{
		running = true;
		vessa::InputMode mode = (vessa::window != nullptr ? vessa::window->getInputMode() : vessa::InputMode::Mouse);
		transition->setup();
		transition->onInputModeChanged(mode);
		for (menu::Dialog* dialog : dialogs)
		{
			dialog->setup();
			dialog->onInputModeChanged(mode);
		}
		for (menu::Overlay* overlay : overlays)
		{
			overlay->setup();
			overlay->onInputModeChanged(mode);
		}
		_drawPass();
		if (scene == nullptr)
		{
			dlog::error(logTag, "There is no initial scene!");
		}
	}

	// Moves a switch, or the end of the program, one step on. While the old scene still runs, it
	// gets normal frames until it can finish; later calls delete it and make nextScene current.
	// Returns true when the frame should go on in _regularPath.
	bool SceneManager::_switchStep()
	{
		if (scene->running && !scene->finished && !settingUpScene && !loadingThread.isRunning())
		{
			// The scene may leave only when its waitTime is used up and no overlay or dialog is in
			// the middle of being shown or hidden.
			bool animating = (scene->waitTime > 0.0f);
			for (menu::Overlay* overlay : overlays)
			{
				animating = animating || overlay->isVisibilityAnimated();
			}
			for (menu::Dialog* dialog : dialogs)
			{
				animating = animating || dialog->isVisibilityAnimated();
			}
			if (!animating)
			{
				scene->finish();
				if (transitionManager->activated)
				{
					transitionManager->start();
				}
				// Music stops when no scene follows, or when either scene asks for it and their
				// playlist names differ. With the flag set, going from "town" to "cave" stops it,
				// while "town" to "town" plays on without a gap.
				if (nextScene == nullptr || ((scene->stop_playlist_on_leave || nextScene->stop_playlist_on_enter) &&
				                             scene->playlist_name != nextScene->playlist_name))
				{
					stopAudio();
				}
			}
			_updatePass();
			_drawPass();
			return false;
		}
		// The old scene is kept until the transition has left its starting phase; _regularPath
		// updates the transition in the meantime.
		if (transitionManager->starting)
		{
			return true;
		}
		if (nextScene == nullptr || finished)
		{
			finished = true;
			running = false;
			// The last picture is drawn while the scene still exists.
			_drawPass();
		}
		// Noted for _releaseOutgoingTextures, which compares texture ages with the time and
		// recognises a restart by the name. The name has to be read before the scene is deleted.
		releasedAt = time;
		releasedName = scene->getName();
		{
			// The braces end the release right after the delete, so the old scene's memory is
			// handed back before the next scene is set up.
			detail::PromptRelease release;
			delete scene;
		}
		scene = nextScene;
		nextScene = nullptr;
		if (finished)
		{
			return false;
		}
		// The limit is saved once per switch, and _regularPath puts it back in the first frame in
		// which the new scene is ready. A negative saved value means there is nothing to put back.
		savedUploadLimit = vessa::maxAsyncTextureUploadsPerFrame.load();
		vessa::maxAsyncTextureUploadsPerFrame = 0;
		if (transitionManager->running)
		{
			_drawPass();
			return false;
		}
		return true;
	}

	// Handles a frame once no switch step stands in the way: it waits for the loading thread, sets
	// the scene up, or updates a scene that is ready. The ready flag keeps its value from the
	// start, so a frame that did the setup is still treated as one at the end.
	void SceneManager::_regularPath()
	{
		if (useAsyncLoading && asyncLoadPending)
		{
			if (!loadingThread.isRunning())
			{
				loadingThread.start();
			}
			// Input is thrown away during the load while the transition goes on, so nothing
			// pressed in the meantime waits for the new scene.
			input->resetInput();
			input->resetState();
			transitionManager->update();
			return;
		}
		bool ready = (scene->running && !settingUpScene && !loadingThread.isRunning());
		if (!ready)
		{
			this->timeDelta = 0.0f;
			// The decoders keep to the few files this frame waits for instead of competing with it for the
			// processor over every texture the scene's datasets queue; they all run again from the next frame.
			if (savedUploadLimit >= 0 && savedWaitingLimit < 0)
			{
				// A limit of 1 stays as it is; any other value, such as 0 or 8, becomes 1 until
				// the next ready frame restores it.
				savedWaitingLimit = vessa::maxWaitingAsyncTextures.load();
				if (savedWaitingLimit <= 0 || savedWaitingLimit > 1)
				{
					vessa::maxWaitingAsyncTextures = 1;
				}
			}
			_setupScene();
			justSetUp = true;
			asyncLoadPending = false;
			// This frame is drawn at once and waits for the textures it shows; uploading every other one the
			// scene's datasets queued on top of those would only delay it. The rest follow from the next frame.
			if (savedUploadLimit >= 0)
			{
				vessa::maxAsyncTextureUploadsPerFrame = 1;
			}
		}
		else
		{
			// After a setup on the loading thread, this is the first point where the main thread
			// can unload the old scene's textures.
			_releaseLastScenesTextures();
			input->update();
			if (savedUploadLimit >= 0)
			{
				vessa::maxAsyncTextureUploadsPerFrame = savedUploadLimit;
				savedUploadLimit = -1;
			}
			if (savedWaitingLimit >= 0)
			{
				vessa::maxWaitingAsyncTextures = savedWaitingLimit;
				savedWaitingLimit = -1;
			}
		}
		transitionManager->update();
		_updatePass();
		_drawPass();
		if (!ready)
		{
			// Whatever was pressed while the setup held up this frame must not act on the scene
			// that has just appeared.
			input->resetInput();
			blockInput();
		}
		// A second into the new scene, the managed pictures the last one drew until the transition covered it
		// go as well. The decoded pictures of the new scene were freed on upload, mostly on the reader's
		// thread, which has ended: left alone the allocator keeps their pages for good. The switch is over:
		// until the next one, what is freed goes back at once.
		else if (setUpAt >= 0.0f && time - setUpAt > 1.0f && !transitionManager->running && !vessa::isAsyncTextureLoaderRunning())
		{
			// Resetting the mark makes this cleanup run once per setup.
			setUpAt = -1.0f;
			vessaui::unloadUnusedResources();
			dorvik::enterAllocationCalm();
			dorvik::returnFreedMemory();
		}
	}

	void SceneManager::_updatePass()
	{
		// Taken before the overlays update, so one that closes itself in this pass still keeps the
		// scene inactive until the next frame.
		menu::Overlay* active = getActiveOverlay();
		for (menu::Overlay* overlay : overlays)
		{
			if (overlay->always_modal)
			{
				overlay->update();
			}
		}
		for (menu::Overlay* overlay : overlays)
		{
			if (!overlay->always_modal)
			{
				overlay->update();
			}
		}
		transition->update();
		// The scene and the dialogs stand still while a transition runs; overlays, the transition
		// and the playlists are updated regardless.
		if (!transitionManager->running && scene != nullptr)
		{
			if (active == nullptr)
			{
				scene->update();
			}
			else
			{
				scene->updateInactive();
			}
			for (int i = dialogs.size() - 1; i >= 0; --i)
			{
				menu::Dialog* dialog = dialogs[i];
				if (!dialog->isVisible() || dialog->isVisibilityAnimated())
				{
					if (active == nullptr)
					{
						dialog->update();
					}
					else
					{
						dialog->updateInactive();
					}
				}
			}
		}
		for (auto& pair : playlists)
		{
			for (sonra::Playlist* playlist : pair.second->getPlaylists())
			{
				playlist->update();
			}
		}
	}

	// Draws from back to front: scene, dialogs, ordinary overlays, transition, always_modal
	// overlays. The transition therefore covers all but the last group. A scene that is still
	// being set up is left out.
	void SceneManager::_drawPass()
	{
		if (_isSceneLive())
		{
			scene->draw();
		}
		for (menu::Dialog* dialog : dialogs)
		{
			dialog->draw();
		}
		for (menu::Overlay* overlay : overlays)
		{
			if (!overlay->always_modal)
			{
				overlay->draw();
			}
		}
		transition->draw();
		for (menu::Overlay* overlay : overlays)
		{
			if (overlay->always_modal)
			{
				overlay->draw();
			}
		}
		if (global != nullptr && global->showFps && lettra::renderer != nullptr && lettra::renderer->hasFont(""))
		{
			_drawDebugText();
		}
	}

	// Counts 1000 units of 1024 bytes as one MB, which lets the remainder serve directly as three
	// decimals: 157286400 bytes are 153600 units and print as 153.600. The zero padding matters
	// for small remainders, where 5 has to read as .005.
	dstr SceneManager::makeDebugText(int fps, uint64_t ramBytes, int64_t vramBytes)
	{
		int64_t ramKB = (int64_t)(ramBytes / 1024);
		int64_t vramKB = vramBytes / 1024;
		return dorvik::format("[b=000000]FPS: [c=FFFF00]%d[/c]\nRAM: [c=00FFFF]%d.%03d MB[/c]\nVRAM: [c=FF7F00]%d.%03d MB[/c][/b]", fps,
		                      (int)(ramKB / 1000), (int)(ramKB % 1000), (int)(vramKB / 1000), (int)(vramKB % 1000));
	}

	void SceneManager::_drawDebugText()
	{
		lettra::Font* font = lettra::renderer->getFont("");
		// The number after the colon is the inverse of the font's base scale; a base scale of 0.5
		// gives 2.000000.
		dstr fontName = font->getName() + ":" + dorvik::format("%f", 1.0f / font->getBaseScale());
		dstr text = makeDebugText(vessa::window->getFps(), vessa::getRamConsumption(), vessa::renderSystem->getVRam());
		lettra::renderer->drawText(fontName, vessaui::getViewport(), text, vessa::Color(255, 255, 255, 255), mvec2(0.0f, 0.0f),
		                           lettra::Horizontal::Left, lettra::Vertical::Top);
	}

	// Returns false in every case, also after an error. As in the other system events below, an
	// exception ends in showError and does not travel on into the caller.
	bool SceneManager::onQuit(bool canCancel)
	{
		try
		{
			global->onQuit(canCancel);
		}
		catch (dorvik::_Exception& e)
		{
			global->showError(e);
		}
		return false;
	}

	void SceneManager::onWindowSizeChanged(int width, int height, bool fullscreen)
	{
		try
		{
			// The viewport comes first, so that the handlers called next already find it at the
			// window's new size.
			vessa::renderSystem->setViewport(mrect(0.0f, 0.0f, (float)vessa::window->getWidth(), (float)vessa::window->getHeight()));
			global->onWindowSizeChanged(width, height, fullscreen);
			if (running && !finished)
			{
				for (Context* context : getContexts())
				{
					context->onWindowSizeChanged(width, height, fullscreen);
				}
			}
		}
		catch (dorvik::_Exception& e)
		{
			global->showError(e);
		}
	}

	void SceneManager::onWindowFocusChanged(bool focused)
	{
		try
		{
			active = focused;
			// Before the start and after the end only the global object is told; audio and
			// contexts are left alone.
			if (!running || finished)
			{
				global->onWindowFocusChanged(focused);
				return;
			}
			if (focused)
			{
				// Audio resumes before the playlists are enabled, and on losing focus the order is
				// reversed, so the playlists change state while audio is running.
				if (sonra::manager != nullptr)
				{
					sonra::manager->resumeAudio();
				}
				enablePlaylists();
			}
			else
			{
				disablePlaylists();
				if (sonra::manager != nullptr)
				{
					sonra::manager->suspendAudio();
				}
			}
			global->onWindowFocusChanged(focused);
			for (Context* context : getContexts())
			{
				context->onFocusChanged(focused);
			}
		}
		catch (dorvik::_Exception& e)
		{
			global->showError(e);
		}
	}

	void SceneManager::onInputModeChanged(const vessa::InputMode& mode)
	{
		try
		{
			// Touch has no resting cursor, so hover effects are turned off for it.
			vessaui::setHoverEffectEnabled(vessa::window->getInputMode() != vessa::InputMode::Touch);
			global->onInputModeChanged(mode);
			if (running && !finished)
			{
				for (Context* context : getContexts())
				{
					context->onInputModeChanged(mode);
				}
			}
		}
		catch (dorvik::_Exception& e)
		{
			global->showError(e);
		}
	}

	void SceneManager::onVirtualKeyboardChanged(bool visible, float heightRatio)
	{
		try
		{
			global->onVirtualKeyboardChanged(visible, heightRatio);
		}
		catch (dorvik::_Exception& e)
		{
			global->showError(e);
		}
	}

	// Frees textures, then cached glyphs, then audio. An exception in one step skips the ones
	// after it.
	void SceneManager::onLowMemoryWarning()
	{
		try
		{
			dlog::write(logTag, "Low memory warning received.");
			global->onLowMemoryWarning();
			dlog::write(logTag, "- purging unused textures...");
			// Goes through vessaui's own list of datasets instead of the ones registered with this
			// manager.
			for (vessaui::Dataset* dataset : vessaui::getDatasets())
			{
				dataset->unloadUnusedResources();
			}
			dlog::write(logTag, "- clearing font cache...");
			if (lettra::renderer != nullptr)
			{
				lettra::renderer->clearCache();
			}
			dlog::write(logTag, "- clearing unused audio...");
			if (sonra::manager != nullptr)
			{
				dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
				sonra::manager->clearMemory();
			}
		}
		catch (dorvik::_Exception& e)
		{
			global->showError(e);
		}
	}
} // namespace vantor
