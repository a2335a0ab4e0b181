/*
 * Drives the game frame by frame through loading and play. onUpdate first loads resources, either
 * in place or partly on loadingThread, then holds the pre-loading object on screen until a scene
 * is running, and after that passes events and frame updates on to the scene manager and the audio
 * manager. The flags started and loading mark which of these stages is current. A dorvik exception
 * caught on the way ends in showError, which can close the process. sceneManager has to be set
 * before the first onUpdate.
 */
#include "vantor/Global.h"

#include <cstdlib>

#include "dorvik/Log.h"
#include "dorvik/Mutex.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "vantor/Context.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Base.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/MessageBox.h"
#include "vessa/RenderSystem.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/vessaui.h"

namespace vantor
{
	namespace
	{
		const dstr errorFooter = "\n" + dstr(std::string(58, '-').c_str()) +
		                         "\nPlease check if you're running the latest version of the game. It's possible this issue has "
		                         "previously been reported and already fixed.\nIf not, please contact Tech Support responsible for "
		                         "your copy of the game.\n\nWe apologize for the inconvenience!";

		// A stall of 1.5 seconds counts as 0.2, a negative delta as 0.
		float clampDelta(float value)
		{
			return (value < 0.0f ? 0.0f : (value > 0.2f ? 0.2f : value));
		}
	} // namespace

	Global::LoadingThread::LoadingThread(Global* owner) : dorvik::Thread(&Global::_loadingThreadRoutine), owner(owner) {}

	Global::Global(const dstr& guiPath, const dstr& companyName, const dstr& appName)
	    : guiPath(guiPath), companyName(companyName), appName(appName), loadingThread(this)
	{
	}

	// The thread routine uses this object, so the thread has to end before anything is freed.
	Global::~Global()
	{
		if (loadingThread.isRunning())
		{
			loadingThread.stop();
		}
		delete preLoading;
	}

	void Global::waitForLoadingThread()
	{
		// The hook is only ever asked to end by returning: a stop request is a join.
		loadingThread.stop();
	}

	void Global::_loadingThreadRoutine(dorvik::Thread* thread)
	{
		Global* self = static_cast<LoadingThread*>(thread)->owner;
		self->_loadResourcesAsync();
		// Set last, because onUpdate leaves the asynchronous stage as soon as it sees this flag.
		self->started = true;
	}

	bool Global::onUpdate(float timeDelta)
	{
		try
		{
			if (!started && sceneManager->useAsyncLoading)
			{
				if (!loadingThread.isRunning())
				{
					loading = true;
					_loadResources();
					loadingThread.start();
				}
				// sceneManager->update is not reached in this stage, so the delta is set by hand.
				sceneManager->timeDelta = clampDelta(timeDelta);
				if (preLoading != nullptr)
				{
					_drawPreLoading();
				}
				return true;
			}
			if (!started)
			{
				_loadResources();
				started = true;
			}
			if (loading)
			{
				if (preLoading == nullptr)
				{
					loading = false;
				}
				else
				{
					scene::Base* scene = sceneManager->getScene();
					if (scene != nullptr && scene->running && !sceneManager->settingUpScene && !sceneManager->isLoadingThreadRunning())
					{
						menu::Base* menu = dynamic_cast<menu::Base*>(preLoading);
						if (menu != nullptr && menu->isWaitingAnimation())
						{
							// Repeated each frame until the menu's animation is over, so the scene
							// takes no input underneath it.
							scene->blockInput();
						}
						else
						{
							if (menu != nullptr)
							{
								menu->hide();
							}
							loading = false;
						}
					}
				}
			}
			if (!loading)
			{
				sceneManager->_processEvents();
				_updateFrame();
			}
			sceneManager->update(timeDelta);
			if (sonra::manager != nullptr)
			{
				// The lock covers both the check and the update. A threaded manager is not updated
				// from here.
				dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
				if (!sonra::manager->isThreaded())
				{
					sonra::manager->update(timeDelta);
				}
			}
			if (preLoading != nullptr)
			{
				_drawPreLoading();
				menu::Base* menu = dynamic_cast<menu::Base*>(preLoading);
				// Freed here rather than right after hide, so a menu is still drawn for as long as
				// it stays visible. An object that is not a menu::Base goes after its first draw
				// here.
				if (menu == nullptr || !menu->isVisible())
				{
					delete preLoading;
					preLoading = nullptr;
				}
			}
			return (loading || sceneManager->running);
		}
		catch (dorvik::_Exception& e)
		{
			showError(e);
		}
		return false;
	}

	void Global::finish()
	{
		sceneManager->finish();
	}

	void Global::playSound(const dstr& name)
	{
		dstr sound = (name != "" ? name : clickSound);
		if (sound != "" && sonra::manager != nullptr)
		{
			sonra::manager->play(sound, 0.0f, false, 1.0f);
		}
	}

	void Global::renderPreLoadingFrame()
	{
		vessa::Window* window = vessa::window;
		vessaui::setHoverEffectEnabled(window->getInputMode() != vessa::InputMode::Touch);
		if (preLoading == nullptr)
		{
			// The current input mode is announced before createPreLoading, so the new object can
			// already be built for it.
			onInputModeChanged(window->getInputMode());
			preLoading = createPreLoading();
		}
		vessa::renderSystem->clear();
		vessa::renderSystem->setOrthoProjection(vessaui::getViewport());
		_drawPreLoading();
		vessa::renderSystem->presentFrame();
		vessa::renderSystem->clear();
	}

	void Global::_drawPreLoading()
	{
		if (preLoading == nullptr)
		{
			dlog::warn(logTag, "Can't render pre-loading, it does not exist!");
			return;
		}
		preLoading->update();
		preLoading->draw();
	}

	void Global::showError(dorvik::_Exception exception)
	{
		bool logged = true;
		try
		{
			dlog::error(logTag, exception.getMessage());
		}
		catch (dorvik::_Exception&)
		{
			logged = false;
		}
		// The delegates are detached before the box opens, so no input reaches the game's handlers
		// while the box waits for an answer.
		if (logged && vessa::window != nullptr)
		{
			vessa::window->setMouseDelegate(nullptr);
			vessa::window->setKeyboardDelegate(nullptr);
			vessa::window->setTouchDelegate(nullptr);
			vessa::window->setControllerDelegate(nullptr);
		}
		if (showErrorBox)
		{
			vessa::showMessageBox(appName + ": ERROR!", "An error has occurred!\n\n" + exception.getMessage() + errorFooter,
			                      vessa::MessageBoxButton::Ok, vessa::MessageBoxStyle::Critical);
		}
		if (exitOnError)
		{
			if (sceneManager != nullptr)
			{
				sceneManager->finished = true;
			}
			// _exitProcess skips the normal shutdown, so the log has to be finalized first.
			dlog::finalize();
			_exitProcess(1);
		}
	}

	void Global::_exitProcess(int code)
	{
		// Audio and decoder threads may still run: no static destructors.
		std::_Exit(code);
	}
} // namespace vantor
