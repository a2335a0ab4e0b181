#pragma once

// The Lua module "sonra": its table, the enumerations and the four weak classes.
namespace sonra::api
{
	inline constexpr const char* managerClass = "sonra.AudioManager";
	inline constexpr const char* categoryClass = "sonra.Category";
	inline constexpr const char* soundClass = "sonra.Sound";
	inline constexpr const char* playerClass = "sonra.Player";

	void registerModule();
	void registerEnumerations();
	void registerManagerClass();
	void registerCategoryClass();
	void registerSoundClass();
	void registerPlayerClass();
} // namespace sonra::api
