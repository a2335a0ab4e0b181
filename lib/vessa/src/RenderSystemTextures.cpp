/*
 * Creates, registers and destroys textures. The create methods build a device texture, delete it
 * again on failure, and otherwise add it to the list under texturesMutex; for a file,
 * findTextureResource() first turns the given name into one that exists. Destroying runs in a
 * fixed order: flush the interceptor, make the loader let go, unregister under the lock, then
 * delete. The list may hold null slots, which readers have to skip.
 */
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "vessa/RenderInterceptor.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

namespace vessa
{
	Texture* RenderSystem::createTextureFromResource(const dstr& filename, const Texture::Type& type, const Texture::LoadMode& loadMode)
	{
		return this->_createTextureFromSource(filename, type, loadMode, Image::Format::Invalid);
	}

	Texture* RenderSystem::createTextureFromResource(const dstr& filename, const Image::Format& format, const Texture::Type& type,
	                                                 const Texture::LoadMode& loadMode)
	{
		return this->_createTextureFromSource(filename, type, loadMode, format);
	}

	Texture* RenderSystem::createTextureFromResource(const dstr& filename, const Texture::Type& type, const Texture::LoadMode& loadMode,
	                                                 const std::function<bool(const dstr&)>& exists)
	{
		return this->_createTextureFromSource(filename, type, loadMode, Image::Format::Invalid, exists);
	}

	Texture* RenderSystem::_createTextureFromSource(const dstr& filename, const Texture::Type& type, const Texture::LoadMode& loadMode,
	                                                const Image::Format& format, const std::function<bool(const dstr&)>& exists)
	{
		// Invalid stands for no format asked for. A format missing from the capabilities is
		// refused before the file is looked up.
		if (format != Image::Format::Invalid && this->caps.textureFormats.indexOf(format) < 0)
		{
			dlog::errorf(logTag, "Cannot create texture '%s', the texture format '%s' is not supported!", filename.c_str(),
			             format.getName().c_str());
			return nullptr;
		}
		dstr resolved = (exists != nullptr ? this->findTextureResource(filename, exists) : this->findTextureResource(filename));
		if (resolved == "")
		{
			return nullptr;
		}
		return this->_createTextureFromFound(resolved, type, loadMode, format);
	}

	Texture* RenderSystem::_createTextureFromFound(const dstr& resolved, const Texture::Type& type, const Texture::LoadMode& loadMode,
	                                               const Image::Format& format)
	{
		Texture* texture = this->_deviceCreateTexture(true);
		bool ok = (format == Image::Format::Invalid ? texture->_create(resolved, type, loadMode)
		                                            : texture->_create(resolved, format, type, loadMode));
		if (ok)
		{
			// The remaining load modes leave the texture unloaded; _updateDeviceState() loads it
			// when a draw first binds it.
			if (loadMode == Texture::LoadMode::Immediate)
			{
				ok = texture->load();
			}
			else if (loadMode == Texture::LoadMode::Async || loadMode == Texture::LoadMode::AsyncDeferredUpload)
			{
				ok = texture->loadAsync();
			}
		}
		if (!ok)
		{
			delete texture;
			return nullptr;
		}
		// Registered last, so a texture that failed is not in the list when it is deleted.
		this->_registerTexture(texture);
		return texture;
	}

	Texture* RenderSystem::createTexture(int width, int height, Color color, const Image::Format& format, const Texture::Type& type)
	{
		Texture* texture = this->_deviceCreateTexture(true);
		if (!texture->_create(width, height, color, format, type))
		{
			delete texture;
			return nullptr;
		}
		this->_registerTexture(texture);
		return texture;
	}

	Texture* RenderSystem::createTexture(int width, int height, const unsigned char* data, const Image::Format& format,
	                                     const Texture::Type& type)
	{
		Texture* texture = this->_deviceCreateTexture(true);
		if (!texture->_create(width, height, data, format, type))
		{
			delete texture;
			return nullptr;
		}
		this->_registerTexture(texture);
		return texture;
	}

	void RenderSystem::_registerTexture(Texture* texture)
	{
		dorvik::Mutex::ScopeLock lock(&this->texturesMutex);
		texture->registryIndex = this->textures.size();
		this->textures.add(texture);
	}

	// The caller holds texturesMutex, since slots and indices change here.
	void RenderSystem::_unregisterTexture(Texture* texture)
	{
		// A dataset lets go of hundreds of textures at once: each empties its own slot, and the list is closed up
		// (in order) once half of it is empty, instead of being searched and moved for every texture.
		const int index = texture->registryIndex;
		if (index < 0 || index >= this->textures.size() || this->textures[index] != texture)
		{
			this->textures.remove(texture);
			return;
		}
		this->textures[index] = nullptr;
		texture->registryIndex = -1;
		++this->textureHoles;
		// With 10 slots, the 4th hole gives 8 < 10 and the list stays; the 5th gives 10 < 10,
		// which is false, and it is closed up.
		if (this->textureHoles * 2 < this->textures.size())
		{
			return;
		}
		int kept = 0;
		for (int i = 0; i < this->textures.size(); ++i)
		{
			Texture* held = this->textures[i];
			if (held != nullptr)
			{
				// Each survivor moves to slot kept, which is never above i, so nothing unread is
				// overwritten: A, null, B, null becomes A, B with indices 0 and 1.
				held->registryIndex = kept;
				this->textures[kept++] = held;
			}
		}
		this->textures.resize(kept);
		this->textureHoles = 0;
	}

	void RenderSystem::destroyTexture(Texture* texture)
	{
		// Draws the interceptor still holds may use this texture, so they go out before it is
		// deleted.
		if (this->renderInterceptor != nullptr)
		{
			this->renderInterceptor->flush();
		}
		this->_releaseTexture(texture);
		{
			dorvik::Mutex::ScopeLock lock(&this->texturesMutex);
			this->_unregisterTexture(texture);
		}
		this->_forgetTexture(texture);
	}

	void RenderSystem::destroyTextures(const darray<Texture*>& textures)
	{
		if (textures.size() == 0)
		{
			return;
		}
		if (this->renderInterceptor != nullptr)
		{
			this->renderInterceptor->flush();
		}
		// A wait runs the frame's upload step, which reads the registry: every texture is let go of before it is locked.
		for (Texture* texture : textures)
		{
			this->_releaseTexture(texture);
		}
		int unregistered = 0;
		try
		{
			dorvik::Mutex::ScopeLock lock(&this->texturesMutex);
			for (Texture* texture : textures)
			{
				this->_unregisterTexture(texture);
				++unregistered;
			}
		}
		catch (...)
		{
			// As one call each would have it: those before the stray one are gone.
			for (int i = 0; i < unregistered; ++i)
			{
				this->_forgetTexture(textures[i]);
			}
			throw;
		}
		// Deleting waits until the lock is free and the whole batch is unregistered, so that
		// getTextures() cannot hand out a deleted one afterwards.
		for (Texture* texture : textures)
		{
			this->_forgetTexture(texture);
		}
	}

	void RenderSystem::_releaseTexture(Texture* texture)
	{
		// Only a texture the loader still holds is waited for.
		if (texture->_unloadHeld())
		{
			texture->waitForAsyncLoad(0.0f);
		}
	}

	void RenderSystem::_forgetTexture(Texture* texture)
	{
		if (this->state->texture == texture)
		{
			this->state->texture = nullptr;
		}
		// The device pointer must be cleared as well: a new texture could get the same address,
		// compare equal in _updateDeviceState() and not be bound.
		if (this->deviceState->texture == texture)
		{
			this->deviceState->texture = nullptr;
			this->_setDeviceTexture(nullptr);
		}
		delete texture;
	}

	dstr RenderSystem::findTextureResource(const dstr& name)
	{
		return this->findTextureResource(name, [](const dstr& path) { return dorvik::Resource::exists(path); });
	}

	dstr RenderSystem::findTextureResource(const dstr& name, const std::function<bool(const dstr&)>& exists)
	{
		// The name itself wins, then the name with each extension in list order, then the stem
		// with each. With ".png" as the extension, "a/b.jpg" tries "a/b.jpg", "a/b.jpg.png" and
		// "a/b.png".
		if (exists(name))
		{
			return name;
		}
		const darray<dstr>& extensions = vessa::getTextureExtensions();
		// One buffer for every name tried: a dataset asks this for hundreds of pictures.
		dstr candidate;
		candidate.reserve(name.size() + 8);
		for (const dstr& extension : extensions)
		{
			candidate.assign(name).append(extension);
			if (exists(candidate))
			{
				return candidate;
			}
		}
		dstr stem = dorvik::File::withoutExtension(name);
		// A name without an extension equals its stem, and a second round would repeat the first.
		if (stem != name)
		{
			for (const dstr& extension : extensions)
			{
				candidate.assign(stem).append(extension);
				if (exists(candidate))
				{
					return candidate;
				}
			}
		}
		// Empty means not found; _createTextureFromSource() turns it into null.
		return "";
	}
} // namespace vessa
