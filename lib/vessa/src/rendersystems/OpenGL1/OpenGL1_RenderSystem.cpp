#include "OpenGL1_RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

#include "Clock.h"
#include "OpenGL1_Functions.h"
#include "OpenGL1_PixelShader.h"
#include "OpenGL1_Texture.h"
#include "OpenGL1_VertexShader.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "vessa/GlContext.h"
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

		void loadGlFunctions(GlContext& context)
		{
			GlFunctions& f = gl();
			auto load = [&context](auto& function, const char* name)
			{ function = (std::remove_reference_t<decltype(function)>)context.getProcAddress(name); };
			load(f.blendFuncSeparate, "glBlendFuncSeparate");
			load(f.blendEquationSeparate, "glBlendEquationSeparate");
			load(f.genFramebuffers, "glGenFramebuffers");
			load(f.deleteFramebuffers, "glDeleteFramebuffers");
			load(f.bindFramebuffer, "glBindFramebuffer");
			load(f.framebufferTexture2D, "glFramebufferTexture2D");
			load(f.checkFramebufferStatus, "glCheckFramebufferStatus");
			load(f.clipControl, "glClipControl");
			load(f.createShader, "glCreateShader");
			load(f.shaderSource, "glShaderSource");
			load(f.compileShader, "glCompileShader");
			load(f.getShaderiv, "glGetShaderiv");
			load(f.deleteShader, "glDeleteShader");
			load(f.createProgram, "glCreateProgram");
			load(f.attachShader, "glAttachShader");
			load(f.linkProgram, "glLinkProgram");
			load(f.getProgramiv, "glGetProgramiv");
			load(f.useProgram, "glUseProgram");
			load(f.deleteProgram, "glDeleteProgram");
			load(f.getUniformLocation, "glGetUniformLocation");
			load(f.uniform4fv, "glUniform4fv");
			load(f.uniform4iv, "glUniform4iv");
			load(f.uniform1i, "glUniform1i");
			load(f.genBuffers, "glGenBuffers");
			load(f.deleteBuffers, "glDeleteBuffers");
			load(f.bindBuffer, "glBindBuffer");
			load(f.bufferData, "glBufferData");
			load(f.mapBufferRange, "glMapBufferRange");
			load(f.unmapBuffer, "glUnmapBuffer");
		}
	} // namespace detail

	namespace detail
	{
		uint32_t packColor(const Color& color)
		{
			return ((uint32_t)color.r << 24) | ((uint32_t)color.g << 16) | ((uint32_t)color.b << 8) | (uint32_t)color.a;
		}

		Color unpackColor(uint32_t value)
		{
			return Color((unsigned char)(value >> 24), (unsigned char)(value >> 16), (unsigned char)(value >> 8), (unsigned char)value);
		}
	} // namespace detail

	namespace
	{
		// Whether the context's extension list names this one.
		bool hasExtension(const char* name)
		{
			const char* list = (const char*)glGetString(GL_EXTENSIONS);
			size_t length = std::strlen(name);
			while (list != nullptr && *list != '\0')
			{
				const char* end = std::strchr(list, ' ');
				size_t size = (end != nullptr ? (size_t)(end - list) : std::strlen(list));
				if (size == length && std::strncmp(list, name, length) == 0)
				{
					return true;
				}
				list = (end != nullptr ? end + 1 : nullptr);
			}
			return false;
		}
	} // namespace

	OpenGL1_RenderSystem::OpenGL1_RenderSystem() : RenderSystem()
	{
		this->name = RenderSystemType::OpenGL1.getName();
		// GL rasterises the same pixels as Direct3D with its half-pixel offset.
		this->pixelOffset = 0.0f;
		this->context = nullptr;
		this->contextCreated = false;
		this->window = nullptr;
		this->renderTarget = nullptr;
		this->blackTexture = 0;
		this->pixelShader = nullptr;
		this->vertexShader = nullptr;
		this->shaderProgram = 0;
		this->batching = true;
		this->boundTexture = 0;
		this->boundFramebuffer = 0;
		this->modelviewSent = false;
		this->blendEnabled = true;
		this->opaqueDrawsUnblended = true;
		this->scaledCopiesUsed = true;
		this->scaledCopyDraws = 0;
		this->holding = false;
		this->heldWhole = false;
		this->shownKnown = false;
		this->repeatedFramesSkipped = true;
		this->skippedFrames = 0;
		this->lastDrawnPresent = 0;
	}

	OpenGL1_RenderSystem::~OpenGL1_RenderSystem()
	{
		this->destroy();
	}

	void OpenGL1_RenderSystem::_deviceInit()
	{
		this->context = nullptr;
		this->contextCreated = false;
		this->window = nullptr;
		this->renderTarget = nullptr;
		this->blackTexture = 0;
		this->pixelShader = nullptr;
		this->vertexShader = nullptr;
		this->shaderProgram = 0;
		this->batching = true;
		this->boundTexture = 0;
		this->boundFramebuffer = 0;
		this->modelviewSent = false;
		this->blendEnabled = true;
		this->holding = false;
		this->shownKnown = false;
	}

	bool OpenGL1_RenderSystem::_deviceCreate(Options options)
	{
		GlContext* context = (vessa::window != nullptr ? vessa::window->getGlContext() : nullptr);
		if (context == nullptr)
		{
			dlog::error(logTag, "Unable to create OpenGL object! The window system offers no OpenGL context.");
			return false;
		}
		GlContext::Attributes attributes;
		attributes.depthBuffer = options.depthBuffer;
		dstr error;
		if (!context->prepare(attributes, error))
		{
			dlog::error(logTag, "Unable to create OpenGL object! " + error);
			return false;
		}
		this->context = context;
		return true;
	}

	bool OpenGL1_RenderSystem::_deviceDestroy()
	{
		// A frame never presented is not drawn.
		this->holding = false;
		this->shownKnown = false;
		this->heldCommands.clear();
		this->heldBytes.clear();
		if (this->contextCreated)
		{
			this->batch.close();
			this->scaledCopies.clear();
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
		}
		if (this->context != nullptr)
		{
			this->context->release();
		}
		return true;
	}

	void OpenGL1_RenderSystem::_deviceAssignWindow(Window* window)
	{
		dstr error = "the render system was not created";
		if (this->context == nullptr || !this->context->create(window, error) || !this->context->makeCurrent())
		{
			if (this->context != nullptr && this->context->isCreated())
			{
				error = "the context could not be made current";
			}
			// The caller closes the window: keep no handle to it.
			this->window = nullptr;
			DORVIK_THROW("Unable to create OpenGL Device! " + error);
		}
		this->window = window;
		this->contextCreated = true;
		// A new context has GL's initial bindings.
		this->boundTexture = 0;
		this->boundFramebuffer = 0;
		this->modelviewSent = false;
		this->context->setSwapInterval(this->options.vSync ? 1 : 0);
		detail::loadGlFunctions(*this->context);
		this->scaledCopies.abandon();
		this->batch.open(true);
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
		this->_releaseHeldFrame();
		glDisable(GL_LIGHTING);
		glDisable(GL_CULL_FACE);
		glDisable(GL_DITHER);
		glDisable(GL_SCISSOR_TEST);
		glEnable(GL_BLEND);
		this->blendEnabled = true;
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
			glGenTextures(1, &this->blackTexture);
			this->_bindTextureTemporarily(this->blackTexture);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
			glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
			this->_restoreTextureBinding();
		}
	}

	Texture* OpenGL1_RenderSystem::_deviceCreateTexture(bool fromResource)
	{
		return new OpenGL1_Texture(this, fromResource);
	}

	int OpenGL1_RenderSystem::getVRam()
	{
		if (!this->contextCreated)
		{
			return 0;
		}
		int megabytes = 0;
		if (this->context->queryVideoMemory(megabytes))
		{
			return megabytes;
		}
		if (hasExtension("GL_NVX_gpu_memory_info"))
		{
			GLint kilobytes = 0;
			glGetIntegerv(0x9049, &kilobytes);
			return kilobytes / 1024;
		}
		if (hasExtension("GL_ATI_meminfo"))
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
		if (this->holding)
		{
			HeldCommand command = _heldCommand(HeldKind::Viewport);
			command.floats[0] = rect.x;
			command.floats[1] = rect.y;
			command.floats[2] = rect.w;
			command.floats[3] = rect.h;
			this->heldCommands.push_back(command);
			return;
		}
		int x = (int)rect.x;
		int y = (int)rect.y;
		int w = (int)rect.w;
		int h = (int)rect.h;
		this->_submitBatch();
		// Top-left origin as on Direct3D.
		glViewport(x, this->_glY(y, h), w, h);
	}

	void OpenGL1_RenderSystem::_setDeviceModelviewMatrix(const mivra::Matrix4& matrix)
	{
		if (this->holding)
		{
			HeldCommand command = _heldCommand(HeldKind::Modelview);
			std::memcpy(command.floats, matrix.data, sizeof(matrix.data));
			this->heldCommands.push_back(command);
			return;
		}
		// Callers mark the matrix changed after every in-place transform; one that ends where it
		// started must not split the batch.
		if (this->modelviewSent && std::memcmp(this->sentModelview.data, matrix.data, sizeof(matrix.data)) == 0)
		{
			return;
		}
		this->_submitBatch();
		glMatrixMode(GL_MODELVIEW);
		glLoadMatrixf(matrix.data);
		this->sentModelview = matrix;
		this->modelviewSent = true;
	}

	void OpenGL1_RenderSystem::_setDeviceProjectionMatrix(const mivra::Matrix4& matrix)
	{
		if (this->holding)
		{
			HeldCommand command = _heldCommand(HeldKind::Projection);
			std::memcpy(command.floats, matrix.data, sizeof(matrix.data));
			this->heldCommands.push_back(command);
			return;
		}
		this->_submitBatch();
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
		if (this->holding)
		{
			HeldCommand command = _heldCommand(HeldKind::Depth);
			command.flags[0] = enabled;
			command.flags[1] = writeEnabled;
			this->heldCommands.push_back(command);
			return;
		}
		this->_submitBatch();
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
		if (this->holding)
		{
			HeldCommand command = _heldCommand(HeldKind::RenderMode);
			command.flags[0] = useTexture;
			command.flags[1] = useColor;
			this->heldCommands.push_back(command);
			return;
		}
		this->_submitBatch();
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
		if (this->holding)
		{
			HeldCommand command = _heldCommand(HeldKind::Texture);
			const OpenGL1_Texture* glTexture = (const OpenGL1_Texture*)texture;
			command.words[0] = (uint64_t)(uintptr_t)texture;
			command.ints[0] = (int32_t)(glTexture != nullptr ? glTexture->glTexture : 0);
			command.words[1] = (glTexture != nullptr ? glTexture->_getContentGeneration() : 0);
			this->heldCommands.push_back(command);
			return;
		}
		GLuint id = this->blackTexture;
		if (texture != nullptr && ((OpenGL1_Texture*)texture)->glTexture != 0)
		{
			id = ((OpenGL1_Texture*)texture)->glTexture;
		}
		this->_bindTexture(id);
	}

	void OpenGL1_RenderSystem::_bindTexture(unsigned int glTexture)
	{
		if (glTexture != this->boundTexture)
		{
			this->_submitBatch();
			glBindTexture(GL_TEXTURE_2D, glTexture);
			this->boundTexture = glTexture;
		}
	}

	void OpenGL1_RenderSystem::_bindTextureTemporarily(unsigned int glTexture)
	{
		if (glTexture != this->boundTexture)
		{
			glBindTexture(GL_TEXTURE_2D, glTexture);
		}
	}

	void OpenGL1_RenderSystem::_restoreTextureBinding()
	{
		glBindTexture(GL_TEXTURE_2D, this->boundTexture);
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
		if (this->holding)
		{
			HeldCommand command = _heldCommand(HeldKind::Filter);
			command.ints[0] = filter.value;
			this->heldCommands.push_back(command);
			return;
		}
		this->_submitBatch();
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
		if (this->holding)
		{
			HeldCommand command = _heldCommand(HeldKind::AddressMode);
			command.ints[0] = mode.value;
			this->heldCommands.push_back(command);
			return;
		}
		this->_submitBatch();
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
		if (mode != BlendMode::Alpha && mode != BlendMode::Add && mode != BlendMode::Subtract && mode != BlendMode::Overwrite)
		{
			dlog::warn(logTag, "Trying to set unsupported blend mode!");
			return;
		}
		if (this->holding)
		{
			HeldCommand command = _heldCommand(HeldKind::Blend);
			command.ints[0] = mode.value;
			this->heldCommands.push_back(command);
			return;
		}
		this->_submitBatch();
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
		else
		{
			f.blendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
			f.blendFuncSeparate(GL_SRC_ALPHA, GL_ZERO, GL_ONE, GL_ZERO);
		}
	}

	void OpenGL1_RenderSystem::_setDeviceColorMode(const ColorMode& mode, float factor, bool useTexture, bool useColor, const Color& color)
	{
		if (mode != ColorMode::Multiply && mode != ColorMode::AlphaMap && mode != ColorMode::Lerp)
		{
			dlog::warn(logTag, "Trying to set unsupported color mode!");
			return;
		}
		if (this->holding)
		{
			HeldCommand command = _heldCommand(HeldKind::ColorMode);
			command.ints[0] = mode.value;
			command.floats[0] = factor;
			command.flags[0] = useTexture;
			command.flags[1] = useColor;
			command.ints[1] = (int32_t)detail::packColor(color);
			this->heldCommands.push_back(command);
			return;
		}
		this->_submitBatch();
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
		if (mode == ColorMode::Multiply && !useColor && color == Color::White)
		{
			// Untinted: the texel times white is the texel, so the colour need not reach the
			// rasteriser at all; Mesa then interpolates one attribute less per fragment.
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
		}
		else if (mode == ColorMode::Multiply)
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
		const RenderState* device = this->deviceState;
		bool depthWrite = (device->depthBuffer && device->depthBufferWrite);
		if (this->holding)
		{
			HeldCommand command = _heldCommand(HeldKind::Clear);
			command.ints[0] = (int32_t)detail::packColor(color);
			command.flags[0] = target;
			command.flags[1] = depth;
			command.flags[2] = depthWrite;
			command.floats[0] = device->viewport.x;
			command.floats[1] = device->viewport.y;
			command.floats[2] = device->viewport.w;
			command.floats[3] = device->viewport.h;
			this->heldCommands.push_back(command);
			return;
		}
		this->_clearArea(color, target, depth, device->viewport, depthWrite);
	}

	void OpenGL1_RenderSystem::_clearArea(const Color& color, bool target, bool depth, const mrect& viewport, bool depthWrite)
	{
		this->_submitBatch();
		// Direct3D clears only the current viewport.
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
			glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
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

	namespace
	{
		// The vertex colours, when the layout has them; none makes the state colour count.
		template <class V> const uint32_t* vertexColor(const V&)
		{
			return nullptr;
		}
		template <> const uint32_t* vertexColor(const ColoredVertex& vertex)
		{
			return &vertex.color;
		}
		template <> const uint32_t* vertexColor(const ColoredTexturedVertex& vertex)
		{
			return &vertex.color;
		}

		template <class V> constexpr bool hasTexCoords = std::is_same_v<V, TexturedVertex> || std::is_same_v<V, ColoredTexturedVertex>;

		// Within a thousandth of a pixel: a rectangle placed at whole pixels in the game's coordinates lands
		// that close after the projection's float arithmetic.
		bool nearWhole(float value, int& whole)
		{
			const float rounded = std::nearbyint(value);
			if (!(std::fabs(value - rounded) <= 1.0f / 1024.0f && std::fabs(rounded) < 16777216.0f))
			{
				return false;
			}
			whole = (int)rounded;
			return true;
		}

		// The corner (bit 0: right, bit 1: bottom) a triangle of three of a rectangle's corners leaves out;
		// -1 when its corners are not three different ones.
		int missingCorner(const int* corners)
		{
			const int seen = (1 << corners[0]) | (1 << corners[1]) | (1 << corners[2]);
			for (int corner = 0; corner < 4; ++corner)
			{
				if (seen == (0xF & ~(1 << corner)))
				{
					return corner;
				}
			}
			return -1;
		}
	} // namespace

	template <class V>
	bool OpenGL1_RenderSystem::_isScaledPicture(const RenderOperation& operation, const V* vertices, int count,
	                                            OpenGL1_ScaledCopies::Key& key) const
	{
		if constexpr (!hasTexCoords<V>)
		{
			return false;
		}
		else
		{
			const RenderState* device = this->deviceState;
			const OpenGL1_Texture* texture = (const OpenGL1_Texture*)device->texture;
			const bool twoTriangles =
			    ((operation == RenderOperation::TriangleList && count == 6) ||
			     ((operation == RenderOperation::TriangleStrip || operation == RenderOperation::TriangleFan) && count == 4));
			// A render target's pixels change under it.
			if (!this->scaledCopiesUsed || this->shaderProgram != 0 || !twoTriangles || !device->useTexture || texture == nullptr ||
			    texture->glTexture == 0 || texture->framebuffer != 0 || texture->type == Texture::Type::RenderTarget ||
			    texture->filter != Texture::Filter::Linear)
			{
				return false;
			}
			const mivra::Matrix4 transform = device->projectionMatrix * device->modelviewMatrix;
			const float* m = transform.data;
			// Affine only: a projective w would bend the texture across the rectangle.
			if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f)
			{
				return false;
			}
			// Pixels counted from the target's top, as the viewport is sent.
			const float left = (float)(int)device->viewport.x;
			const float top = (float)(int)device->viewport.y;
			const float width = (float)(int)device->viewport.w;
			const float height = (float)(int)device->viewport.h;
			int xs[6];
			int ys[6];
			for (int i = 0; i < count; ++i)
			{
				const V& vertex = vertices[i];
				const float clipX = m[0] * vertex.x + m[4] * vertex.y + m[8] * vertex.z + m[12];
				const float clipY = m[1] * vertex.x + m[5] * vertex.y + m[9] * vertex.z + m[13];
				if (!nearWhole(left + (clipX + 1.0f) * 0.5f * width, xs[i]) || !nearWhole(top + (1.0f - clipY) * 0.5f * height, ys[i]))
				{
					return false;
				}
			}
			const int x0 = *std::min_element(xs, xs + count);
			const int x1 = *std::max_element(xs, xs + count);
			const int y0 = *std::min_element(ys, ys + count);
			const int y1 = *std::max_element(ys, ys + count);
			if ((int64_t)(x1 - x0) * (int64_t)(y1 - y0) < OpenGL1_ScaledCopies::minimumPixels || x1 - x0 > this->caps.maxTextureSize ||
			    y1 - y0 > this->caps.maxTextureSize)
			{
				return false;
			}
			// Every vertex a corner, the texture coordinates a function of the column and of the row alone.
			int corners[6];
			bool uKnown[2] = {false, false};
			bool vKnown[2] = {false, false};
			float us[2] = {0.0f, 0.0f};
			float vs[2] = {0.0f, 0.0f};
			for (int i = 0; i < count; ++i)
			{
				if ((xs[i] != x0 && xs[i] != x1) || (ys[i] != y0 && ys[i] != y1))
				{
					return false;
				}
				const int column = (xs[i] == x1 ? 1 : 0);
				const int row = (ys[i] == y1 ? 1 : 0);
				corners[i] = column | (row << 1);
				if ((uKnown[column] && us[column] != vertices[i].u) || (vKnown[row] && vs[row] != vertices[i].v))
				{
					return false;
				}
				uKnown[column] = vKnown[row] = true;
				us[column] = vertices[i].u;
				vs[row] = vertices[i].v;
			}
			if (us[0] == us[1] || vs[0] == vs[1])
			{
				return false;
			}
			// Two triangles cover the rectangle when each leaves out one corner and the two are opposite.
			int first[3] = {corners[0], corners[1], corners[2]};
			int second[3] = {corners[3], corners[4], corners[5]};
			if (operation == RenderOperation::TriangleStrip)
			{
				second[0] = corners[1];
				second[1] = corners[2];
				second[2] = corners[3];
			}
			else if (operation == RenderOperation::TriangleFan)
			{
				second[0] = corners[0];
				second[1] = corners[2];
				second[2] = corners[3];
			}
			const int missingFirst = missingCorner(first);
			const int missingSecond = missingCorner(second);
			if (missingFirst < 0 || missingSecond < 0 || (missingFirst ^ missingSecond) != 3)
			{
				return false;
			}
			key.source = texture->glTexture;
			key.generation = texture->_getContentGeneration();
			key.addressMode = texture->addressMode.value;
			key.left = us[0];
			key.right = us[1];
			key.top = vs[0];
			key.bottom = vs[1];
			key.width = x1 - x0;
			key.height = y1 - y0;
			return true;
		}
	}

	template <class V> bool OpenGL1_RenderSystem::_isOpaqueDraw(const V* vertices, int count) const
	{
		// A shader's output is its own; Add and Subtract change the destination whatever the alpha.
		const RenderState* device = this->deviceState;
		if (this->shaderProgram != 0 || (device->blendMode != BlendMode::Alpha && device->blendMode != BlendMode::Overwrite))
		{
			return false;
		}
		// Every colour mode takes the fragment's alpha as texel alpha times colour alpha.
		// The texture the state binds: a held frame has not bound it yet.
		const OpenGL1_Texture* texture = (const OpenGL1_Texture*)device->texture;
		if (device->useTexture && texture != nullptr && texture->glTexture != 0 && !texture->_isOpaque())
		{
			return false;
		}
		if (!device->useColor)
		{
			return (device->color.a == 255);
		}
		for (int i = 0; i < count; ++i)
		{
			const uint32_t* color = vertexColor(vertices[i]);
			if (color == nullptr || (*color >> 24) != 255)
			{
				return false;
			}
		}
		return true;
	}

	void OpenGL1_RenderSystem::_setBlending(bool enabled)
	{
		if (enabled != this->blendEnabled)
		{
			this->_submitBatch();
			if (enabled)
			{
				glEnable(GL_BLEND);
			}
			else
			{
				glDisable(GL_BLEND);
			}
			this->blendEnabled = enabled;
		}
	}

	template <class V> void OpenGL1_RenderSystem::_queue(const RenderOperation& operation, const V* vertices, int count)
	{
		bool opaque = (this->opaqueDrawsUnblended && this->_isOpaqueDraw(vertices, count));
		OpenGL1_ScaledCopies::Key key;
		const bool scaled = this->_isScaledPicture(operation, vertices, count, key);
		if (this->holding)
		{
			HeldCommand command = _heldCommand(HeldKind::Draw);
			command.ints[0] = (int32_t)sizeof(V);
			command.ints[1] = operation.value;
			command.ints[2] = count;
			command.flags[0] = opaque;
			if (scaled)
			{
				command.flags[1] = true;
				command.ints[3] = (int32_t)key.source;
				command.words[1] = key.generation;
				command.floats[0] = key.left;
				command.floats[1] = key.top;
				command.floats[2] = key.right;
				command.floats[3] = key.bottom;
				// Whole numbers well inside a float's exact range.
				command.floats[4] = (float)key.width;
				command.floats[5] = (float)key.height;
				command.floats[6] = (float)key.addressMode;
			}
			command.words[0] = this->heldBytes.size();
			const unsigned char* bytes = (const unsigned char*)vertices;
			this->heldBytes.insert(this->heldBytes.end(), bytes, bytes + sizeof(V) * (size_t)count);
			this->heldCommands.push_back(command);
			return;
		}
		this->_send(operation, vertices, count, opaque, scaled ? &key : nullptr);
	}

	template <class V>
	void OpenGL1_RenderSystem::_send(const RenderOperation& operation, const V* vertices, int count, bool opaque,
	                                 const OpenGL1_ScaledCopies::Key* scaled)
	{
		// With full alpha, source times one plus destination times zero is the source: the same
		// pixels without reading the destination, and llvmpipe drops what such a draw covers.
		this->_setBlending(!opaque);
		if constexpr (hasTexCoords<V>)
		{
			if (scaled != nullptr && this->scaledCopiesUsed && this->shaderProgram == 0)
			{
				const unsigned int copy = this->scaledCopies.find(*scaled, this->boundFramebuffer, this->boundTexture);
				if (copy != 0)
				{
					this->_sendCopy(operation, vertices, count, *scaled, copy);
					return;
				}
			}
		}
		// llvmpipe's linear rasteriser, which takes pairs of triangles that form a rectangle, loses
		// a fragment shader's output (Mesa 22.3): under a shader each draw keeps its own primitive.
		if (this->batching && this->shaderProgram == 0)
		{
			this->batch.add(operation, vertices, count);
		}
		else
		{
			this->batch.draw(operation, vertices, count);
		}
	}

	template void OpenGL1_RenderSystem::_send(const RenderOperation&, const PlainVertex*, int, bool, const OpenGL1_ScaledCopies::Key*);
	template void OpenGL1_RenderSystem::_send(const RenderOperation&, const ColoredVertex*, int, bool, const OpenGL1_ScaledCopies::Key*);
	template void OpenGL1_RenderSystem::_send(const RenderOperation&, const TexturedVertex*, int, bool, const OpenGL1_ScaledCopies::Key*);
	template void OpenGL1_RenderSystem::_send(const RenderOperation&, const ColoredTexturedVertex*, int, bool,
	                                          const OpenGL1_ScaledCopies::Key*);

	template <class V>
	void OpenGL1_RenderSystem::_sendCopy(const RenderOperation& operation, const V* vertices, int count,
	                                     const OpenGL1_ScaledCopies::Key& key, unsigned int copy)
	{
		// A scaled picture is two triangles.
		V copied[6];
		for (int i = 0; i < count; ++i)
		{
			copied[i] = vertices[i];
			copied[i].u = (vertices[i].u == key.left ? 0.0f : 1.0f);
			copied[i].v = (vertices[i].v == key.top ? 0.0f : 1.0f);
		}
		const unsigned int source = this->boundTexture;
		this->_bindTexture(copy);
		if (this->batching)
		{
			this->batch.add(operation, copied, count);
		}
		else
		{
			this->batch.draw(operation, copied, count);
		}
		// What follows samples the source, as the render system set it.
		this->_bindTexture(source);
		++this->scaledCopyDraws;
	}

	void OpenGL1_RenderSystem::_setScaledCopiesUsed(bool value)
	{
		this->_releaseHeldFrame();
		this->_submitBatch();
		this->scaledCopiesUsed = value;
		if (!value && this->contextCreated)
		{
			this->scaledCopies.clear();
		}
	}

	void OpenGL1_RenderSystem::_submitBatch()
	{
		this->_releaseHeldFrame();
		if (this->batch.isPending())
		{
			this->batch.submit();
		}
	}

	void OpenGL1_RenderSystem::_submitBatchBefore(unsigned int glTexture, bool renderTarget)
	{
		// The held draws sample what the texture holds now.
		this->_releaseHeldFrame();
		// The pending draws sample the bound texture, and may draw into any render target.
		if (this->batch.isPending() && (renderTarget || glTexture == this->boundTexture))
		{
			this->batch.submit();
		}
	}

	void OpenGL1_RenderSystem::_setBatching(bool value)
	{
		this->_submitBatch();
		this->batching = value;
	}

	void OpenGL1_RenderSystem::_deviceRender(const RenderOperation& operation, const ColoredTexturedVertex* vertices, int count)
	{
		this->_queue(operation, vertices, count);
	}

	void OpenGL1_RenderSystem::_deviceRender(const RenderOperation& operation, const ColoredVertex* vertices, int count)
	{
		this->_queue(operation, vertices, count);
	}

	void OpenGL1_RenderSystem::_deviceRender(const RenderOperation& operation, const TexturedVertex* vertices, int count)
	{
		this->_queue(operation, vertices, count);
	}

	void OpenGL1_RenderSystem::_deviceRender(const RenderOperation& operation, const PlainVertex* vertices, int count)
	{
		this->_queue(operation, vertices, count);
	}

	void OpenGL1_RenderSystem::presentFrame()
	{
		bool shown = false;
		if (this->holding)
		{
			this->holding = false;
			shown = this->_isShownFrame();
			if (!shown)
			{
				this->_replayHeld();
			}
		}
		if (shown)
		{
			// The picture on screen is this frame's: nothing to draw, nothing to swap.
			RenderSystem::presentFrame();
			++this->skippedFrames;
		}
		else
		{
			this->_submitBatch();
			RenderSystem::presentFrame();
			if (this->contextCreated)
			{
				// A swap that shows nothing (an off-screen surface) need not flush, and llvmpipe then bins
				// frame after frame into one ever growing scene: the frame goes to the device here, as
				// Direct3D's Present sends it.
				glFlush();
				// Unlike Direct3D's copy swap the back buffer is undefined afterwards; frames start with a clear.
				this->context->swap();
			}
			this->batch.frameEnded();
			this->scaledCopies.frameDrawn();
			this->shownKnown = this->heldWhole;
			this->shownCommands.swap(this->heldCommands);
			this->shownBytes.swap(this->heldBytes);
			this->lastDrawnPresent = detail::clockCounts();
		}
		this->heldCommands.clear();
		this->heldBytes.clear();
		if (this->contextCreated && this->repeatedFramesSkipped)
		{
			this->holding = true;
			this->heldWhole = true;
			this->_holdStart();
		}
	}

	void OpenGL1_RenderSystem::_deviceScreenExposed()
	{
		// The window shows what the system left there, not the frame the held commands describe.
		this->shownKnown = false;
	}

	void OpenGL1_RenderSystem::_deviceChangeResolution(int width, int height, bool fullscreen)
	{
		(void)fullscreen;
		if (!this->contextCreated)
		{
			return;
		}
		// The held viewports are rows of the old size; the picture on screen is of the old size too.
		this->_releaseHeldFrame();
		this->shownKnown = false;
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
		if (!this->contextCreated || this->window == nullptr)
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
		this->_submitBatch();
		size_t rowSize = (size_t)width * 4;
		std::unique_ptr<unsigned char[]> pixels(new unsigned char[rowSize * height]);
		this->_bindFramebufferTemporarily(0);
		glReadBuffer(GL_BACK);
		glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.get());
		this->_restoreFramebufferBinding();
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
		if (detail::gl().bindFramebuffer != nullptr && framebuffer != this->boundFramebuffer)
		{
			this->_submitBatch();
			detail::gl().bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
			this->boundFramebuffer = framebuffer;
		}
	}

	void OpenGL1_RenderSystem::_forgetTexture(unsigned int glTexture, unsigned int framebuffer)
	{
		if (glTexture != 0 && glTexture == this->boundTexture)
		{
			this->boundTexture = 0;
		}
		if (glTexture != 0)
		{
			this->scaledCopies.forget(glTexture);
		}
		if (framebuffer != 0 && framebuffer == this->boundFramebuffer)
		{
			this->boundFramebuffer = 0;
		}
	}

	void OpenGL1_RenderSystem::_bindFramebufferTemporarily(unsigned int framebuffer)
	{
		if (detail::gl().bindFramebuffer != nullptr && framebuffer != this->boundFramebuffer)
		{
			detail::gl().bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
		}
	}

	void OpenGL1_RenderSystem::_restoreFramebufferBinding()
	{
		if (detail::gl().bindFramebuffer != nullptr)
		{
			detail::gl().bindFramebuffer(GL_FRAMEBUFFER, this->boundFramebuffer);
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
		this->_submitBatch();
		if (texture != nullptr)
		{
			// Whatever this draw into it, frames that sample it after are new pictures.
			((OpenGL1_Texture*)texture)->_noteDrawnInto();
		}
		this->_bindFramebuffer(framebuffer);
		this->renderTarget = texture;
		// The target height and the row order changed: the viewport and the projection follow.
		this->_setDeviceViewport(this->deviceState->viewport);
		this->_setDeviceProjectionMatrix(this->deviceState->projectionMatrix);
	}

	darray<RenderSystem::DisplayMode> OpenGL1_RenderSystem::getDisplayModes()
	{
		GlContext* context =
		    (this->context != nullptr ? this->context : (vessa::window != nullptr ? vessa::window->getGlContext() : nullptr));
		if (context == nullptr)
		{
			return this->displayModes;
		}
		for (const GlContext::DisplayMode& mode : context->getDisplayModes())
		{
			DisplayMode entry;
			entry.width = mode.width;
			entry.height = mode.height;
			entry.refreshRate = mode.refreshRate;
			this->displayModes.add(entry);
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
		if (!this->contextCreated || !f.hasShaders())
		{
			return;
		}
		this->_submitBatch();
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
			this->_submitBatch();
			shader->_getStage().upload(this->shaderProgram);
		}
	}

	void OpenGL1_RenderSystem::_updateShaderConstants(const OpenGL1_VertexShader* shader)
	{
		if (this->shaderProgram != 0 && shader == this->vertexShader)
		{
			this->_submitBatch();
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
