#pragma once

// The framework's Lua tables that belong to no class: the root "kelda" and the module "kelda.actions".
namespace kelda::api
{
	void registerRootTable();
	void registerActionsModule();
} // namespace kelda::api
