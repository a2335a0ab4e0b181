#pragma once

#include <cstddef>

#include "dorvik/Enumeration.h"
#include "dorvik/Mutex.h"
#include "dorvik/String.h"
#include "vessa/Color.h"
#include "vessa/Image.h"

namespace dorvik
{
	class Stream;
	class StreamBase;
} // namespace dorvik

namespace vessa
{
	// The device-independent base of a GPU texture: identity, format and size, sampling, the state
	// of its pixels (on the device, in memory, queued for or decoded by the asynchronous loader)
	// and the operations that move pixels. Made and destroyed only by the render system.
	class Texture
	{
	public:
		class Type : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(Type);

		public:
			static const Type Managed;
			static const Type Immutable;
			static const Type Volatile;
			static const Type RenderTarget;
		};

		class Filter : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(Filter);

		public:
			static const Filter Nearest;
			static const Filter Linear;
		};

		class AddressMode : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(AddressMode);

		public:
			static const AddressMode Wrap;
			static const AddressMode Clamp;
		};

		class LoadMode : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(LoadMode);

		public:
			static const LoadMode Immediate;
			static const LoadMode OnDemand;
			static const LoadMode Async;
			static const LoadMode AsyncDeferredUpload;
		};

		// A locked pixel rectangle: (x, y) inside the buffer, (dx, dy) inside the texture.
		struct Lock
		{
			// The device object holding the pixels; null for locks on the memory copy.
			void* systemBuffer = nullptr;
			int x = 0;
			int y = 0;
			int w = 0;
			int h = 0;
			int dx = 0;
			int dy = 0;
			unsigned char* data = nullptr;
			int dataWidth = 0;
			int dataHeight = 0;
			Image::Format dataFormat = Image::Format::Invalid;
			bool locked = false;
			bool failed = true;
			bool renderTarget = false;

			void activateFail();
			void activateLock(int x, int y, int w, int h, int dx, int dy, unsigned char* data, int dataWidth, int dataHeight,
			                  const Image::Format& dataFormat);
		};

		explicit Texture(bool fromResource);
		virtual ~Texture();
		Texture(const Texture&) = delete;
		Texture& operator=(const Texture&) = delete;

		dstr getFilename() const { return this->filename; }
		Type getType() const { return this->type; }
		LoadMode getLoadMode() const { return this->loadMode; }
		Image::Format getFormat() const { return this->format; }
		int getInternalFormat() const { return this->internalFormat; }
		float getUScale() const { return this->uScale; }
		float getVScale() const { return this->vScale; }
		int getCompressedSize() const { return this->compressedSize; }
		Filter getFilter() const { return this->filter; }
		void setFilter(const Filter& value) { this->filter = value; }
		AddressMode getAddressMode() const { return this->addressMode; }
		void setAddressMode(const AddressMode& value) { this->addressMode = value; }
		bool isLocked() const { return this->locked; }
		bool isFromResource() const { return this->fromResource; }
		// Whether the device samples every texel with an alpha of one; false while unknown.
		virtual bool isOpaque() const { return false; }
		// The memory copy of the pixels, or null.
		const unsigned char* getData() const { return this->data; }
		// Warn when the value is still 0.
		int getWidth() const;
		int getHeight() const;
		int64_t getByteSize() const;
		// Bytes per pixel times the size, without the warnings; 0 while unknown.
		int64_t _calcByteSize() const;

		// The fields and host copy of a texture made from a size; the device byte size.
		int _prepareCreate(int width, int height, const Image::Format& format, const Type& type);
		virtual bool _create(int width, int height, Color color, const Image::Format& format, const Type& type);
		virtual bool _create(int width, int height, const unsigned char* data, const Image::Format& format, const Type& type);
		virtual bool _create(const dstr& filename, const Image::Format& format, const Type& type, const LoadMode& loadMode);
		virtual bool _create(const dstr& filename, const Type& type, const LoadMode& loadMode);

		virtual bool isReadable() const;
		virtual bool isWritable() const;
		bool isAlterable() const { return this->isReadable() && this->isWritable(); }

		bool isLoaded();
		bool isLoadedAsync();
		bool isAsyncLoadQueued();
		bool isLoadedAny();
		bool load();
		bool loadAsync();
		void unload();
		// unload(), telling whether the loader still holds the texture (read under the same lock).
		bool _unloadHeld();
		bool loadMetaData();
		// Blocks until the loader has let go of the texture, running the per-frame step (uploads
		// included) whenever the loader makes progress. The timeout is in seconds on the monotonic
		// clock; 0 or less waits without limit. True when the texture is no longer queued.
		bool waitForAsyncLoad(float timeout = 0.0f);

		// A user lock defers uploads of a Managed texture until unlock.
		bool lock();
		bool unlock();
		bool clear();
		bool setPixel(int x, int y, Color color);
		bool fillRect(int x, int y, int w, int h, Color color);
		bool write(int sx, int sy, int sw, int sh, int dx, int dy, const unsigned char* srcData, int srcWidth, int srcHeight,
		           const Image::Format& srcFormat);

		// Steps of the asynchronous loader: the reader thread, a decoder thread.
		dorvik::Stream* _readAsyncStream();
		void _decodeFromAsyncStream(dorvik::Stream* stream);
		// Clears the queued state after a step ended by an exception, so that a waiting load ends and a
		// later one reads the file again.
		void _abortAsyncLoad();
		// The image itself when the render system supports its format, else a converted copy (the
		// original is deleted); null on failure.
		Image* _processImage(Image* image);

		// "'file' (Type)" or "<0x...> (Type)".
		dstr _getInternalName() const;

		Lock _tryLock(int x, int y, int w, int h);
		Lock _tryLockAll();
		bool _unlock(Lock lock, bool update);
		bool _uploadLockedData(int x, int y, int w, int h);
		// Smallest powers of two not below the size; padding forces Clamp and sets the scales.
		void _getPotSize(int& potWidth, int& potHeight);
		// A new buffer (new[]) of the padded size whose padding repeats the nearest edge pixel.
		unsigned char* _padToPowerOfTwo(int& potWidth, int& potHeight, const unsigned char* source);

		// The device side.
		virtual bool _deviceCreateTexture(unsigned char* data, int size, const Type& type) = 0;
		virtual bool _deviceDestroyTexture() = 0;
		// A pure computation: decoder threads call it under the texture mutex.
		virtual void _assignFormat() = 0;
		virtual Lock _deviceLock(int x, int y, int w, int h) = 0;
		// True when the lock was the device's own.
		virtual bool _deviceUnlock(Lock& lock, bool update) = 0;
		virtual bool _uploadDataToGpu(int sx, int sy, int sw, int sh, int dx, int dy, const unsigned char* srcData, int srcWidth,
		                              int srcHeight, const Image::Format& srcFormat) = 0;

	protected:
		dstr filename;
		Type type;
		bool loaded;
		LoadMode loadMode;
		Image::Format format;
		int internalFormat;
		int width;
		int height;
		float uScale;
		float vScale;
		int compressedSize;
		Filter filter;
		AddressMode addressMode;
		bool locked;
		bool dirty;
		unsigned char* data;
		unsigned char* dataAsync;
		bool asyncLoadQueued;
		bool asyncLoadDiscarded;
		dorvik::Mutex mutex;
		bool fromResource;
		bool firstUpload;

	private:
		friend class RenderSystem;
		// The texture's place in its render system's list, -1 outside any.
		int registryIndex = -1;

	protected:

		Image::Format _nativeFormat(const Image::Format& format) const;
		// On a loader thread: a picture that the upload would convert is converted here instead, so the
		// main thread's upload is a plain copy. An alpha picture is left: the upload writes it into the
		// alpha channel alone, which no conversion does.
		void _convertForUpload(Image* image) const;
		// Writable and loaded, with the messages of a refused write.
		bool _checkWritable();
	};
} // namespace vessa
