#pragma once

#include <memory>

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vessa/Key.h"
#include "vessaui/Cloneable.h"
#include "vessaui/Event.h"

namespace vessaui
{
	class Dataset;

	// Owns one handler per event name; triggering queues a call on the receiver's dataset, which runs
	// it when its queue is drained. Main thread only.
	class EventReceiver : public Cloneable
	{
	public:
		friend class Dataset;

		EventReceiver();
		// Handlers are cloned under the same names; the copy belongs to no dataset.
		EventReceiver(const EventReceiver& other);
		EventReceiver& operator=(const EventReceiver& other) = delete;

		EventReceiver* clone() const override = 0;
		// Removes the queued calls of every handler, then deletes the handlers.
		~EventReceiver() override;
		virtual dstr getName() const = 0;
		// The library's immediate notifications reach only class code here, never a handler.
		virtual void notifyEvent(const dstr& type, EventArgs* args);
		// Each false, with nothing made, when no handler is stored under the type or the receiver
		// belongs to no dataset.
		virtual bool triggerEvent(const dstr& type, void* userData = nullptr);
		virtual bool triggerEvent(const dstr& type, const dstr& string, void* userData = nullptr);
		virtual bool triggerEvent(const dstr& type, const vessa::Button& buttonCode, const dstr& string = "", void* userData = nullptr);
		virtual bool triggerEvent(const dstr& type, const vessa::Key& keyCode, const mvec2& position, const dstr& string = "",
		                          void* userData = nullptr);
		// With the cursor position at the time of triggering.
		virtual bool triggerEvent(const dstr& type, const vessa::Key& keyCode, const dstr& string);
		virtual bool triggerEvent(const dstr& type, const vessa::Key& keyCode);

		Dataset* getDataset() const { return this->dataset; }
		// Takes the handler (null: false); a deprecated name is replaced after a warning; a handler
		// stored under the name before is deleted with its queued calls.
		bool registerEvent(const dstr& type, Event* event);
		bool unregisterEvent(const dstr& type);
		bool isEventRegistered(const dstr& type) const;
		darray<dstr> getEventTypes() const;
		// The handler stored under exactly that name, or null.
		Event* getEvent(const dstr& type) const;

	protected:
		// The handlers and their queued calls, made with the first handler: most objects of a dataset have none, and
		// a dataset holds many objects.
		struct Handlers
		{
			dmap<dstr, Event*> events;
			// How many calls of this receiver's handlers wait in each dataset's queue: an unregistered
			// receiver can still have calls queued in its former dataset, which must go when it is destroyed.
			dmap<Dataset*, int> queuedCalls;
		};

		Dataset* dataset = nullptr;
		std::unique_ptr<Handlers> handlers;

		Handlers& _handlers();
		bool _trigger(const dstr& type, const mvec2& position, const dstr& string, const vessa::Key& keyCode,
		              const vessa::Button& buttonCode, void* userData);
		void _removeQueuedCalls(Event* event);
	};
} // namespace vessaui

// A widget that mixes in an interface declaring the triggerEvent family (ButtonBase, LabelBase, ...) answers it
// with the receiver's own: one line in the class body instead of six forwarders.
#define VESSAUI_TRIGGER_EVENTS_FROM_RECEIVER                                                                                               \
	bool triggerEvent(const dstr& type, void* userData = nullptr) override                                                                 \
	{                                                                                                                                      \
		return EventReceiver::triggerEvent(type, userData);                                                                                \
	}                                                                                                                                      \
	bool triggerEvent(const dstr& type, const dstr& string, void* userData = nullptr) override                                             \
	{                                                                                                                                      \
		return EventReceiver::triggerEvent(type, string, userData);                                                                        \
	}                                                                                                                                      \
	bool triggerEvent(const dstr& type, const vessa::Button& buttonCode, const dstr& string = "", void* userData = nullptr) override       \
	{                                                                                                                                      \
		return EventReceiver::triggerEvent(type, buttonCode, string, userData);                                                            \
	}                                                                                                                                      \
	bool triggerEvent(const dstr& type, const vessa::Key& keyCode, const mvec2& position, const dstr& string = "",                         \
	                  void* userData = nullptr) override                                                                                   \
	{                                                                                                                                      \
		return EventReceiver::triggerEvent(type, keyCode, position, string, userData);                                                     \
	}                                                                                                                                      \
	bool triggerEvent(const dstr& type, const vessa::Key& keyCode, const dstr& string) override                                            \
	{                                                                                                                                      \
		return EventReceiver::triggerEvent(type, keyCode, string);                                                                         \
	}                                                                                                                                      \
	bool triggerEvent(const dstr& type, const vessa::Key& keyCode) override                                                                \
	{                                                                                                                                      \
		return EventReceiver::triggerEvent(type, keyCode);                                                                                 \
	}
