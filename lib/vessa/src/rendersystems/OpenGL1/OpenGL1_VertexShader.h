#pragma once

#include "OpenGL1_ShaderStage.h"
#include "vessa/Shader.h"

namespace vessa
{
	// A GLSL vertex shader; the code is its source text. Registers are the uniform arrays
	// vsConstantsF, vsConstantsI and vsConstantsB.
	class OpenGL1_VertexShader : public VertexShader
	{
	public:
		OpenGL1_VertexShader();
		~OpenGL1_VertexShader() override;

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
