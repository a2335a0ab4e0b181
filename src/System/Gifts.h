#pragma once

namespace System
{
	// The prices of the active profile's "UnlockedGifts"; ids without a price add nothing.
	int getUnlockedGiftTotal();
} // namespace System
