#pragma once

#include "dorvik/String.h"
#include "dorvik/Version.h"

// The scene and menu framework: start-up and shut-down and the process-wide objects every part
// of it reaches. Main thread only.
namespace vantor
{
	class GameState;
	class Global;
	class Input;
	class SceneManager;
	class TempState;
	class TransitionManager;

	// "vantor": the tag of every log line of the framework.
	extern dstr logTag;

	// Set by init, null again after destroy. global, gameState and tempState belong to the application.
	extern Global* global;
	extern SceneManager* sceneManager;
	extern Input* input;
	extern TransitionManager* transitionManager;
	extern GameState* gameState;
	extern TempState* tempState;

	dversion getVersion();
	// Keeps the application's objects and creates the scene manager, the transition manager and
	// the input recorder around the transition menu the global object makes.
	void init(Global* global, GameState* gameState, TempState* tempState, bool useAsyncLoading);
	// Deletes what init created in reverse order; the application then deletes its own objects.
	void destroy();
} // namespace vantor
