#include "vantor/Context.h"

#include <iterator>

#include "api/vantor.h"
#include "bindra/Class.h"
#include "bindra/Rows.h"
#include "bindra/State.h"
#include "bindra_vessaui/api.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

// The Lua class "vantor.Context", base of every scene, menu, dialog and overlay class scripts see.
namespace vantor::api
{
	namespace
	{
		using M = bindra::Method<Context>;
		using C = bindra::Call<M>;

		template <bool Context::*field> void readFlag(C& c)
		{
			c.pushBool(c.receiver()->*field);
		}
		// Only a boolean: anything else reads as an unknown key.
		template <bool Context::*field> bool writeFlag(C& c)
		{
			if (c.type(2) != LUA_TBOOLEAN)
			{
				return false;
			}
			c.receiver()->*field = c.flag(2);
			return true;
		}
		// Through the setters, so that derived classes' visibility and enabling apply.
		template <void (Context::*setter)(bool)> bool writeThrough(C& c)
		{
			if (c.type(2) != LUA_TBOOLEAN)
			{
				return false;
			}
			(c.receiver()->*setter)(c.flag(2));
			return true;
		}

		constexpr bindra::PropertyRow<M> properties[] = {
		    {"input_allowed", &readFlag<&Context::inputAllowed>, &writeFlag<&Context::inputAllowed>},
		    {"update_allowed", &readFlag<&Context::updateAllowed>, &writeFlag<&Context::updateAllowed>},
		    {"display_update_allowed", &readFlag<&Context::displayUpdateAllowed>, &writeFlag<&Context::displayUpdateAllowed>},
		    {"custom_name", [](C& c) { c.pushString(c.receiver()->getCustomName()); },
		     [](C& c)
		     {
			     // A number is kept as its text.
			     if (!c.isStringAt(2))
			     {
				     return false;
			     }
			     c.receiver()->setCustomName(c.string(2));
			     return true;
		     }},
		    {"visible", [](C& c) { c.pushBool(c.receiver()->isVisible()); }, &writeThrough<&Context::setVisible>},
		    {"enabled", [](C& c) { c.pushBool(c.receiver()->isEnabled()); }, &writeThrough<&Context::setEnabled>},
		    {"root_name", [](C& c) { c.pushString(c.receiver()->getRootName()); }, nullptr},
		    {"name", [](C& c) { c.pushString(c.receiver()->getName()); }, nullptr},
		    {"dataset_path", [](C& c) { c.pushString(c.receiver()->getDatasetPath()); }, nullptr},
		    {"dataset", [](C& c) { c.pushWeak(c.receiver()->getDataset(), vessaui::api::datasetClass); }, nullptr},
		    {"root", [](C& c) { c.pushWeak(c.receiver()->getRoot(), vessaui::api::objectClass); }, nullptr},
		    {"menus", [](C& c) { c.pushNatives(c.receiver()->getMenus()); }, nullptr},
		    {"all_menus", [](C& c) { c.pushNatives(c.receiver()->getAllMenus()); }, nullptr},
		    {"owner", [](C& c) { c.pushNative(c.receiver()->owner); }, nullptr},
		};

		// The failure of every form the arguments do not fit: the call's description, the count and the
		// arguments as texts.
		[[noreturn]] void failButtonCall(C& c)
		{
			dstr arguments;
			for (int i = 1; i <= c.count(); ++i)
			{
				arguments += (i > 1 ? ", " : "") + bindra::_getErrorMessage(c.lua(), i);
			}
			c.fail(dorvik::format("Cannot call %s! %d arguments received, not in allowed arguments set: %s\nargs: %s",
			                      c.getCallDescription().c_str(), c.count(), "w, s, ?, ...", arguments.c_str()));
		}

		bool isFunctionValue(lua_State* state, int index)
		{
			return lua_type(state, index) == LUA_TFUNCTION;
		}

		bool isNumberKey(lua_State* state, int index)
		{
			return lua_type(state, index) == LUA_TNUMBER || (lua_type(state, index) == LUA_TSTRING && lua_isnumber(state, index));
		}

		// A registry reference to the value at index, which stays where it is.
		int referenceTo(lua_State* state, int index, const dstr& name)
		{
			lua_pushvalue(state, index);
			// The registry belongs to the main state; a call from a coroutine hands the value over.
			if (state != bindra::L)
			{
				lua_xmove(state, bindra::L, 1);
			}
			return bindra::registerReference(name);
		}

		void releaseReferences(int functionReference, const darray<int>& arguments)
		{
			if (functionReference != LUA_NOREF)
			{
				bindra::unregisterReference(functionReference);
			}
			for (int reference : arguments)
			{
				bindra::unregisterReference(reference);
			}
		}

		// The table form {f, a, b, ...}: false, with every reference released, when a key is not a number,
		// the first value is not a function or the table is empty.
		bool referencesFromTable(C& c, const dstr& name, int& functionReference, darray<int>& arguments)
		{
			lua_State* state = c.lua();
			bool valid = true;
			lua_pushnil(state);
			while (lua_next(state, 3) != 0)
			{
				bool first = (functionReference == LUA_NOREF);
				if (!isNumberKey(state, -2) || (first && !isFunctionValue(state, -1)))
				{
					lua_pop(state, 2);
					valid = false;
					break;
				}
				if (first)
				{
					functionReference = referenceTo(state, lua_gettop(state), name + " : registerEvent function ref");
				}
				else
				{
					arguments.add(referenceTo(state, lua_gettop(state), name + " : registerEvent arg ref"));
				}
				lua_pop(state, 1);
			}
			if (!valid || functionReference == LUA_NOREF)
			{
				releaseReferences(functionReference, arguments);
				functionReference = LUA_NOREF;
				arguments.clear();
				return false;
			}
			return true;
		}

		// Argument 1 a UI object, 2 the environment name, 3 a script, a function followed by its arguments, or
		// a table of both. The object is checked before any reference is taken: a refused call holds none.
		template <bool preselectable> void registerLuaButton(C& c)
		{
			lua_State* state = c.lua();
			Context* context = c.receiver();
			void* pointer =
			    (c.count() >= 1 ? bindra::detail::checkedObject(state, 1, bindra::detail::ObjectKind::Weak, vessaui::api::objectClass, 0)
			                    : nullptr);
			vessaui::Object* object = static_cast<vessaui::Object*>(pointer);
			if (object == nullptr || c.count() < 3 || !c.isStringAt(2))
			{
				failButtonCall(c);
			}
			const dstr environment = c.string(2);
			const dstr name = context->getName();
			if (c.count() == 3 && c.isStringAt(3))
			{
				const dstr script = c.string(3);
				preselectable ? context->registerLuaButtonPreselectable(object, script, environment)
				              : context->registerLuaButton(object, script, environment);
				return;
			}
			int functionReference = LUA_NOREF;
			darray<int> arguments;
			if (isFunctionValue(state, 3))
			{
				// Taken from the last argument back, then put in argument order.
				for (int i = c.count(); i >= 4; --i)
				{
					arguments.insertAt(0, referenceTo(state, i, name + " : registerEvent arg ref"));
				}
				functionReference = referenceTo(state, 3, name + " : registerEvent function ref");
			}
			else if (c.count() != 3 || c.type(3) != LUA_TTABLE || !referencesFromTable(c, name, functionReference, arguments))
			{
				failButtonCall(c);
			}
			preselectable ? context->registerLuaButtonPreselectable(object, functionReference, arguments)
			              : context->registerLuaButton(object, functionReference, arguments);
		}

		constexpr bindra::Row<M> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, properties); }, bindra::RowLookup},
		    {"__tostring", "", nullptr,
		     [](C& c)
		     { c.pushString(dorvik::format("<%s '%s'>", c.receiver()->getLuaClassName().c_str(), c.receiver()->getRootName().c_str())); }},
		};

		constexpr bindra::Row<M> methods[] = {
		    {"isAnimated", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isAnimated()); }},
		    {"isWaitingAnimation", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isWaitingAnimation()); }},
		    {"isCallbackQueued", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isCallbackQueued()); }},
		    {"refresh", "", nullptr, [](C& c) { c.receiver()->refresh(); }},
		    {"show", "", nullptr, [](C& c) { c.receiver()->show(); }},
		    {"hide", "", nullptr, [](C& c) { c.receiver()->hide(); }},
		    {"enable", "", nullptr, [](C& c) { c.receiver()->enable(); }},
		    {"disable", "", nullptr, [](C& c) { c.receiver()->disable(); }},
		    {"waitFor", "n", nullptr, [](C& c) { c.receiver()->waitFor((float)c.number(1)); }},
		    {"getMenu", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->getMenu(c.string(1))); }},
		    {"blockInput", "", nullptr, [](C& c) { c.receiver()->blockInput(); }},
		    // Without a dataset: "" and nil.
		    {"getText", "s", nullptr, [](C& c) { c.pushString(c.receiver()->getText(c.string(1))); }},
		    {"getObject", "s", nullptr, [](C& c) { c.pushWeak(c.receiver()->getObject(c.string(1)), vessaui::api::objectClass); }},
		    {"getAnimator", "s", nullptr,
		     [](C& c)
		     {
			     vessaui::Dataset* dataset = c.receiver()->getDataset();
			     c.pushWeak(dataset != nullptr ? dataset->getAnimator(c.string(1)) : nullptr, vessaui::api::animatorClass);
		     }},
		    {"registerLuaButton", "", nullptr, &registerLuaButton<false>, bindra::RowUnchecked},
		    {"registerLuaButtonPreselectable", "", nullptr, &registerLuaButton<true>, bindra::RowUnchecked},
		};
	} // namespace

	void registerContextClass()
	{
		bindra::declareClass(contextClass, "bindra.Class", "");
		bindra::registerRows<M, metaRows, std::size(metaRows), &contextClass>();
		bindra::registerRows<M, methods, std::size(methods), &contextClass>();
		bindra::endTable();
	}
} // namespace vantor::api
