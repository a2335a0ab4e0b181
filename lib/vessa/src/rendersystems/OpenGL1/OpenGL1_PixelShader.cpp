#include "OpenGL1_PixelShader.h"

#include "OpenGL1_Functions.h"
#include "OpenGL1_RenderSystem.h"
#include "dorvik/Log.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace
	{
		OpenGL1_RenderSystem* glRenderSystem()
		{
			return dynamic_cast<OpenGL1_RenderSystem*>(vessa::renderSystem);
		}
	} // namespace

	OpenGL1_PixelShader::OpenGL1_PixelShader() : stage(GL_FRAGMENT_SHADER, "ps") {}

	OpenGL1_PixelShader::~OpenGL1_PixelShader()
	{
		// The render system must not keep a shader that is gone.
		if (OpenGL1_RenderSystem* render = glRenderSystem())
		{
			render->_forgetShader(this);
		}
	}

	bool OpenGL1_PixelShader::isLoaded() const
	{
		return (this->stage.getShader() != 0);
	}

	void OpenGL1_PixelShader::setConstantsB(const int* data, int count)
	{
		this->stage.setConstantsB(data, count);
		if (OpenGL1_RenderSystem* render = glRenderSystem())
		{
			render->_updateShaderConstants(this);
		}
	}

	void OpenGL1_PixelShader::setConstantsI(const int* data, int count)
	{
		this->stage.setConstantsI(data, count);
		if (OpenGL1_RenderSystem* render = glRenderSystem())
		{
			render->_updateShaderConstants(this);
		}
	}

	void OpenGL1_PixelShader::setConstantsF(const float* data, int count)
	{
		this->stage.setConstantsF(data, count);
		if (OpenGL1_RenderSystem* render = glRenderSystem())
		{
			render->_updateShaderConstants(this);
		}
	}

	bool OpenGL1_PixelShader::_createShader(const dstr& code)
	{
		if (!this->stage.compile(code))
		{
			dlog::error(logTag, "Failed to create pixel shader!");
			return false;
		}
		return true;
	}
} // namespace vessa
