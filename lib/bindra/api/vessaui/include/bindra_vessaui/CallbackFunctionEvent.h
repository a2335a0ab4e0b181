#pragma once

#include "dorvik/Array.h"
#include "vessaui/Event.h"

namespace bindra
{
	// A UI event handler that calls a Lua function with values captured when it was made; all held by
	// registry references of the main state, which the handler owns. Errors are logged, never raised.
	class CallbackFunctionEvent : public vessaui::Event
	{
	public:
		// Takes over the references as they are.
		CallbackFunctionEvent(int functionReference, const darray<int>& argumentReferences);
		// Releases every reference it holds.
		~CallbackFunctionEvent() override;
		CallbackFunctionEvent(const CallbackFunctionEvent&) = delete;
		CallbackFunctionEvent& operator=(const CallbackFunctionEvent&) = delete;

		// New references to the same function and values: two handlers never share one.
		CallbackFunctionEvent* clone() const override;
		void execute(vessaui::EventArgs* args) override;

		int getFunctionReference() const { return this->functionReference; }
		const darray<int>& getArgumentReferences() const { return this->argumentReferences; }

		// "[chunk]:12: bad value" of the receiver okButton and the event Click becomes
		// "[callback 'okButton Click']:12: bad value"; a message without "]" stays as it is.
		static dstr _rewriteMessage(const dstr& message, const dstr& receiverName, const dstr& eventName);

	protected:
		int functionReference = 0;
		darray<int> argumentReferences;
	};
} // namespace bindra
