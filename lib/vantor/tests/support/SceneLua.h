#pragma once

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "bindra/Class.h"
#include "bindra/Modules.h"
#include "bindra/State.h"
#include "support/Framework.h"
#include "support/FrameworkLua.h"
#include "support/LuaCases.h"
#include "support/Sounds.h"
#include "support/TempDir.h"
#include "vessaui/Event.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace support
{
	// A context class of the tests' own, seen by scripts as "test.Tray" (declared with "vantor.Context"
	// as its superclass); it notes its visibility writes and owns one child without a dataset, "lid".
	class Tray : public vantor::Context
	{
	public:
		explicit Tray(Journal& journal) : vantor::Context("pantry"), journal(journal) {}
		Journal& journal;

		dstr getLuaClassName() const override { return "test.Tray"; }
		dstr getLuaMetatableName() const override { return "test.Tray.__class_metatable"; }
		void setVisible(bool value) override
		{
			journal.push_back(value ? "tray.setVisible true" : "tray.setVisible false");
			vantor::Context::setVisible(value);
		}

	protected:
		void _createMenus() override
		{
			auto* lid = new vantor::Context();
			lid->setCustomName("lid");
			lid->owner = this;
			menus.add(lid);
		}
	};

	// The scene "counter" (tests/data/gui/counter.gui) with the tray as its one child menu.
	class CounterScene : public vantor::scene::Base
	{
	public:
		explicit CounterScene(Journal& journal) : vantor::scene::Base("counter"), journal(journal) {}
		Journal& journal;

		Base* recreate() override { return new CounterScene(journal); }
		Tray* tray() const { return static_cast<Tray*>(menus[0]); }
		// The Click event as a pressed object raises it.
		void click(const char* name) { getObject(name)->triggerEvent(vessaui::Event::Click, vessa::Key::MouseL); }
		float getWaitTime() const { return waitTime; }

	protected:
		void _createMenus() override
		{
			auto* tray = new Tray(journal);
			tray->owner = this;
			menus.add(tray);
		}
	};

	// The framework on its Lua state with the test data in the working folder and the audio library silent.
	// The scene "counter" is set up and live, and scripts see it as the global scene, its tray as tray and
	// the tray's child as lid.
	class SceneLuaTest : public FrameworkLuaTest
	{
	protected:
		TempDir folder;
		std::unique_ptr<SilentAudio> audio;
		// The audio library's SDL back-end on the dummy driver, where players must really play.
		bool sdlAudio = false;
		CounterScene* scene = nullptr;

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			audio = std::make_unique<SilentAudio>(sdlAudio);
			FrameworkLuaTest::SetUp();
			bindra::declareClass("test.Tray", "vantor.Context", "");
			bindra::endTable();
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			Journal& journal = this->journal;
			manager()->registerScene("counter", [&journal]() { return new CounterScene(journal); });
			manager()->switchScene("counter");
			scene = static_cast<CounterScene*>(manager()->getScene());
			frame();
			frame();
			frame();
			setGlobal("scene", scene);
			setGlobal("tray", scene->tray());
			setGlobal("lid", scene->tray()->getMenus()[0]);
			run("clicks = ''\nfunction record(a, b) clicks = clicks .. tostring(a) .. tostring(b) .. ';' end");
			clearJournal();
		}
		void TearDown() override
		{
			// The playlists go before the audio.
			FrameworkLuaTest::TearDown();
			audio.reset();
		}

		void frame()
		{
			manager()->_processEvents();
			manager()->update(0.016f);
		}
		static void setWeakGlobal(const char* name, const void* object, const char* className)
		{
			bindra::pushWeakObject(bindra::L, object, className);
			lua_setglobal(bindra::L, name);
		}
		static dstr value(const dstr& code) { return luaValue(bindra::L, code); }
		static std::string clicks() { return std::string(value("clicks")); }

		// Registry references in use: numbered slots minus Lua's list of free ones.
		static int liveReferences()
		{
			lua_State* state = bindra::L;
			int numbered = 0;
			lua_pushnil(state);
			while (lua_next(state, LUA_REGISTRYINDEX) != 0)
			{
				numbered += (lua_type(state, -2) == LUA_TNUMBER && lua_tonumber(state, -2) > 0 ? 1 : 0);
				lua_pop(state, 1);
			}
			// A freed slot holds the next free one; the last holds nothing and so was not counted.
			int free = 0;
			lua_rawgeti(state, LUA_REGISTRYINDEX, 0);
			int slot = (int)lua_tointeger(state, -1);
			lua_pop(state, 1);
			while (slot > 0)
			{
				lua_rawgeti(state, LUA_REGISTRYINDEX, slot);
				bool last = lua_isnil(state, -1);
				slot = (int)lua_tointeger(state, -1);
				lua_pop(state, 1);
				if (last)
				{
					break;
				}
				++free;
			}
			return numbered - free;
		}
	};
} // namespace support
