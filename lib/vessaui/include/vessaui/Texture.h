#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vessa/Texture.h"

namespace vessaui
{
	class Dataset;

	// A render texture held for a dataset: where it came from, how it loads, its resolution scale and
	// how long it has gone undrawn, so that drawing loads it (and its group) and idleness unloads it.
	// Constructed on dataset workers too; every other call on the main thread.
	class Texture
	{
	public:
		friend class Dataset;

		// Takes the render texture (null is allowed: an invalid texture).
		Texture(dstr name, dstr originalFilename, vessa::Texture* texture, bool managed);
		// Destroys the render texture and leaves every linked texture's links.
		virtual ~Texture();
		Texture(const Texture&) = delete;
		Texture& operator=(const Texture&) = delete;

		virtual bool loadMetaData(bool ignoreLinks = false);
		// Synchronous; resets the unused time and queues the unloaded linked textures.
		virtual bool load(bool ignoreLinks = false);
		// False when already loaded or pending.
		virtual bool loadAsync(bool ignoreLinks = false);
		virtual void unload();
		// A new render texture from the file; nothing when it is the current file.
		virtual void reload(const dstr& filename);

		dstr getName() const { return this->name; }
		dstr getOriginalFilename() const { return this->originalFilename; }
		dstr getFilename() const { return this->filename; }
		vessa::Texture* getTexture() const { return this->texture; }
		vessa::Texture::LoadMode getLoadMode() const { return this->loadMode; }
		bool isManaged() const { return this->managed; }
		vessa::Texture::Filter getFilter() const { return this->filter; }
		void setFilter(const vessa::Texture::Filter& value);
		vessa::Texture::AddressMode getAddressMode() const { return this->addressMode; }
		void setAddressMode(const vessa::Texture::AddressMode& value);
		mvec2 getScale() const { return this->scale; }
		Dataset* getDataset() const { return this->dataset; }
		const darray<Texture*>& getLinks() const { return this->links; }
		float getUnusedTime() const { return this->unusedTime; }
		// The render texture's size times the scale, truncated.
		int getWidth() const;
		int getHeight() const;

		bool isValid() const { return (this->texture != nullptr); }
		bool isLoaded() const;
		bool isLoadedAsync() const;
		bool isLoadedAny() const;
		bool isAsyncLoadQueued() const;

		// Symmetric; never listed twice.
		void addLink(Texture* other);
		void removeLink(Texture* other);
		// On this texture and every linked one.
		void resetUnusedTime();
		// Idle bookkeeping of managed textures: unloads after the library's idle unload time.
		void update(float timeDelta);

		dstr getProperty(const dstr& name);
		bool setProperty(const dstr& name, const dstr& value);

	protected:
		// For a dataset, which has the render texture's file at hand: `filename` is that file, taken as it is.
		Texture(dstr name, dstr originalFilename, dstr filename, vessa::Texture* texture, bool managed);

		dstr name;
		dstr originalFilename;
		dstr filename;
		vessa::Texture* texture = nullptr;
		vessa::Texture::LoadMode loadMode;
		bool managed = false;
		vessa::Texture::Filter filter;
		vessa::Texture::AddressMode addressMode;
		mvec2 scale;
		Dataset* dataset = nullptr;
		darray<Texture*> links;
		float unusedTime = 0.0f;

		// Through the dataset; a texture outside any dataset announces nothing.
		void _announce(const dstr& type, Texture* texture);
		void _loadLinks();
	};
} // namespace vessaui
