#pragma once

#include "OpenGL1_ShaderStage.h"
#include "vessa/Shader.h"

namespace vessa
{
	// A GLSL pixel shader; the code is its source text. Registers are the uniform arrays
	// psConstantsF, psConstantsI and psConstantsB.
	class OpenGL1_PixelShader : public PixelShader
	{
	public:
		OpenGL1_PixelShader();
		~OpenGL1_PixelShader() override;

		bool isLoaded() const override;
		void setConstantsB(const int* data, int count) override;
		void setConstantsI(const int* data, int count) override;
		void setConstantsF(const float* data, int count) override;
		bool _createShader(const dstr& code) override;

		const detail::GlShaderStage& _getStage() const { return this->stage; }

	protected:
		detail::GlShaderStage stage;
	};
} // namespace vessa
