/*
 * Holds a handler as two strings, the source text and the environment name, and runs them through
 * executeStream. With no Lua references to own, a clone is built from the strings and there is
 * nothing to release.
 */
#include "bindra_vessaui/CallbackScriptEvent.h"

#include "bindra/Utility.h"
#include "dorvik/Stream.h"
#include "vessaui/EventReceiver.h"

namespace bindra
{
	CallbackScriptEvent::CallbackScriptEvent(const dstr& script, const dstr& environmentName)
	    : script(script), environmentName(environmentName)
	{
	}

	CallbackScriptEvent* CallbackScriptEvent::clone() const
	{
		return new CallbackScriptEvent(this->script, this->environmentName);
	}

	void CallbackScriptEvent::execute(vessaui::EventArgs* args)
	{
		// Without a receiver the name is empty, and the chunk is called " : Click" for the event
		// Click.
		dstr receiverName = (args->receiver != nullptr ? args->receiver->getName() : dstr());
		// Compiled at every firing: the text is read as it stands now.
		dorvik::Stream stream(this->script.data(), (int)this->script.size());
		executeStream(stream, this->environmentName, receiverName + " : " + args->type);
	}
} // namespace bindra
