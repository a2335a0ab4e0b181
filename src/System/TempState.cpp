#include "System/TempState.h"

#include <iterator>

#include "bindra/Class.h"
#include "bindra/Rows.h"
#include "bindra/State.h"

namespace System
{
	const char* const TempState::superclassLuaName = "vantor.TempState";

	namespace
	{
		const char* const luaClassName = "System.TempState";
		const char* const pendingTutorialKey = "pending_tutorial";

		using Method = bindra::Method<TempState>;
		using C = bindra::Call<Method>;

		void index(C& c)
		{
			if (c.string(1) == pendingTutorialKey)
			{
				c.pushBool(c.receiver()->pendingTutorial);
			}
			else if (!c.superclass("__index"))
			{
				c.propertyNotFound(c.string(1));
			}
		}

		void newIndex(C& c)
		{
			// Only a boolean is this class's: any other value keeps the superclass's rules for the key.
			if (c.string(1) == pendingTutorialKey && c.isBoolAt(2))
			{
				c.receiver()->pendingTutorial = c.flag(2);
			}
			else if (!c.superclass("__newindex"))
			{
				c.propertyNotFound(c.string(1));
			}
		}

		constexpr bindra::Row<Method> rows[] = {
		    {"__index", "s", nullptr, &index, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, &newIndex, bindra::RowLookup},
		};
	} // namespace

	TempState::~TempState()
	{
		this->clear();
	}

	void TempState::registerLua()
	{
		bindra::declareClass(luaClassName, superclassLuaName, "");
		bindra::registerRows<Method, rows, std::size(rows), &luaClassName>();
		bindra::endTable();
	}
} // namespace System
