#pragma once

#include <gtest/gtest.h>
#include <lualib.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "bindra/bindra.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "support/LogCapture.h"
#include "support/LuaCases.h"
#include "support/PulledAudio.h"
#include "support/TempDir.h"

namespace support
{
	// A fresh main state with Lua's libraries and the "sonra" module, in a fresh working folder;
	// start() brings up the SDL back-end (pulled by the test) with a category "sfx" and a sound "tone".
	class SonraLuaTest : public ::testing::Test
	{
	protected:
		TempDir dir;
		LogCapture log;
		std::unique_ptr<PulledAudio> audio;

		void SetUp() override
		{
			bindra::L = luaL_newstate();
			luaL_openlibs(bindra::L);
			sonra::api::registerClasses();
		}
		void TearDown() override
		{
			audio.reset();
			lua_close(bindra::L);
			bindra::L = nullptr;
		}

		void start()
		{
			audio = std::make_unique<PulledAudio>();
			TempDir::write("tone.wav", patternWav(48000, 4800));
			expectCases({{"sonra.manager:createCategory('sfx', sonra.BufferMode.Full, sonra.SourceMode.Disk).name", "sfx"},
			             {"sonra.manager:createSound('tone.wav', 'sfx').name", "tone"}});
		}

		// A chunk when the code starts with "local " or "do " (it must return its value), else an expression.
		dstr value(const dstr& code) { return luaValue(bindra::L, code); }
		// Runs a chunk: "" on success, else the error text.
		dstr run(const dstr& code) { return luaRun(bindra::L, code); }
		void expectCases(std::initializer_list<LuaCase> cases) { expectLuaCases(bindra::L, cases); }
		// Whether this thread still holds the manager lock after a script ran.
		bool lockHeld() const { return sonra::manager->getMutex().isHeldByCaller(); }
	};
} // namespace support
