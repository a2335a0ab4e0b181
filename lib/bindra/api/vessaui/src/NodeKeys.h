#pragma once

#include "PropertyValue.h"
#include "bindra/Rows.h"
#include "bindra_vessaui/api.h"
#include "vessaui/Animator.h"
#include "vessaui/BaseObject.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

// A node's keys as vessaui.BaseObject answers them; the subclasses hand their other keys here.
namespace vessaui::api::node
{
	// The first entry of that name; null when the node has none.
	inline const PropertyDescription* findDescription(const darray<PropertyDescription>& descriptions, const dstr& name)
	{
		for (const PropertyDescription& description : descriptions)
		{
			if (description.getName() == name)
			{
				return &description;
			}
		}
		return nullptr;
	}

	template <class C, class T> void pushNodes(C& c, const darray<T*>& nodes, const char* pushedClass)
	{
		bindra::pushWeakObjectArray(c.lua(), nodes, pushedClass);
		c.pushed();
	}

	template <class C> void index(C& c)
	{
		BaseObject* node = c.receiver();
		const dstr key = c.string(1);
		if (key == "class_name")
		{
			c.pushString(node->getClassName());
		}
		else if (key == "dataset")
		{
			c.pushWeak(node->getDataset(), datasetClass);
		}
		else if (key == "parent")
		{
			c.pushWeak(node->getParent(), objectClass);
		}
		else if (key == "children_objects")
		{
			pushNodes(c, node->getChildObjects(), objectClass);
		}
		else if (key == "children_animators")
		{
			pushNodes(c, node->getChildAnimators(), animatorClass);
		}
		else if (key == "children")
		{
			pushNodes(c, node->getChildren(), baseObjectClass);
		}
		else if (key == "ancestors")
		{
			pushNodes(c, node->getAncestors(), objectClass);
		}
		else if (key == "descendants")
		{
			pushNodes(c, node->getDescendants(), baseObjectClass);
		}
		else if (key == "properties")
		{
			bindra::pushStringArray(c.lua(), node->getPropertyDescriptions().mapped(&_propertyName));
			c.pushed();
		}
		else
		{
			const darray<PropertyDescription> descriptions = node->getPropertyDescriptions();
			if (const PropertyDescription* description = findDescription(descriptions, key))
			{
				pushPropertyValue(c.lua(), description->getType(), node->getProperty(key));
				c.pushed();
			}
			// The receiver's own keys, as its class answers them.
			else if (key == "event_types")
			{
				bindra::pushStringArray(c.lua(), node->getEventTypes());
				c.pushed();
			}
			else
			{
				c.fail(dstr("Cannot find property: ") + eventReceiverClass + "." + key);
			}
		}
	}

	template <class C> void newIndex(C& c)
	{
		BaseObject* node = c.receiver();
		const dstr key = c.string(1);
		const darray<PropertyDescription> descriptions = node->getPropertyDescriptions();
		const PropertyDescription* description = findDescription(descriptions, key);
		dstr text;
		// A value with no text form (nil, a table, a boolean for a non-boolean) would write nothing sensible.
		if (description == nullptr || !propertyText(c.lua(), 2, description->getType(), text))
		{
			c.fail(dstr("Cannot find property: ") + baseObjectClass + "." + key);
		}
		node->setProperty(key, text);
	}

} // namespace vessaui::api::node
