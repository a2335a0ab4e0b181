#include "OpenGL1_RenderSystem.h"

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
			load(f.fenceSync, "glFenceSync");
			load(f.clientWaitSync, "glClientWaitSync");
			load(f.deleteSync, "glDeleteSync");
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
		this->frameFence = nullptr;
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
		this->frameFence = nullptr;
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
			if (this->frameFence != nullptr)
			{
				detail::gl().deleteSync(this->frameFence);
			}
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
		this->frameFence = nullptr;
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
		// A fence of an earlier context is not this one's.
		this->frameFence = nullptr;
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

	void OpenGL1_RenderSystem::_submitFrame()
	{
		// A swap that shows nothing (an off-screen surface) need not flush, and llvmpipe then bins frame
		// after frame into one ever growing scene: the frame goes to the device here, as Direct3D's
		// Present sends it. Nor does such a swap wait: frames would run ahead of the rasteriser, each
		// queued frame's scene holding its memory (some 100 MB more in a level). One frame in flight
		// keeps the rasteriser busy while the next is prepared.
		detail::GlFunctions& f = detail::gl();
		if (!f.hasSync())
		{
			glFlush();
			return;
		}
		GLsync previous = this->frameFence;
		this->frameFence = f.fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
		glFlush();
		if (previous != nullptr)
		{
			f.clientWaitSync(previous, 0, GL_TIMEOUT_IGNORED);
			f.deleteSync(previous);
		}
	}

	void OpenGL1_RenderSystem::_setBatching(bool value)
	{
		this->_submitBatch();
		this->batching = value;
	}

	void OpenGL1_RenderSystem::presentFrame()
	{
		// A frame that drew nothing still shows its clear.
		this->_releaseFrameClear();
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
				this->_submitFrame();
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
		this->_releaseFrameClear();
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
		// The held clear is the window's, not the target's.
		this->_releaseFrameClear();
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
