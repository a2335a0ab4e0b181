/*
 * Gives scripts a dataset's properties, lookups, loading, focus and the creation and destruction
 * of its nodes. Property reads pass through index, which hands unknown keys on to the superclass;
 * the one writable property is root. Native objects are pushed as weak objects under a fixed class
 * name, and that name later decides which operands accept them. Nodes made here are attached to a
 * parent before the script sees them, so a failed creation leaves no handle behind.
 */
#include "vessaui/Dataset.h"

#include "bindra/Rows.h"
#include "bindra_vessaui/api.h"
#include "vessaui/Animator.h"
#include "vessaui/BaseImage.h"
#include "vessaui/BaseObject.h"
#include "vessaui/Object.h"
#include "vessaui/Style.h"
#include "vessaui/vessaui.h"

// The Lua class "vessaui.Dataset".
namespace vessaui::api
{
	namespace
	{
		using bindra::WeakMethod;
		using C = bindra::Call<WeakMethod<Dataset>>;

		// registerRows takes the address of this pointer as a template argument; the __newindex
		// error message uses it too.
		const char* const className = datasetClass;

		// Builds a new Lua table from name to weak object. It is a snapshot: adding or removing
		// entries in it leaves the dataset as it was, and a later read of the property builds
		// another table.
		template <class Registry> void pushRegistry(C& c, const Registry& registry, const char* pushedClass)
		{
			lua_State* state = c.lua();
			lua_newtable(state);
			for (const auto& [name, object] : registry)
			{
				bindra::pushWeakObject(state, object, pushedClass);
				// Takes the object off the stack again, so the table is back on top for the next
				// entry.
				lua_setfield(state, -2, name.c_str());
			}
			// The table was put on the stack directly and not through a push function of the call,
			// so it is reported as the result here.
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
			// The Lua class cannot decide this, as an Object may have been pushed as
			// vessaui.BaseObject. The cast asks the native type, and a node that is no Object
			// gives null.
			Object* object = dynamic_cast<Object*>(nodeArgument(c, index));
			if (object == nullptr)
			{
				c.typeError(index, "w");
			}
			return object;
		}

		// The new node goes into the parent's dataset; one the parent refuses (a taken name) is deleted. The
		// parent is checked before the node is made.
		template <class T> void attachNew(C& c, Object* parent, T* node, const dstr& kind, const char* pushedClass)
		{
			// A null node means that no factory made one. For class Foo and name bar the message
			// reads "Cannot create object 'bar', no factory for the class 'Foo'!".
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
				// The node is deleted if neither a parent nor a dataset has hold of it. If
				// registerChild failed after linking it, deleting it here would leave the tree
				// with a dangling pointer.
				if (node->getParent() == nullptr && node->getDataset() == nullptr)
				{
					delete node;
				}
				// Passes the parent's own error on to the caller, so the script learns why the
				// node was refused.
				throw;
			}
			// Comes last, so the script receives a handle just for a node that was attached.
			c.pushWeak(node, pushedClass);
		}

		// Compares the key with the dataset's own names first, so these win over names of the
		// superclass. The collections are built anew on a read; a script that loops over one
		// should keep it in a local.
		void index(C& c)
		{
			Dataset* dataset = c.receiver();
			const dstr key = c.string(1);
			if (key == "filepath")
			{
				c.pushString(dataset->getFilepath());
			}
			else if (key == "texts_paths")
			{
				c.pushStrings(dataset->getTextsPaths());
			}
			else if (key == "focused_object")
			{
				c.pushWeak(dataset->getFocusedObject(), objectClass);
			}
			else if (key == "root")
			{
				c.pushWeak(dataset->getRoot(), objectClass);
			}
			else if (key == "objects")
			{
				// Pushed as vessaui.Object, the class that a write to root demands. The same node
				// taken from all_objects is a vessaui.BaseObject and is refused there.
				pushRegistry(c, dataset->getObjects(), objectClass);
			}
			else if (key == "animators")
			{
				pushRegistry(c, dataset->getAnimators(), animatorClass);
			}
			else if (key == "all_objects")
			{
				pushRegistry(c, dataset->getAllObjects(), baseObjectClass);
			}
			else if (key == "images")
			{
				pushRegistry(c, dataset->getImages(), baseImageClass);
			}
			else if (key == "styles")
			{
				pushRegistry(c, dataset->getStyles(), styleClass);
			}
			else if (key == "texts")
			{
				// Texts are plain strings, so they are copied into the table and need no weak
				// objects.
				lua_State* state = c.lua();
				lua_newtable(state);
				for (const auto& [textKey, text] : dataset->getTextsMap())
				{
					bindra::pushString(state, text);
					lua_setfield(state, -2, textKey.c_str());
				}
				c.pushed();
			}
			else if (key == "focused_object_index")
			{
				c.pushNumber(dataset->getFocusedObjectIndex());
			}
			else if (!c.superclass("__index"))
			{
				// The superclass is asked first, which is how name and event_types are found. The
				// message names vessaui.EventReceiver, the same text that class gives for an
				// unknown key.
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
			     // One message covers an unknown key and a value of the wrong class: assigning an
			     // entry of all_objects to root reports "Cannot find property:
			     // vessaui.Dataset.root".
			     if (key != "root" || object == nullptr)
			     {
				     c.fail(dstr("Cannot find property: ") + className + "." + key);
			     }
			     c.receiver()->setRoot(object);
		     },
		     bindra::RowLookup},
		    {"__tostring", "", nullptr, [](C& c) { c.pushString("<vessaui.Dataset '" + c.receiver()->getName() + "'>"); }},
		};

		// A style operand of the include functions: a value that is no object table is no style; an object of
		// another class is refused.
		Style* styleOrNone(C& c, int index)
		{
			return c.type(index) == LUA_TTABLE ? c.weak<Style>(index, styleClass) : nullptr;
		}

		// The native method is a template argument, so one body serves both include functions and
		// each instance is still a plain function that a row can point to.
		template <BaseObject* (Dataset::*parse)(const dstr&, BaseObject*, Style*, const dstr&, const dstr&, const mvec2&)>
		void parseInclude(C& c)
		{
			// Parent, style and offset are read before the parse starts, so a wrong operand raises
			// its error while the dataset is still unchanged.
			BaseObject* parent = nodeArgument(c, 2);
			Style* style = styleOrNone(c, 3);
			// Copies the vector out of the Lua value; the parse then works on a local.
			const mvec2 offset = *c.wrap<mvec2>(6, "mvec2");
			c.pushWeak((c.receiver()->*parse)(c.string(1), parent, style, c.string(4), c.string(5), offset), baseObjectClass);
		}

		// Where a row has "12", the second argument may be left out, and its default lies in the
		// function: registerObjects then passes true, trySetFocusedObjectByIndex passes false.
		// parseGlobalInclude fixes its second native argument to false, so scripts cannot choose
		// it.
		constexpr bindra::Row<WeakMethod<Dataset>> methodRows[] = {
		    {"isLoaded", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isLoaded()); }},
		    {"isAnimated", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isAnimated()); }},
		    {"isWaitingAnimation", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isWaitingAnimation()); }},
		    {"load", "", nullptr, [](C& c) { c.receiver()->load(); }},
		    {"unload", "", nullptr, [](C& c) { c.receiver()->unload(); }},
		    {"registerObjects", "wb", "12", [](C& c) { c.receiver()->registerObjects(nodeArgument(c, 1), c.count() < 2 || c.flag(2)); }},
		    {"unregisterObjects", "w", nullptr, [](C& c) { c.receiver()->unregisterObjects(nodeArgument(c, 1)); }},
		    {"registerImage", "w", nullptr, [](C& c) { c.receiver()->registerImage(c.weak<BaseImage>(1, baseImageClass)); }},
		    {"unregisterImage", "w", nullptr, [](C& c) { c.receiver()->unregisterImage(c.weak<BaseImage>(1, baseImageClass)); }},
		    {"registerStyle", "w", nullptr, [](C& c) { c.receiver()->registerStyle(c.weak<Style>(1, styleClass)); }},
		    {"unregisterStyle", "w", nullptr, [](C& c) { c.receiver()->unregisterStyle(c.weak<Style>(1, styleClass)); }},
		    // The dataset keeps no named plain callbacks: nothing to call.
		    {"triggerCallback", "s", nullptr, [](C&) {}},
		    {"trySetFocusedObjectByIndex", "nb", "12",
		     [](C& c) { c.pushBool(c.receiver()->trySetFocusedObjectByIndex(c.integer(1), c.count() >= 2 && c.flag(2))); }},
		    {"findPossibleFocusIndices", "b", nullptr, [](C& c) { c.pushInts(c.receiver()->findPossibleFocusIndices(c.flag(1))); }},
		    {"findAllFocusIndices", "", nullptr, [](C& c) { c.pushInts(c.receiver()->findAllFocusIndices()); }},
		    {"unloadUnusedResources", "", nullptr, [](C& c) { c.receiver()->unloadUnusedResources(); }},
		    {"destroyObjects", "?", nullptr,
		     [](C& c)
		     {
			     // Takes a name or a node. A name is looked up in this dataset with getObject, and
			     // text is tested first because nodeArgument would refuse it.
			     Dataset* dataset = c.receiver();
			     BaseObject* node = nullptr;
			     if (c.isStringAt(1))
			     {
				     node = dataset->getObject(c.string(1));
				     if (node == nullptr)
				     {
					     // Raised here because a null node must not reach destroyObjects. For the
					     // name ok in the dataset main it reads "Cannot destroy object 'ok', not
					     // found in dataset 'main'!".
					     c.fail("Cannot destroy object '" + c.string(1) + "', not found in dataset '" + dataset->getName() + "'!");
				     }
			     }
			     else
			     {
				     node = nodeArgument(c, 1);
			     }
			     // Handles that scripts still hold to the deleted nodes are dropped by the
			     // destruction hook installed in EventReceiver.cpp, so using one afterwards raises
			     // an error.
			     dataset->destroyObjects(node);
		     }},
		    {"getObject", "s", nullptr, [](C& c) { c.pushWeak(c.receiver()->getObject(c.string(1)), objectClass); }},
		    {"getAnimator", "s", nullptr, [](C& c) { c.pushWeak(c.receiver()->getAnimator(c.string(1)), animatorClass); }},
		    {"getImage", "s", nullptr, [](C& c) { c.pushWeak(c.receiver()->getImage(c.string(1)), baseImageClass); }},
		    {"getStyle", "s", nullptr, [](C& c) { c.pushWeak(c.receiver()->getStyle(c.string(1)), styleClass); }},
		    {"hasImage", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->hasImage(c.string(1))); }},
		    {"hasStyle", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->hasStyle(c.string(1))); }},
		    {"hasObject", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->hasObject(c.string(1))); }},
		    {"hasAnimator", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->hasAnimator(c.string(1))); }},
		    {"getTextEntry", "s", nullptr, [](C& c) { c.pushString(c.receiver()->getTextEntry(c.string(1))); }},
		    {"hasTextEntry", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->hasTextEntry(c.string(1))); }},
		    {"getText", "s", nullptr, [](C& c) { c.pushString(c.receiver()->getText(c.string(1))); }},
		    {"getTexts", "t", nullptr, [](C& c) { c.pushStrings(c.receiver()->getTexts(bindra::getStringArray(c.lua(), 1))); }},
		    {"reloadTexts", "", nullptr, [](C& c) { c.receiver()->reloadTexts(); }},
		    {"reloadTextures", "", nullptr, [](C& c) { c.receiver()->reloadTextures(); }},
		    {"focus", "w", nullptr, [](C& c) { c.receiver()->focus(objectArgument(c, 1)); }},
		    {"removeFocus", "", nullptr, [](C& c) { c.receiver()->removeFocus(); }},
		    {"parseGlobalInclude", "s", nullptr, [](C& c) { c.receiver()->parseGlobalInclude(c.string(1), false); }},
		    {"parseGlobalIncludeFile", "s", nullptr, [](C& c) { c.receiver()->parseGlobalIncludeFile(c.string(1)); }},
		    {"parseObjectInclude", "sw?ssl", nullptr, &parseInclude<&Dataset::parseObjectInclude>},
		    {"parseObjectIncludeFile", "sw?ssl", nullptr, &parseInclude<&Dataset::parseObjectIncludeFile>},
		    {"createObject", "ssw", nullptr,
		     [](C& c)
		     {
			     // Read in a statement of its own: the order in which function arguments are
			     // evaluated is unspecified, so inside the call below the node could be made first
			     // and be left without an owner when the parent is refused.
			     Object* parent = objectArgument(c, 3);
			     attachNew(c, parent, vessaui::createObject(c.string(1), c.string(2)), "object", objectClass);
		     }},
		    {"createAnimator", "ssw", nullptr,
		     [](C& c)
		     {
			     // An animator's parent has to be a UI object too, so another kind of node is
			     // refused before the factory runs.
			     Object* parent = objectArgument(c, 3);
			     attachNew(c, parent, vessaui::createAnimator(c.string(1), c.string(2)), "animator", animatorClass);
		     }},
		};
	} // namespace

	// Both row lists go into the same class table, so they are registered between one
	// declareWeakClass and its endTable. The superclass named here is the one index falls back on.
	void registerDatasetClass()
	{
		bindra::declareWeakClass(datasetClass, eventReceiverClass);
		bindra::registerRows<WeakMethod<Dataset>, metaRows, std::size(metaRows), &className>();
		bindra::registerRows<WeakMethod<Dataset>, methodRows, std::size(methodRows), &className>();
		bindra::endTable();
	}
} // namespace vessaui::api
