/*
 * Defines the log tag and the comma-separated list of region names.
 */
#include "System/Game.h"

namespace System
{
	const dstr logTag = "olvena";
	const dstr regionList = "bertin_restaurant,marisel_restaurant,tomaso_restaurant,farmer_market,dunrow_restaurant,barbecue";
} // namespace System
