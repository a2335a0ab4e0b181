#pragma once

#include <vector>

#include "dorvik/String.h"

namespace vessa::detail
{
	// One compiled GLSL stage and its three register files. Direct3D keeps shader constants per
	// device, GL per program, so the registers live here and go to whichever program holds the
	// stage. Register k is element k of the uniform arrays <prefix>ConstantsF (vec4),
	// <prefix>ConstantsI (ivec4) and <prefix>ConstantsB (bool); elements a shader does not declare
	// are skipped.
	class GlShaderStage
	{
	public:
		GlShaderStage(unsigned int glType, const char* prefix);
		~GlShaderStage();
		GlShaderStage(const GlShaderStage&) = delete;
		GlShaderStage& operator=(const GlShaderStage&) = delete;

		unsigned int getShader() const { return this->shader; }
		// False, with nothing kept, when the text does not compile.
		bool compile(const dstr& code);
		// Registers 0 to count - 1, each from 16 bytes of data.
		void setConstantsB(const int* data, int count);
		void setConstantsI(const int* data, int count);
		void setConstantsF(const float* data, int count);
		// Sends every register to the program, which must be the one in use.
		void upload(unsigned int program) const;

	protected:
		unsigned int glType;
		const char* prefix;
		unsigned int shader;
		std::vector<float> constantsF;
		std::vector<int> constantsI;
		std::vector<int> constantsB;
	};
} // namespace vessa::detail
