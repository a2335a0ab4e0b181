#pragma once

#include <cstdint>
#include <functional>

#include "dorvik/Array.h"
#include "dorvik/Enumeration.h"
#include "dorvik/Mutex.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "vessa/Color.h"
#include "vessa/Image.h"
#include "vessa/Matrix4.h"
#include "vessa/RenderState.h"
#include "vessa/Texture.h"

namespace vessa
{
	class PixelShader;
	class RenderInterceptor;
	class VertexShader;
	class Window;

	// The device-independent renderer, one per program: owns every texture, keeps the caller's
	// render state and what the device last received, and sends a state group only at a draw that
	// needs it and only when it differs. Main thread only, except the texture registry.
	class RenderSystem
	{
	public:
		class RenderMode : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(RenderMode);

		public:
			static const RenderMode Normal;
			static const RenderMode Layered2D;
		};

		// Device creation flags, passed by value to create.
		struct Options
		{
			bool depthBuffer = false;
			bool vSync = true;
			bool debugInfo = false;

			// "Depth-Buffer", "V-Sync" and "Debug Info" of the set flags joined with ","; "none" for no flag.
			dstr toString() const;
		};

		struct Caps
		{
			int maxTextureSize = 0;
			bool npotLimited = false;
			bool npot = false;
			darray<Image::Format> textureFormats;

			Caps();
		};

		struct DisplayMode
		{
			int width = 0;
			int height = 0;
			int refreshRate = 0;
		};

		RenderSystem();
		virtual ~RenderSystem();
		RenderSystem(const RenderSystem&) = delete;
		RenderSystem& operator=(const RenderSystem&) = delete;

		dstr getName() const { return this->name; }
		bool isCreated() const { return this->created; }
		Options getOptions() const { return this->options; }
		Caps getCaps() const { return this->caps; }
		RenderMode getRenderMode() const { return this->renderMode; }
		float getPixelOffset() const { return this->pixelOffset; }
		// A copy taken under the registry mutex.
		darray<Texture*> getTextures();
		// Owned; replaces (and deletes) the previous one.
		RenderInterceptor* getRenderInterceptor() const { return this->renderInterceptor; }
		void setRenderInterceptor(RenderInterceptor* value);

		// Statistics of the running frame and of the last one.
		int getRenderCalls() const { return this->statCurrentFrameRenderCalls; }
		int getTextureSwitches() const { return this->statCurrentFrameTextureSwitches; }
		int getVertexCount() const { return this->statCurrentFrameVertexCount; }
		int getTriangleCount() const { return this->statCurrentFrameTriangleCount; }
		int getLineCount() const { return this->statCurrentFrameLineCount; }
		int getLastFrameRenderCalls() const { return this->statLastFrameRenderCalls; }
		int getLastFrameTextureSwitches() const { return this->statLastFrameTextureSwitches; }
		int getLastFrameVertexCount() const { return this->statLastFrameVertexCount; }
		int getLastFrameTriangleCount() const { return this->statLastFrameTriangleCount; }
		int getLastFrameLineCount() const { return this->statLastFrameLineCount; }

		// The current state: written freely, sent at the next draw.
		mrect getViewport() const { return this->state->viewport; }
		void setViewport(const mrect& value);
		mivra::Matrix4 getModelviewMatrix() const { return this->state->modelviewMatrix; }
		void setModelviewMatrix(const mivra::Matrix4& value);
		mivra::Matrix4 getProjectionMatrix() const { return this->state->projectionMatrix; }
		void setProjectionMatrix(const mivra::Matrix4& value);
		// For in-place transforms of the current model-view matrix; mark it changed afterwards.
		mivra::Matrix4& _getModelviewMatrixRef() { return this->state->modelviewMatrix; }
		void _markModelviewMatrixChanged() { this->state->modelviewMatrixChanged = true; }
		void setDepthBuffer(bool enabled, bool writeEnabled = true);
		Texture* getTexture() const { return this->state->texture; }
		void setTexture(Texture* value) { this->state->texture = value; }
		BlendMode getBlendMode() const { return this->state->blendMode; }
		void setBlendMode(const BlendMode& value) { this->state->blendMode = value; }
		ColorMode getColorMode() const { return this->state->colorMode; }
		float getColorModeFactor() const { return this->state->colorModeFactor; }
		void setColorMode(const ColorMode& value, float factor = 1.0f);
		mrect getOrthoProjection() const;
		void setOrthoProjection(const mrect& rect);
		const RenderState* _getCurrentState() const { return this->state; }
		const RenderState* _getDeviceState() const { return this->deviceState; }

		// True at once when already created; otherwise true when the device could be created.
		bool create(Options options);
		// False when not created.
		bool destroy();
		// Binds the device to the window (once, after the window exists).
		void assignWindow(Window* window);
		// Run by a back-end when the resolution changes.
		void _resetRenderSystem();

		// Resolves against the texture extensions; null when no file matches or loading fails.
		Texture* createTextureFromResource(const dstr& filename, const Texture::Type& type = Texture::Type::Immutable,
		                                   const Texture::LoadMode& loadMode = Texture::LoadMode::Immediate);
		Texture* createTextureFromResource(const dstr& filename, const Image::Format& format,
		                                   const Texture::Type& type = Texture::Type::Immutable,
		                                   const Texture::LoadMode& loadMode = Texture::LoadMode::Immediate);
		// The same, resolved with another test of existence (a cached listing, for example).
		Texture* createTextureFromResource(const dstr& filename, const Texture::Type& type, const Texture::LoadMode& loadMode,
		                                   const std::function<bool(const dstr&)>& exists);
		Texture* _createTextureFromSource(const dstr& filename, const Texture::Type& type, const Texture::LoadMode& loadMode,
		                                  const Image::Format& format, const std::function<bool(const dstr&)>& exists = nullptr);
		// A file already resolved against the texture extensions, taken as it is; the format is checked by the caller.
		Texture* _createTextureFromFound(const dstr& resolved, const Texture::Type& type, const Texture::LoadMode& loadMode,
		                                 const Image::Format& format = Image::Format::Invalid);
		Texture* createTexture(int width, int height, Color color, const Image::Format& format,
		                       const Texture::Type& type = Texture::Type::Managed);
		Texture* createTexture(int width, int height, const unsigned char* data, const Image::Format& format,
		                       const Texture::Type& type = Texture::Type::Managed);
		// Throws the registry's not-found exception for a texture it does not hold.
		void destroyTexture(Texture* texture);
		// destroyTexture for each (each listed once), with the registry locked once for them all. A texture it does
		// not hold throws as there, after the ones before it are destroyed; the ones after it are only unloaded.
		void destroyTextures(const darray<Texture*>& textures);
		// The first existing resource among name, name + each extension, name without its extension + each.
		dstr findTextureResource(const dstr& name);
		// The same rule with another test of existence (a cached listing, for example).
		dstr findTextureResource(const dstr& name, const std::function<bool(const dstr&)>& exists);

		PixelShader* createPixelShader(const dstr& code);
		VertexShader* createVertexShader(const dstr& code);

		void render(const RenderOperation& operation, const PlainVertex* vertices, int count, Color color);
		void render(const RenderOperation& operation, const TexturedVertex* vertices, int count, Color color);
		void render(const RenderOperation& operation, const ColoredVertex* vertices, int count);
		void render(const RenderOperation& operation, const ColoredTexturedVertex* vertices, int count);
		void drawRect(const mrect& rect, Color color);
		void drawFilledRect(const mrect& rect, Color color);
		// The internal forms, without the interceptor.
		void _renderDirect(const RenderOperation& operation, const PlainVertex* vertices, int count, Color color);
		void _renderDirect(const RenderOperation& operation, const TexturedVertex* vertices, int count, Color color);
		void _renderDirect(const RenderOperation& operation, const ColoredVertex* vertices, int count);
		void _renderDirect(const RenderOperation& operation, const ColoredTexturedVertex* vertices, int count);
		void _drawRectDirect(const mrect& rect, Color color);
		void _drawFilledRectDirect(const mrect& rect, Color color);

		// To transparent black.
		void clear(bool depth = false);
		void clear(Color color, bool depth = false);
		void clearDepth();
		// The frame's colour clear, held until the frame first draws, clears or ends: a frame whose opaque
		// pictures write every pixel of the window says so with coverViewport() before it draws, and the
		// clear never runs.
		void clearFrame(Color color = Color::Clear);
		// The opaque pictures this frame draws next write every pixel of the viewport: the held frame clear
		// is dropped where the viewport is the whole window. Nothing once the frame has drawn.
		void coverViewport();
		bool isFrameClearHeld() const { return this->frameClearHeld; }
		// Sends the held frame clear to the device; run before anything reaches the device's picture.
		void _releaseFrameClear();

		// Available texture memory in MB.
		virtual int getVRam() = 0;
		virtual Texture* getRenderTarget();
		virtual void setRenderTarget(Texture* texture);
		virtual void setPixelShader(PixelShader* shader);
		virtual void setVertexShader(VertexShader* shader);
		virtual Image::Format getNativeTextureFormat(const Image::Format& format) const = 0;
		virtual uint32_t getNativeColorUInt(const Color& color) const = 0;
		// Owned by the caller; null when the back-end cannot.
		virtual Image* takeScreenshot(const Image::Format& format);
		virtual void _flushFrame(bool updateStatistics);
		// Ends the frame; the base flushes and ends with the window's present hook.
		virtual void presentFrame();
		virtual void _updateDeviceState(bool forced = false);
		// Estimated bytes held by loaded textures.
		virtual int64_t getVRamSize();
		virtual darray<DisplayMode> getDisplayModes();

		// Runs at start-up (also on a render system that already existed) and after a successful destroy.
		virtual void _deviceInit();
		virtual bool _deviceCreate(Options options) = 0;
		virtual bool _deviceDestroy() = 0;
		virtual void _deviceAssignWindow(Window* window) = 0;
		virtual void reset();
		virtual void _deviceSetupCaps();
		virtual void _deviceSetup() = 0;
		virtual Texture* _deviceCreateTexture(bool fromResource) = 0;
		virtual PixelShader* _deviceCreatePixelShader();
		virtual VertexShader* _deviceCreateVertexShader();
		// The base warns that the back-end cannot change resolutions.
		virtual void _deviceChangeResolution(int width, int height, bool fullscreen);
		// The system lost the window's picture (it was covered, then uncovered): the next frame is drawn and shown
		// even where it equals the one shown before.
		virtual void _deviceScreenExposed() {}

		virtual void _setDeviceViewport(const mrect& rect) = 0;
		virtual void _setDeviceModelviewMatrix(const mivra::Matrix4& matrix) = 0;
		virtual void _setDeviceProjectionMatrix(const mivra::Matrix4& matrix) = 0;
		virtual void _setDeviceDepthBuffer(bool enabled, bool writeEnabled) = 0;
		virtual void _setDeviceRenderMode(bool useTexture, bool useColor) = 0;
		virtual void _setDeviceTexture(Texture* texture) = 0;
		virtual void _setDeviceTextureFilter(const Texture::Filter& filter) = 0;
		virtual void _setDeviceTextureAddressMode(const Texture::AddressMode& mode) = 0;
		virtual void _setDeviceBlendMode(const BlendMode& mode) = 0;
		virtual void _setDeviceColorMode(const ColorMode& mode, float factor, bool useTexture, bool useColor, const Color& color) = 0;
		virtual void _deviceClear(const Color& color, bool depth) = 0;
		virtual void _deviceClear(bool depth) = 0;
		virtual void _deviceClearDepth() = 0;
		virtual void _deviceRender(const RenderOperation& operation, const ColoredTexturedVertex* vertices, int count) = 0;
		virtual void _deviceRender(const RenderOperation& operation, const ColoredVertex* vertices, int count) = 0;
		virtual void _deviceRender(const RenderOperation& operation, const TexturedVertex* vertices, int count) = 0;
		virtual void _deviceRender(const RenderOperation& operation, const PlainVertex* vertices, int count) = 0;

		// Primitives of n vertices, never below 0.
		static int _numPrimitives(const RenderOperation& operation, int count);

	protected:
		// "Generic" in the base; a back-end sets its type's name.
		dstr name;
		bool created;
		Options options;
		Caps caps;
		RenderMode renderMode;
		float pixelOffset;
		// In the order made; a destroyed texture leaves an empty slot (null) until half the list is empty.
		darray<Texture*> textures;
		int textureHoles = 0;
		darray<DisplayMode> displayModes;
		RenderState* state;
		RenderState* deviceState;
		dorvik::Mutex texturesMutex;
		RenderInterceptor* renderInterceptor;
		bool frameClearHeld = false;
		Color frameClearColor;
		int statCurrentFrameRenderCalls;
		int statLastFrameRenderCalls;
		int statCurrentFrameTextureSwitches;
		int statLastFrameTextureSwitches;
		int statCurrentFrameVertexCount;
		int statLastFrameVertexCount;
		int statCurrentFrameTriangleCount;
		int statLastFrameTriangleCount;
		int statCurrentFrameLineCount;
		int statLastFrameLineCount;

		void _updateStats(const RenderOperation& operation, int count);
		void _resetStats();
		void _registerTexture(Texture* texture);
		// Under the textures' lock; throws the registry's not-found exception for a texture not held.
		void _unregisterTexture(Texture* texture);
		// The steps of a texture's destruction before and after it leaves the registry.
		void _releaseTexture(Texture* texture);
		void _forgetTexture(Texture* texture);
		// The window's client size, or (1, 1) without a window.
		static void _getClientSize(float& width, float& height);
	};
} // namespace vessa
