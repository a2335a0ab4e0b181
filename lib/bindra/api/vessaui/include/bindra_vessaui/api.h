#pragma once

#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vessaui/PropertyDescription.h"

// The Lua module "vessaui": the UI library's settings and functions and the classes of its datasets,
// nodes and resources. bindra::init opens it at the UI layer; registerClasses calls the class
// registrations in this order, each declaring its class on bindra::L.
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

	// The module table, its properties and functions, every class above, vessaui.Animator.AnimationFunction
	// and vessaui.Event. Called by bindra::init.
	void registerClasses();

	// Mappings for arrays that cross into Lua: a property description to its name (the "properties" keys),
	// a point pointer (never null) to its copy.
	dstr _propertyName(const PropertyDescription& description);
	mvec2 _vector2FromPointer(mvec2* const& pointer);
} // namespace vessaui::api
