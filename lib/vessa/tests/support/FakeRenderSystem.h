/*
 * Stands in for a graphics device: it writes what the library asks of the device into lists of
 * text that a test can compare. FakeRenderSystem makes a FakeTexture for each texture request, and
 * the texture in turn asks the global vessa::renderSystem which native format its buffer has.
 * Pixels reach that buffer through a direct upload or through a lock that is released with update,
 * and devicePixel reads them back. Draw calls leave just their operation, vertex kind and count,
 * as the vertices themselves are not kept. Switches such as createFails, directUpload and
 * assignThrows make a step fail on demand.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dorvik/Exception.h"
#include "dorvik/String.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/Texture.h"
#include "vessa/vessa.h"

namespace support
{
	// A texture whose device memory is a plain buffer in the native format; every device call is
	// recorded as text.
	class FakeTexture : public vessa::Texture
	{
	public:
		// Holds create, destroy, lock, unlock and upload entries in the order they came. A test
		// that looks at one step alone can clear it first.
		std::vector<std::string> calls;
		// Rows follow each other without padding, width * height pixels in the native format.
		// Empty until the texture is created and again after it is destroyed.
		std::vector<unsigned char> device;
		bool exists = false;
		// Makes creation return false after the attempt has been recorded, with exists and device
		// left as they were.
		bool createFails = false;
		// When false, _uploadDataToGpu refuses, which lets a test see what the caller does without
		// a direct upload.
		bool directUpload = true;

		explicit FakeTexture(bool fromResource) : vessa::Texture(fromResource) {}

		vessa::Image::Format nativeFormat() const;
		// The device pixel at (x, y) as RGBA.
		vessa::Color devicePixel(int x, int y) const;
		// Hands out a reference, so a test can set the base's flag as well as read it.
		bool& firstUploadFlag() { return this->firstUpload; }
		// Read under the texture's mutex, so that another thread may poll it.
		bool isAsyncLoadDiscarded()
		{
			dorvik::Mutex::ScopeLock lock(&this->mutex);
			return this->asyncLoadDiscarded;
		}

		bool _deviceCreateTexture(unsigned char* data, int size, const Type& type) override;
		bool _deviceDestroyTexture() override;
		void _assignFormat() override {}
		Lock _deviceLock(int x, int y, int w, int h) override;
		bool _deviceUnlock(Lock& lock, bool update) override;
		bool _uploadDataToGpu(int sx, int sy, int sw, int sh, int dx, int dy, const unsigned char* srcData, int srcWidth, int srcHeight,
		                      const vessa::Image::Format& srcFormat) override;
	};

	// A render system without a device: life-cycle calls are recorded in calls, state and draw
	// calls in device, in order, as text.
	class FakeRenderSystem : public vessa::RenderSystem
	{
	public:
		// The two lists are separate, so the order of a life-cycle call against a draw call cannot
		// be read from them. A test that needs it has to look at the lists between the steps.
		std::vector<std::string> calls;
		std::vector<std::string> device;
		bool deviceCreates = true;
		// _deviceAssignWindow throws as a back-end does when it gets no device for the window.
		bool assignThrows = false;
		// A negative value leaves the answer to the base class; 0 is a real answer and is returned
		// as it is.
		int64_t vramSize = -1;

		explicit FakeRenderSystem(const dstr& name = "FakeRender") { this->name = name; }
		// As a back-end does: destroy first, so deleting it while created is orderly.
		~FakeRenderSystem() override { this->destroy(); }

		void presentFrame() override
		{
			// Recorded before the base runs, so whatever the base triggers during the present
			// comes after this entry.
			this->calls.push_back("presentFrame");
			vessa::RenderSystem::presentFrame();
		}
		int64_t getVRamSize() override { return (this->vramSize >= 0 ? this->vramSize : vessa::RenderSystem::getVRamSize()); }
		int getVRam() override { return 0; }
		vessa::Image::Format getNativeTextureFormat(const vessa::Image::Format& format) const override;
		uint32_t getNativeColorUInt(const vessa::Color& color) const override
		{
			// Packs as 0xAARRGGBB: r 1, g 2, b 3, a 255 gives 0xFF010203. Each channel is widened
			// before its shift, so that an alpha above 127 does not run into the sign bit of an
			// int.
			return ((uint32_t)color.a << 24) | ((uint32_t)color.r << 16) | ((uint32_t)color.g << 8) | color.b;
		}
		void _deviceInit() override { this->calls.push_back("_deviceInit"); }
		bool _deviceCreate(Options options) override
		{
			// Recorded before the result is known, so a refused creation shows up in calls too.
			this->calls.push_back("_deviceCreate(" + std::string(options.toString()) + ")");
			return this->deviceCreates;
		}
		bool _deviceDestroy() override
		{
			this->calls.push_back("_deviceDestroy");
			return true;
		}
		void _deviceAssignWindow(vessa::Window* window) override
		{
			(void)window;
			// The entry comes before the throw, so a test can see that the assignment was tried.
			this->calls.push_back("_deviceAssignWindow");
			if (this->assignThrows)
			{
				DORVIK_THROW("Unable to create Fake Device!");
			}
		}
		void _deviceSetup() override { this->device.push_back("setup"); }
		// The new texture goes to the caller, and no pointer to it is kept here.
		vessa::Texture* _deviceCreateTexture(bool fromResource) override { return new FakeTexture(fromResource); }
		// The depth flag becomes part of the text, so a clear with depth and one without are
		// different entries.
		void _deviceClear(bool depth) override { this->calls.push_back(depth ? "_deviceClear(depth)" : "_deviceClear"); }
		void _deviceClear(const vessa::Color& color, bool depth) override
		{
			this->calls.push_back("_deviceClear(" + std::string(color.hex()) + (depth ? ",depth)" : ")"));
		}
		void _deviceClearDepth() override { this->calls.push_back("_deviceClearDepth"); }
		void _deviceScreenExposed() override { this->calls.push_back("_deviceScreenExposed"); }
		void _deviceChangeResolution(int width, int height, bool fullscreen) override
		{
			this->calls.push_back(
			    std::string(dorvik::format("_deviceChangeResolution(%d,%d,%s)", width, height, fullscreen ? "yes" : "no")));
		}

		void _setDeviceViewport(const mrect& rect) override;
		void _setDeviceModelviewMatrix(const mivra::Matrix4& matrix) override;
		void _setDeviceProjectionMatrix(const mivra::Matrix4& matrix) override;
		void _setDeviceDepthBuffer(bool enabled, bool writeEnabled) override;
		void _setDeviceRenderMode(bool useTexture, bool useColor) override;
		void _setDeviceTexture(vessa::Texture* texture) override;
		void _setDeviceTextureFilter(const vessa::Texture::Filter& filter) override;
		void _setDeviceTextureAddressMode(const vessa::Texture::AddressMode& mode) override;
		void _setDeviceBlendMode(const vessa::BlendMode& mode) override;
		void _setDeviceColorMode(const vessa::ColorMode& mode, float factor, bool useTexture, bool useColor,
		                         const vessa::Color& color) override;
		void _deviceRender(const vessa::RenderOperation& operation, const vessa::ColoredTexturedVertex* vertices, int count) override;
		void _deviceRender(const vessa::RenderOperation& operation, const vessa::ColoredVertex* vertices, int count) override;
		void _deviceRender(const vessa::RenderOperation& operation, const vessa::TexturedVertex* vertices, int count) override;
		void _deviceRender(const vessa::RenderOperation& operation, const vessa::PlainVertex* vertices, int count) override;
	};

	inline std::string fakeFlag(bool value)
	{
		return value ? "1" : "0";
	}

	// The bodies below stand outside their classes and need inline, or two test sources that
	// include this header would define them twice. The format is worked out anew on each call, so
	// neither the texture's format nor the global render system's mapping may change while device
	// holds pixels: the buffer was sized for the earlier answer.
	inline vessa::Image::Format FakeTexture::nativeFormat() const
	{
		return vessa::renderSystem != nullptr ? vessa::renderSystem->getNativeTextureFormat(this->format) : this->format;
	}

	// The texture must have been created and (x, y) must lie inside it, as nothing is checked
	// here. With a width of 4 and 4 bytes per pixel, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
	inline vessa::Color FakeTexture::devicePixel(int x, int y) const
	{
		vessa::Image::Format native = this->nativeFormat();
		int bpp = vessa::Image::getFormatBpp(native);
		// Starts as null so that convertToFormat allocates the output, which is then released here
		// once the four channels are copied into result.
		unsigned char* rgba = nullptr;
		vessa::Image::convertToFormat(1, 1, &this->device[(size_t)(y * this->width + x) * bpp], native, &rgba, vessa::Image::Format::RGBA,
		                              false);
		vessa::Color result(rgba[0], rgba[1], rgba[2], rgba[3]);
		delete[] rgba;
		return result;
	}

	// The text says whether data was given, but the bytes are not copied: the buffer starts as
	// zeros, and pixels arrive by upload or by lock.
	inline bool FakeTexture::_deviceCreateTexture(unsigned char* data, int size, const Type& type)
	{
		this->calls.push_back(
		    std::string(dorvik::format("create(%s,%s,%d)", data != nullptr ? "data" : "null", type.getName().c_str(), size)));
		if (this->createFails)
		{
			return false;
		}
		this->exists = true;
		this->device.assign(vessa::Image::getByteSize(this->width, this->height, this->nativeFormat()), 0);
		return true;
	}

	// Recorded on each call, but the result is true just when the texture existed, so a second
	// destroy in a row answers false.
	inline bool FakeTexture::_deviceDestroyTexture()
	{
		this->calls.push_back("destroy");
		bool existed = this->exists;
		this->exists = false;
		this->device.clear();
		return existed;
	}

	// Gives the caller a copy of the region instead of the device memory itself, so changes stay
	// out of device until _deviceUnlock is called with update. A texture that was not created
	// yields a lock that was never activated, although the attempt is recorded.
	inline vessa::Texture::Lock FakeTexture::_deviceLock(int x, int y, int w, int h)
	{
		this->calls.push_back(std::string(dorvik::format("lock(%d,%d,%d,%d)", x, y, w, h)));
		Lock lock;
		if (!this->exists)
		{
			return lock;
		}
		vessa::Image::Format native = this->nativeFormat();
		unsigned char* buffer = new unsigned char[vessa::Image::getByteSize(w, h, native)];
		vessa::Image::write(x, y, w, h, 0, 0, this->device.data(), this->width, this->height, native, buffer, w, h, native);
		// The copy is as large as the region alone, so it is addressed from (0, 0), while x and y
		// are kept as the place to write back to. A lock of 4 x 4 at (2, 3) has its first pixel at
		// (0, 0) of the buffer and returns it to (2, 3).
		lock.activateLock(0, 0, w, h, x, y, buffer, w, h, native);
		// Marks the lock as holding a buffer: _deviceUnlock checks this pointer and frees the
		// memory through it.
		lock.systemBuffer = buffer;
		return lock;
	}

	inline bool FakeTexture::_deviceUnlock(Lock& lock, bool update)
	{
		// A lock without a buffer, or one already released, is refused before anything is
		// recorded.
		if (lock.systemBuffer == nullptr)
		{
			return false;
		}
		this->calls.push_back(
		    std::string(dorvik::format("unlock(%d,%d,%d,%d,%s)", lock.dx, lock.dy, lock.w, lock.h, update ? "update" : "keep")));
		// Without update the changed copy is dropped and device keeps its old pixels.
		if (update)
		{
			vessa::Image::Format native = this->nativeFormat();
			vessa::Image::write(0, 0, lock.w, lock.h, lock.dx, lock.dy, lock.data, lock.dataWidth, lock.dataHeight, native,
			                    this->device.data(), this->width, this->height, native);
		}
		// Cast back to the type it was allocated as, which delete[] needs. Setting the pointer to
		// null afterwards keeps a second unlock from freeing the buffer again.
		delete[](unsigned char*) lock.systemBuffer;
		lock.systemBuffer = nullptr;
		return true;
	}

	inline bool FakeTexture::_uploadDataToGpu(int sx, int sy, int sw, int sh, int dx, int dy, const unsigned char* srcData, int srcWidth,
	                                          int srcHeight, const vessa::Image::Format& srcFormat)
	{
		// A refusal leaves no entry in calls, unlike a failed create or lock, so an upload entry
		// means that a write to the buffer was tried.
		if (!this->directUpload || !this->exists)
		{
			return false;
		}
		this->calls.push_back(std::string(dorvik::format("upload(%d,%d,%d,%d@%d,%d)", sx, sy, sw, sh, dx, dy)));
		// The source keeps its own format and Image::write gets both, whereas the lock path has
		// the native format on both sides.
		return vessa::Image::write(sx, sy, sw, sh, dx, dy, srcData, srcWidth, srcHeight, srcFormat, this->device.data(), this->width,
		                           this->height, this->nativeFormat());
	}

	// Formats with alpha share BGRA, and colour formats without it share BGRX. The answer maps to
	// itself, so asking again with a native format changes nothing. Whatever is not listed gives
	// Invalid.
	inline vessa::Image::Format FakeRenderSystem::getNativeTextureFormat(const vessa::Image::Format& format) const
	{
		if (format == vessa::Image::Format::RGBA || format == vessa::Image::Format::ARGB || format == vessa::Image::Format::BGRA ||
		    format == vessa::Image::Format::ABGR)
		{
			return vessa::Image::Format::BGRA;
		}
		if (format == vessa::Image::Format::RGBX || format == vessa::Image::Format::XRGB || format == vessa::Image::Format::BGRX ||
		    format == vessa::Image::Format::XBGR || format == vessa::Image::Format::RGB || format == vessa::Image::Format::BGR)
		{
			return vessa::Image::Format::BGRX;
		}
		if (format == vessa::Image::Format::Alpha || format == vessa::Image::Format::Greyscale ||
		    format == vessa::Image::Format::Compressed || format == vessa::Image::Format::Palette)
		{
			return format;
		}
		return vessa::Image::Format::Invalid;
	}

	inline void FakeRenderSystem::_setDeviceViewport(const mrect& rect)
	{
		// %g drops trailing zeros and keeps six significant digits: 800 is written as 800 and 0.5
		// as 0.5, but 1234567 as 1.23457e+06. Expected texts in tests have to be written that way.
		this->device.push_back(std::string(dorvik::format("viewport(%g,%g,%g,%g)", rect.x, rect.y, rect.w, rect.h)));
	}

	inline void FakeRenderSystem::_setDeviceModelviewMatrix(const mivra::Matrix4& matrix)
	{
		// Just elements 12 and 13 are recorded, so matrices that differ elsewhere give the same
		// text.
		this->device.push_back(std::string(dorvik::format("modelview(%g,%g)", matrix[12], matrix[13])));
	}

	inline void FakeRenderSystem::_setDeviceProjectionMatrix(const mivra::Matrix4& matrix)
	{
		// Elements 0 and 5 stand for the whole matrix here; a change in any other element does not
		// show.
		this->device.push_back(std::string(dorvik::format("projection(%g,%g)", matrix[0], matrix[5])));
	}

	inline void FakeRenderSystem::_setDeviceDepthBuffer(bool enabled, bool writeEnabled)
	{
		// Flags are written as 1 or 0: enabled without writing gives depth(1,0).
		this->device.push_back("depth(" + fakeFlag(enabled) + "," + fakeFlag(writeEnabled) + ")");
	}

	inline void FakeRenderSystem::_setDeviceRenderMode(bool useTexture, bool useColor)
	{
		this->device.push_back("mode(" + fakeFlag(useTexture) + "," + fakeFlag(useColor) + ")");
	}

	inline void FakeRenderSystem::_setDeviceTexture(vessa::Texture* texture)
	{
		// Textures are told apart by file name alone, so two with the same name give the same
		// entry. Null is accepted and has a text of its own.
		this->device.push_back(texture != nullptr ? "texture(" + std::string(texture->getFilename()) + ")" : "texture(null)");
	}

	inline void FakeRenderSystem::_setDeviceTextureFilter(const vessa::Texture::Filter& filter)
	{
		this->device.push_back("filter(" + std::string(filter.getName()) + ")");
	}

	inline void FakeRenderSystem::_setDeviceTextureAddressMode(const vessa::Texture::AddressMode& mode)
	{
		this->device.push_back("address(" + std::string(mode.getName()) + ")");
	}

	inline void FakeRenderSystem::_setDeviceBlendMode(const vessa::BlendMode& mode)
	{
		this->device.push_back("blend(" + std::string(mode.getName()) + ")");
	}

	inline void FakeRenderSystem::_setDeviceColorMode(const vessa::ColorMode& mode, float factor, bool useTexture, bool useColor,
	                                                  const vessa::Color& color)
	{
		// The c_str() pointers belong to temporaries that live until the end of this statement, so
		// the text has to be formatted within it.
		this->device.push_back(std::string(dorvik::format("color(%s,%g,%s,%s,%s)", mode.getName().c_str(), factor,
		                                                  fakeFlag(useTexture).c_str(), fakeFlag(useColor).c_str(), color.hex().c_str())));
	}

	// The vertex type picks the overload, and the letters between the commas tell which one ran:
	// CT here, then C, T and P below. count is the number of vertices as passed, not of
	// primitives.
	inline void FakeRenderSystem::_deviceRender(const vessa::RenderOperation& operation, const vessa::ColoredTexturedVertex*, int count)
	{
		this->device.push_back(std::string(dorvik::format("draw(%s,CT,%d)", operation.getName().c_str(), count)));
	}

	inline void FakeRenderSystem::_deviceRender(const vessa::RenderOperation& operation, const vessa::ColoredVertex*, int count)
	{
		this->device.push_back(std::string(dorvik::format("draw(%s,C,%d)", operation.getName().c_str(), count)));
	}

	inline void FakeRenderSystem::_deviceRender(const vessa::RenderOperation& operation, const vessa::TexturedVertex*, int count)
	{
		this->device.push_back(std::string(dorvik::format("draw(%s,T,%d)", operation.getName().c_str(), count)));
	}

	// Takes vertices without colour or texture, so what they look like has to be read from the
	// state entries before this one.
	inline void FakeRenderSystem::_deviceRender(const vessa::RenderOperation& operation, const vessa::PlainVertex*, int count)
	{
		this->device.push_back(std::string(dorvik::format("draw(%s,P,%d)", operation.getName().c_str(), count)));
	}
} // namespace support
