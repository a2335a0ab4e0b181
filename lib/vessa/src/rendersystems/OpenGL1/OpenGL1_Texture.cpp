/*
 * Keeps the pixels of a texture in a GL texture object and moves them between there and system
 * memory. Storage is created without pixels, from the formats that _assignFormat chose beforehand;
 * the pixels come later through a direct upload or a lock buffer that is sent on unlock. Each path
 * that changes pixels first has the owner submit the draws still waiting, then notes the write for
 * the opacity and generation fields, then sends the data under a guard that restores the texture
 * binding. A glTexture of 0 means there is no storage, and the methods test for it.
 */
#include "OpenGL1_Texture.h"

#include <atomic>
#include <cstring>

#include "OpenGL1_Functions.h"
#include "OpenGL1_RenderSystem.h"
#include "dorvik/Log.h"
#include "vessa/RenderSystem.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace detail
	{
		unsigned int (*glTextureCreationError)(unsigned int error) = nullptr;
	} // namespace detail

	namespace
	{
		// Keeps the low-memory handling from running inside itself.
		std::atomic<bool> lowMemoryHandling(false);

		// Restores the texture binding the render system last sent, whatever a texture operation binds.
		class BindingGuard
		{
		public:
			BindingGuard(OpenGL1_RenderSystem* owner, GLuint texture) : owner(owner) { owner->_bindTextureTemporarily(texture); }
			~BindingGuard() { this->owner->_restoreTextureBinding(); }
			BindingGuard(const BindingGuard&) = delete;
			BindingGuard& operator=(const BindingGuard&) = delete;

		private:
			OpenGL1_RenderSystem* owner;
		};

		// Clips a rectangle to a w x h area; false when nothing is left.
		bool clipRect(int& x, int& y, int& w, int& h, int width, int height)
		{
			// Cutting the left edge also shortens the width, so the right edge stays put: x = -3
			// with w = 10 becomes x = 0 with w = 7.
			if (x < 0)
			{
				w += x;
				x = 0;
			}
			if (y < 0)
			{
				h += y;
				y = 0;
			}
			// This needs the x settled above. A start beyond the right edge gives a width of zero
			// or less, which the result reports as nothing left.
			if (x + w > width)
			{
				w = width - x;
			}
			if (y + h > height)
			{
				h = height - y;
			}
			return (w > 0 && h > 0);
		}

		// Whether every texel of the rows has full alpha; a format without alpha always has.
		bool fullAlpha(const unsigned char* data, int rowWidth, int w, int h, const Image::Format& format)
		{
			int bytes = 0;
			int offset = 0;
			if (format == Image::Format::BGRA)
			{
				bytes = 4;
				offset = 3;
			}
			else if (format == Image::Format::Alpha)
			{
				bytes = 1;
			}
			else
			{
				return true;
			}
			for (int y = 0; y < h; ++y)
			{
				const unsigned char* texel = data + (size_t)y * rowWidth * bytes + offset;
				for (int x = 0; x < w; ++x, texel += bytes)
				{
					if (*texel != 255)
					{
						return false;
					}
				}
			}
			return true;
		}
	} // namespace

	OpenGL1_Texture::OpenGL1_Texture(OpenGL1_RenderSystem* owner, bool fromResource)
	    : Texture(fromResource), owner(owner), glTexture(0), framebuffer(0), glInternalFormat(0), glFormat(0), writtenOpaque(false),
	      contentGeneration(0)
	{
	}

	bool OpenGL1_Texture::_isOpaque() const
	{
		// Draws into a framebuffer change pixels without passing through _noteWrite, so
		// writtenOpaque proves nothing for such a texture.
		if (this->glTexture == 0 || this->framebuffer != 0 || this->type == Type::RenderTarget)
		{
			return false;
		}
		// GL samples these with an alpha of one.
		if (this->glInternalFormat == GL_RGB8 || this->glInternalFormat == GL_LUMINANCE8)
		{
			return true;
		}
		return this->writtenOpaque;
	}

	void OpenGL1_Texture::_noteWrite(const unsigned char* data, int rowWidth, int dx, int dy, int w, int h)
	{
		Image::Format native = (vessa::renderSystem != nullptr ? vessa::renderSystem->getNativeTextureFormat(this->format) : this->format);
		bool full = fullAlpha(data, rowWidth, w, h, native);
		// A whole write decides the flag alone, a partial one can only clear it: after an opaque
		// whole write, a 4 x 4 patch with one texel of alpha 254 makes it false, and a later
		// opaque patch does not bring it back.
		bool whole = (dx == 0 && dy == 0 && w == this->width && h == this->height);
		++this->contentGeneration;
		// The storage starts undefined: only a whole write can make it known to be opaque.
		this->writtenOpaque = (whole ? full : this->writtenOpaque && full);
	}

	OpenGL1_Texture::~OpenGL1_Texture()
	{
		this->_deviceDestroyTexture();
	}

	// An invalid native format leaves both fields untouched. On a new object they are then still
	// 0, which _deviceCreateTexture refuses.
	void OpenGL1_Texture::_assignFormat()
	{
		Image::Format native = (vessa::renderSystem != nullptr ? vessa::renderSystem->getNativeTextureFormat(this->format) : this->format);
		if (native == Image::Format::BGRX)
		{
			this->glInternalFormat = GL_RGB8;
			// The upload is four bytes per texel, but the internal format has no alpha, so the
			// fourth byte is not stored.
			this->glFormat = GL_BGRA;
		}
		else if (native == Image::Format::Alpha)
		{
			this->glInternalFormat = GL_ALPHA8;
			this->glFormat = GL_ALPHA;
		}
		else if (native == Image::Format::Greyscale)
		{
			this->glInternalFormat = GL_LUMINANCE8;
			this->glFormat = GL_LUMINANCE;
		}
		else if (native != Image::Format::Invalid)
		{
			// Unsized: GL then keeps the pixels in the order they are written in (BGRA), and uploads are copies.
			// Sized GL_RGBA8 made Mesa's software renderer store RGBA and convert every row on the main thread,
			// five times the cost of the copy.
			this->glInternalFormat = GL_RGBA;
			this->glFormat = GL_BGRA;
		}
	}

	bool OpenGL1_Texture::_createGlTexture()
	{
		// Errors left by earlier GL calls are drained first; otherwise one of them would be taken
		// for a failure of the creation below.
		while (glGetError() != GL_NO_ERROR)
		{
		}
		glGenTextures(1, &this->glTexture);
		// The guard lasts until the method returns, so the failure paths restore the binding too.
		BindingGuard binding(this->owner, this->glTexture);
		// A single level: with more declared the texture would be incomplete.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
		// Filter and wrap are state of the texture object, so each newly made object has to be
		// given them from the fields.
		GLint filter = (this->filter == Filter::Nearest ? GL_NEAREST : GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
		GLint wrap = (this->addressMode == AddressMode::Wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
		// Storage only: every creation writes the whole picture right after, so filling it first is wasted.
		glTexImage2D(GL_TEXTURE_2D, 0, this->glInternalFormat, this->width, this->height, 0, this->glFormat, GL_UNSIGNED_BYTE, nullptr);
		GLenum error = glGetError();
		if (detail::glTextureCreationError != nullptr)
		{
			error = detail::glTextureCreationError(error);
		}
		if (error == GL_NO_ERROR)
		{
			return true;
		}
		glDeleteTextures(1, &this->glTexture);
		// The other methods take 0 to mean that there is no texture; a deleted name left here
		// would be used again.
		this->glTexture = 0;
		if (error == GL_OUT_OF_MEMORY)
		{
			bool expected = false;
			// The first failure for lack of memory lets the window handle the warning and then
			// tries once more. The flag is still set during that retry, so a second failure goes
			// on to the error below instead of recursing without end. A failure on another thread
			// in the meantime is reported without a retry.
			if (lowMemoryHandling.compare_exchange_strong(expected, true))
			{
				if (vessa::window != nullptr)
				{
					vessa::window->handleLowMemoryWarningEvent();
				}
				bool ok = this->_createGlTexture();
				lowMemoryHandling = false;
				return ok;
			}
			dlog::error(logTag, "Failed to create OpenGL texture: Not enough VRAM!");
			return false;
		}
		dlog::error(logTag, "Failed to create OpenGL texture!");
		return false;
	}

	// The arguments are not used: this makes storage from width, height and the assigned formats,
	// and the pixels must be written afterwards.
	bool OpenGL1_Texture::_deviceCreateTexture(unsigned char* data, int size, const Type& type)
	{
		(void)data;
		(void)size;
		(void)type;
		// Held draws must see the texture as it was: black while it had no storage.
		this->owner->_releaseHeldFrame();
		// Raised ahead of the checks, so a creation that fails after the old texture was destroyed
		// still counts as a change.
		++this->contentGeneration;
		if (this->glTexture != 0)
		{
			this->_deviceDestroyTexture();
		}
		if (this->width <= 0 || this->height <= 0 || this->glInternalFormat == 0)
		{
			dlog::error(logTag, "Failed to create OpenGL texture!");
			return false;
		}
		this->writtenOpaque = false;
		return this->_createGlTexture();
	}

	bool OpenGL1_Texture::_deviceDestroyTexture()
	{
		if (this->glTexture == 0)
		{
			return false;
		}
		// The order matters: waiting draws still need the texture, and the owner must drop the
		// names before they are deleted, because GL may hand a deleted name to the next object it
		// creates.
		this->owner->_submitBatchBefore(this->glTexture, this->framebuffer != 0);
		this->owner->_forgetTexture(this->glTexture, this->framebuffer);
		if (this->framebuffer != 0 && vessa::detail::gl().deleteFramebuffers != nullptr)
		{
			vessa::detail::gl().deleteFramebuffers(1, &this->framebuffer);
		}
		this->framebuffer = 0;
		glDeleteTextures(1, &this->glTexture);
		this->glTexture = 0;
		return true;
	}

	// The framebuffer is made on first use and then kept. The result is 0 without a texture,
	// without framebuffer support or when the framebuffer is incomplete; in the last case the
	// field is reset, so the next call tries again.
	unsigned int OpenGL1_Texture::_getFramebuffer()
	{
		vessa::detail::GlFunctions& f = vessa::detail::gl();
		if (this->framebuffer == 0 && this->glTexture != 0 && f.genFramebuffers != nullptr)
		{
			f.genFramebuffers(1, &this->framebuffer);
			this->owner->_bindFramebufferTemporarily(this->framebuffer);
			f.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, this->glTexture, 0);
			bool complete = (f.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE);
			this->owner->_restoreFramebufferBinding();
			if (!complete)
			{
				f.deleteFramebuffers(1, &this->framebuffer);
				this->framebuffer = 0;
			}
		}
		return this->framebuffer;
	}

	// Gives the caller a system memory buffer. For a render target it holds the whole picture read
	// back from GL; otherwise it covers just the clipped rectangle and starts as zeros, not as the
	// present pixels, so a caller that unlocks with an update must fill all of it. The early
	// returns hand back a lock without a buffer.
	Texture::Lock OpenGL1_Texture::_deviceLock(int x, int y, int w, int h)
	{
		Lock lock;
		if (this->glTexture == 0)
		{
			return lock;
		}
		Image::Format native = (vessa::renderSystem != nullptr ? vessa::renderSystem->getNativeTextureFormat(this->format) : this->format);
		if (this->type == Type::RenderTarget)
		{
			unsigned int target = this->_getFramebuffer();
			if (target == 0)
			{
				return lock;
			}
			// Draws into the target that are still waiting must be carried out first, or the read
			// would miss them.
			this->owner->_submitBatchBefore(this->glTexture, true);
			unsigned char* buffer = new unsigned char[Image::getByteSize(this->width, this->height, native)];
			this->owner->_bindFramebufferTemporarily(target);
			// Framebuffer row 0 is row 0 of the attached texture, so _deviceUnlock can send the
			// buffer back without flipping it.
			glReadPixels(0, 0, this->width, this->height, this->glFormat, GL_UNSIGNED_BYTE, buffer);
			this->owner->_restoreFramebufferBinding();
			lock.activateLock(x, y, w, h, 0, 0, buffer, this->width, this->height, native);
			lock.systemBuffer = buffer;
			lock.renderTarget = true;
			return lock;
		}
		// GL must never be asked to write outside the texture.
		if (!clipRect(x, y, w, h, this->width, this->height))
		{
			return lock;
		}
		size_t size = Image::getByteSize(w, h, native);
		unsigned char* buffer = new unsigned char[size]();
		// The buffer has its own origin, and x, y become the place in the texture. Locking 10 x 10
		// at (-2, 0) in a large enough texture gives an 8 x 10 buffer that goes to (0, 0).
		lock.activateLock(0, 0, w, h, x, y, buffer, w, h, native);
		lock.systemBuffer = buffer;
		return lock;
	}

	// Frees the buffer whether or not the pixels are sent. Clearing systemBuffer makes a second
	// unlock of the same lock return false instead of freeing twice.
	bool OpenGL1_Texture::_deviceUnlock(Lock& lock, bool update)
	{
		if (lock.systemBuffer == nullptr)
		{
			return false;
		}
		if (update && this->glTexture != 0)
		{
			// Draws queued before the unlock were meant for the old pixels, so they go out ahead
			// of the upload.
			this->owner->_submitBatchBefore(this->glTexture, this->framebuffer != 0);
			BindingGuard binding(this->owner, this->glTexture);
			if (lock.renderTarget)
			{
				// The buffer of a render target covers the whole texture, so all of it is written
				// back, whatever rectangle was locked.
				this->_noteWrite(lock.data, this->width, 0, 0, this->width, this->height);
				glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, this->width, this->height, this->glFormat, GL_UNSIGNED_BYTE, lock.data);
			}
			else
			{
				this->_noteWrite(lock.data, lock.w, lock.dx, lock.dy, lock.w, lock.h);
				glTexSubImage2D(GL_TEXTURE_2D, 0, lock.dx, lock.dy, lock.w, lock.h, this->glFormat, GL_UNSIGNED_BYTE, lock.data);
			}
		}
		delete[](unsigned char*) lock.systemBuffer;
		lock.systemBuffer = nullptr;
		lock.data = nullptr;
		lock.locked = false;
		return true;
	}

	bool OpenGL1_Texture::_uploadDataToGpu(int sx, int sy, int sw, int sh, int dx, int dy, const unsigned char* srcData, int srcWidth,
	                                       int srcHeight, const Image::Format& srcFormat)
	{
		if (this->glTexture == 0 || srcData == nullptr)
		{
			return false;
		}
		Image::Format native = (vessa::renderSystem != nullptr ? vessa::renderSystem->getNativeTextureFormat(this->format) : this->format);
		// GL is given pixels in the native layout alone, so other formats are converted into a
		// lock buffer and sent by the unlock.
		if (srcFormat != native)
		{
			Lock lock = this->_deviceLock(dx, dy, sw, sh);
			if (lock.failed)
			{
				return false;
			}
			// The lock may have been clipped: move the source corner along with it.
			Image::write(sx + (lock.dx - dx), sy + (lock.dy - dy), lock.w, lock.h, lock.x, lock.y, srcData, srcWidth, srcHeight, srcFormat,
			             lock.data, lock.dataWidth, lock.dataHeight, lock.dataFormat);
			this->_deviceUnlock(lock, true);
			return true;
		}
		// Clip to the source, then to the texture, moving the other corner along.
		int x = sx;
		int y = sy;
		int w = sw;
		int h = sh;
		if (!clipRect(x, y, w, h, srcWidth, srcHeight))
		{
			return true;
		}
		// Source texels keep their targets: with sx = -2, sw = 10 and dx = 5 the source clip gives
		// x = 0, w = 8, and dx moves to 7.
		dx += x - sx;
		dy += y - sy;
		int tx = dx;
		int ty = dy;
		if (!clipRect(tx, ty, w, h, this->width, this->height))
		{
			return true;
		}
		// The same in the other direction: dx = -3 is clipped to tx = 0, so reading starts three
		// texels further right.
		x += tx - dx;
		y += ty - dy;
		this->owner->_submitBatchBefore(this->glTexture, this->framebuffer != 0);
		// The pointer here names the first clipped texel, while GL gets the start of the source
		// and finds the same texel through the skip settings below.
		this->_noteWrite(srcData + ((size_t)y * srcWidth + x) * Image::getFormatBpp(native), srcWidth, tx, ty, w, h);
		BindingGuard binding(this->owner, this->glTexture);
		glPixelStorei(GL_UNPACK_ROW_LENGTH, srcWidth);
		glPixelStorei(GL_UNPACK_SKIP_PIXELS, x);
		glPixelStorei(GL_UNPACK_SKIP_ROWS, y);
		glTexSubImage2D(GL_TEXTURE_2D, 0, tx, ty, w, h, this->glFormat, GL_UNSIGNED_BYTE, srcData);
		// These settings belong to the context, not to the texture. The upload in _deviceUnlock
		// sends tightly packed rows and relies on all three being 0.
		glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
		glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
		glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
		return true;
	}
} // namespace vessa
