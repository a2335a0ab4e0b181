/*
 * Carries a texture from registration to the device. The _create overloads either build it at once
 * from a colour or pixels, or only record a filename. load() then decodes and uploads the file,
 * while loadAsync() queues the texture so that _readAsyncStream and _decodeFromAsyncStream can
 * leave pixels in dataAsync for a later load(). The data field is the copy kept in memory,
 * dataAsync a decoded picture still waiting for the device. The decoder shares the loaded state,
 * dataAsync and the two async flags with the callers through the mutex.
 */
#include "vessa/Texture.h"

#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <memory>

#include "AsyncLoaderSeam.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "dorvik/Stream.h"
#include "images/ImageFiles.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

namespace vessa
{
	const Texture::Type Texture::Type::Managed("Managed");
	const Texture::Type Texture::Type::Immutable("Immutable");
	const Texture::Type Texture::Type::Volatile("Volatile");
	const Texture::Type Texture::Type::RenderTarget("RenderTarget");

	const Texture::Filter Texture::Filter::Nearest("Nearest");
	const Texture::Filter Texture::Filter::Linear("Linear");

	const Texture::AddressMode Texture::AddressMode::Wrap("Wrap");
	const Texture::AddressMode Texture::AddressMode::Clamp("Clamp");

	const Texture::LoadMode Texture::LoadMode::Immediate("Immediate");
	const Texture::LoadMode Texture::LoadMode::OnDemand("OnDemand");
	const Texture::LoadMode Texture::LoadMode::Async("Async");
	const Texture::LoadMode Texture::LoadMode::AsyncDeferredUpload("AsyncDeferredUpload");

	namespace detail
	{
		// The local static is built on first use, so a caller in another source file gets a
		// constructed seam whatever the order of static initialisation.
		AsyncLoaderSeam& asyncLoaderSeam()
		{
			static AsyncLoaderSeam seam;
			return seam;
		}
	} // namespace detail

	namespace
	{
		// What the upload takes of a picture decoded as `decoded`: converted to the requested format, then to
		// the device's. Invalid where the render system lacks the format, whose conversion is more than a
		// change of pixel format.
		Image::Format uploadFormatOf(const Image::Format& decoded, const Image::Format& requested)
		{
			Image::Format format = decoded;
			// Invalid as the request means that the decoded format is kept.
			if (requested != Image::Format::Invalid && Image::needsConversion(decoded, requested, true))
			{
				format = requested;
			}
			// A format without a pixel size cannot be decoded into directly, and one missing from
			// the caps has to go through _processImage, so both give up the direct way.
			if (Image::getFormatBpp(format) == 0 ||
			    (vessa::renderSystem != nullptr && vessa::renderSystem->getCaps().textureFormats.indexOf(format) < 0))
			{
				return Image::Format::Invalid;
			}
			// Alpha is uploaded as it is, in step with _convertForUpload, which leaves Alpha
			// pictures alone too.
			if (format == Image::Format::Alpha)
			{
				return format;
			}
			Image::Format native = (vessa::renderSystem != nullptr ? vessa::renderSystem->getNativeTextureFormat(format) : format);
			if (!Image::needsConversion(format, native, true))
			{
				return format;
			}
			return (Image::getFormatBpp(native) != 0 ? native : Image::Format::Invalid);
		}

		// A texture's file decoded, converted to the requested format and made one the render system takes. For
		// an upload that takes the whole picture, it may come straight in the format the upload writes (direct).
		Image* decodeTextureFile(Texture* texture, dorvik::StreamBase& stream, const dstr& logicalName, const Image::Format& requested,
		                         bool upload, bool& direct)
		{
			direct = false;
			Image* image = nullptr;
			if (upload)
			{
				// The decoder learns the picture's own format only while reading, so it gets one
				// target for each of the three it may meet. With no request and no render system,
				// RGB simply maps to RGB.
				detail::WantedFormats wanted{uploadFormatOf(Image::Format::Alpha, requested), uploadFormatOf(Image::Format::RGB, requested),
				                             uploadFormatOf(Image::Format::RGBA, requested)};
				image = detail::decodeWanted(stream, logicalName, wanted, direct);
			}
			else
			{
				image = Image::createFromStream(stream, logicalName);
			}
			// A direct picture already has its upload format, and converting it again would undo
			// that; a failed decode leaves nothing to convert.
			if (image == nullptr || direct)
			{
				return image;
			}
			if (requested != Image::Format::Invalid)
			{
				image = detail::convertDecoded(image, requested);
			}
			return texture->_processImage(image);
		}
	} // namespace

	// Overwrites the whole lock with a fresh one, so no pointer or size of an earlier activation
	// survives.
	void Texture::Lock::activateFail()
	{
		*this = Lock();
	}

	// The pair x, y tells where the area begins inside data, and dx, dy where it begins in the
	// texture. Drawing goes by the first pair, the upload in _unlock by the second. _tryLock
	// passes the same values for both, because its data covers the whole texture.
	void Texture::Lock::activateLock(int x, int y, int w, int h, int dx, int dy, unsigned char* data, int dataWidth, int dataHeight,
	                                 const Image::Format& dataFormat)
	{
		this->x = x;
		this->y = y;
		this->w = w;
		this->h = h;
		this->dx = dx;
		this->dy = dy;
		this->data = data;
		this->dataWidth = dataWidth;
		this->dataHeight = dataHeight;
		this->dataFormat = dataFormat;
		this->locked = true;
		this->failed = false;
	}

	// A width or height of 0 stands for a size not known yet: the getters warn about it and
	// loadMetaData reads the header to fill it in. The Invalid format likewise means that no
	// format was requested.
	Texture::Texture(bool fromResource)
	    : type(Type::Immutable), loaded(false), loadMode(LoadMode::Immediate), format(Image::Format::Invalid), internalFormat(0), width(0),
	      height(0), uScale(1.0f), vScale(1.0f), compressedSize(0), filter(Filter::Linear), addressMode(AddressMode::Clamp), locked(false),
	      dirty(false), data(nullptr), dataAsync(nullptr), asyncLoadQueued(false), asyncLoadDiscarded(false), fromResource(fromResource),
	      firstUpload(true)
	{
	}

	// Only the two pixel buffers are freed here, either of which may be null; the device texture
	// is not touched.
	Texture::~Texture()
	{
		delete[] this->data;
		delete[] this->dataAsync;
	}

	// Without a render system a format maps to itself, so callers find nothing to convert.
	Image::Format Texture::_nativeFormat(const Image::Format& format) const
	{
		return (vessa::renderSystem != nullptr ? vessa::renderSystem->getNativeTextureFormat(format) : format);
	}

	// Swaps the image's pixels for ones in the device's format, so that load() finds no conversion
	// left to do. Pictures with an internalFormat and Alpha pictures stay as they are. The old
	// pixels are freed only once the conversion has succeeded; after a failure the image keeps its
	// pixels and the format that describes them.
	void Texture::_convertForUpload(Image* image) const
	{
		if (image->data == nullptr || image->internalFormat != 0 || image->format == Image::Format::Alpha)
		{
			return;
		}
		Image::Format native = this->_nativeFormat(image->format);
		if (!Image::needsConversion(image->format, native, true))
		{
			return;
		}
		unsigned char* converted = nullptr;
		if (Image::convertToFormat(image->width, image->height, image->data, image->format, &converted, native, true) &&
		    converted != nullptr)
		{
			delete[] image->data;
			image->data = converted;
			image->format = native;
		}
	}

	// Names the texture for log lines. One without a filename is shown by its address, so that
	// several can be told apart; a file reads like 'a.png' (Managed).
	dstr Texture::_getInternalName() const
	{
		dstr result = (this->filename != "" ? "'" + this->filename + "'" : dorvik::format("<0x%" PRIxPTR ">", (uintptr_t)this));
		return result + " (" + this->type.getName() + ")";
	}

	// Returns 0 with a warning instead of loading anything: loadMetaData or load has to come
	// first.
	int Texture::getWidth() const
	{
		if (this->width == 0)
		{
			dlog::warnf(logTag, "Texture '%s' has width = 0 (possibly not loaded yet?)", this->filename.c_str());
		}
		return this->width;
	}

	int Texture::getHeight() const
	{
		if (this->height == 0)
		{
			dlog::warnf(logTag, "Texture '%s' has height = 0 (possibly not loaded yet?)", this->filename.c_str());
		}
		return this->height;
	}

	int64_t Texture::_calcByteSize() const
	{
		return (int64_t)Image::getByteSize(this->width, this->height, this->format);
	}

	int64_t Texture::getByteSize() const
	{
		if (this->width == 0 || this->height == 0 || this->format == Image::Format::Invalid)
		{
			dlog::warnf(logTag, "Texture '%s' has byteSize = 0 (possibly not loaded yet?)", this->filename.c_str());
		}
		// A compressed picture's size does not follow from its dimensions and format, so the
		// stored one goes first.
		if (this->compressedSize > 0)
		{
			return this->compressedSize;
		}
		return this->_calcByteSize();
	}

	// Managed textures keep their pixels in data after loading, whereas a Volatile one gives its
	// copy up in load().
	bool Texture::isReadable() const
	{
		return (this->type == Type::Managed || this->type == Type::RenderTarget);
	}

	bool Texture::isWritable() const
	{
		return (this->type != Type::Immutable);
	}

	// Sets the fields shared by the two _create overloads that build a texture at once, and
	// returns its size in bytes. Volatile and RenderTarget get the device's format and no new
	// memory buffer. The other types get a buffer in the caller's format, whose content is
	// undefined until the caller's first write.
	int Texture::_prepareCreate(int width, int height, const Image::Format& format, const Type& type)
	{
		this->filename = "";
		this->width = width;
		this->height = height;
		this->loadMode = LoadMode::Immediate;
		this->type = Type::Volatile;
		int size = 0;
		if (type == Type::Volatile || type == Type::RenderTarget)
		{
			// The format has to be in place before getByteSize, which computes from it.
			this->format = this->_nativeFormat(format);
			size = (int)this->getByteSize();
			this->type = type;
		}
		else
		{
			this->format = format;
			size = (int)this->getByteSize();
			delete[] this->data;
			this->data = new unsigned char[size];
			// An Immutable texture is Managed for now too, because _checkWritable would refuse its
			// first fill. The calling _create sets the requested type at its end.
			this->type = Type::Managed;
		}
		this->dataAsync = nullptr;
		this->asyncLoadQueued = false;
		this->asyncLoadDiscarded = false;
		dlog::write(logTag, "Creating texture: " + this->_getInternalName());
		this->internalFormat = 0;
		this->_assignFormat();
		return size;
	}

	// Creates the texture on the device and paints it in one colour. A zero width or height is
	// turned down before any field changes.
	bool Texture::_create(int width, int height, Color color, const Image::Format& format, const Type& type)
	{
		if (width == 0 || height == 0)
		{
			dlog::errorf(logTag, "Cannot create texture with dimensions %d,%d!", width, height);
			return false;
		}
		int size = this->_prepareCreate(width, height, format, type);
		bool ok = this->_deviceCreateTexture(this->data, size, type);
		{
			dorvik::Mutex::ScopeLock lock(&this->mutex);
			// Set before the fill, since fillRect refuses a texture that is not loaded.
			this->loaded = ok;
		}
		if (ok)
		{
			this->fillRect(0, 0, this->width, this->height, color);
		}
		// Comes last: as an Immutable texture it would have refused the fill above.
		this->type = type;
		return ok;
	}

	// Creates the texture from pixels that stay the caller's property. They are described by the
	// given format, which may differ from the one the texture ends up with.
	bool Texture::_create(int width, int height, const unsigned char* data, const Image::Format& format, const Type& type)
	{
		if (width == 0 || height == 0)
		{
			dlog::errorf(logTag, "Cannot create texture with dimentions %d,%d!", width, height);
			return false;
		}
		int size = this->_prepareCreate(width, height, format, type);
		// The device may read but never keeps or changes the caller's pixels.
		bool ok = this->_deviceCreateTexture(const_cast<unsigned char*>(data), size, type);
		{
			dorvik::Mutex::ScopeLock lock(&this->mutex);
			this->loaded = ok;
		}
		// While firstUpload is still set after the device call, the pixels go through write(),
		// which converts them where needed.
		if (ok && this->firstUpload)
		{
			this->write(0, 0, this->width, this->height, 0, 0, data, this->width, this->height, format);
		}
		this->type = type;
		return ok;
	}

	// Only registers the file and frees old pixels. Nothing is opened here, whatever the load
	// mode, so a missing file shows up later, in load() or loadMetaData(). The size goes back to
	// 0, which makes loadMetaData read the header.
	bool Texture::_create(const dstr& filename, const Image::Format& format, const Type& type, const LoadMode& loadMode)
	{
		this->filename = filename;
		this->width = 0;
		this->height = 0;
		this->type = type;
		this->loadMode = loadMode;
		this->format = format;
		this->internalFormat = 0;
		delete[] this->data;
		this->data = nullptr;
		delete[] this->dataAsync;
		this->dataAsync = nullptr;
		this->asyncLoadQueued = false;
		this->asyncLoadDiscarded = false;
		// A dataset registers hundreds at once: the line is only made when it is written.
		if (dlog::levelWrite)
		{
			dlog::write(logTag, "Registering texture: " + this->_getInternalName());
		}
		return true;
	}

	// Invalid leaves the format to whatever the file holds.
	bool Texture::_create(const dstr& filename, const Type& type, const LoadMode& loadMode)
	{
		return this->_create(filename, Image::Format::Invalid, type, loadMode);
	}

	bool Texture::isLoaded()
	{
		dorvik::Mutex::ScopeLock lock(&this->mutex);
		return this->loaded;
	}

	// True in the span between a finished decode and the upload, while the pixels wait in
	// dataAsync.
	bool Texture::isLoadedAsync()
	{
		dorvik::Mutex::ScopeLock lock(&this->mutex);
		return (!this->asyncLoadQueued && this->dataAsync != nullptr && !this->loaded);
	}

	bool Texture::isAsyncLoadQueued()
	{
		dorvik::Mutex::ScopeLock lock(&this->mutex);
		return this->asyncLoadQueued;
	}

	// True as soon as a load is queued, and on through the waiting pixels to the loaded texture.
	bool Texture::isLoadedAny()
	{
		dorvik::Mutex::ScopeLock lock(&this->mutex);
		return (this->loaded || this->asyncLoadQueued || this->dataAsync != nullptr);
	}

	// Brings the texture onto the device from the first source there is: data, then dataAsync,
	// then the file. A sized Volatile or RenderTarget texture without pixels is created empty. If
	// a background load is queued, that one is waited for and the file is not decoded a second
	// time.
	bool Texture::load()
	{
		dorvik::Mutex::ScopeLock lock(&this->mutex);
		if (this->loaded)
		{
			return true;
		}
		// Asking for the texture again takes back the discard mark of an earlier unload(), so a
		// decode still queued keeps its result.
		this->asyncLoadDiscarded = false;
		if (this->asyncLoadQueued)
		{
			// The decoder needs the mutex to finish, so waiting with it held would never end.
			lock.release();
			this->waitForAsyncLoad(0.0f);
			return true;
		}
		unsigned char* pixels = nullptr;
		int size = 0;
		if (this->data != nullptr)
		{
			dlog::write(logTag, "Loading texture: " + this->_getInternalName());
			pixels = this->data;
			size = (int)this->getByteSize();
		}
		else if (this->dataAsync != nullptr)
		{
			dlog::write(logTag, "Uploading async texture: " + this->_getInternalName());
			pixels = this->dataAsync;
			size = (int)this->getByteSize();
		}
		else
		{
			dlog::write(logTag, "Loading texture: " + this->_getInternalName());
		}
		// The decode and the upload run without the mutex. The write() further down also takes it
		// itself, through isLoaded.
		lock.release();
		// Only these may go on without pixels. The same types registered by filename still have
		// size 0 here and are read from their file.
		bool emptyDeviceTexture =
		    ((this->type == Type::Volatile || this->type == Type::RenderTarget) && this->width > 0 && this->height > 0);
		if (pixels == nullptr && !emptyDeviceTexture)
		{
			if (this->filename == "")
			{
				dlog::error(logTag, "No filename for texture specified!");
				return false;
			}
			// The upload writes the whole picture and keeps no copy of it: it may come in the device's format.
			const bool upload = (this->firstUpload && this->type == Type::Immutable);
			Image* image = nullptr;
			bool direct = false;
			if (this->fromResource)
			{
				dorvik::Resource file;
				file.open(this->filename);
				image = decodeTextureFile(this, file, this->filename, this->format, upload, direct);
			}
			else
			{
				dorvik::File file;
				file.open(this->filename);
				image = decodeTextureFile(this, file, this->filename, this->format, upload, direct);
			}
			if (image == nullptr)
			{
				dlog::error(logTag, "Failed to load texture: " + this->_getInternalName());
				return false;
			}
			this->width = image->width;
			this->height = image->height;
			this->format = image->format;
			this->internalFormat = image->internalFormat;
			// Only a compressed picture passes a byte count on; for any other file picture the
			// size stays 0.
			size = 0;
			if (this->internalFormat != 0)
			{
				size = image->compressedSize;
				this->compressedSize = size;
			}
			pixels = image->data;
			// Taken out of the image, so that deleting it cannot free the pixels.
			image->data = nullptr;
			delete image;
		}
		this->_assignFormat();
		bool ok = this->_deviceCreateTexture(pixels, size, this->type);
		lock.acquire(&this->mutex);
		// When the pixels came from dataAsync, the local pointer still holds them, and from here
		// on this method has to free or store them.
		this->dataAsync = nullptr;
		this->loaded = ok;
		lock.release();
		if (!ok)
		{
			// The data buffer stays with the texture for another try. A buffer from the file or
			// from dataAsync has no other owner left and is freed.
			if (pixels != this->data)
			{
				delete[] pixels;
			}
			return false;
		}
		if (pixels != nullptr)
		{
			if (this->firstUpload)
			{
				// write() refuses an Immutable texture, and for a Volatile one it can upload
				// straight from the given pixels. The real type is put back right after.
				Type previous = this->type;
				this->type = Type::Volatile;
				this->write(0, 0, this->width, this->height, 0, 0, pixels, this->width, this->height, this->format);
				this->type = previous;
			}
			// These keep no copy in memory. An Immutable texture counts among them only with a
			// filename, from which it can be loaded again; without one, data is its only source.
			if (this->type == Type::Volatile || this->type == Type::RenderTarget || (this->type == Type::Immutable && this->filename != ""))
			{
				if (pixels == this->data)
				{
					this->data = nullptr;
				}
				delete[] pixels;
				this->format = this->_nativeFormat(this->format);
			}
			else if (pixels != this->data)
			{
				// A Managed texture keeps the decoded pixels as its copy, which _tryLock hands out
				// for later changes.
				delete[] this->data;
				this->data = pixels;
			}
			return true;
		}
		// Reached only without pixels, so the texture was created empty: a Volatile one is zeroed,
		// a RenderTarget is left as the device made it.
		if (this->type == Type::Volatile)
		{
			this->clear();
		}
		return true;
	}

	// Queues the file for decoding and returns whether a load is queued afterwards. A second call
	// while one is queued returns true without queueing again; a texture already loaded or decoded
	// gives false.
	bool Texture::loadAsync()
	{
		// Comes before the mutex is taken, because unlock() may call isLoaded, which takes the
		// same one.
		this->unlock();
		dorvik::Mutex::ScopeLock lock(&this->mutex);
		if (this->dataAsync != nullptr || this->loaded)
		{
			return false;
		}
		bool sized = (this->width > 0 && this->height > 0);
		if (this->data != nullptr || ((this->type == Type::Volatile || this->type == Type::RenderTarget) && sized))
		{
			// Collects every reason that applies, without spaces between them. A Volatile texture
			// of 64 x 32 without data gives "type is 'volatile'.width is larger than 0.height is
			// larger than 0."
			dstr reasons;
			if (this->data != nullptr)
			{
				reasons += "data isn't NULL.";
			}
			if (this->type == Type::Volatile)
			{
				reasons += "type is 'volatile'.";
			}
			if (this->type == Type::RenderTarget)
			{
				reasons += "type is 'render target'.";
			}
			// The size only matters for the types that are made empty on the device.
			if ((this->type == Type::Volatile || this->type == Type::RenderTarget) && this->width > 0)
			{
				reasons += "width is larger than 0.";
			}
			if ((this->type == Type::Volatile || this->type == Type::RenderTarget) && this->height > 0)
			{
				reasons += "height is larger than 0.";
			}
			dlog::warn(logTag,
			           "This texture type does not support async loading! texture: '" + this->_getInternalName() + "', reason: " + reasons);
			return false;
		}
		if (this->filename == "")
		{
			dlog::error(logTag, "No filename for texture specified!");
			return false;
		}
		// A load that unload() marked for discarding is wanted again, so it is kept instead of
		// queued anew.
		this->asyncLoadDiscarded = false;
		if (!this->asyncLoadQueued)
		{
			detail::AsyncLoaderSeam& loader = detail::asyncLoaderSeam();
			// The mutex is held during the call, so the flag is set before a decoder can test it
			// in _readAsyncStream. With no queue function it stays false, and so does the result.
			this->asyncLoadQueued = (loader.queue != nullptr && loader.queue(this));
		}
		return this->asyncLoadQueued;
	}

	void Texture::unload()
	{
		this->_unloadHeld();
	}

	// Drops the device texture and any waiting pixels, and returns whether a load is still queued,
	// in which case a decoder may yet reach this object. The data buffer and the filename stay, so
	// load() can bring the texture back.
	bool Texture::_unloadHeld()
	{
		if (this->_deviceDestroyTexture())
		{
			dlog::write(logTag, "Unloading texture: " + this->_getInternalName());
		}
		bool held = false;
		{
			dorvik::Mutex::ScopeLock lock(&this->mutex);
			this->loaded = false;
			if (this->asyncLoadQueued)
			{
				// A queued load is not called off here; the mark makes the decoder throw its
				// result away.
				this->asyncLoadDiscarded = true;
			}
			delete[] this->dataAsync;
			this->dataAsync = nullptr;
			// The next load has to write the whole picture again.
			this->firstUpload = true;
			held = this->asyncLoadQueued;
		}
		// Comes after loaded is false, so that pending changes are dropped and not sent to a
		// texture the device no longer has.
		this->unlock();
		return held;
	}

	// Reads just the file's header to learn size and format, without decoding pixels. Returns true
	// at once if the texture has pixels, is loaded, has a size, or is of a type made on the
	// device.
	bool Texture::loadMetaData()
	{
		// The size fields are shared with an asynchronous decoder of this texture: read and written under the mutex.
		{
			dorvik::Mutex::ScopeLock lock(&this->mutex);
			if (this->loaded || this->data != nullptr || this->dataAsync != nullptr)
			{
				return true;
			}
			if (this->type == Type::Volatile || this->type == Type::RenderTarget || (this->width != 0 && this->height != 0))
			{
				return true;
			}
		}
		if (this->filename == "")
		{
			dlog::error(logTag, "No filename for texture specified!");
			return false;
		}
		// The file is read without the mutex, which is why the state is tested again before the
		// values are stored.
		Image* image = (this->fromResource ? Image::readMetaDataFromResource(this->filename) : Image::readMetaDataFromFile(this->filename));
		if (image == nullptr)
		{
			dlog::error(logTag, "Failed to load texture: " + this->_getInternalName());
			return false;
		}
		{
			dorvik::Mutex::ScopeLock lock(&this->mutex);
			// A decoder that finished meanwhile already set the same header's values.
			if (this->dataAsync == nullptr && !this->loaded)
			{
				this->width = image->width;
				this->height = image->height;
				this->format = image->format;
				this->internalFormat = image->internalFormat;
				if (this->internalFormat != 0)
				{
					this->compressedSize = image->compressedSize;
				}
			}
		}
		delete image;
		return true;
	}

	// Waits until the queued load has ended and returns false if the timeout in seconds passes
	// first: 0.5 waits half a second at most, while 0, a negative value or 1.0e9 and above set no
	// limit. True tells only that the load ended, which a failed decode does too.
	bool Texture::waitForAsyncLoad(float timeout)
	{
		detail::AsyncLoaderSeam& loader = detail::asyncLoaderSeam();
		if (loader.prioritize != nullptr)
		{
			loader.prioritize(this);
		}
		using Clock = std::chrono::steady_clock;
		// Far beyond any real wait; larger values would overflow the clock's arithmetic.
		const bool limited = (timeout > 0.0f && timeout < 1.0e9f);
		Clock::time_point deadline;
		if (limited)
		{
			deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
		}
		while (true)
		{
			// Taken before the flag is read: a load that ends in between wakes the wait at once.
			uint64_t seen = (loader.progress != nullptr ? loader.progress() : 0);
			{
				dorvik::Mutex::ScopeLock lock(&this->mutex);
				if (!this->asyncLoadQueued)
				{
					return true;
				}
			}
			vessa::updateAsyncTextures();
			// Without a loader nothing would ever end the load.
			if (loader.waitForProgress == nullptr || !loader.waitForProgress(seen, limited ? &deadline : nullptr))
			{
				// The load may have ended just as the wait gave up, so the flag decides.
				dorvik::Mutex::ScopeLock lock(&this->mutex);
				return !this->asyncLoadQueued;
			}
		}
	}

	// Clears both flags, so that a waiting thread sees the load as ended. Pixels already in
	// dataAsync are left alone.
	void Texture::_abortAsyncLoad()
	{
		dorvik::Mutex::ScopeLock lock(&this->mutex);
		this->asyncLoadQueued = false;
		this->asyncLoadDiscarded = false;
	}

	// Copies the whole file into memory, so that decoding needs no open file. The caller owns the
	// returned stream. Null means that the load was called off, before or during the reading, and
	// the flags are then already cleared.
	dorvik::Stream* Texture::_readAsyncStream()
	{
		dorvik::Mutex::ScopeLock lock(&this->mutex);
		if (!this->asyncLoadQueued || this->asyncLoadDiscarded)
		{
			this->asyncLoadQueued = false;
			this->asyncLoadDiscarded = false;
			return nullptr;
		}
		// Other threads can query or unload the texture while the file is read.
		lock.release();
		// Opening a file that vanished throws: the stream must not leak then.
		std::unique_ptr<dorvik::Stream> stream(new dorvik::Stream());
		if (this->fromResource)
		{
			dorvik::Resource file;
			file.open(this->filename);
			stream->writeFrom(file);
		}
		else
		{
			dorvik::File file;
			file.open(this->filename);
			stream->writeFrom(file);
		}
		// Writing left the position at the end, and the decoder reads from the start.
		stream->rewind();
		lock.acquire(&this->mutex);
		// An unload() may have come during the reading, so the flags are tested a second time.
		if (!this->asyncLoadQueued || this->asyncLoadDiscarded)
		{
			this->asyncLoadQueued = false;
			this->asyncLoadDiscarded = false;
			return nullptr;
		}
		return stream.release();
	}

	// Decodes what _readAsyncStream returned and leaves the pixels in dataAsync for load() to
	// upload. The stream stays the caller's. Both the early return and the normal end clear the
	// flags, since that is what ends waitForAsyncLoad.
	void Texture::_decodeFromAsyncStream(dorvik::Stream* stream)
	{
		dorvik::Mutex::ScopeLock lock(&this->mutex);
		if (!this->asyncLoadQueued || this->asyncLoadDiscarded || this->dataAsync != nullptr || this->loaded)
		{
			this->asyncLoadQueued = false;
			this->asyncLoadDiscarded = false;
			return;
		}
		// loadMetaData may set the format meanwhile on the main thread.
		Image::Format requested = this->format;
		// The upload writes the whole picture and keeps no copy of it: it may come converted.
		bool convert = (this->firstUpload && this->type == Type::Immutable && this->filename != "");
		lock.release();
		dlog::write(logTag, "Loading async texture: " + this->_getInternalName());
		// The stream carries no name, so the decoder is given the extension alone: "a/b.png"
		// becomes ".png".
		dstr logicalName = "." + dorvik::File::extensionOf(this->filename);
		bool direct = false;
		Image* image = decodeTextureFile(this, *stream, logicalName, requested, convert, direct);
		if (image != nullptr)
		{
			// Decoded straight in its upload format, a picture needs no conversion.
			if (convert && !direct)
			{
				this->_convertForUpload(image);
			}
			lock.acquire(&this->mutex);
			this->width = image->width;
			this->height = image->height;
			this->format = image->format;
			this->internalFormat = image->internalFormat;
			if (this->internalFormat != 0)
			{
				this->compressedSize = image->compressedSize;
			}
			// If unload() came during the decode, only size and format are kept; the pixels stay
			// in the image and go with it.
			if (this->asyncLoadQueued && !this->asyncLoadDiscarded)
			{
				this->_assignFormat();
				this->dataAsync = image->data;
				image->data = nullptr;
			}
			lock.release();
		}
		else
		{
			dlog::error(logTag, "Failed to load async texture: " + this->_getInternalName());
		}
		lock.acquire(&this->mutex);
		// Cleared after dataAsync is set, so whoever sees the load ended also finds its pixels.
		this->asyncLoadQueued = false;
		this->asyncLoadDiscarded = false;
		lock.release();
		delete image;
	}

	// Returns a picture in a format the render system takes, and owns the one passed in: the same
	// image comes back if it fits, otherwise it is deleted and replaced. When the conversion fails
	// both are deleted and the result is null.
	Image* Texture::_processImage(Image* image)
	{
		if (vessa::renderSystem == nullptr || vessa::renderSystem->getCaps().textureFormats.indexOf(image->format) >= 0)
		{
			return image;
		}
		dlog::warn(logTag, "Texture format not supported, trying to convert to an RGBA format: " + this->_getInternalName());
		Image::Format target = this->_nativeFormat(Image::Format::RGBA);
		Image* result = nullptr;
		bool ok = false;
		// An alpha picture carries no colour, so it becomes the transparency of a white one. Other
		// formats are copied onto a clear picture.
		if (image->format == Image::Format::Alpha)
		{
			result = Image::create(image->width, image->height, Color::White, target);
			ok = (result != nullptr && result->insertAlphaMap(image));
		}
		else
		{
			result = Image::create(image->width, image->height, Color::Clear, target);
			ok = (result != nullptr && result->write(0, 0, image->width, image->height, 0, 0, image));
		}
		delete image;
		if (!ok)
		{
			dlog::error(logTag, "Could not write format: " + this->_getInternalName());
			delete result;
			return nullptr;
		}
		return result;
	}
} // namespace vessa
