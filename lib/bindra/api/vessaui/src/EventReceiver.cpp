/*
 * Provides copying and event handling to the Lua classes of the UI library. registerEvent turns
 * its arguments into a handler object, either source text or a function with captured values, and
 * gives it to the receiver; triggerEvent picks a native overload from the number and types of its
 * arguments. Captured values become registry references on the main state, owned by the handler
 * once it exists and released by hand if it cannot be built. A static object also connects the
 * library's deletions to the binding layer.
 */
#include "vessaui/EventReceiver.h"

#include "bindra/Rows.h"
#include "bindra_vessaui/CallbackFunctionEvent.h"
#include "bindra_vessaui/CallbackScriptEvent.h"
#include "bindra_vessaui/api.h"
#include "dorvik/Vector2.h"
#include "vessaui/BaseImage.h"
#include "vessaui/BaseObject.h"
#include "vessaui/Cloneable.h"
#include "vessaui/DestructionHook.h"
#include "vessaui/Style.h"

// The Lua classes "vessaui.Cloneable" and "vessaui.EventReceiver".
namespace vessaui::api
{
	namespace
	{
		using bindra::WeakMethod;
		using CloneCall = bindra::Call<WeakMethod<Cloneable>>;
		using C = bindra::Call<WeakMethod<EventReceiver>>;

		const char* const cloneableName = cloneableClass;
		const char* const receiverName = eventReceiverClass;

		// Every object these classes hand to scripts is forgotten by the binding layer when the UI library
		// deletes it, so a script still holding it gets an error instead of a dangling pointer.
		struct HookInstaller
		{
			// Runs during static initialisation, so no registration function has to install the
			// hook.
			HookInstaller() { vessaui::setDestructionHook(&bindra::forgetObject); }
		} hookInstaller;

		// The copy is pushed under its own kind: an image copy is no node, and a dataset has none.
		constexpr bindra::Row<WeakMethod<Cloneable>> cloneableRows[] = {
		    {"clone", "", nullptr,
		     [](CloneCall& c)
		     {
			     // The native type of the copy decides the class name it is pushed under. The
			     // result of clone is known just as a Cloneable, so the kinds are tried one after
			     // another.
			     Cloneable* copy = c.receiver()->clone();
			     if (auto* node = dynamic_cast<BaseObject*>(copy))
			     {
				     c.pushWeak(node, baseObjectClass);
			     }
			     else if (auto* image = dynamic_cast<BaseImage*>(copy))
			     {
				     c.pushWeak(image, baseImageClass);
			     }
			     else if (auto* style = dynamic_cast<Style*>(copy))
			     {
				     c.pushWeak(style, styleClass);
			     }
			     else
			     {
				     // Nobody would own a copy of another kind, so it is deleted and the script
				     // gets nil. A null copy ends here as well, as the casts give null and
				     // deleting null does nothing.
				     delete copy;
				     c.pushNil();
			     }
		     }},
		};

		// Taken from the call state onto the main state, whose registry holds the handlers' references.
		int takeReference(C& c, int index, const dstr& name)
		{
			// Works on a duplicate, so the original stays at its index; the tables and loops of
			// the callers depend on that.
			lua_pushvalue(c.lua(), index);
			// A call made from a coroutine has a stack of its own, and the value has to move to
			// the main state before it can be registered there.
			if (c.lua() != bindra::L)
			{
				lua_xmove(c.lua(), bindra::L, 1);
			}
			return bindra::registerReference(name);
		}

		// For a handler that was never built: with no destructor to release them, the references
		// would keep their values alive. Zero means that no function was taken.
		void releaseReferences(int function, const darray<int>& arguments)
		{
			if (function != 0)
			{
				bindra::unregisterReference(function);
			}
			for (int reference : arguments)
			{
				bindra::unregisterReference(reference);
			}
		}

		// The count message of an argument shape the function does not take, listing the arguments.
		[[noreturn]] void shapeError(C& c, const char* shape)
		{
			darray<dstr> arguments;
			for (int i = 1; i <= c.count(); ++i)
			{
				arguments.add(bindra::_getErrorMessage(c.lua(), i));
			}
			dstr joined;
			for (int i = 0; i < arguments.size(); ++i)
			{
				// The separator goes before all entries but the first, so a and b become "a, b".
				joined += (i > 0 ? ", " : "") + arguments[i];
			}
			c.fail(dorvik::format("Cannot call %s! %d arguments received, not in allowed arguments set: %s\nargs: %s",
			                      c.getCallDescription().c_str(), c.count(), shape, joined.c_str()));
		}

		// The table form {function, values...}: every key a number, the first value a function.
		vessaui::Event* tableHandler(C& c, const dstr& name)
		{
			lua_State* state = c.lua();
			// Zero doubles as the sign that the first value has not been met yet.
			int function = 0;
			darray<int> arguments;
			bool valid = true;
			lua_pushnil(state);
			while (lua_next(state, 3) != 0)
			{
				bool first = (function == 0);
				if (lua_type(state, -2) != LUA_TNUMBER || (first && !lua_isfunction(state, -1)))
				{
					// Removes key and value, since lua_next is not called again to use up the key.
					lua_pop(state, 2);
					valid = false;
					break;
				}
				// The value lies on top of the stack, and lua_gettop gives its absolute index.
				// With {f, 10, "x"}, f becomes the function and 10 and "x" its arguments.
				int reference =
				    takeReference(c, lua_gettop(state), name + (first ? " : registerEvent function ref" : " : registerEvent arg ref"));
				if (first)
				{
					function = reference;
				}
				else
				{
					arguments.add(reference);
				}
				lua_pop(state, 1);
			}
			if (!valid || function == 0)
			{
				// An empty table arrives here with nothing to release. One that breaks off at a
				// text key gives back the references taken up to then.
				releaseReferences(function, arguments);
				return nullptr;
			}
			return new bindra::CallbackFunctionEvent(function, arguments);
		}

		// The row is registered as unchecked, so count and types are tested here, and null tells
		// registerEvent to raise the shape error. The second argument must be text in all forms,
		// but only the source text form uses it, as the environment name.
		vessaui::Event* makeHandler(C& c)
		{
			const int n = c.count();
			if (n < 3 || !c.isStringAt(1) || !c.isStringAt(2))
			{
				return nullptr;
			}
			const dstr name = c.receiver()->getName();
			if (n == 3 && c.isStringAt(3))
			{
				return new bindra::CallbackScriptEvent(c.string(3), c.string(2));
			}
			if (c.isFunctionAt(3))
			{
				// Values from the fourth argument on are captured: with five arguments, those at 4
				// and 5.
				darray<int> arguments;
				for (int i = 4; i <= n; ++i)
				{
					arguments.add(takeReference(c, i, name + " : registerEvent arg ref"));
				}
				int function = takeReference(c, 3, name + " : registerEvent function ref");
				return new bindra::CallbackFunctionEvent(function, arguments);
			}
			if (n == 3 && c.type(3) == LUA_TTABLE)
			{
				return tableHandler(c, name);
			}
			return nullptr;
		}

		void triggerEvent(C& c)
		{
			EventReceiver* receiver = c.receiver();
			const dstr type = c.string(1);
			const int n = c.count();
			if (n == 1)
			{
				// The cast selects the overload that takes a pointer, as a bare nullptr has no
				// pointer type of its own.
				receiver->triggerEvent(type, (void*)nullptr);
				return;
			}
			// Tests the exact Lua type: the text "13" is sent as text, while the number 13 goes on
			// to become a key.
			if (n == 2 && c.type(2) == LUA_TSTRING)
			{
				receiver->triggerEvent(type, c.string(2), nullptr);
				return;
			}
			if (!c.isNumberAt(2))
			{
				shapeError(c, "s, ?, ?, ?");
			}
			const vessa::Key key = vessa::Key::fromInt(c.integer(2));
			if (n == 2)
			{
				receiver->triggerEvent(type, key);
			}
			else if (n == 3 && c.isStringAt(3))
			{
				receiver->triggerEvent(type, key, c.string(3));
			}
			else
			{
				// Reached with four arguments, or with three when the third is no text; the third
				// then has to be an mvec2. Without a fourth the text passed is empty.
				const mvec2 position = *c.wrap<mvec2>(3, "mvec2");
				receiver->triggerEvent(type, key, position, n == 4 ? c.string(4) : dstr());
			}
		}

		constexpr bindra::Row<WeakMethod<EventReceiver>> receiverRows[] = {
		    {"__index", "s", nullptr,
		     [](C& c)
		     {
			     // Subclasses such as vessaui.Dataset come here for keys they do not know, so an
			     // unknown key ends in the error below.
			     const dstr key = c.string(1);
			     if (key == "name")
			     {
				     c.pushString(c.receiver()->getName());
			     }
			     else if (key == "event_types")
			     {
				     // The handler map is ordered by name: ascending byte order.
				     c.pushStrings(c.receiver()->getEventTypes());
			     }
			     else
			     {
				     c.fail(dstr("Cannot find property: ") + eventReceiverClass + "." + key);
			     }
		     },
		     bindra::RowLookup},
		    {"registerEvent", "ss?", nullptr,
		     [](C& c)
		     {
			     vessaui::Event* handler = makeHandler(c);
			     if (handler == nullptr)
			     {
				     // Raised before the receiver is touched, so handlers registered earlier stay
				     // as they are.
				     shapeError(c, "s, s, ?, ...");
			     }
			     c.receiver()->registerEvent(c.string(1), handler);
		     },
		     bindra::RowUnchecked},
		    {"unregisterEvent", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->unregisterEvent(c.string(1))); }},
		    {"isEventRegistered", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->isEventRegistered(c.string(1))); }},
		    {"triggerEvent", "s???", "1234", &triggerEvent},
		};
	} // namespace

	void registerCloneableClass()
	{
		bindra::declareWeakClass(cloneableClass, "bindra.WeakClass");
		bindra::registerRows<WeakMethod<Cloneable>, cloneableRows, std::size(cloneableRows), &cloneableName>();
		bindra::endTable();
	}

	void registerEventReceiverClass()
	{
		// Deriving from vessaui.Cloneable gives event receivers the clone function, so that class
		// is registered first.
		bindra::declareWeakClass(eventReceiverClass, cloneableClass);
		bindra::registerRows<WeakMethod<EventReceiver>, receiverRows, std::size(receiverRows), &receiverName>();
		bindra::endTable();
	}
} // namespace vessaui::api
