#include "vessaui/Dataset.h"

#include "bindra/Rows.h"
#include "bindra_vessaui/api.h"
#include "vessaui/Animator.h"
#include "vessaui/BaseImage.h"
#include "vessaui/BaseObject.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

// The Lua class "vessaui.Dataset".
namespace vessaui::api
{
	namespace
	{
		using bindra::WeakMethod;
		using C = bindra::Call<WeakMethod<Dataset>>;

		const char* const className = datasetClass;

		template <class T> void pushRegistry(C& c, const dmap<dstr, T*>& registry, const char* pushedClass)
		{
			lua_State* state = c.lua();
			lua_newtable(state);
			for (const auto& [name, object] : registry)
			{
				bindra::pushWeakObject(state, object, pushedClass);
				lua_setfield(state, -2, name.c_str());
			}
			c.pushed();
		}

		// A node operand: a live weak object of vessaui.BaseObject or a subclass; anything else is refused
		// before it could be read as a node.
		BaseObject* nodeArgument(C& c, int index)
		{
			return c.weak<BaseObject>(index, baseObjectClass);
		}

		// A UI object operand, whatever class it was pushed under (a node taken from all_objects is pushed
		// as vessaui.BaseObject).
		Object* objectArgument(C& c, int index)
		{
			Object* object = dynamic_cast<Object*>(nodeArgument(c, index));
			if (object == nullptr)
			{
				c.typeError(index, "w");
			}
			return object;
		}

		template <class T> bool anyAnswers(Dataset* dataset, bool (BaseObject::*query)() const)
		{
			for (const auto& [name, object] : dataset->getObjects())
			{
				if ((object->*query)())
				{
					return true;
				}
			}
			for (const auto& [name, animator] : dataset->getAnimators())
			{
				if ((animator->*query)())
				{
					return true;
				}
			}
			return false;
		}

		// The new node goes into the parent's dataset; one the parent refuses (a taken name) is deleted. The
		// parent is checked before the node is made.
		template <class T> void attachNew(C& c, Object* parent, T* node, const dstr& kind, const char* pushedClass)
		{
			if (node == nullptr)
			{
				c.fail(dorvik::format("Cannot create %s '%s', no factory for the class '%s'!", kind.c_str(), c.string(2).c_str(),
				                      c.string(1).c_str()));
			}
			try
			{
				parent->registerChild(node);
			}
			catch (...)
			{
				if (node->getParent() == nullptr && node->getDataset() == nullptr)
				{
					delete node;
				}
				throw;
			}
			c.pushWeak(node, pushedClass);
		}

		void index(C& c)
		{
			Dataset* dataset = c.receiver();
			const dstr key = c.string(1);
			if (key == "focused_object")
			{
				c.pushWeak(dataset->getFocusedObject(), objectClass);
			}
			else if (key == "root")
			{
				c.pushWeak(dataset->getRoot(), objectClass);
			}
			else if (key == "objects")
			{
				pushRegistry(c, dataset->getObjects(), objectClass);
			}
			else if (key == "animators")
			{
				pushRegistry(c, dataset->getAnimators(), animatorClass);
			}
			else if (key == "all_objects")
			{
				dmap<dstr, BaseObject*> all;
				for (const auto& [name, object] : dataset->getObjects())
				{
					all[name] = object;
				}
				for (const auto& [name, animator] : dataset->getAnimators())
				{
					all[name] = animator;
				}
				pushRegistry(c, all, baseObjectClass);
			}
			else if (key == "images")
			{
				pushRegistry(c, dataset->getImages(), baseImageClass);
			}
			else if (!c.superclass("__index"))
			{
				c.fail(dstr("Cannot find property: ") + eventReceiverClass + "." + key);
			}
		}

		constexpr bindra::Row<WeakMethod<Dataset>> metaRows[] = {
		    {"__index", "s", nullptr, &index, bindra::RowLookup},
		    {"__newindex", "s?", nullptr,
		     [](C& c)
		     {
			     const dstr key = c.string(1);
			     // Exactly the class pushed for registered objects: a node pushed as another class is refused.
			     auto* object = static_cast<Object*>(bindra::getObjectOfClass(c.lua(), 2, objectClass));
			     if (key != "root" || object == nullptr)
			     {
				     c.fail(dstr("Cannot find property: ") + className + "." + key);
			     }
			     c.receiver()->setRoot(object);
		     },
		     bindra::RowLookup},
		    {"__tostring", "", nullptr, [](C& c) { c.pushString("<vessaui.Dataset '" + c.receiver()->getName() + "'>"); }},
		};

		constexpr bindra::Row<WeakMethod<Dataset>> methodRows[] = {
		    {"isLoaded", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isLoaded()); }},
		    {"isAnimated", "", nullptr, [](C& c) { c.pushBool(anyAnswers<BaseObject>(c.receiver(), &BaseObject::isAnimated)); }},
		    {"isWaitingAnimation", "", nullptr,
		     [](C& c) { c.pushBool(anyAnswers<BaseObject>(c.receiver(), &BaseObject::isWaitingAnimation)); }},
		    {"registerObjects", "wb", "12", [](C& c) { c.receiver()->registerObjects(nodeArgument(c, 1), c.count() < 2 || c.flag(2)); }},
		    {"unregisterObjects", "w", nullptr, [](C& c) { c.receiver()->unregisterObjects(nodeArgument(c, 1)); }},
		    {"registerImage", "w", nullptr, [](C& c) { c.receiver()->registerImage(c.weak<BaseImage>(1, baseImageClass)); }},
		    {"unregisterImage", "w", nullptr, [](C& c) { c.receiver()->unregisterImage(c.weak<BaseImage>(1, baseImageClass)); }},
		    {"unloadUnusedResources", "", nullptr, [](C& c) { c.receiver()->unloadUnusedResources(); }},
		    {"destroyObjects", "?", nullptr,
		     [](C& c)
		     {
			     Dataset* dataset = c.receiver();
			     BaseObject* node = nullptr;
			     if (c.isStringAt(1))
			     {
				     node = dataset->getObject(c.string(1));
				     if (node == nullptr)
				     {
					     c.fail("Cannot destroy object '" + c.string(1) + "', not found in dataset '" + dataset->getName() + "'!");
				     }
			     }
			     else
			     {
				     node = nodeArgument(c, 1);
			     }
			     dataset->destroyObjects(node);
		     }},
		    {"getObject", "s", nullptr, [](C& c) { c.pushWeak(c.receiver()->getObject(c.string(1)), objectClass); }},
		    {"getAnimator", "s", nullptr, [](C& c) { c.pushWeak(c.receiver()->getAnimator(c.string(1)), animatorClass); }},
		    {"getImage", "s", nullptr, [](C& c) { c.pushWeak(c.receiver()->getImage(c.string(1)), baseImageClass); }},
		    {"hasImage", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->hasImage(c.string(1))); }},
		    {"hasObject", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->hasObject(c.string(1))); }},
		    {"hasAnimator", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->hasAnimator(c.string(1))); }},
		    {"focus", "w", nullptr, [](C& c) { c.receiver()->focus(objectArgument(c, 1)); }},
		    {"removeFocus", "", nullptr, [](C& c) { c.receiver()->removeFocus(); }},
		    {"createObject", "ssw", nullptr,
		     [](C& c)
		     {
			     Object* parent = objectArgument(c, 3);
			     attachNew(c, parent, vessaui::createObject(c.string(1), c.string(2)), "object", objectClass);
		     }},
		    {"createAnimator", "ssw", nullptr,
		     [](C& c)
		     {
			     Object* parent = objectArgument(c, 3);
			     attachNew(c, parent, vessaui::createAnimator(c.string(1), c.string(2)), "animator", animatorClass);
		     }},
		};
	} // namespace

	void registerDatasetClass()
	{
		bindra::declareWeakClass(datasetClass, eventReceiverClass);
		bindra::registerRows<WeakMethod<Dataset>, metaRows, std::size(metaRows), &className>();
		bindra::registerRows<WeakMethod<Dataset>, methodRows, std::size(methodRows), &className>();
		bindra::endTable();
	}
} // namespace vessaui::api
