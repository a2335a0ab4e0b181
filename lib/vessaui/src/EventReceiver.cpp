/*
 * Keeps a receiver's handlers by event name and passes triggered events to the queue of the
 * dataset it belongs to. Each triggerEvent overload fills in neutral values for what it lacks and
 * ends in _trigger, which looks up the handler and queues a call. Queued calls hold plain pointers
 * to handlers, so a handler is deleted only after its calls are taken out of the queues. The
 * handler storage is made on first registration, which is why lookups check it for null.
 */
#include "vessaui/EventReceiver.h"

#include "dorvik/Log.h"
#include "vessaui/Dataset.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	namespace
	{
		struct DeprecatedEvent
		{
			const char* name;
			const char* replacement;
		};

		// Old names and the names they are stored under now. Two old names may share a
		// replacement: "OnDelayEnd" and "DelayExpired" both lead to "AnimationDelayExpired".
		const DeprecatedEvent deprecatedEvents[] = {
		    {"RegisterInDataset", "RegisteredInDataset"},
		    {"UnregisterFromDataset", "UnregisteredFromDataset"},
		    {"AttachToObject", "AttachedToObject"},
		    {"DetachFromObject", "DetachedFromObject"},
		    {"OnEnableChanged", "EnabledChanged"},
		    {"GainFocus", "FocusGained"},
		    {"LoseFocus", "FocusLost"},
		    {"onTextChanged", "TextChanged"},
		    {"onTextKeyChanged", "TextKeyChanged"},
		    {"onLocalizationChanged", "LocalizationChanged"},
		    {"Submit", "SubmitEditText"},
		    {"SkinChange", "ScrollSkinChanged"},
		    {"Set", "SetProgressValue"},
		    {"OnDelayEnd", "AnimationDelayExpired"},
		    {"DelayExpired", "AnimationDelayExpired"},
		};
	} // namespace

	EventReceiver::EventReceiver() = default;

	// The copy gets its own clones, since both receivers delete their handlers. Calls queued for
	// the other receiver stay with it.
	EventReceiver::EventReceiver(const EventReceiver& other) : Cloneable(other)
	{
		if (other.handlers != nullptr)
		{
			for (const auto& pair : other.handlers->events)
			{
				this->_handlers().events[pair.first] = pair.second->clone();
			}
		}
	}

	EventReceiver::~EventReceiver()
	{
		if (this->handlers == nullptr)
		{
			return;
		}
		for (auto& pair : this->handlers->events)
		{
			// Must come before the delete, or a queue would keep a pointer to a dead handler.
			this->_removeQueuedCalls(pair.second);
			delete pair.second;
		}
		this->handlers->events.clear();
	}

	EventReceiver::Handlers& EventReceiver::_handlers()
	{
		if (this->handlers == nullptr)
		{
			this->handlers = std::make_unique<Handlers>();
		}
		return *this->handlers;
	}

	void EventReceiver::notifyEvent(const dstr& type, EventArgs* args)
	{
		(void)type;
		(void)args;
	}

	bool EventReceiver::triggerEvent(const dstr& type, void* userData)
	{
		return this->_trigger(type, mvec2(), "", vessa::Key::None, vessa::Button::None, userData);
	}

	bool EventReceiver::triggerEvent(const dstr& type, const dstr& string, void* userData)
	{
		return this->_trigger(type, mvec2(), string, vessa::Key::None, vessa::Button::None, userData);
	}

	bool EventReceiver::triggerEvent(const dstr& type, const vessa::Button& buttonCode, const dstr& string, void* userData)
	{
		return this->_trigger(type, mvec2(), string, vessa::Key::None, buttonCode, userData);
	}

	bool EventReceiver::triggerEvent(const dstr& type, const vessa::Key& keyCode, const mvec2& position, const dstr& string, void* userData)
	{
		return this->_trigger(type, position, string, keyCode, vessa::Button::None, userData);
	}

	// Reads the cursor position when the event is triggered, so later cursor moves do not change
	// what the handler sees.
	bool EventReceiver::triggerEvent(const dstr& type, const vessa::Key& keyCode, const dstr& string)
	{
		return this->_trigger(type, getCursorPosition(), string, keyCode, vessa::Button::None, nullptr);
	}

	bool EventReceiver::triggerEvent(const dstr& type, const vessa::Key& keyCode)
	{
		return this->_trigger(type, getCursorPosition(), "", keyCode, vessa::Button::None, nullptr);
	}

	// Takes ownership of the handler, unless it is null: then false is returned and a handler
	// already registered stays. An old name is stored under its replacement, so "GainFocus" must
	// later be looked up as "FocusGained".
	bool EventReceiver::registerEvent(const dstr& type, Event* event)
	{
		if (event == nullptr)
		{
			return false;
		}
		dstr name = type;
		for (const DeprecatedEvent& entry : deprecatedEvents)
		{
			if (type == entry.name)
			{
				dlog::warnf(logTag, "The event '%s' is deprecated. Use '%s' instead.", entry.name, entry.replacement);
				name = entry.replacement;
				break;
			}
		}
		// One handler per name: the previous one is deleted here, as overwriting the entry would
		// leak it.
		this->unregisterEvent(name);
		this->_handlers().events[name] = event;
		return true;
	}

	bool EventReceiver::unregisterEvent(const dstr& type)
	{
		Event* event = this->getEvent(type);
		if (event == nullptr)
		{
			return false;
		}
		this->_removeQueuedCalls(event);
		this->handlers->events.removeKey(type);
		delete event;
		return true;
	}

	bool EventReceiver::isEventRegistered(const dstr& type) const
	{
		return (this->handlers != nullptr && this->handlers->events.hasKey(type));
	}

	darray<dstr> EventReceiver::getEventTypes() const
	{
		return (this->handlers != nullptr ? this->handlers->events.keys() : darray<dstr>());
	}

	Event* EventReceiver::getEvent(const dstr& type) const
	{
		return (this->handlers != nullptr ? this->handlers->events.tryGet(type, nullptr) : nullptr);
	}

	// True means that a call was queued, not that the handler has run. Without a handler the event
	// is dropped and no arguments are allocated.
	bool EventReceiver::_trigger(const dstr& type, const mvec2& position, const dstr& string, const vessa::Key& keyCode,
	                             const vessa::Button& buttonCode, void* userData)
	{
		Event* event = this->getEvent(type);
		// Outside a dataset there is no queue to hold the call.
		if (event == nullptr || this->dataset == nullptr)
		{
			return false;
		}
		this->dataset->_queueEvent(event, new EventArgs(type, this, position, string, keyCode, buttonCode, userData));
		return true;
	}

	// Walks the datasets recorded in queuedCalls rather than just the current one, so calls left
	// in the queue of another dataset are found too.
	void EventReceiver::_removeQueuedCalls(Event* event)
	{
		// removeQueuedEvents lowers the counts, so the walk goes over a copy of the datasets.
		if (this->handlers == nullptr)
		{
			return;
		}
		darray<Dataset*> queues = this->handlers->queuedCalls.keys();
		for (Dataset* queue : queues)
		{
			queue->removeQueuedEvents(event);
		}
	}
} // namespace vessaui
