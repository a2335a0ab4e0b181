#pragma once

#include <utility>

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "vessa/Key.h"
#include "vessaui/EventReceiver.h"
#include "vessaui/Exception.h"

namespace vessaui
{
	class Animator;
	class BaseImage;
	class BaseObject;
	class Object;
	class Texture;

	// One UI document: it owns the objects, animators, textures and images registered in it, keeps
	// the keyboard focus and the queue of triggered events. Registered by name in the library while it lives.
	class Dataset : public EventReceiver
	{
	public:
		explicit Dataset(const dstr& name);
		// Deletes every registered object, animator, image and texture and every queued call.
		~Dataset() override;

		// A dataset cannot be copied: null.
		Dataset* clone() const override { return nullptr; }
		dstr getName() const override { return this->name; }
		// Forwarded to every registered object, then every registered animator, in name order.
		void notifyEvent(const dstr& type, EventArgs* args) override;
		// The textures' idle bookkeeping, then the root's tree.
		virtual void update(float timeDelta);
		// Plain names, or "dataset.name" resolved in the named dataset.
		virtual Object* getObject(const dstr& name);
		virtual Animator* getAnimator(const dstr& name);
		// Plain names only.
		virtual Texture* getTexture(const dstr& name);
		// The whole name first (image names may hold a full stop), then "dataset.name".
		virtual BaseImage* getImage(const dstr& name);

		// Always throws _InvalidObjectTypeCast when the object is missing or of another class.
		template <class T> T* getObject(const dstr& name)
		{
			T* result = dynamic_cast<T*>(this->getObject(name));
			if (result == nullptr)
			{
				this->_throwInvalidObjectTypeCast(name);
			}
			return result;
		}

		bool hasObject(const dstr& name);
		bool hasAnimator(const dstr& name);
		bool hasImage(const dstr& name) const { return this->images.hasKey(name); }
		Object* getRoot() const { return this->root; }
		void setRoot(Object* value) { this->root = value; }
		Object* getFocusedObject() const { return this->focusedObject; }
		dmap<dstr, Object*> getObjects() const { return this->objects; }
		dmap<dstr, Animator*> getAnimators() const { return this->animators; }
		dmap<dstr, Texture*> getTextures() const { return this->textures; }
		dmap<dstr, BaseImage*> getImages() const { return this->images; }
		bool isLoaded() const;

		// The object and its descendants; a taken name always throws, the entries before it stay.
		void registerObjects(BaseObject* object, bool setRootIfNone = false);
		// Children first; the objects are not deleted and stay attached.
		void unregisterObjects(BaseObject* object);
		// Children first; detached and deleted.
		void destroyObjects(BaseObject* object);

		// Under its own name; a taken name is refused (_ObjectExistsException under `nameExistence`).
		void registerTexture(Texture* texture);
		void registerImage(BaseImage* image);
		// Not deleted; a missing name: _ObjectNotExistsException under `nameExistence`.
		void unregisterImage(BaseImage* image);
		// Unloads the managed textures that went undrawn for more than a second.
		void unloadUnusedResources();

		// Null acts as removeFocus.
		void focus(Object* object);
		void removeFocus();

		// Runs the queued calls first in, first out, including calls queued while it runs.
		void processEvents();
		// Drops every queued call of the handler, deleting their records; the rest keep their order.
		void removeQueuedEvents(Event* event);
		int getQueuedEventCount() const { return this->eventQueue.size(); }

		// Forwarded to the root; false without one.
		bool onMouseDown(const vessa::Key& keyCode);
		bool onMouseUp(const vessa::Key& keyCode);
		bool onMouseCancel(const vessa::Key& keyCode);
		bool onKeyDown(const vessa::Key& keyCode);
		bool onKeyUp(const vessa::Key& keyCode);
		bool onButtonDown(const vessa::Button& buttonCode);
		bool onButtonUp(const vessa::Button& buttonCode);

		void _queueEvent(Event* event, EventArgs* args);

	protected:
		dstr name;
		bool loaded = false;
		Object* focusedObject = nullptr;
		Object* root = nullptr;
		dmap<dstr, Object*> objects;
		dmap<dstr, Animator*> animators;
		dmap<dstr, Texture*> textures;
		dmap<dstr, BaseImage*> images;
		darray<std::pair<Event*, EventArgs*>> eventQueue;

		void _throwInvalidObjectTypeCast(const dstr& name) const;
		// The owner of the queued call learns that one call of it left this queue.
		void _forgetQueuedCall(EventArgs* args);
	};
} // namespace vessaui
