/*
 * Starts and ends the framework around a set of namespace-wide pointers. init() publishes the
 * application's objects, creates the managers and registers the Lua classes; destroy() deletes the
 * managers and clears the pointers. Global, GameState and TempState are passed in and merely
 * forgotten at the end, so deleting them is left to the caller.
 */
#include "vantor/vantor.h"

#include "api/IObservableApi.h"
#include "api/api.h"
#include "api/vantor.h"
#include "bindra/State.h"
#include "dorvik/Log.h"
#include "sonra/sonra.h"
#include "vantor/Context.h"
#include "vantor/GameState.h"
#include "vantor/Global.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/TempState.h"
#include "vantor/TransitionManager.h"
#include "vessa/Key.h"

namespace vantor
{
	dstr logTag = "vantor";

	Global* global = nullptr;
	SceneManager* sceneManager = nullptr;
	Input* input = nullptr;
	TransitionManager* transitionManager = nullptr;
	GameState* gameState = nullptr;
	TempState* tempState = nullptr;

	namespace
	{
		const dversion version(6, 0, 0, 0);
	}

	dversion getVersion()
	{
		return version;
	}

	void init(Global* global, GameState* gameState, TempState* tempState, bool useAsyncLoading)
	{
		dlog::write(logTag, "Initializing VANTOR: " + version.toString(3));
		// The parameters hide the pointers of the same name, hence the qualified names. They are
		// set before anything is created, so constructors below can already read them.
		vantor::global = global;
		vantor::gameState = gameState;
		vantor::tempState = tempState;
		// Both managers share this one transition. `global` must not be null here, although
		// destroy() copes with that.
		menu::Transition* transition = global->createTransition();
		sceneManager = new SceneManager(transition, useAsyncLoading);
		transitionManager = new TransitionManager(transition);
		input = new Input();
		input->registerKey(vessa::Key::F2);
		input->registerKey(vessa::Key::F6);
		input->registerKey(vessa::Key::F7);
		input->registerKey(vessa::Key::F8);
		// The module first, then the audio library's API (before that library starts), then the
		// framework's classes in their fixed order, superclasses before the classes that copy them.
		if (bindra::L != nullptr)
		{
			api::registerModule();
			sonra::api::registerClasses();
			api::registerContextClass();
			api::registerInputClass();
			api::registerIObservableClass();
			api::registerIObservableAnimatorClass();
			GameState::_registerLuaMethods();
			TempState::_registerLuaMethods();
			api::registerSceneManagerClass();
			api::registerTransitionManagerClass();
			api::registerSceneBaseClass();
			api::registerSceneAnimationClass();
			api::registerEmptyClass("vantor.scene.AnimationSequence", "vantor.scene.Animation");
			api::registerSceneLogosClass();
			api::registerEmptyClass("vantor.scene.Store", "vantor.scene.Base");
			api::registerMenuBaseClass();
			api::registerMenuAchievementsClass();
			api::registerMenuDialogClass();
			api::registerMenuLocalizationClass();
			api::registerMenuOverlayClass();
			api::registerMenuProfilesClass();
			api::registerMenuSettingsClass();
			api::registerMenuTransitionClass();
			api::registerEmptyClass("vantor.menu.Tutorial", "vantor.menu.Base");
		}
	}

	void destroy()
	{
		dlog::write(logTag, "Destroying VANTOR.");
		// The start-up's loading thread runs the application's hook on what is deleted below.
		if (global != nullptr)
		{
			global->waitForLoadingThread();
		}
		// Deleted in the reverse order of their creation. Nulling each pointer means a second
		// destroy() finds nothing left to delete.
		delete input;
		input = nullptr;
		delete transitionManager;
		transitionManager = nullptr;
		delete sceneManager;
		sceneManager = nullptr;
		if (global != nullptr)
		{
			// Has to happen before `global` is cleared, since that is the only way to reach it
			// here.
			delete global->preLoading;
			global->preLoading = nullptr;
		}
		global = nullptr;
		gameState = nullptr;
		tempState = nullptr;
	}
} // namespace vantor
