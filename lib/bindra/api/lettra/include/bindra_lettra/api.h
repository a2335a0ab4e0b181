#pragma once

// The Lua module "lettra": the dynamic fonts' texture settings, the text renderer as the weak class
// lettra.Renderer, and the alignment and effect enumerations. bindra::init opens it at the text layer.
namespace lettra::api
{
	inline constexpr const char* rendererClass = "lettra.Renderer";

	void registerClasses();
} // namespace lettra::api
