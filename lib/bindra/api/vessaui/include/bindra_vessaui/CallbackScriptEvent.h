#pragma once

#include "dorvik/String.h"
#include "vessaui/Event.h"

namespace bindra
{
	// A UI event handler that runs Lua source text on every firing, in a named environment or the globals.
	// A text that fails to load or run raises bindra::_LuaException to the code that drains the queue.
	class CallbackScriptEvent : public vessaui::Event
	{
	public:
		CallbackScriptEvent(const dstr& script, const dstr& environmentName);
		CallbackScriptEvent* clone() const override;
		// Chunk name: the receiver's name, " : ", the event name.
		void execute(vessaui::EventArgs* args) override;

		const dstr& getScript() const { return this->script; }
		const dstr& getEnvironmentName() const { return this->environmentName; }

	protected:
		dstr script;
		dstr environmentName;
	};
} // namespace bindra
