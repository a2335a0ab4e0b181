#pragma once

#include <map>

#include "dorvik/String.h"
#include "dorvik/Version.h"

// The game framework: the world of one level on top of the scene framework. Its framework-wide
// values live here; every pointer is null before start-up and after shut-down. Main thread only.
namespace vantor::scene
{
	class Base;
}

namespace tarvos
{
	class DataManager;
	class GameState;
	class TempState;
	class TextureUsageTracker;
	namespace data
	{
		class MapObject;
	}
	namespace game
	{
		class MapObject;
	}
	namespace menu::overlay
	{
		class LuaConsole;
		class LuaError;
	} // namespace menu::overlay

	// Builds a new map object bound to the definition; the caller owns it.
	using MapObjectFactory = game::MapObject* (*)(data::MapObject* definition);

	extern dversion version;
	// "tarvos": the tag of every log line of the framework.
	extern dstr logTag;

	// Not owned: the application's objects and the developer overlays.
	extern menu::overlay::LuaError* errorOverlay;
	extern menu::overlay::LuaConsole* consoleOverlay;
	extern DataManager* dataManager;
	extern GameState* gameState;
	extern TempState* tempState;
	// Owned by the framework between start-up and shut-down.
	extern TextureUsageTracker* textureUsageTracker;

	// The map scene whose Lua hook is running, null otherwise: scripts see it as "self" outside an
	// object's action. The scene sets it around each hook call and puts the former value back.
	extern vantor::scene::Base* currentScene;

	extern std::map<dstr, MapObjectFactory> mapObjectFactories;
	// Empty: the script dump stays off.
	extern dstr scriptDumpPath;

	// Starts the framework after the scene framework: keeps the overlays (either may be null, neither
	// is owned) and the application's data manager, game state and temporary state, creates the texture
	// tracker, registers the two map-object factories and the debug keys and opens the Lua classes.
	// Throws the factory registry's error when called twice without destroy.
	void init(menu::overlay::LuaError* errorOverlay, menu::overlay::LuaConsole* consoleOverlay);
	// Unregisters the factories, deletes the tracker and forgets the pointers; the Lua classes, the keys
	// and the log callback stay.
	void destroy();

	// Throws dorvik::_Exception when the type name is taken.
	void registerMapObjectFactory(const dstr& typeName, MapObjectFactory factory);
	// Throws dorvik::_Exception when the type name is not registered.
	void unregisterMapObjectFactory(const dstr& typeName);
	// Null when no factory is registered under the type name.
	game::MapObject* createMapObject(const dstr& typeName, data::MapObject* definition);
	dstr getScriptDumpPath();
} // namespace tarvos
