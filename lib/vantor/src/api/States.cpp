// The Lua classes "vantor.GameState" and "vantor.TempState".
#include <iterator>

#include "bindra/Class.h"
#include "bindra/Marshal.h"
#include "bindra/Rows.h"
#include "bindra/State.h"
#include "ludra/GameState.h"
#include "ludra/TempState.h"
#include "vantor/GameState.h"
#include "vantor/IObservable.h"
#include "vantor/TempState.h"

namespace vantor
{
	namespace
	{
		// These names are what the classes are declared under. The address of tempStateClass is
		// also a template argument, which needs an object with static storage.
		const char* const gameStateClass = "vantor.GameState";
		const char* const tempStateClass = "vantor.TempState";

		// A program that did not start the game-system base's script API still gets the superclasses.
		bool isDeclared(const char* module, const char* name)
		{
			lua_State* state = bindra::L;
			// One or two values get pushed below, depending on whether the module is a table;
			// restoring the saved top removes either number.
			int top = lua_gettop(state);
			lua_getglobal(state, module);
			bool found = false;
			// Reading a field of nil would raise a Lua error, so a missing module simply ends as
			// not declared.
			if (lua_istable(state, -1))
			{
				lua_getfield(state, -1, name);
				found = lua_istable(state, -1);
			}
			lua_settop(state, top);
			return found;
		}

		using TempMethod = bindra::Method<TempState>;
		using C = bindra::Call<TempMethod>;

		// Returns the state's own list, not a copy, so index can read it and newIndex can replace
		// it through the same pointer. Null means the key names none of the three lists.
		darray<dstr>* selectList(TempState* state, const dstr& key)
		{
			if (key == "select_gui_data")
			{
				return &state->selectGuiData;
			}
			if (key == "select_object_data")
			{
				return &state->selectObjectData;
			}
			if (key == "select_custom_data")
			{
				return &state->selectCustomData;
			}
			return nullptr;
		}

		// Tries the tracked object, then the lists, then the superclass; only a key that none of
		// them answers becomes an error.
		void index(C& c)
		{
			const dstr key = c.string(1);
			darray<dstr>* list = selectList(c.receiver(), key);
			if (key == "tracked_object")
			{
				// A cast across the object's bases, which gives null when nothing is tracked.
				c.pushNative(dynamic_cast<bindra::Class*>(c.receiver()->getTrackedObject()));
			}
			else if (list != nullptr)
			{
				c.pushStrings(*list);
			}
			else if (!c.superclass("__index"))
			{
				c.propertyNotFound(key);
			}
		}

		void newIndex(C& c)
		{
			const dstr key = c.string(1);
			darray<dstr>* list = selectList(c.receiver(), key);
			// A native object of any class; one that is no observable tracks nothing.
			void* object = (key == "tracked_object" && c.isTableAt(2))
			                   ? bindra::detail::checkedObject(c.lua(), 2, bindra::detail::ObjectKind::Native, "", 0)
			                   : nullptr;
			// Any value for tracked_object that is not a table, nil included, leaves object null.
			// As that key has no list either, the write then goes on to the superclass.
			if (object != nullptr)
			{
				c.receiver()->setTrackedObject(dynamic_cast<IObservable*>(static_cast<bindra::Class*>(object)));
			}
			else if (list != nullptr && c.isTableAt(2))
			{
				// The values in the order next walks them.
				*list = bindra::getStringArray(c.lua(), 2);
			}
			else if (!c.superclass("__newindex"))
			{
				c.propertyNotFound(key);
			}
		}

		constexpr bindra::Row<TempMethod> tempStateRows[] = {
		    {"__index", "s", nullptr, &index, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, &newIndex, bindra::RowLookup},
		    {"clearSelectData", "", nullptr, [](C& c) { c.receiver()->clearSelectData(); }},
		    {"checkSelect", "t", nullptr, [](C& c) { c.pushBool(c.receiver()->checkSelect(bindra::getStringArray(c.lua(), 1))); }},
		    {"increaseTutorialStepIndex", "", nullptr, [](C& c) { c.receiver()->increaseTutorialStepIndex(); }},
		};
	} // namespace

	// Adds no rows of its own, so scripts find in this class what the superclass offers.
	void GameState::_registerLuaMethods()
	{
		if (!isDeclared("ludra", "GameState"))
		{
			ludra::GameState::_registerLuaMethods();
		}
		// Names its superclass by string, which is why the check above comes first.
		bindra::declareClass(gameStateClass, "ludra.GameState", "");
		bindra::endTable();
	}

	void TempState::_registerLuaMethods()
	{
		if (!isDeclared("ludra", "TempState"))
		{
			ludra::TempState::_registerLuaMethods();
		}
		// Declares the class and registers its rows in one call. Its own __index and __newindex
		// fall back to the superclass, so that class has to be declared by now.
		bindra::declareRowClass<TempMethod, tempStateRows, std::size(tempStateRows), &tempStateClass>("ludra.TempState");
	}
} // namespace vantor
