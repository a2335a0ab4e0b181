/*
 * Binds the functions that nodes of the UI tree have in common to one Lua class. The rows turn Lua
 * arguments into native ones, call the receiver and push the result; property reads and writes go
 * to the templates of NodeKeys.h instead. Nodes cross in both directions as weak objects under the
 * base class name, so a found child reaches the script as vessaui.BaseObject whatever its native
 * class is.
 */
#include "vessaui/BaseObject.h"

#include "NodeKeys.h"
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

		// The node operand shared by the four tree relation rows. Index 1 is the first argument
		// after the receiver, and a value that is no live node is refused before the native call.
		BaseObject* other(C& c)
		{
			return c.weak<BaseObject>(1, baseObjectClass);
		}

		// In the signatures "s" stands for text and "w" for a weak object. A node of class Label
		// named title prints as "<Label 'title'>".
		constexpr bindra::Row<WeakMethod<BaseObject>> rows[] = {
		    {"__index", "s", nullptr, &node::index<C>, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, &node::newIndex<C>, bindra::RowLookup},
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

	// The class derives from vessaui.EventReceiver, which is registered earlier in the order api.h
	// gives. The rows have to be registered between declareWeakClass and endTable.
	void registerBaseObjectClass()
	{
		bindra::declareWeakClass(baseObjectClass, eventReceiverClass);
		bindra::registerRows<WeakMethod<BaseObject>, rows, std::size(rows), &className>();
		bindra::endTable();
	}
} // namespace vessaui::api
