#pragma once

// The Lua value class "ludra.Position2" and the table "ludra.Direction".
namespace ludra::api::lib_Position2
{
	// Registers the class, then the Direction table, into the open main state; once, at library start.
	void registerClasses();
} // namespace ludra::api::lib_Position2
