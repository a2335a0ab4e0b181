#include "vessaui/BaseObject.h"

#include "PropertyValue.h"
#include "bindra/Rows.h"
#include "bindra_vessaui/api.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"
#include "vessaui/Style.h"

// The Lua class "vessaui.BaseObject": typed access to any node's properties, the tree and the styles.
namespace vessaui::api
{
	namespace
	{
		using bindra::WeakMethod;
		using C = bindra::Call<WeakMethod<BaseObject>>;

		const char* const className = baseObjectClass;

		// The first entry of that name; null when the node has none.
		const PropertyDescription* findDescription(const darray<PropertyDescription>& descriptions, const dstr& name)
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

		template <class T> void pushNodes(C& c, const darray<T*>& nodes, const char* pushedClass)
		{
			bindra::pushWeakObjectArray(c.lua(), nodes, pushedClass);
			c.pushed();
		}

		BaseObject* other(C& c)
		{
			return c.weak<BaseObject>(1, baseObjectClass);
		}

		void index(C& c)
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
				darray<dstr> names;
				for (const PropertyDescription& description : node->getPropertyDescriptions())
				{
					names.add(description.getName());
				}
				bindra::pushStringArray(c.lua(), names);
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

		void newIndex(C& c)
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

		constexpr bindra::Row<WeakMethod<BaseObject>> rows[] = {
		    {"__index", "s", nullptr, &index, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, &newIndex, bindra::RowLookup},
		    {"__tostring", "", nullptr,
		     [](C& c) { c.pushString("<" + c.receiver()->getClassName() + " '" + c.receiver()->getName() + "'>"); }},
		    {"isAnimated", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isAnimated()); }},
		    {"isWaitingAnimation", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isWaitingAnimation()); }},
		    {"isDerivedEnabled", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isDerivedEnabled()); }},
		    {"isDerivedAwake", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isDerivedAwake()); }},
		    {"hasProperty", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->hasProperty(c.string(1))); }},
		    {"isChild", "w", nullptr, [](C& c) { c.pushBool(c.receiver()->isChild(other(c))); }},
		    {"isDescendant", "w", nullptr, [](C& c) { c.pushBool(c.receiver()->isDescendant(other(c))); }},
		    {"isParent", "w", nullptr, [](C& c) { c.pushBool(c.receiver()->isParent(other(c))); }},
		    {"isAncestor", "w", nullptr, [](C& c) { c.pushBool(c.receiver()->isAncestor(other(c))); }},
		    {"findChildByName", "s", nullptr, [](C& c) { c.pushWeak(c.receiver()->findChildByName(c.string(1)), baseObjectClass); }},
		    {"findDescendantByName", "s", nullptr,
		     [](C& c) { c.pushWeak(c.receiver()->findDescendantByName(c.string(1)), baseObjectClass); }},
		    {"applyStyle", "w", nullptr, [](C& c) { c.receiver()->applyStyle(c.weak<Style>(1, styleClass)); }},
		    {"applyStyleByName", "s", nullptr, [](C& c) { c.receiver()->applyStyleByName(c.string(1)); }},
		};
	} // namespace

	void registerBaseObjectClass()
	{
		bindra::declareWeakClass(baseObjectClass, eventReceiverClass);
		bindra::registerRows<WeakMethod<BaseObject>, rows, std::size(rows), &className>();
		bindra::endTable();
	}
} // namespace vessaui::api
