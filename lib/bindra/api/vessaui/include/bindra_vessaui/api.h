#pragma once

// The Lua classes of the UI library's receivers and datasets. The module "vessaui" calls these
// registrations in this order when it opens; each declares its class on bindra::L.
namespace vessaui::api
{
	inline constexpr const char* cloneableClass = "vessaui.Cloneable";
	inline constexpr const char* eventReceiverClass = "vessaui.EventReceiver";
	inline constexpr const char* datasetClass = "vessaui.Dataset";
	// The classes results are pushed under, whatever the native object's class.
	inline constexpr const char* baseObjectClass = "vessaui.BaseObject";
	inline constexpr const char* objectClass = "vessaui.Object";
	inline constexpr const char* animatorClass = "vessaui.Animator";
	inline constexpr const char* baseImageClass = "vessaui.BaseImage";
	inline constexpr const char* styleClass = "vessaui.Style";
	inline constexpr const char* textureClass = "vessaui.Texture";

	void registerCloneableClass();
	void registerEventReceiverClass();
	void registerDatasetClass();
	void registerBaseObjectClass();
	void registerObjectClass();
	void registerAnimatorClass();
	void registerBaseImageClass();
	void registerTextureClass();
	void registerStyleClass();
} // namespace vessaui::api
