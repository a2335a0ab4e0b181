#pragma once

#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vessa/Key.h"
#include "vessaui/Cloneable.h"

namespace vessaui
{
	class Animator;
	class BaseObject;
	class Dataset;
	class EventReceiver;
	class Object;

	// The arguments of one queued handler call; the queue owns it until the call has run.
	class EventArgs
	{
	public:
		dstr type;
		EventReceiver* receiver = nullptr;
		BaseObject* baseObject = nullptr;
		Object* object = nullptr;
		Animator* animator = nullptr;
		Dataset* dataset = nullptr;
		mvec2 position;
		dstr string;
		vessa::Key keyCode = vessa::Key::None;
		vessa::Button buttonCode = vessa::Button::None;
		void* userData = nullptr;

		EventArgs(const dstr& type, EventReceiver* receiver, const mvec2& position, const dstr& string, const vessa::Key& keyCode,
		          const vessa::Button& buttonCode, void* userData);
		// A click record for code that runs a click handler itself.
		EventArgs(const dstr& type, Object* object);
		// The record of a "RegisteredInDataset" notification.
		EventArgs(const dstr& type, Dataset* dataset);
	};

	// A handler of one event name on one receiver.
	class Event : public Cloneable
	{
	public:
		Event* clone() const override = 0;
		// Must not touch the handler after the call: the call may delete it.
		virtual void execute(EventArgs* args) = 0;

		static const dstr DatasetLoaded;
		static const dstr DatasetUnloaded;
		static const dstr RegisteredInDataset;
		static const dstr UnregisteredFromDataset;
		static const dstr TextureLoaded;
		static const dstr TextureUnloaded;
		static const dstr AttachedToObject;
		static const dstr DetachedFromObject;
		static const dstr MouseDown;
		static const dstr MouseUp;
		static const dstr MouseCancel;
		static const dstr MouseMove;
		static const dstr MouseScroll;
		static const dstr KeyDown;
		static const dstr KeyUp;
		static const dstr ButtonDown;
		static const dstr ButtonUp;
		static const dstr ButtonTrigger;
		static const dstr EnabledChanged;
		static const dstr AwakeChanged;
		static const dstr Resized;
		static const dstr FocusGained;
		static const dstr FocusLost;
		static const dstr HoverStarted;
		static const dstr HoverFinished;
		static const dstr TextChanged;
		static const dstr TextKeyChanged;
		static const dstr LocalizationChanged;
		static const dstr SubmitEditText;
		static const dstr ScrollSkinChanged;
		static const dstr SetProgressValue;
		static const dstr SelectedChanged;
		static const dstr Click;
		static const dstr NodeExpanded;
		static const dstr NodeCollapsed;
		static const dstr AnimationDelayExpired;
		static const dstr AnimationExpired;
	};

	// A handler that calls a plain function.
	class CallbackEvent : public Event
	{
	public:
		using Function = void (*)(EventArgs* args);

		explicit CallbackEvent(Function function) : function(function) {}
		CallbackEvent* clone() const override { return new CallbackEvent(*this); }
		void execute(EventArgs* args) override { this->function(args); }

	protected:
		Function function;
	};

	// A handler that calls a member function of a target it does not own; clones call the same target.
	template <class T> class MemberCallbackEvent : public Event
	{
	public:
		using Function = void (T::*)(EventArgs* args);

		MemberCallbackEvent(T* target, Function function) : target(target), function(function) {}
		MemberCallbackEvent* clone() const override { return new MemberCallbackEvent(*this); }
		void execute(EventArgs* args) override { (this->target->*this->function)(args); }

	protected:
		T* target;
		Function function;
	};
} // namespace vessaui
