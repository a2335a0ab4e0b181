/*
 * Holds property values as text for objects and animators: defaults for all classes, and values
 * per class that override them. Values are added or injected from another style, with the later
 * ones winning, and findProperties then merges both layers for one class. Objects and animators
 * have separate maps, and the registered factories decide which pair a class name belongs to.
 */
#include "vessaui/Style.h"

#include "dorvik/Log.h"
#include "vessaui/Dataset.h"
#include "vessaui/DestructionHook.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	namespace
	{
		void mergeInto(dmap<dstr, dstr>& target, const dmap<dstr, dstr>& values)
		{
			for (const auto& pair : values)
			{
				target[pair.first] = pair.second;
			}
		}

		// target[...] creates a class's map when it is missing, so classes known to one side
		// survive along with the shared ones.
		void mergeClasses(dmap<dstr, dmap<dstr, dstr>>& target, const dmap<dstr, dmap<dstr, dstr>>& values)
		{
			for (const auto& pair : values)
			{
				mergeInto(target[pair.first], pair.second);
			}
		}

		void addProperties(dmap<dstr, dstr>& defaults, dmap<dstr, dmap<dstr, dstr>>& classes, const dstr& className,
		                   const dmap<dstr, dstr>& values)
		{
			// Just the chosen branch is evaluated, so adding defaults makes no entry in classes.
			mergeInto(className == "" ? defaults : classes[className], values);
		}
	} // namespace

	Style::Style(const dstr& name) : name(name) {}

	// The dataset is not taken over from the other style.
	Style::Style(const Style& other)
	    : Cloneable(), name(other.name), objectDefaults(other.objectDefaults), animatorDefaults(other.animatorDefaults),
	      objectClassProperties(other.objectClassProperties), animatorClassProperties(other.animatorClassProperties)
	{
	}

	Style::~Style()
	{
		_notifyDestroyed(this);
	}

	dstr Style::getFullName() const
	{
		return (this->dataset != nullptr ? this->dataset->getName() + "." + this->name : this->name);
	}

	// Hands out pointers into this style's maps, so they must not outlive it. On success own is
	// null when the class has no values of its own; on failure both are left as they were. A name
	// with both kinds of factory counts as an object.
	bool Style::_findPropertyMaps(const dstr& className, const dmap<dstr, dstr>*& defaults, const dmap<dstr, dstr>*& own) const
	{
		const dmap<dstr, dmap<dstr, dstr>>* classes = nullptr;
		if (hasObjectFactory(className))
		{
			defaults = &this->objectDefaults;
			classes = &this->objectClassProperties;
		}
		else if (hasAnimatorFactory(className))
		{
			defaults = &this->animatorDefaults;
			classes = &this->animatorClassProperties;
		}
		else
		{
			dlog::warn(logTag, "Class '" + className + "' not registered in vessaui!");
			return false;
		}
		auto it = classes->find(className);
		own = (it != classes->end() ? &it->second : nullptr);
		return true;
	}

	// With defaults color=red, size=1 and class values size=2, the result is color=red, size=2. An
	// unregistered class gives an empty map after a warning.
	dmap<dstr, dstr> Style::findProperties(const dstr& className) const
	{
		dmap<dstr, dstr> result;
		const dmap<dstr, dstr>* defaults = nullptr;
		const dmap<dstr, dstr>* own = nullptr;
		if (this->_findPropertyMaps(className, defaults, own))
		{
			result = *defaults;
			if (own != nullptr)
			{
				mergeInto(result, *own);
			}
		}
		return result;
	}

	// Values of the other style replace equal keys here, and the rest stay. The other style must
	// not be null.
	void Style::inject(const Style* other)
	{
		mergeInto(this->objectDefaults, other->objectDefaults);
		mergeInto(this->animatorDefaults, other->animatorDefaults);
		mergeClasses(this->objectClassProperties, other->objectClassProperties);
		mergeClasses(this->animatorClassProperties, other->animatorClassProperties);
	}

	void Style::addObjectProperties(const dstr& className, const dmap<dstr, dstr>& values)
	{
		addProperties(this->objectDefaults, this->objectClassProperties, className, values);
	}

	void Style::addAnimatorProperties(const dstr& className, const dmap<dstr, dstr>& values)
	{
		addProperties(this->animatorDefaults, this->animatorClassProperties, className, values);
	}
} // namespace vessaui
