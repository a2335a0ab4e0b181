/*
 * Keeps a Lua function and its arguments alive through registry references and calls them when the
 * event fires. The references are plain numbers, so copying one does not copy the hold on the
 * value: clone makes new ones, and the destructor gives back its own. execute works on the main
 * state and leaves its stack at the height it found.
 */
#include "bindra_vessaui/CallbackFunctionEvent.h"

#include "bindra/State.h"
#include "dorvik/Log.h"
#include "vessaui/EventReceiver.h"

namespace bindra
{
	CallbackFunctionEvent::CallbackFunctionEvent(int functionReference, const darray<int>& argumentReferences)
	    : functionReference(functionReference), argumentReferences(argumentReferences)
	{
	}

	CallbackFunctionEvent::~CallbackFunctionEvent()
	{
		// After the state is closed the registry is gone with it.
		if (L == nullptr)
		{
			return;
		}
		// Zero stands for no function, the member's default.
		if (this->functionReference != 0)
		{
			unregisterReference(this->functionReference);
		}
		for (int reference : this->argumentReferences)
		{
			unregisterReference(reference);
		}
	}

	CallbackFunctionEvent* CallbackFunctionEvent::clone() const
	{
		// Pushing the value and registering it again yields a second, independent reference, so
		// deleting the original leaves the clone's values in place.
		pushReference(this->functionReference);
		int function = registerReference("CallbackFunctionEvent function re-ref");
		darray<int> arguments;
		for (int reference : this->argumentReferences)
		{
			pushReference(reference);
			arguments.add(registerReference("CallbackFunctionEvent arg re-ref"));
		}
		return new CallbackFunctionEvent(function, arguments);
	}

	dstr CallbackFunctionEvent::_rewriteMessage(const dstr& message, const dstr& receiverName, const dstr& eventName)
	{
		int bracket = message.indexOf("]");
		if (bracket < 0)
		{
			return message;
		}
		// Replaces the text up to and including the first "]". In "[chunk]:12: bad value" the
		// bracket is at 6, so the part kept starts at 7: ":12: bad value".
		return dorvik::format("[%s '%s']", "callback", (receiverName + " " + eventName).c_str()) + message.subString(bracket + 1, -1);
	}

	void CallbackFunctionEvent::execute(vessaui::EventArgs* args)
	{
		// Read before the call: the function may unregister this handler and so delete it.
		dstr receiverName = (args->receiver != nullptr ? args->receiver->getName() : dstr());
		dstr eventName = args->type;
		if (L == nullptr)
		{
			dlog::errorf(logTag, "Callback Error:\n%s", "the Lua state is closed");
			return;
		}
		int top = lua_gettop(L);
		// One slot more than the arguments, for the function itself: three arguments need four.
		lua_checkstack(L, this->argumentReferences.size() + 1);
		pushReference(this->functionReference);
		for (int reference : this->argumentReferences)
		{
			pushReference(reference);
		}
		// The function may delete this handler, so the code after the call works with the local
		// names and reads no member.
		if (lua_pcall(L, this->argumentReferences.size(), LUA_MULTRET, 0) != 0)
		{
			dstr message = _rewriteMessage(_getErrorMessage(L, -1), receiverName, eventName);
			dlog::errorf(logTag, "Callback Error:\n%s", message.c_str());
		}
		// Drops the function's results or the error message, whichever the call left.
		lua_settop(L, top);
	}
} // namespace bindra
