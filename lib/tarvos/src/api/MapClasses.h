#pragma once

// Openers of the Lua classes "tarvos.game.Map" and "tarvos.game.MapLayer" (the latter after
// "tarvos.game.Viewable"); the framework's start-up calls them in its order.
namespace tarvos::api
{
	void registerMapClass();
	void registerMapLayerClass();
} // namespace tarvos::api
