/*
 * Holds what objects and animators share as nodes of a tree: name, tag, enabled and awake flags, z
 * order, properties as text, and walks along the parent links. Child objects are kept sorted by z
 * order, then by a rank that breaks ties. Insertion and later z changes search that order by
 * bisection, so a listed child's z order and rank may change only through the parent's methods.
 * Styles reach an object as name and text pairs through setProperty. The name is fixed while a
 * dataset holds the object.
 */
#include "vessaui/BaseObject.h"

#include <algorithm>
#include <memory>

#include "PropertyTable.h"
#include "dorvik/Log.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/DestructionHook.h"
#include "vessaui/Object.h"
#include "vessaui/Style.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	using detail::boolText;
	using detail::textBool;
	using Type = PropertyDescription::Type;

	namespace
	{
		// The table is built on the first call and shared by all instances, so its functions work
		// on the self they are given. A null setter, as for full_name, makes a property read-only:
		// setProperty then falls through to its last checks and returns false.
		const detail::PropertyTable<BaseObject>& properties()
		{
			static const detail::PropertyTable<BaseObject> table = {
			    {"name", [](BaseObject* self) { return self->getName(); },
			     [](BaseObject* self, const dstr& value)
			     {
				     self->setName(value);
				     return true;
			     }},
			    {"tag", [](BaseObject* self) { return self->getTag(); },
			     [](BaseObject* self, const dstr& value)
			     {
				     self->setTag(value);
				     return true;
			     }},
			    {"full_name", [](BaseObject* self) { return self->getFullName(); }, nullptr},
			    {"enabled", [](BaseObject* self) { return boolText(self->isEnabled()); },
			     [](BaseObject* self, const dstr& value)
			     {
				     self->setEnabled(textBool(value));
				     return true;
			     }},
			    {"awake", [](BaseObject* self) { return boolText(self->isAwake()); },
			     [](BaseObject* self, const dstr& value)
			     {
				     self->setAwake(textBool(value));
				     return true;
			     }},
			    {"z_order", [](BaseObject* self) { return dstr(self->getZOrder()); },
			     [](BaseObject* self, const dstr& value)
			     {
				     self->setZOrder((int)value);
				     return true;
			     }},
			    {"zorder",
			     [](BaseObject* self)
			     {
				     dlog::warn(logTag, "'zorder' is deprecated. Use 'z_order' instead.");
				     return dstr(self->getZOrder());
			     },
			     [](BaseObject* self, const dstr& value)
			     {
				     dlog::warn(logTag, "'zorder=' is deprecated. Use 'z_order=' instead.");
				     self->setZOrder((int)value);
				     return true;
			     }},
			};
			return table;
		}
	} // namespace

	BaseObject::BaseObject(const dstr& name) : name(name) {}

	BaseObject::~BaseObject()
	{
		_notifyDestroyed(this);
	}

	// The copy gets its own tag string, so changing one tag leaves the other alone. Parent,
	// dataset, children and rank among siblings are not taken over from the original.
	BaseObject::BaseObject(const BaseObject& other)
	    : EventReceiver(other), name(other.name), tag(other.tag != nullptr ? std::make_unique<dstr>(*other.tag) : nullptr),
	      enabled(other.enabled), awake(other.awake), zOrder(other.zOrder)
	{
	}

	void BaseObject::setTag(const dstr& value)
	{
		// An empty value on an object without a tag allocates nothing. An existing string is kept
		// and overwritten, even with an empty value.
		if (this->tag != nullptr)
		{
			*this->tag = value;
		}
		else if (!value.empty())
		{
			this->tag = std::make_unique<dstr>(value);
		}
	}

	darray<PropertyDescription> BaseObject::getPropertyDescriptions() const
	{
		// The deprecated 'zorder' is not listed, although the table still accepts it.
		static const darray<PropertyDescription> own = {
		    PropertyDescription("name", Type::String), PropertyDescription("full_name", Type::String),
		    PropertyDescription("tag", Type::String),  PropertyDescription("enabled", Type::Bool),
		    PropertyDescription("awake", Type::Bool),  PropertyDescription("z_order", Type::Int),
		};
		return own;
	}

	dstr BaseObject::getProperty(const dstr& name)
	{
		const detail::PropertyRow<BaseObject>* row = properties().find(name);
		if (row != nullptr && row->get != nullptr)
		{
			return row->get(this);
		}
		// An unknown name is logged and still gives an empty string, so the result alone does not
		// tell it from an empty value.
		if (name != "type" && !this->hasProperty(name))
		{
			dlog::errorf(logTag, "Could not get property '%s' in '%s'!", name.c_str(), this->name.c_str());
		}
		return "";
	}

	bool BaseObject::setProperty(const dstr& name, const dstr& value)
	{
		const detail::PropertyRow<BaseObject>* row = properties().find(name);
		if (row != nullptr && row->set != nullptr)
		{
			return row->set(this, value);
		}
		// Also reached for a row without a setter: full_name returns false but is not logged when
		// the descriptions list it.
		if (name != "type" && !this->hasProperty(name))
		{
			dlog::errorf(logTag, "Could not set property '%s' to '%s' in '%s'!", name.c_str(), value.c_str(), this->name.c_str());
		}
		return false;
	}

	namespace
	{
		// The children a list holds now: an update may add or remove children meanwhile. A short list, as most
		// are, is copied onto the stack.
		template <typename T> class Snapshot
		{
		public:
			explicit Snapshot(const darray<T*>& list) : count(list.size())
			{
				// Up to 16 children fit into the local array; from 17 on an array is allocated,
				// which is freed together with the snapshot.
				if (this->count > (int)(sizeof(this->local) / sizeof(this->local[0])))
				{
					this->large.reset(new T*[this->count]);
					this->items = this->large.get();
				}
				std::copy(list.begin(), list.end(), this->items);
			}
			// The items pointer may refer to this object's own local array, so a memberwise copy
			// would read the array of the original.
			Snapshot(const Snapshot&) = delete;
			Snapshot& operator=(const Snapshot&) = delete;

			T* const* begin() const { return this->items; }
			T* const* end() const { return this->items + this->count; }

		private:
			T* local[16];
			std::unique_ptr<T*[]> large;
			T** items = local;
			int count;
		};
	} // namespace

	void BaseObject::update(float timeDelta)
	{
		// Both lists are taken before any child runs. A child added during the pass waits for the
		// next update, and one removed meanwhile is still visited, so its memory has to last until
		// the loops end.
		const Snapshot<Object> objects(this->childObjects);
		const Snapshot<Animator> animators(this->childAnimators);
		for (Object* object : objects)
		{
			_updateIfAwake(object, timeDelta);
		}
		for (Animator* animator : animators)
		{
			_updateIfAwake(animator, timeDelta);
		}
	}

	void BaseObject::setName(const dstr& value)
	{
		// A dataset stores the object under its name and looks it up by it again to unregister it,
		// so a rename in between would leave the old key behind.
		if (this->dataset != nullptr)
		{
			dlog::errorf(logTag, "Cannot set name of object '%s', it is already registered in a dataset!", this->name.c_str());
			return;
		}
		this->name = value;
	}

	dstr BaseObject::getFullName() const
	{
		// For example, "start" registered in the dataset "menu" gives "menu.start".
		return (this->dataset != nullptr ? this->dataset->getName() + "." + this->name : this->name);
	}

	void BaseObject::setEnabled(bool value)
	{
		if (this->enabled != value)
		{
			// Stored before the event goes out, so a handler reads the new state.
			this->enabled = value;
			this->notifyEvent(Event::EnabledChanged, nullptr);
		}
	}

	void BaseObject::setAwake(bool value)
	{
		if (this->awake != value)
		{
			this->awake = value;
			this->notifyEvent(Event::AwakeChanged, nullptr);
		}
	}

	void BaseObject::setZOrder(int value)
	{
		if (this->zOrder == value)
		{
			return;
		}
		// Without a parent there is no sorted list to keep. With one, the parent makes the change,
		// because it has to find the child by the old z order first.
		if (this->parent == nullptr)
		{
			this->zOrder = value;
			return;
		}
		this->parent->_moveChildObject(this, value);
	}

	bool BaseObject::isDerivedEnabled() const
	{
		// The walk ends at the first disabled node on the way up, so an enabled button inside a
		// disabled panel gives false.
		return (this->enabled && (this->parent == nullptr || this->parent->isDerivedEnabled()));
	}

	bool BaseObject::isDerivedAwake() const
	{
		return (this->awake && (this->parent == nullptr || this->parent->isDerivedAwake()));
	}

	darray<BaseObject*> BaseObject::getChildren() const
	{
		darray<BaseObject*> result;
		for (Object* object : this->childObjects)
		{
			result.add(object);
		}
		for (Animator* animator : this->childAnimators)
		{
			result.add(animator);
		}
		return result;
	}

	darray<Object*> BaseObject::getAncestors() const
	{
		darray<Object*> result;
		for (Object* ancestor = this->parent; ancestor != nullptr; ancestor = ancestor->parent)
		{
			result.add(ancestor);
		}
		return result;
	}

	darray<BaseObject*> BaseObject::getDescendants() const
	{
		// The direct children come first, then the descendants of each child object in turn, so a
		// parent precedes its own children.
		darray<BaseObject*> result = this->getChildren();
		for (Object* object : this->childObjects)
		{
			result.add(object->getDescendants());
		}
		return result;
	}

	BaseObject* BaseObject::findChildByName(const dstr& name) const
	{
		for (Object* object : this->childObjects)
		{
			if (object->getName() == name)
			{
				return object;
			}
		}
		for (Animator* animator : this->childAnimators)
		{
			if (animator->getName() == name)
			{
				return animator;
			}
		}
		return nullptr;
	}

	BaseObject* BaseObject::findDescendantByName(const dstr& name) const
	{
		// A direct child wins over a deeper match. After that the subtrees are searched one by one
		// in z order, so a deep match in an early subtree wins over a shallower one in a later
		// subtree.
		BaseObject* result = this->findChildByName(name);
		for (int i = 0; result == nullptr && i < this->childObjects.size(); ++i)
		{
			result = this->childObjects[i]->findDescendantByName(name);
		}
		return result;
	}

	bool BaseObject::isChild(const BaseObject* other) const
	{
		return (other != nullptr && other->parent == this);
	}

	bool BaseObject::isParent(const BaseObject* other) const
	{
		return (other != nullptr && this->parent == other);
	}

	// True when other lies somewhere below this object. The walk starts at the parent of other, so
	// an object is not its own descendant.
	bool BaseObject::isDescendant(const BaseObject* other) const
	{
		for (const Object* ancestor = (other != nullptr ? other->parent : nullptr); ancestor != nullptr; ancestor = ancestor->parent)
		{
			if (ancestor == this)
			{
				return true;
			}
		}
		return false;
	}

	// The reverse of isDescendant: true when other lies somewhere above this object.
	bool BaseObject::isAncestor(const BaseObject* other) const
	{
		for (const Object* ancestor = this->parent; ancestor != nullptr; ancestor = ancestor->parent)
		{
			if (ancestor == other)
			{
				return true;
			}
		}
		return false;
	}

	bool BaseObject::hasProperty(const dstr& name) const
	{
		darray<PropertyDescription> descriptions = this->getPropertyDescriptions();
		return std::any_of(descriptions.begin(), descriptions.end(),
		                   [&name](const PropertyDescription& description) { return description.getName() == name; });
	}

	bool BaseObject::_compareZOrder(const Object* a, const Object* b)
	{
		return a->getZOrder() < b->getZOrder();
	}

	// Each listed child has a rank of its own from the parent's counters, so two siblings do not
	// tie and a binary search can land on one exact child.
	bool BaseObject::_isBeforeSibling(const BaseObject* a, const BaseObject* b)
	{
		return (a->zOrder != b->zOrder ? a->zOrder < b->zOrder : a->zOrderRank < b->zOrderRank);
	}

	void BaseObject::_insertChildObject(Object* object)
	{
		// The highest rank so far puts the new child behind siblings of equal z order.
		object->zOrderRank = ++this->highestChildRank;
		// Most children are added in z order, so they go last.
		if (this->childObjects.size() == 0 || !BaseObject::_isBeforeSibling(object, this->childObjects[-1]))
		{
			this->childObjects.add(object);
			return;
		}
		// With z orders 0, 5, 5, 9 and a new child at 5, the search stops at the 9 and the child
		// goes in at index 3.
		this->childObjects.insertAt(
		    (int)(std::upper_bound(this->childObjects.begin(), this->childObjects.end(), object, &BaseObject::_isBeforeSibling) -
		          this->childObjects.begin()),
		    object);
	}

	// Moves one child to its new place without sorting the whole list; the result is that of a
	// stable sort. The search must come before the z order and rank are overwritten, since it
	// relies on the old values.
	void BaseObject::_moveChildObject(BaseObject* child, int value)
	{
		auto begin = this->childObjects.begin();
		auto end = this->childObjects.end();
		// Found by its old place in the order; an animator is in no list.
		auto from = std::lower_bound(begin, end, child, &BaseObject::_isBeforeSibling);
		bool listed = (from != end && *from == child);
		bool raised = (value > child->zOrder);
		child->zOrder = value;
		// A raised child lands before the siblings already at the new z order, a lowered one
		// behind them. With A at 0 and B, C at 5, raising A to 5 keeps the order A, B, C.
		child->zOrderRank = (raised ? --this->lowestChildRank : ++this->highestChildRank);
		if (!listed)
		{
			return;
		}
		if (raised)
		{
			// The siblings in between shift one place left. The search starts past the child,
			// whose own key no longer fits its position.
			std::rotate(from, from + 1, std::lower_bound(from + 1, end, child, &BaseObject::_isBeforeSibling));
		}
		else
		{
			// The mirror case: siblings shift one place right, and only those before the old
			// position are searched.
			std::rotate(std::lower_bound(begin, from, child, &BaseObject::_isBeforeSibling), from, from + 1);
		}
	}

	void _updateIfAwake(BaseObject* object, float timeDelta)
	{
		if (object->isAwake())
		{
			object->update(timeDelta);
		}
	}

	void BaseObject::applyStyle(Style* style)
	{
		if (style == nullptr)
		{
			return;
		}
		const dmap<dstr, dstr>* defaults = nullptr;
		const dmap<dstr, dstr>* own = nullptr;
		// After a true result the defaults must be set, since the loop reads them unchecked; the
		// class's own map may stay null.
		if (!style->_findPropertyMaps(this->getClassName(), defaults, own))
		{
			return;
		}
		// Both in name order, the class's own value instead of a default of the same name: what one map of
		// them would give, without building it for every object.
		static const dmap<dstr, dstr> none;
		const dmap<dstr, dstr>& classValues = (own != nullptr ? *own : none);
		auto fallback = defaults->begin();
		auto mine = classValues.begin();
		while (fallback != defaults->end() || mine != classValues.end())
		{
			// With defaults a, c and own values b, c, this applies the default a, then the own b.
			// At c the default is skipped and only the own value reaches setProperty.
			if (mine == classValues.end() || (fallback != defaults->end() && fallback->first < mine->first))
			{
				this->setProperty(fallback->first, fallback->second);
				++fallback;
				continue;
			}
			if (fallback != defaults->end() && !(mine->first < fallback->first))
			{
				++fallback;
			}
			this->setProperty(mine->first, mine->second);
			++mine;
		}
	}

	void BaseObject::applyStyleByName(const dstr& name)
	{
		// Styles are looked up through the dataset, so an unregistered object ignores the name.
		if (name == "" || this->dataset == nullptr)
		{
			return;
		}
		this->applyStyle(this->dataset->getStyle(name));
	}
} // namespace vessaui
