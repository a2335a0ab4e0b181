#pragma once

namespace tarvos::api
{
	// Opens "tarvos.actions" on the main state.
	void registerActionsModule();
} // namespace tarvos::api
