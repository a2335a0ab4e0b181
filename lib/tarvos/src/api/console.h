#pragma once

namespace tarvos::api
{
	// Opens "tarvos.console" on the main state.
	void registerConsoleModule();
} // namespace tarvos::api
