#pragma once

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

		bool _createGlTexture();
	};
} // namespace vessa
