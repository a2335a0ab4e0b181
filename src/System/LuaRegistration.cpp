/*
 * Fills the script table "System" with four functions and then registers the class
 * "System.TempState". Each function is a small bindra::Function whose execute() pushes one boolean
 * or does nothing, and registerLua() hands its bindra::entry instance to the table under the name
 * scripts use. GUI mode and profile are asked at each call, so a script sees the current state.
 */
#include "System/LuaRegistration.h"

#include "System/CheatProfile.h"
#include "System/GuiMode.h"
#include "System/TempState.h"
#include "bindra/Function.h"
#include "bindra/State.h"

namespace System
{
	// Bound functions of the table "System".
	class System__isDebug : public bindra::Function
	{
	public:
		System__isDebug() : bindra::Function("System__isDebug", "") {}

	protected:
		void execute() override { this->pushBool(false); }
	};

	class System__setDebug : public bindra::Function
	{
	public:
		System__setDebug() : bindra::Function("System__setDebug", "", "b") {}

	protected:
		// Scripts may still ask for debug mode; the game has none to switch.
		void execute() override {}
	};

	class System__isMobileGui : public bindra::Function
	{
	public:
		System__isMobileGui() : bindra::Function("System__isMobileGui", "") {}

	protected:
		void execute() override { this->pushBool(isMobileGuiMode()); }
	};

	class System__isCheatProfile : public bindra::Function
	{
	public:
		System__isCheatProfile() : bindra::Function("System__isCheatProfile", "") {}

	protected:
		void execute() override { this->pushBool(isCheatProfile()); }
	};

	void registerLua()
	{
		bindra::beginTable("System");
		bindra::registerFunction(&bindra::entry<System__isDebug>, "isDebug");
		bindra::registerFunction(&bindra::entry<System__setDebug>, "setDebug");
		bindra::registerFunction(&bindra::entry<System__isMobileGui>, "isMobileGui");
		bindra::registerFunction(&bindra::entry<System__isCheatProfile>, "isCheatProfile");
		bindra::endTable();
		// The class brings its own declareClass/endTable pair, so it is registered after this
		// table is closed.
		TempState::registerLua();
	}
} // namespace System
