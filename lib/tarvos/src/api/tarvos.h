#pragma once

// The Lua root of the framework: the table "tarvos" with its three properties and two script runners,
// and the global table's guard that resolves and protects "self". Opened first by the start-up.
namespace tarvos::api
{
	void registerClasses();
} // namespace tarvos::api
