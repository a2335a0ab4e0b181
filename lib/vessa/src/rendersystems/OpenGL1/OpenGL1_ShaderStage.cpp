/*
 * Compiles one GLSL stage and keeps its constants in CPU memory until upload copies them into the
 * uniforms of a program. The setters touch nothing but the vectors, so they need no GL context and
 * may run before or after compile. The shader name made by compile belongs to the object and is
 * deleted with it.
 */
#include "OpenGL1_ShaderStage.h"

#include <algorithm>

#include "OpenGL1_Functions.h"
#include "dorvik/String.h"

namespace vessa::detail
{
	namespace
	{
		// Copies registers 0 to count - 1, four values each, growing the file when needed.
		template <typename T> void store(std::vector<T>& file, const T* data, int count)
		{
			if (data == nullptr || count <= 0)
			{
				return;
			}
			size_t size = (size_t)count * 4;
			// The file grows but never shrinks: setting 2 registers after 8 overwrites registers 0
			// and 1 and leaves 2 to 7 as they were.
			if (file.size() < size)
			{
				file.resize(size, T());
			}
			std::copy(data, data + size, file.begin());
		}
	} // namespace

	GlShaderStage::GlShaderStage(unsigned int glType, const char* prefix) : glType(glType), prefix(prefix), shader(0) {}

	GlShaderStage::~GlShaderStage()
	{
		if (this->shader != 0 && gl().deleteShader != nullptr)
		{
			gl().deleteShader(this->shader);
		}
	}

	bool GlShaderStage::compile(const dstr& code)
	{
		GlFunctions& f = gl();
		// An object compiles at most one shader; a further call returns false and leaves the first
		// in place.
		if (!f.hasShaders() || this->shader != 0)
		{
			return false;
		}
		GLuint id = f.createShader(this->glType);
		if (id == 0)
		{
			return false;
		}
		const GLchar* text = code.c_str();
		// With the length given, GL does not look for a terminating zero.
		GLint length = (GLint)code.size();
		f.shaderSource(id, 1, &text, &length);
		f.compileShader(id);
		GLint compiled = GL_FALSE;
		f.getShaderiv(id, GL_COMPILE_STATUS, &compiled);
		if (compiled != GL_TRUE)
		{
			f.deleteShader(id);
			return false;
		}
		this->shader = id;
		return true;
	}

	void GlShaderStage::setConstantsB(const int* data, int count)
	{
		store(this->constantsB, data, count);
	}

	void GlShaderStage::setConstantsI(const int* data, int count)
	{
		store(this->constantsI, data, count);
	}

	void GlShaderStage::setConstantsF(const float* data, int count)
	{
		store(this->constantsF, data, count);
	}

	void GlShaderStage::upload(unsigned int program) const
	{
		GlFunctions& f = gl();
		if (program == 0 || !f.hasShaders())
		{
			return;
		}
		// Register k starts at value k * 4, so register 3 is floats 12 to 15. Each element is
		// looked up by itself: one the GLSL compiler dropped gives location -1 and does not stop
		// those after it.
		for (size_t k = 0; k < this->constantsF.size() / 4; ++k)
		{
			GLint location = f.getUniformLocation(program, dorvik::format("%sConstantsF[%d]", this->prefix, (int)k).c_str());
			if (location >= 0)
			{
				f.uniform4fv(location, 1, &this->constantsF[k * 4]);
			}
		}
		for (size_t k = 0; k < this->constantsI.size() / 4; ++k)
		{
			GLint location = f.getUniformLocation(program, dorvik::format("%sConstantsI[%d]", this->prefix, (int)k).c_str());
			if (location >= 0)
			{
				f.uniform4iv(location, 1, &this->constantsI[k * 4]);
			}
		}
		// A Boolean register is the first 4 bytes of its 16.
		for (size_t k = 0; k < this->constantsB.size() / 4; ++k)
		{
			GLint location = f.getUniformLocation(program, dorvik::format("%sConstantsB[%d]", this->prefix, (int)k).c_str());
			if (location >= 0)
			{
				f.uniform1i(location, this->constantsB[k * 4] != 0 ? 1 : 0);
			}
		}
	}
} // namespace vessa::detail
