/*
 * Changes a texture's pixels and gets the changes to the device. The drawing methods check that
 * the texture is writable and loaded, take an area through _tryLock, draw into it and finish in
 * _unlock. The public lock() and unlock() form a wider bracket: changes to data in between only
 * set dirty, and unlock() uploads the whole texture once. The last two methods enlarge a picture
 * to power-of-two dimensions.
 */
#include <cstring>

#include "dorvik/Log.h"
#include "vessa/Texture.h"
#include "vessa/vessa.h"

namespace vessa
{
	bool Texture::lock()
	{
		if (!this->isAlterable())
		{
			dlog::warn(logTag, "Cannot use locking, texture is not alterable: " + this->_getInternalName());
			return false;
		}
		if (this->locked)
		{
			return false;
		}
		this->locked = true;
		return true;
	}

	bool Texture::unlock()
	{
		if (!this->locked)
		{
			return false;
		}
		// Cleared before the upload, because _uploadLockedData leaves out its second way while the
		// texture is locked.
		this->locked = false;
		if (this->dirty && this->isLoaded())
		{
			this->_uploadLockedData(0, 0, this->getWidth(), this->getHeight());
		}
		this->dirty = false;
		return true;
	}

	bool Texture::_checkWritable()
	{
		if (!this->isWritable())
		{
			dlog::warn(logTag, "Cannot write texture: " + this->_getInternalName());
			return false;
		}
		if (!this->isLoaded())
		{
			dlog::errorf(logTag, "Cannot write texture '%s', not loaded!", this->_getInternalName().c_str());
			return false;
		}
		return true;
	}

	// With a copy in memory the area is edited there, and _unlock uploads it. Without one the
	// texture is loaded if need be, and the device lends a buffer.
	Texture::Lock Texture::_tryLock(int x, int y, int w, int h)
	{
		Lock lock;
		if (this->data != nullptr)
		{
			lock.activateLock(x, y, w, h, x, y, this->data, this->width, this->height, this->format);
			return lock;
		}
		this->load();
		return this->_deviceLock(x, y, w, h);
	}

	Texture::Lock Texture::_tryLockAll()
	{
		return this->_tryLock(0, 0, this->width, this->height);
	}

	// When _deviceUnlock returns false for a lock that did not fail, the changes still have to be
	// uploaded from data. With update false nothing is uploaded and the result is false.
	bool Texture::_unlock(Lock lock, bool update)
	{
		bool ok = this->_deviceUnlock(lock, update);
		if (!ok && !lock.failed && update)
		{
			if (this->locked)
			{
				this->dirty = true;
				return true;
			}
			return this->_uploadLockedData(lock.dx, lock.dy, lock.w, lock.h);
		}
		return update;
	}

	// Sends the area directly if the format already suits the device. Otherwise, or if that upload
	// fails, it locks the device's buffer and lets Image::write convert into it.
	bool Texture::_uploadLockedData(int x, int y, int w, int h)
	{
		Image::Format native = this->_nativeFormat(this->format);
		if (!Image::needsConversion(this->format, native, true) &&
		    this->_uploadDataToGpu(x, y, w, h, x, y, this->data, this->width, this->height, this->format))
		{
			return true;
		}
		if (this->locked)
		{
			return true;
		}
		Lock lock = this->_deviceLock(x, y, w, h);
		if (lock.failed)
		{
			return false;
		}
		bool result = Image::write(x, y, w, h, lock.x, lock.y, this->data, this->width, this->height, this->format, lock.data,
		                           lock.dataWidth, lock.dataHeight, lock.dataFormat);
		this->_deviceUnlock(lock, true);
		return result;
	}

	bool Texture::clear()
	{
		if (!this->_checkWritable())
		{
			return false;
		}
		Lock lock = this->_tryLockAll();
		if (lock.failed)
		{
			return false;
		}
		std::memset(lock.data, 0, (size_t)this->getByteSize());
		return this->_unlock(lock, true);
	}

	bool Texture::setPixel(int x, int y, Color color)
	{
		if (!this->_checkWritable())
		{
			return false;
		}
		Lock lock = this->_tryLock(x, y, 1, 1);
		if (lock.failed)
		{
			return false;
		}
		bool result = Image::setPixel(lock.x, lock.y, color, lock.data, lock.dataWidth, lock.dataHeight, lock.dataFormat);
		return this->_unlock(lock, result);
	}

	bool Texture::fillRect(int x, int y, int w, int h, Color color)
	{
		if (!this->_checkWritable())
		{
			return false;
		}
		if (w == 1 && h == 1)
		{
			return this->setPixel(x, y, color);
		}
		Lock lock = this->_tryLock(x, y, w, h);
		if (lock.failed)
		{
			return false;
		}
		bool result = Image::fillRect(lock.x, lock.y, lock.w, lock.h, color, lock.data, lock.dataWidth, lock.dataHeight, lock.dataFormat);
		return this->_unlock(lock, result);
	}

	bool Texture::write(int sx, int sy, int sw, int sh, int dx, int dy, const unsigned char* srcData, int srcWidth, int srcHeight,
	                    const Image::Format& srcFormat)
	{
		if (!this->_checkWritable())
		{
			return false;
		}
		// Only textures that keep no copy may take this short way; a Managed one has to pass
		// through data, or its copy would fall behind the device.
		if ((this->type == Type::Volatile || this->type == Type::RenderTarget) && !this->locked &&
		    !Image::needsConversion(srcFormat, this->_nativeFormat(srcFormat), true) &&
		    this->_uploadDataToGpu(sx, sy, sw, sh, dx, dy, srcData, srcWidth, srcHeight, srcFormat))
		{
			return true;
		}
		Lock lock = this->_tryLock(dx, dy, sw, sh);
		if (lock.failed)
		{
			return false;
		}
		bool result = Image::write(sx, sy, sw, sh, lock.x, lock.y, srcData, srcWidth, srcHeight, srcFormat, lock.data, lock.dataWidth,
		                           lock.dataHeight, lock.dataFormat);
		return this->_unlock(lock, result);
	}

	// Finds the smallest powers of two that hold the picture: 300 x 200 gives 512 x 256, with
	// uScale 300 / 512 = 0.586 and vScale 200 / 256 = 0.781. Wrapping would run into the padding,
	// hence Clamp. If both sides are powers of two already, scales and address mode stay
	// untouched.
	void Texture::_getPotSize(int& potWidth, int& potHeight)
	{
		potWidth = 1;
		while (potWidth < this->width)
		{
			potWidth *= 2;
		}
		potHeight = 1;
		while (potHeight < this->height)
		{
			potHeight *= 2;
		}
		if (potWidth > this->width || potHeight > this->height)
		{
			this->addressMode = AddressMode::Clamp;
			this->uScale = (float)this->width / potWidth;
			this->vScale = (float)this->height / potHeight;
		}
	}

	// Returns a new buffer, owned by the caller, with the picture in its top left corner and its
	// edges drawn out over the rest, so that filtering at the edge does not blend in zeros. At a
	// width of 300, column 299 fills columns 300 to 511.
	unsigned char* Texture::_padToPowerOfTwo(int& potWidth, int& potHeight, const unsigned char* source)
	{
		this->_getPotSize(potWidth, potHeight);
		size_t size = Image::getByteSize(potWidth, potHeight, this->format);
		unsigned char* result = new unsigned char[size];
		std::memset(result, 0, size);
		Image::write(0, 0, this->width, this->height, 0, 0, source, this->width, this->height, this->format, result, potWidth, potHeight,
		             this->format);
		if (this->width < potWidth)
		{
			Image::writeStretch(this->width - 1, 0, 1, this->height, this->width, 0, potWidth - this->width, this->height, result, potWidth,
			                    potHeight, this->format, result, potWidth, potHeight, this->format);
		}
		// Done after the columns and over the full potWidth, so the corner beyond both edges is
		// filled too.
		if (this->height < potHeight)
		{
			Image::writeStretch(0, this->height - 1, potWidth, 1, 0, this->height, potWidth, potHeight - this->height, result, potWidth,
			                    potHeight, this->format, result, potWidth, potHeight, this->format);
		}
		return result;
	}
} // namespace vessa
