#include "tarvos/tarvos.h"

#include "dorvik/Exception.h"
#include "dorvik/String.h"

namespace tarvos
{
	dversion version(1, 0, 0, 0);
	dstr logTag = "tarvos";

	menu::overlay::LuaError* errorOverlay = nullptr;
	menu::overlay::LuaConsole* consoleOverlay = nullptr;
	DataManager* dataManager = nullptr;
	GameState* gameState = nullptr;
	TempState* tempState = nullptr;
	TextureUsageTracker* textureUsageTracker = nullptr;

	vantor::scene::Base* currentScene = nullptr;

	std::map<dstr, MapObjectFactory> mapObjectFactories;
	dstr scriptDumpPath;

	void registerMapObjectFactory(const dstr& typeName, MapObjectFactory factory)
	{
		if (mapObjectFactories.contains(typeName))
		{
			DORVIK_THROW(dorvik::format("MapObject factor for '%s' already existy!", typeName.c_str()));
		}
		mapObjectFactories[typeName] = factory;
	}

	void unregisterMapObjectFactory(const dstr& typeName)
	{
		if (mapObjectFactories.erase(typeName) == 0)
		{
			DORVIK_THROW(dorvik::format("MapObject factor for '%s' doesn't exist!", typeName.c_str()));
		}
	}

	game::MapObject* createMapObject(const dstr& typeName, data::MapObject* definition)
	{
		auto entry = mapObjectFactories.find(typeName);
		return entry == mapObjectFactories.end() ? nullptr : entry->second(definition);
	}

	dstr getScriptDumpPath()
	{
		return scriptDumpPath;
	}
} // namespace tarvos
