#include "OpenGL1_RenderSystem.h"

#include <SDL.h>
#include <cstring>
#include <memory>

#include "OpenGL1_Functions.h"
#include "OpenGL1_PixelShader.h"
#include "OpenGL1_Texture.h"
#include "OpenGL1_VertexShader.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace detail
	{
		GlFunctions& gl()
		{
			static GlFunctions functions;
			return functions;
		}

		void loadGlFunctions()
		{
			GlFunctions& f = gl();
			f.blendFuncSeparate = (PFNGLBLENDFUNCSEPARATEPROC)SDL_GL_GetProcAddress("glBlendFuncSeparate");
			f.blendEquationSeparate = (PFNGLBLENDEQUATIONSEPARATEPROC)SDL_GL_GetProcAddress("glBlendEquationSeparate");
			f.genFramebuffers = (PFNGLGENFRAMEBUFFERSPROC)SDL_GL_GetProcAddress("glGenFramebuffers");
			f.deleteFramebuffers = (PFNGLDELETEFRAMEBUFFERSPROC)SDL_GL_GetProcAddress("glDeleteFramebuffers");
			f.bindFramebuffer = (PFNGLBINDFRAMEBUFFERPROC)SDL_GL_GetProcAddress("glBindFramebuffer");
			f.framebufferTexture2D = (PFNGLFRAMEBUFFERTEXTURE2DPROC)SDL_GL_GetProcAddress("glFramebufferTexture2D");
			f.checkFramebufferStatus = (PFNGLCHECKFRAMEBUFFERSTATUSPROC)SDL_GL_GetProcAddress("glCheckFramebufferStatus");
			f.clipControl = (PFNGLCLIPCONTROLPROC)SDL_GL_GetProcAddress("glClipControl");
			f.createShader = (PFNGLCREATESHADERPROC)SDL_GL_GetProcAddress("glCreateShader");
			f.shaderSource = (PFNGLSHADERSOURCEPROC)SDL_GL_GetProcAddress("glShaderSource");
			f.compileShader = (PFNGLCOMPILESHADERPROC)SDL_GL_GetProcAddress("glCompileShader");
			f.getShaderiv = (PFNGLGETSHADERIVPROC)SDL_GL_GetProcAddress("glGetShaderiv");
			f.deleteShader = (PFNGLDELETESHADERPROC)SDL_GL_GetProcAddress("glDeleteShader");
			f.createProgram = (PFNGLCREATEPROGRAMPROC)SDL_GL_GetProcAddress("glCreateProgram");
			f.attachShader = (PFNGLATTACHSHADERPROC)SDL_GL_GetProcAddress("glAttachShader");
			f.linkProgram = (PFNGLLINKPROGRAMPROC)SDL_GL_GetProcAddress("glLinkProgram");
			f.getProgramiv = (PFNGLGETPROGRAMIVPROC)SDL_GL_GetProcAddress("glGetProgramiv");
			f.useProgram = (PFNGLUSEPROGRAMPROC)SDL_GL_GetProcAddress("glUseProgram");
			f.deleteProgram = (PFNGLDELETEPROGRAMPROC)SDL_GL_GetProcAddress("glDeleteProgram");
			f.getUniformLocation = (PFNGLGETUNIFORMLOCATIONPROC)SDL_GL_GetProcAddress("glGetUniformLocation");
			f.uniform4fv = (PFNGLUNIFORM4FVPROC)SDL_GL_GetProcAddress("glUniform4fv");
			f.uniform4iv = (PFNGLUNIFORM4IVPROC)SDL_GL_GetProcAddress("glUniform4iv");
			f.uniform1i = (PFNGLUNIFORM1IPROC)SDL_GL_GetProcAddress("glUniform1i");
		}
	} // namespace detail

	namespace
	{
		GLenum primitiveType(const RenderOperation& operation)
		{
			if (operation == RenderOperation::TriangleStrip)
			{
				return GL_TRIANGLE_STRIP;
			}
			if (operation == RenderOperation::LineList)
			{
				return GL_LINES;
			}
			if (operation == RenderOperation::LineStrip)
			{
				return GL_LINE_STRIP;
			}
			if (operation == RenderOperation::PointList)
			{
				return GL_POINTS;
			}
			if (operation == RenderOperation::TriangleFan)
			{
				return GL_TRIANGLE_FAN;
			}
			return GL_TRIANGLES;
		}

		// The vertices that make exactly the counted primitives.
		int verticesOfPrimitives(const RenderOperation& operation, int primitives)
		{
			if (operation == RenderOperation::TriangleList)
			{
				return primitives * 3;
			}
			if (operation == RenderOperation::TriangleStrip || operation == RenderOperation::TriangleFan)
			{
				return primitives + 2;
			}
			if (operation == RenderOperation::LineList)
			{
				return primitives * 2;
			}
			if (operation == RenderOperation::LineStrip)
			{
				return primitives + 1;
			}
			return primitives;
		}
	} // namespace

	OpenGL1_RenderSystem::OpenGL1_RenderSystem() : RenderSystem()
	{
		this->name = RenderSystemType::OpenGL1.getName();
		// GL rasterises the same pixels as Direct3D with its half-pixel offset.
		this->pixelOffset = 0.0f;
		this->sdlWindow = nullptr;
		this->glContext = nullptr;
		this->window = nullptr;
		this->renderTarget = nullptr;
		this->blackTexture = 0;
		this->pixelShader = nullptr;
		this->vertexShader = nullptr;
		this->shaderProgram = 0;
	}

	OpenGL1_RenderSystem::~OpenGL1_RenderSystem()
	{
		this->destroy();
	}

	void OpenGL1_RenderSystem::_deviceInit()
	{
		this->sdlWindow = nullptr;
		this->glContext = nullptr;
		this->window = nullptr;
		this->renderTarget = nullptr;
		this->blackTexture = 0;
		this->pixelShader = nullptr;
		this->vertexShader = nullptr;
		this->shaderProgram = 0;
	}

	bool OpenGL1_RenderSystem::_deviceCreate(Options options)
	{
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
		{
			dlog::error(logTag, dstr("Unable to create OpenGL object! ") + SDL_GetError());
			return false;
		}
		SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
		SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
		SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
		SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
		// No alpha in the back buffer, as Direct3D's X8R8G8B8: a compositor would show cleared areas through.
		SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
		SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depthBuffer ? 16 : 0);
		SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
		SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
		SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
		return true;
	}

	bool OpenGL1_RenderSystem::_deviceDestroy()
	{
		if (this->glContext != nullptr)
		{
			if (this->blackTexture != 0)
			{
				glDeleteTextures(1, &this->blackTexture);
			}
			if (this->shaderProgram != 0)
			{
				detail::gl().useProgram(0);
				detail::gl().deleteProgram(this->shaderProgram);
				this->shaderProgram = 0;
			}
			this->pixelShader = nullptr;
			this->vertexShader = nullptr;
			SDL_GL_MakeCurrent((SDL_Window*)this->sdlWindow, nullptr);
			SDL_GL_DeleteContext((SDL_GLContext)this->glContext);
		}
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
		return true;
	}

	void OpenGL1_RenderSystem::_deviceAssignWindow(Window* window)
	{
		this->window = window;
		this->sdlWindow = window->getBackendId();
		SDL_GLContext context = SDL_GL_CreateContext((SDL_Window*)this->sdlWindow);
		if (context == nullptr)
		{
			// The caller closes the window: keep no handle to it.
			this->window = nullptr;
			this->sdlWindow = nullptr;
			DORVIK_THROW(dstr("Unable to create OpenGL Device! ") + SDL_GetError());
		}
		this->glContext = context;
		SDL_GL_SetSwapInterval(this->options.vSync ? 1 : 0);
		detail::loadGlFunctions();
		this->_deviceSetup();
		this->_deviceClear(false);
		this->presentFrame();
		this->renderTarget = nullptr;
	}

	void OpenGL1_RenderSystem::_deviceSetupCaps()
	{
		GLint size = 0;
		glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
		this->caps.maxTextureSize = size;
		// Every context this back-end gets holds textures of any size.
		this->caps.npot = true;
		this->caps.npotLimited = true;
	}

	void OpenGL1_RenderSystem::_deviceSetup()
	{
		glDisable(GL_LIGHTING);
		glDisable(GL_CULL_FACE);
		glDisable(GL_DITHER);
		glDisable(GL_SCISSOR_TEST);
		glEnable(GL_BLEND);
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_ALPHA_TEST);
		glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glEnableClientState(GL_VERTEX_ARRAY);
		glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
		if (this->options.depthBuffer && detail::gl().clipControl != nullptr)
		{
			// Direct3D clips z to 0..1.
			detail::gl().clipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
		}
		if (this->blackTexture == 0)
		{
			const unsigned char black[4] = {0, 0, 0, 255};
			GLint previous = 0;
			glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
			glGenTextures(1, &this->blackTexture);
			glBindTexture(GL_TEXTURE_2D, this->blackTexture);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
			glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
			glBindTexture(GL_TEXTURE_2D, (GLuint)previous);
		}
	}

	Texture* OpenGL1_RenderSystem::_deviceCreateTexture(bool fromResource)
	{
		return new OpenGL1_Texture(fromResource);
	}

	int OpenGL1_RenderSystem::getVRam()
	{
		if (this->glContext == nullptr)
		{
			return 0;
		}
		const char* driver = SDL_GetCurrentVideoDriver();
		if (driver != nullptr && std::strcmp(driver, "x11") == 0)
		{
			using QueryInteger = int (*)(int attribute, unsigned int* value);
			auto query = (QueryInteger)SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA");
			unsigned int value = 0;
			// GLX_RENDERER_VIDEO_MEMORY_MESA
			if (query != nullptr && query(0x8187, &value))
			{
				return (int)value;
			}
		}
		if (SDL_GL_ExtensionSupported("GL_NVX_gpu_memory_info"))
		{
			GLint kilobytes = 0;
			glGetIntegerv(0x9049, &kilobytes);
			return kilobytes / 1024;
		}
		if (SDL_GL_ExtensionSupported("GL_ATI_meminfo"))
		{
			GLint info[4] = {};
			glGetIntegerv(0x87FC, info);
			return info[0] / 1024;
		}
		return 0;
	}

	Image::Format OpenGL1_RenderSystem::getNativeTextureFormat(const Image::Format& format) const
	{
		if (format == Image::Format::RGBA || format == Image::Format::ARGB || format == Image::Format::BGRA ||
		    format == Image::Format::ABGR)
		{
			return Image::Format::BGRA;
		}
		if (format == Image::Format::RGBX || format == Image::Format::XRGB || format == Image::Format::BGRX ||
		    format == Image::Format::XBGR || format == Image::Format::RGB || format == Image::Format::BGR)
		{
			return Image::Format::BGRX;
		}
		if (format == Image::Format::Alpha || format == Image::Format::Greyscale || format == Image::Format::Compressed ||
		    format == Image::Format::Palette)
		{
			return format;
		}
		return Image::Format::Invalid;
	}

	uint32_t OpenGL1_RenderSystem::getNativeColorUInt(const Color& color) const
	{
		return ((uint32_t)color.a << 24) | ((uint32_t)color.r << 16) | ((uint32_t)color.g << 8) | (uint32_t)color.b;
	}

	int OpenGL1_RenderSystem::_glY(int y, int h) const
	{
		// A render target is drawn upside down (see the projection), so its rows already match.
		if (this->renderTarget != nullptr)
		{
			return y;
		}
		return (this->window != nullptr ? this->window->getHeight() : 0) - y - h;
	}

	void OpenGL1_RenderSystem::_setDeviceViewport(const mrect& rect)
	{
		int x = (int)rect.x;
		int y = (int)rect.y;
		int w = (int)rect.w;
		int h = (int)rect.h;
		// Top-left origin as on Direct3D.
		glViewport(x, this->_glY(y, h), w, h);
	}

	void OpenGL1_RenderSystem::_setDeviceModelviewMatrix(const mivra::Matrix4& matrix)
	{
		glMatrixMode(GL_MODELVIEW);
		glLoadMatrixf(matrix.data);
	}

	void OpenGL1_RenderSystem::_setDeviceProjectionMatrix(const mivra::Matrix4& matrix)
	{
		glMatrixMode(GL_PROJECTION);
		if (this->renderTarget != nullptr)
		{
			// A framebuffer object keeps row 0 at the bottom; Direct3D's targets keep it at the top.
			mivra::Matrix4 flipped;
			flipped[5] = -1.0f;
			flipped *= matrix;
			glLoadMatrixf(flipped.data);
		}
		else
		{
			glLoadMatrixf(matrix.data);
		}
		glMatrixMode(GL_MODELVIEW);
	}

	void OpenGL1_RenderSystem::_setDeviceDepthBuffer(bool enabled, bool writeEnabled)
	{
		if (!this->options.depthBuffer)
		{
			return;
		}
		if (enabled)
		{
			glEnable(GL_DEPTH_TEST);
			glDepthFunc(GL_LEQUAL);
			glEnable(GL_ALPHA_TEST);
			glAlphaFunc(GL_GREATER, 0.0f);
		}
		else
		{
			glDisable(GL_DEPTH_TEST);
			glDisable(GL_ALPHA_TEST);
		}
		glDepthMask(enabled && writeEnabled ? GL_TRUE : GL_FALSE);
	}

	void OpenGL1_RenderSystem::_setDeviceRenderMode(bool useTexture, bool useColor)
	{
		if (useTexture)
		{
			glEnable(GL_TEXTURE_2D);
			glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		}
		else
		{
			glDisable(GL_TEXTURE_2D);
			glDisableClientState(GL_TEXTURE_COORD_ARRAY);
		}
		if (useColor)
		{
			glEnableClientState(GL_COLOR_ARRAY);
		}
		else
		{
			glDisableClientState(GL_COLOR_ARRAY);
		}
	}

	void OpenGL1_RenderSystem::_setDeviceTexture(Texture* texture)
	{
		GLuint id = this->blackTexture;
		if (texture != nullptr && ((OpenGL1_Texture*)texture)->glTexture != 0)
		{
			id = ((OpenGL1_Texture*)texture)->glTexture;
		}
		glBindTexture(GL_TEXTURE_2D, id);
	}

	void OpenGL1_RenderSystem::_setDeviceTextureFilter(const Texture::Filter& filter)
	{
		GLint value = 0;
		if (filter == Texture::Filter::Linear)
		{
			value = GL_LINEAR;
		}
		else if (filter == Texture::Filter::Nearest)
		{
			value = GL_NEAREST;
		}
		else
		{
			dlog::warn(logTag, "Trying to set unsupported texture filter!");
			return;
		}
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, value);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, value);
	}

	void OpenGL1_RenderSystem::_setDeviceTextureAddressMode(const Texture::AddressMode& mode)
	{
		GLint value = 0;
		if (mode == Texture::AddressMode::Wrap)
		{
			value = GL_REPEAT;
		}
		else if (mode == Texture::AddressMode::Clamp)
		{
			value = GL_CLAMP_TO_EDGE;
		}
		else
		{
			dlog::warn(logTag, "Trying to set unsupported texture address mode!");
			return;
		}
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, value);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, value);
	}

	void OpenGL1_RenderSystem::_setDeviceBlendMode(const BlendMode& mode)
	{
		detail::GlFunctions& f = detail::gl();
		if (f.blendFuncSeparate == nullptr || f.blendEquationSeparate == nullptr)
		{
			return;
		}
		if (mode == BlendMode::Alpha)
		{
			f.blendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
			f.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
		}
		else if (mode == BlendMode::Add)
		{
			f.blendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
			f.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
		}
		else if (mode == BlendMode::Subtract)
		{
			f.blendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
			f.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
		}
		else if (mode == BlendMode::Overwrite)
		{
			f.blendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
			f.blendFuncSeparate(GL_SRC_ALPHA, GL_ZERO, GL_ONE, GL_ZERO);
		}
		else
		{
			dlog::warn(logTag, "Trying to set unsupported blend mode!");
		}
	}

	void OpenGL1_RenderSystem::_setDeviceColorMode(const ColorMode& mode, float factor, bool useTexture, bool useColor, const Color& color)
	{
		if (mode != ColorMode::Multiply && mode != ColorMode::AlphaMap && mode != ColorMode::Lerp)
		{
			dlog::warn(logTag, "Trying to set unsupported color mode!");
			return;
		}
		// The byte wraps as on Direct3D: a factor of 2.0 gives 254.
		unsigned char f = (unsigned char)(int)(factor * 255.0f);
		if (!useColor)
		{
			// Direct3D's texture factor: the state colour stands in for a vertex colour.
			glColor4ub(color.r, color.g, color.b, color.a);
		}
		if (!useTexture)
		{
			// Texturing is off, so the unit passes the primary colour through.
			return;
		}
		glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
		glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
		glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
		glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
		if (mode == ColorMode::Multiply)
		{
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
		}
		else if (mode == ColorMode::AlphaMap)
		{
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
		}
		else
		{
			// f * source + (1 - f) * texel.
			const GLfloat constant[4] = {f / 255.0f, f / 255.0f, f / 255.0f, 1.0f};
			glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
		}
	}

	void OpenGL1_RenderSystem::_clear(const Color& color, bool target, bool depth)
	{
		// Direct3D clears only the current viewport.
		const mrect& viewport = this->deviceState->viewport;
		int h = (int)viewport.h;
		glEnable(GL_SCISSOR_TEST);
		glScissor((int)viewport.x, this->_glY((int)viewport.y, h), (int)viewport.w, h);
		GLbitfield mask = 0;
		if (target)
		{
			glClearColor(color.r_f(), color.g_f(), color.b_f(), color.a_f());
			mask |= GL_COLOR_BUFFER_BIT;
		}
		if (depth && this->options.depthBuffer)
		{
			// A depth clear ignores the write mask on Direct3D.
			glDepthMask(GL_TRUE);
			glClearDepth(1.0);
			mask |= GL_DEPTH_BUFFER_BIT;
		}
		if (mask != 0)
		{
			glClear(mask);
		}
		if (depth && this->options.depthBuffer)
		{
			glDepthMask(this->deviceState->depthBuffer && this->deviceState->depthBufferWrite ? GL_TRUE : GL_FALSE);
		}
		glDisable(GL_SCISSOR_TEST);
	}

	void OpenGL1_RenderSystem::_deviceClear(const Color& color, bool depth)
	{
		this->_clear(color, true, depth);
	}

	void OpenGL1_RenderSystem::_deviceClear(bool depth)
	{
		this->_clear(Color::Clear, true, depth);
	}

	void OpenGL1_RenderSystem::_deviceClearDepth()
	{
		this->_clear(Color::Clear, false, true);
	}

	void OpenGL1_RenderSystem::_draw(const RenderOperation& operation, int count)
	{
		int primitives = _numPrimitives(operation, count);
		if (primitives > 0)
		{
			glDrawArrays(primitiveType(operation), 0, verticesOfPrimitives(operation, primitives));
		}
	}

	void OpenGL1_RenderSystem::_deviceRender(const RenderOperation& operation, const ColoredTexturedVertex* vertices, int count)
	{
		glVertexPointer(3, GL_FLOAT, sizeof(ColoredTexturedVertex), &vertices->x);
		glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(ColoredTexturedVertex), &vertices->color);
		glTexCoordPointer(2, GL_FLOAT, sizeof(ColoredTexturedVertex), &vertices->u);
		this->_draw(operation, count);
	}

	void OpenGL1_RenderSystem::_deviceRender(const RenderOperation& operation, const ColoredVertex* vertices, int count)
	{
		glVertexPointer(3, GL_FLOAT, sizeof(ColoredVertex), &vertices->x);
		glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(ColoredVertex), &vertices->color);
		this->_draw(operation, count);
	}

	void OpenGL1_RenderSystem::_deviceRender(const RenderOperation& operation, const TexturedVertex* vertices, int count)
	{
		glVertexPointer(3, GL_FLOAT, sizeof(TexturedVertex), &vertices->x);
		glTexCoordPointer(2, GL_FLOAT, sizeof(TexturedVertex), &vertices->u);
		this->_draw(operation, count);
	}

	void OpenGL1_RenderSystem::_deviceRender(const RenderOperation& operation, const PlainVertex* vertices, int count)
	{
		glVertexPointer(3, GL_FLOAT, sizeof(PlainVertex), &vertices->x);
		this->_draw(operation, count);
	}

	void OpenGL1_RenderSystem::presentFrame()
	{
		RenderSystem::presentFrame();
		if (this->sdlWindow != nullptr && this->glContext != nullptr)
		{
			// Unlike Direct3D's copy swap the back buffer is undefined afterwards; frames start with a clear.
			SDL_GL_SwapWindow((SDL_Window*)this->sdlWindow);
		}
	}

	void OpenGL1_RenderSystem::_deviceChangeResolution(int width, int height, bool fullscreen)
	{
		(void)fullscreen;
		if (this->glContext == nullptr)
		{
			return;
		}
		if (width <= 0 || height <= 0)
		{
			dlog::warnf(logTag, "Cannot set resolution to: %d x %d", width, height);
			return;
		}
		// The default framebuffer follows the window, so no device reset is needed.
		this->setViewport(mrect(0.0f, 0.0f, (float)width, (float)height));
	}

	Image* OpenGL1_RenderSystem::takeScreenshot(const Image::Format& format)
	{
		if (this->glContext == nullptr || this->window == nullptr)
		{
			dlog::error(logTag, "Failed to grab screenshot, no device.");
			return nullptr;
		}
		int width = this->window->getWidth();
		int height = this->window->getHeight();
		if (width <= 0 || height <= 0)
		{
			dlog::error(logTag, "Failed to grab screenshot, the window has no size.");
			return nullptr;
		}
		this->_bindFramebuffer(0);
		size_t rowSize = (size_t)width * 4;
		std::unique_ptr<unsigned char[]> pixels(new unsigned char[rowSize * height]);
		glReadBuffer(GL_BACK);
		glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.get());
		if (this->renderTarget != nullptr)
		{
			this->_bindFramebuffer(((OpenGL1_Texture*)this->renderTarget)->_getFramebuffer());
		}
		if (glGetError() != GL_NO_ERROR)
		{
			dlog::error(logTag, "Failed to grab screenshot, glReadPixels() call failed.");
			return nullptr;
		}
		// GL gives the bottom row first.
		std::unique_ptr<unsigned char[]> row(new unsigned char[rowSize]);
		for (int y = 0; y < height / 2; ++y)
		{
			unsigned char* top = pixels.get() + rowSize * y;
			unsigned char* bottom = pixels.get() + rowSize * (height - 1 - y);
			std::memcpy(row.get(), top, rowSize);
			std::memcpy(top, bottom, rowSize);
			std::memcpy(bottom, row.get(), rowSize);
		}
		unsigned char* converted = nullptr;
		if (!Image::convertToFormat(width, height, pixels.get(), Image::Format::BGRX, &converted, format, false))
		{
			return nullptr;
		}
		Image* image = Image::create(width, height, converted, format);
		delete[] converted;
		return image;
	}

	Texture* OpenGL1_RenderSystem::getRenderTarget()
	{
		return this->renderTarget;
	}

	void OpenGL1_RenderSystem::_bindFramebuffer(unsigned int framebuffer)
	{
		if (detail::gl().bindFramebuffer != nullptr)
		{
			detail::gl().bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
		}
	}

	void OpenGL1_RenderSystem::setRenderTarget(Texture* texture)
	{
		unsigned int framebuffer = 0;
		if (texture != nullptr)
		{
			framebuffer = ((OpenGL1_Texture*)texture)->_getFramebuffer();
			if (framebuffer == 0)
			{
				dlog::error(logTag, "Cannot use texture as render target: " + texture->_getInternalName());
				return;
			}
		}
		this->_bindFramebuffer(framebuffer);
		this->renderTarget = texture;
		// The target height and the row order changed: the viewport and the projection follow.
		this->_setDeviceViewport(this->deviceState->viewport);
		this->_setDeviceProjectionMatrix(this->deviceState->projectionMatrix);
	}

	darray<RenderSystem::DisplayMode> OpenGL1_RenderSystem::getDisplayModes()
	{
		int count = SDL_GetNumDisplayModes(0);
		for (int i = 0; i < count; ++i)
		{
			SDL_DisplayMode mode;
			if (SDL_GetDisplayMode(0, i, &mode) == 0)
			{
				DisplayMode entry;
				entry.width = mode.w;
				entry.height = mode.h;
				entry.refreshRate = mode.refresh_rate;
				this->displayModes.add(entry);
			}
		}
		return this->displayModes;
	}

	PixelShader* OpenGL1_RenderSystem::_deviceCreatePixelShader()
	{
		return new OpenGL1_PixelShader();
	}

	VertexShader* OpenGL1_RenderSystem::_deviceCreateVertexShader()
	{
		return new OpenGL1_VertexShader();
	}

	void OpenGL1_RenderSystem::setPixelShader(PixelShader* shader)
	{
		this->pixelShader = dynamic_cast<OpenGL1_PixelShader*>(shader);
		this->_linkShaders();
	}

	void OpenGL1_RenderSystem::setVertexShader(VertexShader* shader)
	{
		this->vertexShader = dynamic_cast<OpenGL1_VertexShader*>(shader);
		this->_linkShaders();
	}

	void OpenGL1_RenderSystem::_linkShaders()
	{
		detail::GlFunctions& f = detail::gl();
		if (this->glContext == nullptr || !f.hasShaders())
		{
			return;
		}
		if (this->shaderProgram != 0)
		{
			f.useProgram(0);
			f.deleteProgram(this->shaderProgram);
			this->shaderProgram = 0;
		}
		bool pixel = (this->pixelShader != nullptr && this->pixelShader->isLoaded());
		bool vertex = (this->vertexShader != nullptr && this->vertexShader->isLoaded());
		if (!pixel && !vertex)
		{
			return;
		}
		GLuint program = f.createProgram();
		if (pixel)
		{
			f.attachShader(program, this->pixelShader->_getStage().getShader());
		}
		if (vertex)
		{
			f.attachShader(program, this->vertexShader->_getStage().getShader());
		}
		f.linkProgram(program);
		GLint linked = GL_FALSE;
		f.getProgramiv(program, GL_LINK_STATUS, &linked);
		if (linked != GL_TRUE)
		{
			dlog::error(logTag, "Failed to link shader program!");
			f.deleteProgram(program);
			return;
		}
		this->shaderProgram = program;
		f.useProgram(program);
		if (pixel)
		{
			this->pixelShader->_getStage().upload(program);
		}
		if (vertex)
		{
			this->vertexShader->_getStage().upload(program);
		}
	}

	void OpenGL1_RenderSystem::_updateShaderConstants(const OpenGL1_PixelShader* shader)
	{
		if (this->shaderProgram != 0 && shader == this->pixelShader)
		{
			shader->_getStage().upload(this->shaderProgram);
		}
	}

	void OpenGL1_RenderSystem::_updateShaderConstants(const OpenGL1_VertexShader* shader)
	{
		if (this->shaderProgram != 0 && shader == this->vertexShader)
		{
			shader->_getStage().upload(this->shaderProgram);
		}
	}

	void OpenGL1_RenderSystem::_forgetShader(const OpenGL1_PixelShader* shader)
	{
		if (shader == this->pixelShader)
		{
			this->pixelShader = nullptr;
			this->_linkShaders();
		}
	}

	void OpenGL1_RenderSystem::_forgetShader(const OpenGL1_VertexShader* shader)
	{
		if (shader == this->vertexShader)
		{
			this->vertexShader = nullptr;
			this->_linkShaders();
		}
	}
} // namespace vessa
