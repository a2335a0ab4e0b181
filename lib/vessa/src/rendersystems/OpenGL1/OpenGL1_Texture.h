#pragma once

#include <cstdint>

#include "vessa/Texture.h"

namespace vessa
{
	namespace detail
	{
		// Stands in for the driver's answer to a texture creation, given the real one; tests
		// use it to run out of memory. Null in the program.
		extern unsigned int (*glTextureCreationError)(unsigned int error);
	} // namespace detail

	class OpenGL1_RenderSystem;

	// The device side of a texture: one GL texture object of a single level, and a framebuffer
	// object when it is drawn into.
	class OpenGL1_Texture : public Texture
	{
		friend class OpenGL1_RenderSystem;

	public:
		OpenGL1_Texture(OpenGL1_RenderSystem* owner, bool fromResource);
		~OpenGL1_Texture() override;

		unsigned int _getGlTexture() const { return this->glTexture; }
		unsigned int _getFramebuffer();
		// Every texel samples with full alpha: its format has none, or each write so far gave full
		// alpha to all it wrote and a whole-texture write came first. Never for a render target.
		bool _isOpaque() const;
		bool isOpaque() const override { return this->_isOpaque(); }
		// Counts the changes of its pixels: a write, a draw into it.
		uint64_t _getContentGeneration() const { return this->contentGeneration; }
		void _noteDrawnInto() { ++this->contentGeneration; }

		bool _deviceCreateTexture(unsigned char* data, int size, const Type& type) override;
		bool _deviceDestroyTexture() override;
		void _assignFormat() override;
		Lock _deviceLock(int x, int y, int w, int h) override;
		bool _deviceUnlock(Lock& lock, bool update) override;
		bool _uploadDataToGpu(int sx, int sy, int sw, int sh, int dx, int dy, const unsigned char* srcData, int srcWidth, int srcHeight,
		                      const Image::Format& srcFormat) override;

	protected:
		// Keeps the GL bindings and the pending draws that texture operations must respect.
		OpenGL1_RenderSystem* owner;
		unsigned int glTexture;
		unsigned int framebuffer;
		// Internal format and upload format from the native format; 0 until assigned.
		int glInternalFormat;
		int glFormat;
		// What the writes since the storage was made tell of the alpha; see _isOpaque.
		bool writtenOpaque;
		uint64_t contentGeneration;

		bool _createGlTexture();
		// Before the pixels of the rectangle (in the native format, rows of rowWidth texels from data)
		// go to the texture at (dx, dy).
		void _noteWrite(const unsigned char* data, int rowWidth, int dx, int dy, int w, int h);
	};
} // namespace vessa
