#pragma once

// The Lua module "vessa": texture loading settings, the value class vessa.Color with its named
// colours, and the texture enumerations. bindra::init opens it at the render layer.
namespace vessa::api
{
	inline constexpr const char* colorClass = "vessa.Color";

	void registerClasses();
} // namespace vessa::api
