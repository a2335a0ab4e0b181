#pragma once

#include <cstdint>
#include <vector>

#include "OpenGL1_Batch.h"
#include "OpenGL1_Functions.h"
#include "OpenGL1_ScaledCopies.h"
#include "vessa/RenderSystem.h"

namespace vessa
{
	class GlContext;
	class OpenGL1_PixelShader;
	class OpenGL1_Texture;
	class OpenGL1_VertexShader;

	// The render back-end on fixed-function OpenGL in a compatibility context: consecutive draws of
	// equal state go to GL as one submission, colour modes through the texture-environment
	// combiner. The window layer owns the context. Every GL call happens on the main thread.
	class OpenGL1_RenderSystem : public RenderSystem
	{
		friend class OpenGL1_Texture;

	public:
		OpenGL1_RenderSystem();
		~OpenGL1_RenderSystem() override;

		int getVRam() override;
		Texture* getRenderTarget() override;
		void setRenderTarget(Texture* texture) override;
		// The set shaders are linked into one program; a stage without a shader stays fixed-function.
		void setPixelShader(PixelShader* shader) override;
		void setVertexShader(VertexShader* shader) override;
		Image::Format getNativeTextureFormat(const Image::Format& format) const override;
		uint32_t getNativeColorUInt(const Color& color) const override;
		// Reads the back buffer: call it before presentFrame, a swap leaves the buffer undefined.
		Image* takeScreenshot(const Image::Format& format) override;
		void presentFrame() override;
		void _deviceScreenExposed() override;
		darray<DisplayMode> getDisplayModes() override;

		void _deviceInit() override;
		bool _deviceCreate(Options options) override;
		bool _deviceDestroy() override;
		void _deviceAssignWindow(Window* window) override;
		void _deviceSetupCaps() override;
		void _deviceSetup() override;
		Texture* _deviceCreateTexture(bool fromResource) override;
		PixelShader* _deviceCreatePixelShader() override;
		VertexShader* _deviceCreateVertexShader() override;
		// A shader tells the render system when its registers change and when it is deleted.
		void _updateShaderConstants(const OpenGL1_PixelShader* shader);
		void _updateShaderConstants(const OpenGL1_VertexShader* shader);
		void _forgetShader(const OpenGL1_PixelShader* shader);
		void _forgetShader(const OpenGL1_VertexShader* shader);
		// Sends the pending draws to GL; every state change and read-back runs it first.
		void _submitBatch();
		// Before a texture's pixels or storage change: the pending draws still see the old ones.
		void _submitBatchBefore(unsigned int glTexture, bool renderTarget);
		// Test seams: off, every draw is its own submission.
		void _setBatching(bool value);
		// Off, every draw blends.
		void _setOpaqueDrawsUnblended(bool value) { this->opaqueDrawsUnblended = value; }
		// Off, every frame is drawn.
		void _setRepeatedFramesSkipped(bool value);
		// Off, large scaled pictures are sampled from their textures every frame.
		void _setScaledCopiesUsed(bool value);
		const OpenGL1_ScaledCopies& _getScaledCopies() const { return this->scaledCopies; }
		// Draws that went as a copy's texels.
		int64_t _getScaledCopyDraws() const { return this->scaledCopyDraws; }
		// Frames presented without being drawn again: they were the picture on screen.
		int64_t _getSkippedFrames() const { return this->skippedFrames; }
		// Sends the frame's held work to GL; the rest of the frame goes to GL as it comes.
		void _releaseHeldFrame();
		const OpenGL1_Batch& _getBatch() const { return this->batch; }
		// Binds for a texture operation and back to what the render system last sent.
		void _bindTextureTemporarily(unsigned int glTexture);
		void _restoreTextureBinding();
		void _bindFramebufferTemporarily(unsigned int framebuffer);
		void _restoreFramebufferBinding();
		// GL drops the bindings of deleted objects to 0; so does the shadow.
		void _forgetTexture(unsigned int glTexture, unsigned int framebuffer);
		void _deviceChangeResolution(int width, int height, bool fullscreen) override;

		void _setDeviceViewport(const mrect& rect) override;
		void _setDeviceModelviewMatrix(const mivra::Matrix4& matrix) override;
		void _setDeviceProjectionMatrix(const mivra::Matrix4& matrix) override;
		void _setDeviceDepthBuffer(bool enabled, bool writeEnabled) override;
		void _setDeviceRenderMode(bool useTexture, bool useColor) override;
		void _setDeviceTexture(Texture* texture) override;
		void _setDeviceTextureFilter(const Texture::Filter& filter) override;
		void _setDeviceTextureAddressMode(const Texture::AddressMode& mode) override;
		void _setDeviceBlendMode(const BlendMode& mode) override;
		void _setDeviceColorMode(const ColorMode& mode, float factor, bool useTexture, bool useColor, const Color& color) override;
		void _deviceClear(const Color& color, bool depth) override;
		void _deviceClear(bool depth) override;
		void _deviceClearDepth() override;
		void _deviceRender(const RenderOperation& operation, const ColoredTexturedVertex* vertices, int count) override;
		void _deviceRender(const RenderOperation& operation, const ColoredVertex* vertices, int count) override;
		void _deviceRender(const RenderOperation& operation, const TexturedVertex* vertices, int count) override;
		void _deviceRender(const RenderOperation& operation, const PlainVertex* vertices, int count) override;

	protected:
		// Borrowed from the window layer from create to destroy.
		GlContext* context;
		bool contextCreated;
		Window* window;
		Texture* renderTarget;
		// Bound for a null texture: samples opaque black like an empty Direct3D stage.
		unsigned int blackTexture;
		OpenGL1_PixelShader* pixelShader;
		OpenGL1_VertexShader* vertexShader;
		unsigned int shaderProgram;
		OpenGL1_Batch batch;
		bool batching;
		// What GL has bound, as this back-end last set it; GL is never asked.
		unsigned int boundTexture;
		unsigned int boundFramebuffer;
		bool modelviewSent;
		mivra::Matrix4 sentModelview;
		// The projection and the viewport (from the target's top) as last sent, before any flip for a target.
		mivra::Matrix4 sentProjection;
		int sentViewport[4] = {0, 0, 0, 0};
		// GL_BLEND as last sent: off while a draw's every fragment comes out opaque.
		bool blendEnabled;
		bool opaqueDrawsUnblended;
		OpenGL1_ScaledCopies scaledCopies;
		bool scaledCopiesUsed;
		int64_t scaledCopyDraws;

		// A frame's GL work is held back until its present, so that a frame that would draw the
		// picture already on screen is not drawn again; anything that needs GL during the frame
		// (a texture's pixels changing, a read-back, a render target, a shader) releases it first.
		// The commands are plain values, compared byte for byte.
		enum class HeldKind : uint8_t
		{
			Start,
			Viewport,
			Modelview,
			Projection,
			Depth,
			RenderMode,
			Texture,
			Filter,
			AddressMode,
			Blend,
			ColorMode,
			Clear,
			Draw
		};
		struct HeldCommand
		{
			HeldKind kind;
			bool flags[3];
			int32_t ints[4];
			float floats[16];
			uint64_t words[2];
		};
		bool holding;
		// No part of the frame went to GL before its present.
		bool heldWhole;
		// shownCommands are what the picture on screen was drawn from.
		bool shownKnown;
		bool repeatedFramesSkipped;
		int64_t skippedFrames;
		int64_t lastDrawnPresent;
		// Set when the last drawn frame went to the device; the next present waits for it.
		GLsync frameFence;

		// Sends the frame to the device, then waits until the one before it is drawn.
		void _submitFrame();
		std::vector<HeldCommand> heldCommands;
		std::vector<unsigned char> heldBytes;
		std::vector<HeldCommand> shownCommands;
		std::vector<unsigned char> shownBytes;

		// Every state change, clear and draw goes as one command: kept while the frame is held, else
		// executed at once, so GL gets the same calls either way. bytes: a draw's vertices.
		void _issue(HeldCommand& command, const unsigned char* bytes = nullptr, size_t size = 0);
		void _execute(const HeldCommand& command, const unsigned char* bytes);
		// The GL side of the state setters.
		void _applyViewport(const mrect& rect);
		void _applyModelviewMatrix(const mivra::Matrix4& matrix);
		void _applyProjectionMatrix(const mivra::Matrix4& matrix);
		// The projection that puts a render target's row 0 at its top.
		static mivra::Matrix4 _flippedProjection(const mivra::Matrix4& matrix);
		void _applyDepthBuffer(bool enabled, bool writeEnabled);
		void _applyRenderMode(bool useTexture, bool useColor);
		void _applyTexture(Texture* texture);
		void _applyTextureFilter(const Texture::Filter& filter);
		void _applyTextureAddressMode(const Texture::AddressMode& mode);
		void _applyBlendMode(const BlendMode& mode);
		void _applyColorMode(const ColorMode& mode, float factor, bool useTexture, bool useColor, const Color& color);
		void _clear(const Color& color, bool target, bool depth);
		void _clearArea(const Color& color, bool target, bool depth, const mrect& viewport, bool depthWrite);
		// A command of the kind with every byte zero.
		static HeldCommand _heldCommand(HeldKind kind);
		// The state the frame starts from, kept with its commands.
		void _holdStart();
		void _replayHeld();
		bool _isShownFrame() const;
		// scaled: what the draw samples, when a copy at its size may stand in for its texture (see
		// OpenGL1_ScaledCopies); null otherwise.
		template <class V>
		void _send(const RenderOperation& operation, const V* vertices, int count, bool opaque, const OpenGL1_ScaledCopies::Key* scaled);
		// The GL row of a rectangle whose top is at row y in Direct3D's top-left convention.
		int _glY(int y, int h) const;
		template <class V> void _queue(const RenderOperation& operation, const V* vertices, int count);
		// Whether every fragment of the draw leaves the pipeline with full alpha in a blend mode that
		// then writes the source unchanged, so that blending would give the same pixels.
		template <class V> bool _isOpaqueDraw(const V* vertices, int count) const;
		// Whether the draw is one rectangle of whole pixels on the target, axis-aligned, that samples a
		// large enough rectangle of a linearly filtered texture; the key of its copy then.
		template <class V>
		bool _isScaledPicture(const RenderOperation& operation, const V* vertices, int count, OpenGL1_ScaledCopies::Key& key) const;
		// The draw with the copy's texture and texture coordinates that take it texel for texel.
		template <class V>
		void _sendCopy(const RenderOperation& operation, const V* vertices, int count, const OpenGL1_ScaledCopies::Key& key,
		               unsigned int copy);
		void _setBlending(bool enabled);
		void _bindTexture(unsigned int glTexture);
		void _bindFramebuffer(unsigned int framebuffer);
		void _linkShaders();
	};
} // namespace vessa
