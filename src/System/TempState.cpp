/*
 * Adds one script-visible boolean to the superclass's state and adapts its cursor conversion to
 * the mobile GUI. Script reads and boolean writes of pending_tutorial reach the C++ field
 * directly; other accesses go to the superclass, and what it does not take is reported through
 * propertyNotFound. The conversion changes the map and the scroll offset while it runs, so both
 * must be put back before it returns.
 */
#include "System/TempState.h"

#include <iterator>

#include "System/GuiMode.h"
#include "System/ViewCoordinates.h"
#include "bindra/Class.h"
#include "bindra/Rows.h"
#include "bindra/State.h"
#include "tarvos/GameState.h"
#include "tarvos/game/Map.h"
#include "tarvos/tarvos.h"

namespace System
{
	namespace
	{
		const char* const luaClassName = "System.TempState";
		const char* const superclassLuaName = "kelda.TempState";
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

	mvec2 TempState::getCursorMapPosition()
	{
		if (!isMobileGuiMode())
		{
			return kelda::TempState::getCursorMapPosition();
		}
		tarvos::game::Map* map = tarvos::gameState != nullptr ? tarvos::gameState->map : nullptr;
		const mvec2 savedOffset = this->mapOffset;
		mvec2 savedPivot;
		float savedScale = 1.0f;
		if (map != nullptr)
		{
			savedPivot = map->pivot;
			savedScale = map->scale;
			map->pivot = mvec2();
			map->scale *= mobileViewScale;
		}
		// The offset grows by the inverse of the drawing scale: 100 becomes about 118.5.
		this->mapOffset = mvec2(savedOffset.x * mobileViewScaleInverse, savedOffset.y * mobileViewScaleInverse);
		const mvec2 result = kelda::TempState::getCursorMapPosition();
		// The superclass's conversion takes no arguments, so the mobile values are lent to it
		// through the members and taken back here.
		this->mapOffset = savedOffset;
		if (map != nullptr)
		{
			map->pivot = savedPivot;
			map->scale = savedScale;
		}
		return result;
	}

	void TempState::registerLua()
	{
		bindra::declareClass(luaClassName, superclassLuaName, "");
		bindra::registerRows<Method, rows, std::size(rows), &luaClassName>();
		bindra::endTable();
	}
} // namespace System
