#pragma once

// The framework's Lua classes; vantor::init registers them on bindra::L in the framework's order.
namespace vantor::api
{
	inline constexpr const char* transitionManagerClass = "vantor.TransitionManager";
	inline constexpr const char* menuBaseClass = "vantor.menu.Base";
	inline constexpr const char* menuDialogClass = "vantor.menu.Dialog";
	inline constexpr const char* menuOverlayClass = "vantor.menu.Overlay";
	inline constexpr const char* menuTransitionClass = "vantor.menu.Transition";

	void registerTransitionManagerClass();
	void registerMenuBaseClass();
	void registerMenuDialogClass();
	void registerMenuOverlayClass();
	void registerMenuTransitionClass();
} // namespace vantor::api
