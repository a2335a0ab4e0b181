/*
 * Keeps textures, images, styles, objects and animators in maps keyed by name and resolves names
 * against them, where "dataset.name" leads to another registered dataset. Registering an object
 * enters its whole tree and sets the back pointers; unregistering and destroying work through the
 * children first. The dataset also holds the root that receives updates and input, the focused
 * object, and a queue of event calls that processEvents runs later. Each queued call is counted at
 * its receiver, so code that takes an entry out must undo that count before it deletes the record.
 */
#include "vessaui/Dataset.h"

#include <memory>

#include "dorvik/Dir.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvikxml/Document.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Animator.h"
#include "vessaui/BaseImage.h"
#include "vessaui/BaseObject.h"
#include "vessaui/DestructionHook.h"
#include "vessaui/EditBox.h"
#include "vessaui/Object.h"
#include "vessaui/Style.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	Dataset::Dataset(const dstr& filename, const dstr& name, bool useNameAsFolder)
	{
		this->dataset = this;
		// normalize makes "." of the empty name, which would be a file to read.
		this->filename = (filename != "" ? dorvik::Dir::normalize(filename) : dstr());
		// Uses the name as it was passed in. The fallback below comes later, so with an empty name
		// the path is simply the folder of the file.
		this->filepath = Dataset::_makeFilePath(this->filename, name, useNameAsFolder);
		this->name = name;
		if (this->name == "")
		{
			// Without a name, "data/menu.xml" is registered as "menu".
			this->name = dorvik::File::withoutExtension(dorvik::Dir::baseName(this->filename));
		}
		this->textsPaths.add(getDefaultTextsPath());
		_registerDataset(this->name, this);
	}

	Dataset::~Dataset()
	{
		_notifyDestroyed(this);
		_unregisterDestroyedDataset(this, this->name);
		// An edit box that goes with its dataset while it holds the focus never loses it: nobody else
		// would take down the keyboard it brought up.
		if (this->isLoaded() && dynamic_cast<EditBox*>(this->focusedObject) != nullptr && vessa::window != nullptr)
		{
			vessa::window->hideVirtualKeyboard();
		}
		// The keyboard check above inspects the focused object with dynamic_cast, so it has to run
		// before the contents are unloaded.
		this->unload();
		// A read that failed on a dataset holding nothing leaves its documents to nobody else.
		this->_clearXmlDocuments();
		// What is left belongs to receivers that outlive this dataset (unregistered ones, itself).
		while (this->eventQueue.size() > 0)
		{
			std::pair<Event*, EventArgs*> entry = this->eventQueue.removeFirst();
			// Reads the receiver from the record, so it comes before the delete. The calls left
			// here are dropped without being run.
			this->_forgetQueuedCall(entry.second);
			delete entry.second;
		}
	}

	// Works out the base folder. If the name may act as a folder, the end of the path that repeats
	// it is cut off: for "media/ui/menu.xml" and the name "ui/menu", the folders "media/ui" and
	// "ui" are compared, which leaves "media/" to be normalized. If the ends do not match, the
	// file's own folder is used.
	dstr Dataset::_makeFilePath(const dstr& filename, const dstr& name, bool useNameAsFolder)
	{
		if (useNameAsFolder && name != "")
		{
			if (!name.contains('/'))
			{
				dstr extension = dorvik::File::extensionOf(filename);
				dstr tail = name + "." + extension;
				if (filename.endsWith(tail))
				{
					return dorvik::Dir::normalize(filename.replace(tail, ""));
				}
			}
			else
			{
				dstr tail = dorvik::Dir::baseDir(name);
				dstr candidate = dorvik::Dir::baseDir(filename);
				if (candidate.endsWith(tail))
				{
					return dorvik::Dir::normalize(candidate.replace(tail, ""));
				}
			}
		}
		return dorvik::Dir::normalize(dorvik::Dir::baseDir(filename));
	}

	void Dataset::notifyEvent(const dstr& type, EventArgs* args)
	{
		this->objects.forEachInKeyOrder([&](const dstr&, Object* object) { object->notifyEvent(type, args); });
		for (auto& pair : this->animators)
		{
			pair.second->notifyEvent(type, args);
		}
	}

	void Dataset::update(float timeDelta)
	{
		for (auto& pair : this->textures)
		{
			pair.second->update(timeDelta);
		}
		// A root that has a parent is left to that parent's update, as a call from here would
		// advance it a second time. Objects outside the root's tree get no update from this
		// method.
		if (this->root != nullptr && this->root->getParent() == nullptr && this->root->isAwake())
		{
			this->root->update(timeDelta);
		}
		// In the order they are held: the one that costs the fewest misses for many objects.
		for (auto& pair : this->objects.unordered())
		{
			pair.second->clearChildUnderCursor();
		}
	}

	namespace
	{
		// Resolves "dataset.rest" in the named dataset, or the plain name in this map.
		template <class T, class Map, class Lookup>
		T* resolve(Dataset* self, const Map& map, const char* typeWord, const dstr& name, Lookup lookup, bool report)
		{
			// Only the first dot splits the name: "a.b.c" asks the dataset "a" for "b.c". A name
			// with a dot is not looked up in this map.
			int dot = name.indexOf('.');
			if (dot < 0)
			{
				T* result = map.tryGet(name, nullptr);
				if (result == nullptr && report)
				{
					VESSAUI_RAISE(getDebugExceptions().nameExistence,
					              _ObjectNotExistsException(typeWord, name, self->getName(), __FILE__, __LINE__));
				}
				return result;
			}
			Dataset* other = nullptr;
			try
			{
				// An unknown dataset throws here. Catching it turns this into the same failure as
				// a missing item, which carries the full name and stays silent when report is
				// false.
				other = _getDatasetByName(std::string_view(name).substr(0, dot));
			}
			catch (_ObjectNotExistsException&)
			{
				other = nullptr;
			}
			if (other != nullptr)
			{
				return lookup(other, dstr(name.substr(dot + 1)));
			}
			if (report)
			{
				VESSAUI_RAISE(getDebugExceptions().nameExistence,
				              _ObjectNotExistsException(typeWord, name, self->getName(), __FILE__, __LINE__));
			}
			return nullptr;
		}

		// Adds a resource under its name unless the name is taken (the nameExistence switch decides the failure).
		template <class Map, class T> bool enter(Dataset* self, Map& map, T* item, const char* typeWord)
		{
			if (map.contains(item->getName()))
			{
				VESSAUI_RAISE(getDebugExceptions().nameExistence,
				              _ObjectExistsException(typeWord, item->getName(), self->getName(), __FILE__, __LINE__));
				return false;
			}
			map[item->getName()] = item;
			return true;
		}

		// Removes a resource that is registered under its name, else fails like a missing name.
		template <class Map, class T> bool leave(Dataset* self, Map& map, T* item, const char* typeWord)
		{
			// The pointer is compared too, so an item cannot remove another one that is registered
			// under the same name.
			auto found = map.find(item->getName());
			if (found == map.end() || found->second != item)
			{
				VESSAUI_RAISE(getDebugExceptions().nameExistence,
				              _ObjectNotExistsException(typeWord, item->getName(), self->getName(), __FILE__, __LINE__));
				return false;
			}
			map.erase(found);
			return true;
		}
	} // namespace

	Object* Dataset::getObject(const dstr& name)
	{
		return resolve<Object>(
		    this, this->objects, "Object", name, [](Dataset* other, const dstr& rest) { return other->getObject(rest); }, true);
	}

	Animator* Dataset::getAnimator(const dstr& name)
	{
		return resolve<Animator>(
		    this, this->animators, "Animator", name, [](Dataset* other, const dstr& rest) { return other->getAnimator(rest); }, true);
	}

	// The other dataset is asked with hasObject before getObject, because getObject reports a
	// missing name as a failure and this is only a question.
	bool Dataset::hasObject(const dstr& name)
	{
		return resolve<Object>(
		           this, this->objects, "Object", name,
		           [](Dataset* other, const dstr& rest) { return other->hasObject(rest) ? other->getObject(rest) : nullptr; },
		           false) != nullptr;
	}

	bool Dataset::hasAnimator(const dstr& name)
	{
		return resolve<Animator>(
		           this, this->animators, "Animator", name,
		           [](Dataset* other, const dstr& rest) { return other->hasAnimator(rest) ? other->getAnimator(rest) : nullptr; },
		           false) != nullptr;
	}

	Style* Dataset::getStyle(const dstr& name)
	{
		// The dataset's own styles come first, then the owner's, both under the whole name; only
		// then may a dot lead to another dataset. The owner's map is read directly, so an owner of
		// the owner is not asked.
		Style* style = this->styles.tryGet(name, nullptr);
		if (style == nullptr && this->owner != nullptr)
		{
			style = this->owner->styles.tryGet(name, nullptr);
		}
		if (style != nullptr)
		{
			return style;
		}
		return resolve<Style>(
		    this, this->styles, "Style", name, [](Dataset* other, const dstr& rest) { return other->getStyle(rest); }, true);
	}

	dmap<dstr, BaseObject*> Dataset::getAllObjects() const
	{
		dmap<dstr, BaseObject*> result;
		// Neither kind overwrites the other in the result, as registerObjects refuses a name that
		// is already in either map.
		for (auto& pair : this->animators)
		{
			result[pair.first] = pair.second;
		}
		for (auto& pair : this->objects.unordered())
		{
			result[pair.first] = pair.second;
		}
		return result;
	}

	dorvik::NameMap<Object*> Dataset::getObjects() const
	{
		// Sorted before the copy, which takes the order along: the next copy or walk finds it made.
		this->objects.sortKeys();
		return this->objects;
	}

	bool Dataset::isLoaded() const
	{
		// Contents entered through the register methods count as well, whether or not the loaded
		// flag is set.
		return (this->loaded || this->objects.size() > 0 || this->animators.size() > 0 || this->textures.size() > 0 ||
		        this->images.size() > 0 || this->styles.size() > 0 || this->texts.size() > 0);
	}

	bool Dataset::isAnimated() const
	{
		for (auto& pair : this->objects.unordered())
		{
			if (pair.second->isAnimated())
			{
				return true;
			}
		}
		for (auto& pair : this->animators)
		{
			if (pair.second->isAnimated())
			{
				return true;
			}
		}
		return false;
	}

	bool Dataset::isWaitingAnimation() const
	{
		for (auto& pair : this->objects.unordered())
		{
			if (pair.second->isWaitingAnimation())
			{
				return true;
			}
		}
		for (auto& pair : this->animators)
		{
			if (pair.second->isWaitingAnimation())
			{
				return true;
			}
		}
		return false;
	}

	void Dataset::registerStyle(Style* style)
	{
		if (enter(this, this->styles, style, "Style"))
		{
			style->dataset = this;
		}
	}

	void Dataset::unregisterStyle(Style* style)
	{
		if (leave(this, this->styles, style, "Style"))
		{
			style->dataset = nullptr;
		}
	}

	Texture* Dataset::getTexture(const dstr& name)
	{
		Texture* texture = this->textures.tryGet(name, nullptr);
		if (texture == nullptr)
		{
			VESSAUI_RAISE(getDebugExceptions().nameExistence, _ObjectNotExistsException("Texture", name, this->name, __FILE__, __LINE__));
		}
		return texture;
	}

	BaseImage* Dataset::getImage(const dstr& name)
	{
		return this->_findImage(name);
	}

	// The whole name is tried first, here and in the owner: "menu.button" finds an image of
	// exactly that name before the dataset "menu" is asked for "button".
	BaseImage* Dataset::_findImage(std::string_view name)
	{
		if (name == "null")
		{
			dlog::warn(logTag, "The 'null' image name has been deprecated. Use an empty string instead to define 'no image'.");
			// Returns ahead of the lookup and the failure below, so this name gives no image
			// without raising anything.
			return nullptr;
		}
		auto found = this->images.find(name);
		if (found != this->images.end())
		{
			return found->second;
		}
		if (this->owner != nullptr)
		{
			found = this->owner->images.find(name);
			if (found != this->owner->images.end())
			{
				return found->second;
			}
		}
		// Most names an object is given are "dataset.image": the rest is searched where it stands.
		size_t dot = name.find('.');
		Dataset* other = nullptr;
		if (dot != std::string_view::npos)
		{
			try
			{
				other = _getDatasetByName(name.substr(0, dot));
			}
			catch (_ObjectNotExistsException&)
			{
				other = nullptr;
			}
		}
		if (other != nullptr)
		{
			return other->_findImage(name.substr(dot + 1));
		}
		VESSAUI_RAISE(getDebugExceptions().nameExistence,
		              _ObjectNotExistsException("Image", dstr(name), this->getName(), __FILE__, __LINE__));
		return nullptr;
	}

	void Dataset::registerTexture(Texture* texture)
	{
		if (enter(this, this->textures, texture, "Texture"))
		{
			texture->dataset = this;
		}
	}

	void Dataset::registerImage(BaseImage* image)
	{
		if (enter(this, this->images, image, "Image"))
		{
			image->dataset = this;
		}
	}

	void Dataset::unregisterImage(BaseImage* image)
	{
		if (leave(this, this->images, image, "Image"))
		{
			image->dataset = nullptr;
		}
	}

	void Dataset::unloadUnusedResources()
	{
		this->_clearXmlDocuments();
		for (auto& pair : this->textures)
		{
			// Textures that are not managed stay loaded. A managed one goes only when its unused
			// time is above 1.0; at exactly 1.0 it stays.
			if (pair.second->isManaged() && pair.second->getUnusedTime() > 1.0f)
			{
				pair.second->unload();
			}
		}
	}

	void Dataset::registerObjects(BaseObject* object, bool setRootIfNone)
	{
		darray<BaseObject*> entries;
		// The object comes before its descendants, so when a parent receives its event, its
		// children are not in the maps yet.
		entries.add(object);
		entries.add(object->getDescendants());
		EventArgs args(Event::RegisteredInDataset, this);
		for (BaseObject* entry : entries)
		{
			// Objects and animators share one set of names. Two nodes of the same name within the
			// added tree clash too, since the first is already entered when the second is checked.
			if (this->objects.hasKey(entry->getName()) || this->animators.hasKey(entry->getName()))
			{
				throw _ObjectExistsException("Object", entry->getName(), this->name, __FILE__, __LINE__);
			}
			if (Object* asObject = dynamic_cast<Object*>(entry))
			{
				this->objects.set(entry->getName(), asObject);
			}
			else if (Animator* asAnimator = dynamic_cast<Animator*>(entry))
			{
				this->animators[entry->getName()] = asAnimator;
			}
			// Set before the event, so that a handler can already reach the dataset through the
			// object.
			entry->dataset = this;
			entry->notifyEvent(Event::RegisteredInDataset, &args);
		}
		// Only the object passed in can become the root, not a descendant. An animator leaves the
		// root as it is.
		Object* asObject = dynamic_cast<Object*>(object);
		if (setRootIfNone && this->root == nullptr && asObject != nullptr)
		{
			this->root = asObject;
		}
	}

	void Dataset::unregisterObjects(BaseObject* object)
	{
		// An object not held here takes one of three ways. If it points to this dataset, the call
		// throws regardless of the debug switches; without a dataset, the nameExistence switch
		// decides; if it belongs to another dataset, the call is passed on to that one.
		if (!this->objects.hasKey(object->getName()) && !this->animators.hasKey(object->getName()))
		{
			if (object->dataset == this)
			{
				throw _ObjectNotExistsException("Object", object->getName(), this->name, __FILE__, __LINE__);
			}
			if (object->dataset == nullptr)
			{
				VESSAUI_RAISE(getDebugExceptions().nameExistence,
				              _ObjectNotExistsException("Object", object->getName(), this->name, __FILE__, __LINE__));
				return;
			}
			dlog::writef(logTag, "Dataset '%s' unregistering object from another dataset: '%s'", this->name.c_str(),
			             object->getFullName().c_str());
			object->dataset->unregisterObjects(object);
			return;
		}
		for (BaseObject* child : object->getChildren())
		{
			this->unregisterObjects(child);
		}
		if (this->objects.hasKey(object->getName()))
		{
			Object* asObject = *this->objects.find(object->getName());
			if (asObject == this->focusedObject)
			{
				// The focus is given up while the object is still in the map and still points to
				// this dataset.
				asObject->setFocused(false);
			}
			this->objects.removeKey(object->getName());
		}
		else
		{
			this->animators.removeKey(object->getName());
		}
		object->dataset = nullptr;
	}

	void Dataset::destroyObjects(BaseObject* object)
	{
		if (!this->objects.hasKey(object->getName()) && !this->animators.hasKey(object->getName()))
		{
			if (object->dataset == this || object->dataset == nullptr)
			{
				VESSAUI_RAISE(getDebugExceptions().nameExistence,
				              _ObjectNotExistsException("Object", object->getName(), this->name, __FILE__, __LINE__));
				return;
			}
			dlog::writef(logTag, "Dataset '%s' destroying object from another dataset: '%s'", this->name.c_str(),
			             object->getFullName().c_str());
			object->dataset->destroyObjects(object);
			return;
		}
		// getChildren builds a new array, so the loop is not disturbed when each destroyed child
		// is taken out of this object's child lists.
		for (BaseObject* child : object->getChildren())
		{
			this->destroyObjects(child);
		}
		// Detached before the delete, so that the parent keeps no pointer to it. This matters most
		// for the topmost object, whose parent lives on.
		if (object->parent != nullptr)
		{
			object->parent->removeChild(object);
		}
		if (this->objects.hasKey(object->getName()))
		{
			Object* asObject = *this->objects.find(object->getName());
			if (asObject == this->focusedObject)
			{
				asObject->setFocused(false);
			}
			this->objects.removeKey(object->getName());
		}
		else
		{
			this->animators.removeKey(object->getName());
		}
		// Without this, later updates and input calls would still go to the deleted object.
		if (object == this->root)
		{
			this->root = nullptr;
		}
		delete object;
	}

	void Dataset::focus(Object* object)
	{
		if (object == nullptr)
		{
			this->removeFocus();
			return;
		}
		// The former holder gets FocusLost before the new one gets FocusGained. Focusing the
		// object that already has the focus therefore sends both.
		this->removeFocus();
		this->focusedObject = object;
		object->notifyEvent(Event::FocusGained, nullptr);
		object->triggerEvent(Event::FocusGained, (void*)nullptr);
	}

	void Dataset::removeFocus()
	{
		if (this->focusedObject == nullptr)
		{
			return;
		}
		if (vessa::window != nullptr)
		{
			vessa::window->hideVirtualKeyboard();
		}
		Object* former = this->focusedObject;
		// Cleared before the event is triggered, so a handler that runs at that point finds no
		// focused object, and a further removeFocus returns at once.
		this->focusedObject = nullptr;
		former->triggerEvent(Event::FocusLost, (void*)nullptr);
	}

	namespace
	{
		// With strict, the ancestors count too: an enabled, visible object in a disabled panel
		// passes without strict and fails with it. Alpha is checked on the object alone.
		bool canTakeFocus(Object* object, bool strict)
		{
			if (!object->isEnabled() || !object->isVisible() || object->getAlpha() == 0)
			{
				return false;
			}
			Object* parent = object->getParent();
			return (!strict || parent == nullptr || (parent->isDerivedEnabled() && parent->isDerivedVisible()));
		}
	} // namespace

	int Dataset::getFocusedObjectIndex() const
	{
		Object* object = this->focusedObject;
		// A holder that is disabled, hidden or fully transparent gives -1 as well, but it keeps
		// the focus.
		if (object == nullptr || !object->isEnabled() || !object->isVisible() || object->getAlpha() == 0)
		{
			return -1;
		}
		return object->getFocusIndex();
	}

	bool Dataset::trySetFocusedObjectByIndex(int index, bool strict)
	{
		// A negative index asks to clear the focus and counts as success. An index that no object
		// can take returns false and leaves the current focus alone.
		if (index < 0)
		{
			this->removeFocus();
			return true;
		}
		Object* found = nullptr;
		for (auto& pair : this->objects)
		{
			// Several objects may share an index. The first one able to take the focus wins, so a
			// hidden or disabled one does not block the others.
			if (pair.second->getFocusIndex() == index && canTakeFocus(pair.second, strict))
			{
				found = pair.second;
				break;
			}
		}
		if (found == nullptr)
		{
			return false;
		}
		this->focus(found);
		return true;
	}

	darray<int> Dataset::findPossibleFocusIndices(bool strict)
	{
		darray<int> result;
		for (auto& pair : this->objects)
		{
			int index = pair.second->getFocusIndex();
			// Objects with a negative index are left out. A shared index appears once for each
			// object, and the result follows the map rather than the index values.
			if (index >= 0 && canTakeFocus(pair.second, strict))
			{
				result.add(index);
			}
		}
		return result;
	}

	// Unlike findPossibleFocusIndices, this ignores whether the objects could take the focus at
	// the moment.
	darray<int> Dataset::findAllFocusIndices()
	{
		darray<int> result;
		for (auto& pair : this->objects)
		{
			int index = pair.second->getFocusIndex();
			if (index >= 0)
			{
				result.add(index);
			}
		}
		return result;
	}

	void Dataset::processEvents()
	{
		// The size is read again on each turn, so calls queued by a handler run in the same pass.
		// If a handler throws, the remaining entries stay queued for the next call.
		while (this->eventQueue.size() > 0)
		{
			// Out of the queue before it runs: the handler may delete its own handler object.
			std::pair<Event*, EventArgs*> entry = this->eventQueue.removeFirst();
			this->_forgetQueuedCall(entry.second);
			// A script handler's error leaves through here to the caller: the record goes either way.
			std::unique_ptr<EventArgs> args(entry.second);
			entry.first->execute(args.get());
		}
	}

	void Dataset::removeQueuedEvents(Event* event)
	{
		// Runs backwards because removeAt shifts the later entries down; the indices still to be
		// visited keep their meaning. Matching calls are dropped without being run.
		for (int i = this->eventQueue.size() - 1; i >= 0; --i)
		{
			if (this->eventQueue[i].first == event)
			{
				std::pair<Event*, EventArgs*> entry = this->eventQueue.removeAt(i);
				this->_forgetQueuedCall(entry.second);
				delete entry.second;
			}
		}
	}

	void Dataset::_queueEvent(Event* event, EventArgs* args)
	{
		// The queue owns the record from here on, and the record must carry a receiver. It is
		// deleted after its call, in removeQueuedEvents or in the destructor.
		this->eventQueue.add(std::make_pair(event, args));
		// Counted per dataset: two waiting calls make 2, and _forgetQueuedCall lowers this to 1
		// and then erases the entry at 0.
		++args->receiver->_handlers().queuedCalls[this];
	}

	void Dataset::_forgetQueuedCall(EventArgs* args)
	{
		// Checked directly instead of through _handlers(), as a receiver without handlers has no
		// count to lower.
		if (args->receiver->handlers == nullptr)
		{
			return;
		}
		dmap<Dataset*, int>& counts = args->receiver->handlers->queuedCalls;
		auto it = counts.find(this);
		if (it != counts.end() && --it->second <= 0)
		{
			counts.erase(it);
		}
	}

	void Dataset::_throwInvalidObjectTypeCast(const dstr& name) const
	{
		throw _InvalidObjectTypeCast("Object", name, this->name, __FILE__, __LINE__);
	}

	bool Dataset::onMouseDown(const vessa::Key& keyCode)
	{
		// Input goes to the root alone, which passes it on as it sees fit; without a root the
		// result is false. The other input methods below follow the same rule.
		return (this->root != nullptr && this->root->onMouseDown(keyCode));
	}

	bool Dataset::onMouseUp(const vessa::Key& keyCode)
	{
		return (this->root != nullptr && this->root->onMouseUp(keyCode));
	}

	bool Dataset::onMouseCancel(const vessa::Key& keyCode)
	{
		return (this->root != nullptr && this->root->onMouseCancel(keyCode));
	}

	bool Dataset::onKeyDown(const vessa::Key& keyCode)
	{
		return (this->root != nullptr && this->root->onKeyDown(keyCode));
	}

	bool Dataset::onKeyUp(const vessa::Key& keyCode)
	{
		return (this->root != nullptr && this->root->onKeyUp(keyCode));
	}

	bool Dataset::onButtonDown(const vessa::Button& buttonCode)
	{
		return (this->root != nullptr && this->root->onButtonDown(buttonCode));
	}

	bool Dataset::onButtonUp(const vessa::Button& buttonCode)
	{
		return (this->root != nullptr && this->root->onButtonUp(buttonCode));
	}
} // namespace vessaui
