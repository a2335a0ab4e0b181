#pragma once

#include <cstdint>
#include <memory>

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vessaui/EventReceiver.h"
#include "vessaui/PropertyDescription.h"

namespace vessaui
{
	class Animator;
	class Object;
	class Style;

	// What objects and animators share: a name unique in its dataset, a tag, a parent with two child
	// lists (not owned), enabled, awake, a z order, and properties read and written as strings.
	class BaseObject : public EventReceiver
	{
	public:
		friend class Dataset;
		friend class Object;

		explicit BaseObject(const dstr& name);
		// No parent, no children, no dataset; handlers cloned.
		BaseObject(const BaseObject& other);
		// Neither deletes children nor detaches itself: the dataset does both before.
		~BaseObject() override;

		BaseObject* clone() const override { return new BaseObject(*this); }
		dstr getName() const override { return this->name; }
		virtual dstr getClassName() const { return "BaseObject"; }
		// This class's complete list: the base class's descriptions, then its own.
		virtual darray<PropertyDescription> getPropertyDescriptions() const;
		virtual Object* getParent() const { return this->parent; }
		virtual bool isAnimated() const { return false; }
		virtual bool isWaitingAnimation() const { return false; }
		virtual dstr getProperty(const dstr& name);
		virtual bool setProperty(const dstr& name, const dstr& value);
		// Updates the awake children (objects, then animators) from copies of both lists.
		virtual void update(float timeDelta);
		// This as an object, else null: what dynamic_cast gives, without its walk of the class tree.
		virtual Object* _asObject() { return nullptr; }

		// Refused, with an error logged, while registered in a dataset.
		void setName(const dstr& value);
		// "dataset.name" while registered, the name otherwise.
		dstr getFullName() const;
		dstr getTag() const { return (this->tag != nullptr ? *this->tag : dstr()); }
		void setTag(const dstr& value);
		bool isEnabled() const { return this->enabled; }
		void setEnabled(bool value);
		bool isAwake() const { return this->awake; }
		void setAwake(bool value);
		int getZOrder() const { return this->zOrder; }
		// Moves the object among its parent's child objects when the value changes, as a stable sort would.
		void setZOrder(int value);
		bool isDerivedEnabled() const;
		bool isDerivedAwake() const;

		const darray<Object*>& getChildObjects() const { return this->childObjects; }
		const darray<Animator*>& getChildAnimators() const { return this->childAnimators; }
		// Child objects, then child animators.
		darray<BaseObject*> getChildren() const;
		darray<Object*> getAncestors() const;
		// The children, then each child object's descendants in turn.
		darray<BaseObject*> getDescendants() const;
		BaseObject* findChildByName(const dstr& name) const;
		BaseObject* findDescendantByName(const dstr& name) const;
		bool isChild(const BaseObject* other) const;
		bool isParent(const BaseObject* other) const;
		bool isDescendant(const BaseObject* other) const;
		bool isAncestor(const BaseObject* other) const;

		bool hasProperty(const dstr& name) const;
		// The style's values for this class, in name order; refused values are passed over.
		void applyStyle(Style* style);
		// The dataset's style of that name; nothing for the empty name or without a dataset.
		void applyStyleByName(const dstr& name);

		static bool _compareZOrder(const Object* a, const Object* b);
		// The sibling order: z order, then rank.
		static bool _isBeforeSibling(const BaseObject* a, const BaseObject* b);

	protected:
		dstr name;
		// Held apart, made when a tag is first set: few objects have one, and a dataset holds many objects.
		std::unique_ptr<dstr> tag;
		Object* parent = nullptr;
		darray<Object*> childObjects;
		darray<Animator*> childAnimators;
		bool enabled = true;
		bool awake = true;
		int zOrder = 0;
		// Child objects stay sorted by z order and, among equals, by rank. A child added, or lowered into a
		// z order, goes after its equals, one raised into it before them: the order that a stable sort of the
		// list after every change gives, kept without sorting. Ranks are handed out by the parent.
		int64_t zOrderRank = 0;
		int64_t lowestChildRank = 0;
		int64_t highestChildRank = 0;
		// Where the object sits in its parent's child objects while the dataset deletes both: a hint, checked
		// before use.
		int placeInParent = -1;

		void _insertChildObject(Object* object);
		// Gives the child the new z order and its place among the child objects.
		void _moveChildObject(BaseObject* child, int value);
	};

	// The child's update when its own awake is on.
	void _updateIfAwake(BaseObject* object, float timeDelta);
} // namespace vessaui
