/*
 * Defines the empty destructors of the pixel and vertex shader types.
 */
#include "vessa/Shader.h"

namespace vessa
{
	PixelShader::~PixelShader() {}

	VertexShader::~VertexShader() {}
} // namespace vessa
