/*
 * Names the framework's Lua classes and declares a registration function for each. The names are
 * inline constexpr pointers, so all translation units share one object per name, and its address
 * can serve as a template argument, as in the registerRows calls that take &menuBaseClass.
 */
#pragma once

// The framework's Lua classes; vantor::init registers them on bindra::L in the framework's order.
namespace vantor::api
{
	inline constexpr const char* inputClass = "vantor.Input";
	inline constexpr const char* transitionManagerClass = "vantor.TransitionManager";
	// Also the superclass name that the animation and logos scenes are declared with.
	inline constexpr const char* sceneBaseClass = "vantor.scene.Base";
	inline constexpr const char* sceneAnimationClass = "vantor.scene.Animation";
	inline constexpr const char* sceneLogosClass = "vantor.scene.Logos";
	// Also the superclass name that the menu classes below are declared with, so their objects use
	// its members.
	inline constexpr const char* menuBaseClass = "vantor.menu.Base";
	inline constexpr const char* menuAchievementsClass = "vantor.menu.Achievements";
	inline constexpr const char* menuDialogClass = "vantor.menu.Dialog";
	inline constexpr const char* menuLocalizationClass = "vantor.menu.Localization";
	inline constexpr const char* menuOverlayClass = "vantor.menu.Overlay";
	inline constexpr const char* menuProfilesClass = "vantor.menu.Profiles";
	inline constexpr const char* menuSettingsClass = "vantor.menu.Settings";
	inline constexpr const char* menuTransitionClass = "vantor.menu.Transition";

	void registerInputClass();
	void registerTransitionManagerClass();
	void registerSceneBaseClass();
	void registerSceneAnimationClass();
	void registerSceneLogosClass();
	void registerMenuBaseClass();
	// The stock menus add nothing to the menu base's members.
	void registerMenuAchievementsClass();
	void registerMenuDialogClass();
	void registerMenuLocalizationClass();
	void registerMenuOverlayClass();
	void registerMenuProfilesClass();
	void registerMenuSettingsClass();
	void registerMenuTransitionClass();
} // namespace vantor::api
