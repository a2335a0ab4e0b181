#pragma once

// The Lua module "vantor" and the framework's classes that scripts see; vantor::init registers them
// on bindra::L in its fixed order.
namespace vantor::api
{
	inline constexpr const char* moduleName = "vantor";
	inline constexpr const char* contextClass = "vantor.Context";
	inline constexpr const char* sceneManagerClass = "vantor.SceneManager";

	// The module table with its read-only properties (the framework's objects).
	void registerModule();
	void registerContextClass();
	void registerSceneManagerClass();
	// A class whose objects use only the superclass's members: declared and closed at once.
	void registerEmptyClass(const char* className, const char* superclassName);
} // namespace vantor::api
