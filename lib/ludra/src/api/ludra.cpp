#include <cstdint>

#include "Numbers.h"
#include "api/Position2.h"
#include "api/api.h"
#include "bindra/Class.h"
#include "ludra/DataManager.h"
#include "ludra/GameState.h"
#include "ludra/Profile.h"
#include "ludra/TempState.h"
#include "ludra/ludra.h"

// The table "ludra": the per-user folder, the game version, the game's singletons and time texts.
namespace ludra::api
{
	class ludra__index : public bindra::Function
	{
	public:
		ludra__index() : Function("ludra__index", "ludra", "s") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			// The pointers are read at every access: scripts always see the current objects.
			if (key == "system_path")
			{
				this->pushString(getSystemPath());
			}
			else if (key == "game_version")
			{
				this->pushString(getGameVersion().toString(3));
			}
			else if (key == "dataManager")
			{
				this->_pushObject(dataManager);
			}
			else if (key == "gameState")
			{
				this->_pushObject(gameState);
			}
			else if (key == "tempState")
			{
				this->_pushObject(tempState);
			}
			else if (key == "profile")
			{
				this->_pushObject(profile);
			}
			else
			{
				this->_errorPropertyNotFound(key);
			}
		}

		// Pushed as its own Lua class, so derived states show their derived class; null gives nil.
		void _pushObject(bindra::Class* object)
		{
			bindra::pushObject(this->state, object);
			++this->resultCount;
		}
	};

	class ludra__makeTimeString : public bindra::Function
	{
	public:
		ludra__makeTimeString() : Function("ludra__makeTimeString", "", "n") {}

	protected:
		void execute() override
		{
			uint32_t seconds = static_cast<uint32_t>(detail::truncateToInt(lua_tonumber(this->state, 1)));
			this->pushString(makeTimeString(seconds));
		}
	};

	void registerLuaModule()
	{
		bindra::beginTable("ludra");
		bindra::registerMetaFunction(&bindra::entry<ludra__index>, "__index");
		bindra::registerFunction(&bindra::entry<ludra__makeTimeString>, "makeTimeString");
		bindra::endTable();
		bindra::setMetatable("ludra", "ludra.__class_metatable");
	}

	void registerClasses()
	{
		registerLuaModule();
		lib_Position2::registerClasses();
		DataManager::_registerLuaMethods();
		GameState::_registerLuaMethods();
		TempState::_registerLuaMethods();
		registerFileManagerClass();
		registerProfileClass();
	}
} // namespace ludra::api
