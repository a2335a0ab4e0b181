#pragma once

namespace System
{
	// The script table "System" and the class "System.TempState".
	void registerLua();
} // namespace System
