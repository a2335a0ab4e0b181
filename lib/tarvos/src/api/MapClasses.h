#pragma once

// Openers of the Lua classes of the map, its layers (after "tarvos.game.Viewable") and the map scene;
// the framework's start-up calls them in its order.
namespace tarvos::api
{
	void registerMapClass();
	void registerMapLayerClass();
	// "tarvos.scene.Map" on "vantor.scene.Base", which the scene framework opens first.
	void registerMapSceneClass();
} // namespace tarvos::api
