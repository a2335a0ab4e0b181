/*
 * Turns draw calls into device calls and holds state changes back until a draw needs them. Setters
 * write to state; a draw that the interceptor does not claim goes through a _renderDirect()
 * overload, which runs a held frame clear, counts the draw, and lets _updateDeviceState() bring
 * the device and deviceState in line before the vertices go out. create() and assignWindow() come
 * before drawing, destroy() before deletion. presentFrame() ends a frame by flushing the
 * interceptor and moving the counters.
 */
#include "vessa/RenderSystem.h"

#include "AsyncLoaderSeam.h"
#include "WindowBackend.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "dorvik/Util.h"
#include "vessa/Platform.h"
#include "vessa/RenderInterceptor.h"
#include "vessa/Shader.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

namespace vessa
{
	const RenderSystem::RenderMode RenderSystem::RenderMode::Normal("Normal");
	const RenderSystem::RenderMode RenderSystem::RenderMode::Layered2D("Layered2D");

	namespace
	{
		// The rectangle operations share this buffer instead of allocating.
		PlainVertex rectVertices[5];
	} // namespace

	dstr RenderSystem::Options::toString() const
	{
		darray<dstr> names;
		if (this->depthBuffer)
		{
			names.add("Depth-Buffer");
		}
		if (this->vSync)
		{
			names.add("V-Sync");
		}
		if (this->debugInfo)
		{
			names.add("Debug Info");
		}
		return (names.size() > 0 ? dorvik::joined(names, ",") : dstr("none"));
	}

	// Starts with every format that Image::Format lists. _deviceSetupCaps() is the place to narrow
	// this, since _createTextureFromSource() refuses only formats missing from the list.
	RenderSystem::Caps::Caps()
	{
		for (const auto& [value, name] : Image::Format::getValues())
		{
			(void)name;
			this->textureFormats.add(Image::Format(value));
		}
	}

	RenderSystem::RenderSystem()
	    : name("Generic"), created(false), renderMode(RenderMode::Normal), pixelOffset(0.0f), state(new RenderState()),
	      deviceState(new RenderState()), renderInterceptor(nullptr)
	{
		this->_resetStats();
	}

	// Frees the two states and the interceptor, but neither the device nor the textures; those go
	// in destroy(), which has to run first.
	RenderSystem::~RenderSystem()
	{
		if (this->created)
		{
			dlog::warn(logTag, "Deleting rendersystem before destroy() was called!");
		}
		delete this->state;
		delete this->deviceState;
		delete this->renderInterceptor;
	}

	// Returns a copy made under the lock, so callers can loop while the list changes. The textures
	// themselves are not protected: a pointer dangles once its texture is destroyed.
	darray<Texture*> RenderSystem::getTextures()
	{
		dorvik::Mutex::ScopeLock lock(&this->texturesMutex);
		darray<Texture*> result;
		result.reserve(this->textures.size() - this->textureHoles);
		for (Texture* texture : this->textures)
		{
			if (texture != nullptr)
			{
				result.add(texture);
			}
		}
		return result;
	}

	// Takes ownership: the previous interceptor is deleted here, the last one in the destructor.
	// Passing the current one again must change nothing, or it would be deleted while in use.
	void RenderSystem::setRenderInterceptor(RenderInterceptor* value)
	{
		if (this->renderInterceptor != value)
		{
			delete this->renderInterceptor;
			this->renderInterceptor = value;
		}
	}

	void RenderSystem::setViewport(const mrect& value)
	{
		this->state->viewport = value;
		this->state->viewportChanged = true;
	}

	void RenderSystem::setModelviewMatrix(const mivra::Matrix4& value)
	{
		// Matrices are not compared later, so the flag alone decides: setting an equal matrix
		// still sends it again.
		this->state->modelviewMatrix = value;
		this->state->modelviewMatrixChanged = true;
	}

	void RenderSystem::setProjectionMatrix(const mivra::Matrix4& value)
	{
		this->state->projectionMatrix = value;
		this->state->projectionMatrixChanged = true;
	}

	void RenderSystem::setDepthBuffer(bool enabled, bool writeEnabled)
	{
		this->state->depthBuffer = enabled;
		this->state->depthBufferWrite = writeEnabled;
	}

	void RenderSystem::setColorMode(const ColorMode& value, float factor)
	{
		this->state->colorMode = value;
		this->state->colorModeFactor = factor;
	}

	void RenderSystem::_getClientSize(float& width, float& height)
	{
		// Without a window the size is 1 by 1, so the callers that divide by it do not divide by
		// zero.
		width = 1.0f;
		height = 1.0f;
		if (vessa::window != nullptr)
		{
			width = (float)vessa::window->getWidth();
			height = (float)vessa::window->getHeight();
		}
	}

	// Maps the rectangle to clip space with y pointing down. For (0, 0, 800, 600) and no pixel
	// offset, m[0] is 0.0025 and m[12] is -1, so x = 0 gives -1 and x = 800 gives 1; likewise y =
	// 0 gives 1, the top, and y = 600 gives -1. Width and height must not be zero.
	void RenderSystem::setOrthoProjection(const mrect& rect)
	{
		float clientWidth = 1.0f;
		float clientHeight = 1.0f;
		_getClientSize(clientWidth, clientHeight);
		float x = rect.x - rect.w * this->pixelOffset / clientWidth;
		float y = rect.y - rect.h * this->pixelOffset / clientHeight;
		mivra::Matrix4& m = this->state->projectionMatrix;
		m.setZero();
		m[0] = 2.0f / rect.w;
		m[5] = -2.0f / rect.h;
		m[10] = -2.0f;
		m[15] = 1.0f;
		m[12] = 2.0f * x / rect.w - 1.0f;
		m[13] = 1.0f - 2.0f * y / rect.h;
		this->state->projectionMatrixChanged = true;
	}

	// Works the rectangle back out of a matrix of the form setOrthoProjection() writes: m[0] =
	// 0.0025 and m[12] = -1 give width 800 and, without a pixel offset, x = 0.
	mrect RenderSystem::getOrthoProjection() const
	{
		const mivra::Matrix4& m = this->state->projectionMatrix;
		if (m[0] == 0.0f || m[5] == 0.0f)
		{
			return mrect(0.0f, 0.0f, 0.0f, 0.0f);
		}
		float clientWidth = 1.0f;
		float clientHeight = 1.0f;
		_getClientSize(clientWidth, clientHeight);
		float w = 2.0f / m[0];
		float h = -2.0f / m[5];
		float x = (m[12] + 1.0f) * w * 0.5f + w * this->pixelOffset / clientWidth;
		float y = (1.0f - m[13]) * h * 0.5f + h * this->pixelOffset / clientHeight;
		return mrect(x, y, w, h);
	}

	void RenderSystem::_resetStats()
	{
		this->statCurrentFrameRenderCalls = this->statLastFrameRenderCalls = 0;
		this->statCurrentFrameTextureSwitches = this->statLastFrameTextureSwitches = 0;
		this->statCurrentFrameVertexCount = this->statLastFrameVertexCount = 0;
		this->statCurrentFrameTriangleCount = this->statLastFrameTriangleCount = 0;
		this->statCurrentFrameLineCount = this->statLastFrameLineCount = 0;
	}

	// Returns true at once when already created, without applying the new options. After a failed
	// _deviceCreate() the created flag stays false, so the call can be made again.
	bool RenderSystem::create(Options options)
	{
		if (this->created)
		{
			return true;
		}
		dlog::writef(logTag, "Creating rendersystem: '%s' (options: %s)", this->name.c_str(), options.toString().c_str());
		this->options = options;
		this->state->reset();
		this->deviceState->reset();
		this->_resetStats();
		this->_deviceInit();
		this->created = this->_deviceCreate(options);
		return this->created;
	}

	// Also returns false when the device fails to shut down; by then the textures and the
	// interceptor are gone, and a second call does nothing.
	bool RenderSystem::destroy()
	{
		if (!this->created)
		{
			return false;
		}
		dlog::writef(logTag, "Destroying rendersystem '%s'.", this->name.c_str());
		this->created = false;
		this->frameClearHeld = false;
		this->renderMode = RenderMode::Normal;
		this->setRenderInterceptor(nullptr);
		// The loader has to be idle before the textures are deleted, or it could still be working
		// on one. Queued textures are unloaded first, then the wait covers what remains.
		detail::AsyncLoaderSeam& loader = detail::asyncLoaderSeam();
		if (loader.isRunning != nullptr && loader.isRunning())
		{
			for (Texture* texture : this->getTextures())
			{
				if (texture->isAsyncLoadQueued())
				{
					texture->unload();
				}
			}
			loader.waitUntilIdle();
		}
		for (Texture* texture : this->getTextures())
		{
			delete texture;
		}
		{
			dorvik::Mutex::ScopeLock lock(&this->texturesMutex);
			this->textures.clear();
			this->textureHoles = 0;
		}
		// Drops the pointers to deleted textures that both states may still hold.
		this->state->reset();
		this->deviceState->reset();
		this->_resetStats();
		if (!this->_deviceDestroy())
		{
			return false;
		}
		this->_deviceInit();
		return true;
	}

	// The window must not be null. Viewport and projection are set before the forced update, which
	// sends the whole state because deviceState cannot describe a newly attached window.
	void RenderSystem::assignWindow(Window* window)
	{
		this->_deviceAssignWindow(window);
		this->_deviceSetupCaps();
		this->_deviceSetup();
		float width = (float)window->getWidth();
		float height = (float)window->getHeight();
		this->setViewport(mrect(0.0f, 0.0f, width, height));
		this->setOrthoProjection(mrect(0.0f, 0.0f, width, height));
		this->_updateDeviceState(true);
		this->clear(false);
	}

	// Brings the device back in step after a reset. The update is forced because deviceState no
	// longer describes the device, and comparing against it would skip values that still have to
	// be sent.
	void RenderSystem::_resetRenderSystem()
	{
		dlog::write(logTag, "Resetting rendersystem.");
		this->_resetStats();
		this->reset();
		this->_deviceSetup();
		if (this->deviceState->texture != nullptr)
		{
			this->deviceState->texture->load();
		}
		float width = 1.0f;
		float height = 1.0f;
		_getClientSize(width, height);
		this->setViewport(mrect(0.0f, 0.0f, width, height));
		this->_updateDeviceState(true);
	}

	void RenderSystem::_updateDeviceState(bool forced)
	{
		RenderState* current = this->state;
		RenderState* device = this->deviceState;
		if (forced || (current->viewportChanged && current->viewport != device->viewport))
		{
			this->_setDeviceViewport(current->viewport);
			device->viewport = current->viewport;
		}
		// Cleared outside the branch, since a viewport set to the value the device already has
		// leaves the flag up without being sent.
		current->viewportChanged = false;
		if (forced || current->modelviewMatrixChanged)
		{
			this->_setDeviceModelviewMatrix(current->modelviewMatrix);
			device->modelviewMatrix = current->modelviewMatrix;
			current->modelviewMatrixChanged = false;
		}
		if (forced || current->projectionMatrixChanged)
		{
			this->_setDeviceProjectionMatrix(current->projectionMatrix);
			device->projectionMatrix = current->projectionMatrix;
			current->projectionMatrixChanged = false;
		}
		if (forced || current->depthBuffer != device->depthBuffer || current->depthBufferWrite != device->depthBufferWrite)
		{
			this->_setDeviceDepthBuffer(current->depthBuffer, current->depthBufferWrite);
			device->depthBuffer = current->depthBuffer;
			device->depthBufferWrite = current->depthBufferWrite;
		}
		// deviceState keeps its old useTexture and useColor here, because the texture and colour
		// checks below still compare against them; they are stored after those checks.
		if (forced || current->useTexture != device->useTexture || current->useColor != device->useColor)
		{
			this->_setDeviceRenderMode(current->useTexture, current->useColor);
		}
		// A draw without texture unbinds the device texture but records the requested one. When
		// the next draw uses that same texture the pointers match, and only the useTexture
		// comparison gets it bound again.
		if (forced || current->texture != device->texture || current->useTexture != device->useTexture)
		{
			if (current->texture != nullptr && current->useTexture)
			{
				++this->statCurrentFrameTextureSwitches;
				// A texture created without being loaded gets loaded here, at its first use.
				// Filter and address mode belong to the texture, so they are sent along with each
				// bind.
				current->texture->load();
				current->texture->unlock();
				this->_setDeviceTexture(current->texture);
				this->_setDeviceTextureFilter(current->texture->getFilter());
				this->_setDeviceTextureAddressMode(current->texture->getAddressMode());
			}
			else
			{
				this->_setDeviceTexture(nullptr);
			}
			device->texture = current->texture;
		}
		if (forced || current->blendMode != device->blendMode)
		{
			this->_setDeviceBlendMode(current->blendMode);
			device->blendMode = current->blendMode;
		}
		if (forced || current->colorMode != device->colorMode || current->colorModeFactor != device->colorModeFactor ||
		    current->useTexture != device->useTexture || current->useColor != device->useColor || current->color != device->color)
		{
			this->_setDeviceColorMode(current->colorMode, current->colorModeFactor, current->useTexture, current->useColor, current->color);
			device->colorMode = current->colorMode;
			device->colorModeFactor = current->colorModeFactor;
			device->useColor = current->useColor;
			device->color = current->color;
		}
		device->useTexture = current->useTexture;
		device->useColor = current->useColor;
	}

	// Integer division drops leftover vertices: 7 make 2 triangles of a list, while a strip of 7
	// makes 5. Too few vertices give a negative count, such as 1 - 2 = -1, which the last line
	// turns into 0.
	int RenderSystem::_numPrimitives(const RenderOperation& operation, int count)
	{
		int result = 0;
		if (operation == RenderOperation::TriangleList)
		{
			result = count / 3;
		}
		else if (operation == RenderOperation::TriangleStrip || operation == RenderOperation::TriangleFan)
		{
			result = count - 2;
		}
		else if (operation == RenderOperation::LineList)
		{
			result = count / 2;
		}
		else if (operation == RenderOperation::LineStrip)
		{
			result = count - 1;
		}
		else if (operation == RenderOperation::PointList)
		{
			result = count;
		}
		return (result > 0 ? result : 0);
	}

	void RenderSystem::_updateStats(const RenderOperation& operation, int count)
	{
		++this->statCurrentFrameRenderCalls;
		this->statCurrentFrameVertexCount += count;
		if (operation == RenderOperation::TriangleList || operation == RenderOperation::TriangleStrip ||
		    operation == RenderOperation::TriangleFan)
		{
			this->statCurrentFrameTriangleCount += _numPrimitives(operation, count);
		}
		else if (operation == RenderOperation::LineList || operation == RenderOperation::LineStrip)
		{
			this->statCurrentFrameLineCount += _numPrimitives(operation, count);
		}
	}

	void RenderSystem::_flushFrame(bool updateStatistics)
	{
		// Flushing comes before the counters move, so draws that the interceptor sends on now
		// still count for the frame that is ending.
		if (this->renderInterceptor != nullptr)
		{
			this->renderInterceptor->flush();
		}
		if (updateStatistics)
		{
			this->statLastFrameRenderCalls = this->statCurrentFrameRenderCalls;
			this->statLastFrameTextureSwitches = this->statCurrentFrameTextureSwitches;
			this->statLastFrameVertexCount = this->statCurrentFrameVertexCount;
			this->statLastFrameTriangleCount = this->statCurrentFrameTriangleCount;
			this->statLastFrameLineCount = this->statCurrentFrameLineCount;
			this->statCurrentFrameRenderCalls = 0;
			this->statCurrentFrameTextureSwitches = 0;
			this->statCurrentFrameVertexCount = 0;
			this->statCurrentFrameTriangleCount = 0;
			this->statCurrentFrameLineCount = 0;
		}
	}

	// Offers the draw to the interceptor first; true means it has taken the draw over and nothing
	// more happens here. A fully transparent colour is dropped before that, whatever the blend
	// mode.
	void RenderSystem::render(const RenderOperation& operation, const PlainVertex* vertices, int count, Color color)
	{
		if (color.a == 0)
		{
			return;
		}
		if (this->renderInterceptor != nullptr && this->renderInterceptor->render(operation, vertices, count, color))
		{
			return;
		}
		this->_renderDirect(operation, vertices, count, color);
	}

	void RenderSystem::render(const RenderOperation& operation, const TexturedVertex* vertices, int count, Color color)
	{
		if (color.a == 0)
		{
			return;
		}
		if (this->renderInterceptor != nullptr && this->renderInterceptor->render(operation, vertices, count, color))
		{
			return;
		}
		this->_renderDirect(operation, vertices, count, color);
	}

	void RenderSystem::render(const RenderOperation& operation, const ColoredVertex* vertices, int count)
	{
		if (this->renderInterceptor != nullptr && this->renderInterceptor->render(operation, vertices, count))
		{
			return;
		}
		this->_renderDirect(operation, vertices, count);
	}

	void RenderSystem::render(const RenderOperation& operation, const ColoredTexturedVertex* vertices, int count)
	{
		if (this->renderInterceptor != nullptr && this->renderInterceptor->render(operation, vertices, count))
		{
			return;
		}
		this->_renderDirect(operation, vertices, count);
	}

	void RenderSystem::drawRect(const mrect& rect, Color color)
	{
		if (color.a == 0)
		{
			return;
		}
		if (this->renderInterceptor != nullptr && this->renderInterceptor->drawRect(rect, color))
		{
			return;
		}
		this->_drawRectDirect(rect, color);
	}

	void RenderSystem::drawFilledRect(const mrect& rect, Color color)
	{
		if (color.a == 0)
		{
			return;
		}
		if (this->renderInterceptor != nullptr && this->renderInterceptor->drawFilledRect(rect, color))
		{
			return;
		}
		this->_drawFilledRectDirect(rect, color);
	}

	void RenderSystem::_renderDirect(const RenderOperation& operation, const PlainVertex* vertices, int count, Color color)
	{
		if (color.a == 0)
		{
			return;
		}
		// The order matters: a held clear has to reach the device before the draw, or it would
		// wipe it, and the use flags and colour must be set before _updateDeviceState() compares
		// them.
		this->_releaseFrameClear();
		this->_updateStats(operation, count);
		this->state->useTexture = false;
		this->state->useColor = false;
		this->state->color = color;
		this->_updateDeviceState(false);
		this->_deviceRender(operation, vertices, count);
	}

	void RenderSystem::_renderDirect(const RenderOperation& operation, const TexturedVertex* vertices, int count, Color color)
	{
		if (color.a == 0)
		{
			return;
		}
		this->_releaseFrameClear();
		this->_updateStats(operation, count);
		this->state->useTexture = true;
		this->state->useColor = false;
		this->state->color = color;
		this->_updateDeviceState(false);
		this->_deviceRender(operation, vertices, count);
	}

	void RenderSystem::_renderDirect(const RenderOperation& operation, const ColoredVertex* vertices, int count)
	{
		this->_releaseFrameClear();
		this->_updateStats(operation, count);
		this->state->useTexture = false;
		this->state->useColor = true;
		// White stands in for the draw colour, since the vertices bring their own; otherwise the
		// colour of the previous plain draw would be passed on to the device.
		this->state->color = Color::White;
		this->_updateDeviceState(false);
		this->_deviceRender(operation, vertices, count);
	}

	void RenderSystem::_renderDirect(const RenderOperation& operation, const ColoredTexturedVertex* vertices, int count)
	{
		this->_releaseFrameClear();
		this->_updateStats(operation, count);
		this->state->useTexture = true;
		this->state->useColor = true;
		this->state->color = Color::White;
		this->_updateDeviceState(false);
		this->_deviceRender(operation, vertices, count);
	}

	void RenderSystem::_drawRectDirect(const mrect& rect, Color color)
	{
		if (color.a == 0)
		{
			return;
		}
		// A line strip does not close itself, so the first corner is repeated: 5 points make 4
		// sides. The next rectangle overwrites the buffer, so _deviceRender() must be done with it
		// when it returns.
		rectVertices[0] = {rect.x, rect.y, 0.0f};
		rectVertices[1] = {rect.x + rect.w, rect.y, 0.0f};
		rectVertices[2] = {rect.x + rect.w, rect.y + rect.h, 0.0f};
		rectVertices[3] = {rect.x, rect.y + rect.h, 0.0f};
		rectVertices[4] = {rect.x, rect.y, 0.0f};
		this->_renderDirect(RenderOperation::LineStrip, rectVertices, 5, color);
	}

	void RenderSystem::_drawFilledRectDirect(const mrect& rect, Color color)
	{
		if (color.a == 0)
		{
			return;
		}
		// Strip order is zigzag, not around: corners 0, 1, 2 and 1, 2, 3 form the two triangles.
		// Going around as the outline does would leave part of the rectangle uncovered.
		rectVertices[0] = {rect.x, rect.y, 0.0f};
		rectVertices[1] = {rect.x + rect.w, rect.y, 0.0f};
		rectVertices[2] = {rect.x, rect.y + rect.h, 0.0f};
		rectVertices[3] = {rect.x + rect.w, rect.y + rect.h, 0.0f};
		this->_renderDirect(RenderOperation::TriangleStrip, rectVertices, 4, color);
	}

	void RenderSystem::clear(bool depth)
	{
		this->frameClearHeld = false;
		if (this->renderInterceptor != nullptr)
		{
			this->renderInterceptor->clear();
		}
		this->_deviceClear(depth);
	}

	void RenderSystem::clear(Color color, bool depth)
	{
		// _releaseFrameClear() comes through here, so dropping the flag also makes a held clear
		// run just once.
		this->frameClearHeld = false;
		if (this->renderInterceptor != nullptr)
		{
			this->renderInterceptor->clear();
		}
		this->_deviceClear(color, depth);
	}

	void RenderSystem::clearDepth()
	{
		this->_releaseFrameClear();
		this->_deviceClearDepth();
	}

	// Only remembers the colour; the clear runs before the next direct draw, depth clear or
	// present. A second call before that replaces the colour, and coverViewport() can cancel it.
	void RenderSystem::clearFrame(Color color)
	{
		this->frameClearHeld = true;
		this->frameClearColor = color;
	}

	// For a caller about to paint every pixel of the window, which makes the held clear wasted
	// work. In an 800 by 600 window the viewport (0, 0, 800, 600) drops the clear; (0, 0, 400,
	// 600) keeps it.
	void RenderSystem::coverViewport()
	{
		if (!this->frameClearHeld)
		{
			return;
		}
		// Whatever the window's size now: a clear for the old size of a window resized meanwhile stays.
		float width = 0.0f;
		float height = 0.0f;
		_getClientSize(width, height);
		const mrect whole(0.0f, 0.0f, width, height);
		if (vessa::window != nullptr && this->state->viewport == whole)
		{
			this->frameClearHeld = false;
		}
	}

	void RenderSystem::_releaseFrameClear()
	{
		if (this->frameClearHeld)
		{
			this->clear(this->frameClearColor, false);
		}
	}

	void RenderSystem::presentFrame()
	{
		// A frame in which no direct draw happened still has its clear pending, so it runs here,
		// before the window presents.
		this->_releaseFrameClear();
		this->_flushFrame(true);
		if (vessa::window != nullptr)
		{
			detail::WindowBackend::presentFrame(*vessa::window);
		}
	}

	int64_t RenderSystem::getVRamSize()
	{
		int64_t result = 0;
		for (Texture* texture : this->getTextures())
		{
			// Raw fields: the getters warn about the zero sizes skipped here.
			if (texture->isLoaded() && texture->getFormat() != Image::Format::Invalid)
			{
				int compressed = texture->getCompressedSize();
				int64_t size = texture->_calcByteSize();
				result += (compressed > 0 ? compressed : size);
			}
		}
		return result;
	}

	darray<RenderSystem::DisplayMode> RenderSystem::getDisplayModes()
	{
		SystemInfo info = getSystemInfo();
		DisplayMode mode;
		mode.width = (int)info.displayResolution.x;
		mode.height = (int)info.displayResolution.y;
		mode.refreshRate = 60;
		this->displayModes.add(mode);
		return this->displayModes;
	}

	Texture* RenderSystem::getRenderTarget()
	{
		dlog::warnf(logTag, "Render targets are not implemented in render system '%s'!", this->name.c_str());
		return nullptr;
	}

	void RenderSystem::setRenderTarget(Texture* texture)
	{
		(void)texture;
		dlog::warnf(logTag, "Render targets are not implemented in render system '%s'!", this->name.c_str());
	}

	void RenderSystem::setPixelShader(PixelShader* shader)
	{
		(void)shader;
		dlog::warnf(logTag, "Pixel shaders are not implemented in render system '%s'!", this->name.c_str());
	}

	void RenderSystem::setVertexShader(VertexShader* shader)
	{
		(void)shader;
		dlog::warnf(logTag, "Vertex shaders are not implemented in render system '%s'!", this->name.c_str());
	}

	Image* RenderSystem::takeScreenshot(const Image::Format& format)
	{
		(void)format;
		dlog::warnf(logTag, "Screenshots are not implemented in render system '%s'!", this->name.c_str());
		return nullptr;
	}

	PixelShader* RenderSystem::_deviceCreatePixelShader()
	{
		dlog::warnf(logTag, "Pixel shaders are not implemented in render system '%s'!", this->name.c_str());
		return nullptr;
	}

	VertexShader* RenderSystem::_deviceCreateVertexShader()
	{
		dlog::warnf(logTag, "Vertex shaders are not implemented in render system '%s'!", this->name.c_str());
		return nullptr;
	}

	// Null means either that the device has no pixel shaders or that the code was refused. A
	// returned shader is not put on a list, so destroy() does not delete it.
	PixelShader* RenderSystem::createPixelShader(const dstr& code)
	{
		PixelShader* shader = this->_deviceCreatePixelShader();
		if (shader != nullptr && !shader->_createShader(code))
		{
			delete shader;
			shader = nullptr;
		}
		return shader;
	}

	VertexShader* RenderSystem::createVertexShader(const dstr& code)
	{
		VertexShader* shader = this->_deviceCreateVertexShader();
		if (shader != nullptr && !shader->_createShader(code))
		{
			delete shader;
			shader = nullptr;
		}
		return shader;
	}

	// Called before _deviceCreate() and again after a successful _deviceDestroy(), so a device's
	// own version has to suit both moments.
	void RenderSystem::_deviceInit() {}

	void RenderSystem::reset() {}

	void RenderSystem::_deviceSetupCaps() {}

	void RenderSystem::_deviceChangeResolution(int width, int height, bool fullscreen)
	{
		(void)width;
		(void)height;
		(void)fullscreen;
		dlog::warnf(logTag, "Changing resolutions is not implemented in render system '%s'!", this->name.c_str());
	}
} // namespace vessa
