#pragma once

#include "bindra/bindra.h"
#include "vessaui/PropertyDescription.h"

// How a property's text crosses into and out of Lua, by the property's type. Images and nodes share it.
namespace vessaui::api
{
	// Pushes the text as its type's Lua value; text that does not parse reads as zeros.
	void pushPropertyValue(lua_State* state, const PropertyDescription::Type& type, const dstr& text);
	// The text the Lua value at index stands for under the type. A value the type has no conversion for is
	// taken in its Lua string form; false when it has none either (nil, a table, a boolean for a non-Bool).
	bool propertyText(lua_State* state, int index, const PropertyDescription::Type& type, dstr& text);
} // namespace vessaui::api
