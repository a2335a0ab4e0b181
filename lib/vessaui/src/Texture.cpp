/*
 * Wraps a render texture with what the UI needs around it: names, a scale looked up from the file
 * name, links to other textures, properties as text and unloading after idle time. Loading and
 * unloading go through the wrapper, which announces changes as events on its dataset; loading a
 * texture by default starts its links as well. The wrapper owns the render texture and destroys it
 * on reload and in its destructor. That pointer may be null, as after a failed reload, so methods
 * check it before use.
 */
#include "vessaui/Texture.h"

#include <utility>

#include "FolderListings.h"
#include "PropertyTable.h"
#include "dorvik/FileBase.h"
#include "dorvik/Log.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/DestructionHook.h"
#include "vessaui/Event.h"
#include "vessaui/Exception.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	using detail::boolText;

	namespace
	{
		dstr loadModeText(const vessa::Texture::LoadMode& mode)
		{
			if (mode == vessa::Texture::LoadMode::Immediate)
			{
				return "immediate";
			}
			if (mode == vessa::Texture::LoadMode::OnDemand)
			{
				return "on_demand";
			}
			return (mode == vessa::Texture::LoadMode::Async ? "async" : "async_deferred_upload");
		}

		// Returns true even for an unknown value: the property exists, so the caller is not told
		// otherwise, and the warning reports the bad text. The current filter then stays.
		bool setFilterText(Texture* self, const dstr& value)
		{
			if (value == "linear")
			{
				self->setFilter(vessa::Texture::Filter::Linear);
			}
			else if (value == "nearest")
			{
				self->setFilter(vessa::Texture::Filter::Nearest);
			}
			else
			{
				dlog::warnf(logTag, "Value '%s' does not exist for property '%s' in '%s'!", value.c_str(), "filter",
				            self->getName().c_str());
			}
			return true;
		}

		bool setAddressModeText(Texture* self, const dstr& value)
		{
			if (value == "wrap")
			{
				self->setAddressMode(vessa::Texture::AddressMode::Wrap);
			}
			else if (value == "clamp")
			{
				self->setAddressMode(vessa::Texture::AddressMode::Clamp);
			}
			else
			{
				dlog::warnf(logTag, "Value '%s' does not exist for property '%s' in '%s'!", value.c_str(), "address_mode",
				            self->getName().c_str());
			}
			return true;
		}

		const detail::PropertyTable<Texture>& properties()
		{
			// Built once, on the first call. A row whose last entry is nullptr is read-only, which
			// leaves "filter" and "address_mode" as the ones setProperty can change.
			static const detail::PropertyTable<Texture> table = {
			    {"name", [](Texture* self) { return self->getName(); }, nullptr},
			    {"original_filename", [](Texture* self) { return self->getOriginalFilename(); }, nullptr},
			    {"filename", [](Texture* self) { return self->getFilename(); }, nullptr},
			    {"load_mode", [](Texture* self) { return loadModeText(self->getLoadMode()); }, nullptr},
			    {"managed", [](Texture* self) { return boolText(self->isManaged()); }, nullptr},
			    {"filter", [](Texture* self) { return dstr(self->getFilter() == vessa::Texture::Filter::Linear ? "linear" : "nearest"); },
			     &setFilterText},
			    {"address_mode",
			     [](Texture* self) { return dstr(self->getAddressMode() == vessa::Texture::AddressMode::Wrap ? "wrap" : "clamp"); },
			     &setAddressModeText},
			    {"scale", [](Texture* self) { return mivra::vector2ToString(self->getScale()); }, nullptr},
			    {"dataset", [](Texture* self) { return (self->getDataset() != nullptr ? self->getDataset()->getName() : dstr()); },
			     nullptr},
			    {"links",
			     [](Texture* self)
			     {
				     dstr names;
				     for (Texture* link : self->getLinks())
				     {
					     // The comma goes in front of every name but the first, so links a and b
					     // read "a,b".
					     names += (names.size() > 0 ? "," : "") + link->getName();
				     }
				     return names;
			     },
			     nullptr},
			    {"unused_time", [](Texture* self) { return dstr(self->getUnusedTime()); }, nullptr},
			    {"width", [](Texture* self) { return dstr(self->getWidth()); }, nullptr},
			    {"height", [](Texture* self) { return dstr(self->getHeight()); }, nullptr},
			};
			return table;
		}
	} // namespace

	Texture::Texture(dstr name, dstr originalFilename, vessa::Texture* texture, bool managed)
	    : Texture(std::move(name), std::move(originalFilename), (texture != nullptr ? texture->getFilename() : dstr()), texture, managed)
	{
	}

	// Takes over the render texture, which the destructor destroys. Given one, its load mode,
	// filter and address mode replace the defaults above, so that the wrapper and the render
	// texture start out agreeing.
	Texture::Texture(dstr name, dstr originalFilename, dstr filename, vessa::Texture* texture, bool managed)
	    : name(std::move(name)), originalFilename(std::move(originalFilename)), filename(std::move(filename)), texture(texture),
	      loadMode(vessa::Texture::LoadMode::Immediate), managed(managed), filter(vessa::Texture::Filter::Linear),
	      addressMode(vessa::Texture::AddressMode::Clamp)
	{
		// The render texture's file when it has one.
		if (this->filename == "")
		{
			this->filename = this->originalFilename;
		}
		if (texture != nullptr)
		{
			this->loadMode = texture->getLoadMode();
			this->filter = texture->getFilter();
			this->addressMode = texture->getAddressMode();
		}
		float factor = findTextureExtensionScale(this->filename);
		this->scale.set(factor, factor);
	}

	Texture::~Texture()
	{
		// Comes first, so the hook gets the address while the members are still intact.
		_notifyDestroyed(this);
		// The render system may be gone before the last wrapper; the pointer is then just dropped.
		if (this->texture != nullptr && vessa::renderSystem != nullptr)
		{
			vessa::renderSystem->destroyTexture(this->texture);
		}
		this->texture = nullptr;
		// Partners hold plain pointers back to this texture and must forget it. The walk goes over
		// a copy because a texture linked to itself would shrink its own list in removeLink.
		darray<Texture*> linked = this->links;
		for (Texture* other : linked)
		{
			other->removeLink(this);
		}
	}

	// Without a dataset the event is dropped. The texture travels as the event's user data, and it
	// may be a link rather than this one.
	void Texture::_announce(const dstr& type, Texture* texture)
	{
		if (this->dataset != nullptr)
		{
			this->dataset->triggerEvent(type, (void*)texture);
		}
	}

	bool Texture::isLoaded() const
	{
		return (this->texture != nullptr && this->texture->isLoaded());
	}

	bool Texture::isLoadedAsync() const
	{
		return (this->texture != nullptr && this->texture->isLoadedAsync());
	}

	bool Texture::isLoadedAny() const
	{
		return (this->texture != nullptr && this->texture->isLoadedAny());
	}

	bool Texture::isAsyncLoadQueued() const
	{
		return (this->texture != nullptr && this->texture->isAsyncLoadQueued());
	}

	// The scaled size is cut to a whole number: 101 pixels at scale 0.5 give 50. Without a render
	// texture it is 0.
	int Texture::getWidth() const
	{
		return (this->texture != nullptr ? (int)((float)this->texture->getWidth() * this->scale.x) : 0);
	}

	int Texture::getHeight() const
	{
		return (this->texture != nullptr ? (int)((float)this->texture->getHeight() * this->scale.y) : 0);
	}

	// The value is kept here as well, so that it survives without a render texture and reload can
	// apply it to the next one.
	void Texture::setFilter(const vessa::Texture::Filter& value)
	{
		this->filter = value;
		if (this->texture != nullptr)
		{
			this->texture->setFilter(value);
		}
	}

	void Texture::setAddressMode(const vessa::Texture::AddressMode& value)
	{
		this->addressMode = value;
		if (this->texture != nullptr)
		{
			this->texture->setAddressMode(value);
		}
	}

	// Goes one level deep: links of links are not loaded. The event for a link is sent through
	// this texture's dataset, not the link's own.
	void Texture::_loadLinks()
	{
		for (Texture* link : this->links)
		{
			// Reset even for a link that is already loaded, so that using this texture keeps its
			// links from being unloaded as idle.
			link->unusedTime = 0.0f;
			if (link->texture == nullptr || link->texture->isLoadedAny())
			{
				continue;
			}
			if (link->texture->loadAsync())
			{
				this->_announce(Event::TextureLoaded, link);
			}
		}
	}

	// The result speaks for this texture alone; what happens to the links is not reported.
	bool Texture::loadMetaData(bool ignoreLinks)
	{
		if (this->texture == nullptr)
		{
			return false;
		}
		bool result = this->texture->loadMetaData();
		if (!ignoreLinks)
		{
			for (Texture* link : this->links)
			{
				if (link->texture != nullptr)
				{
					link->texture->loadMetaData();
				}
			}
		}
		return result;
	}

	// Returns true when the texture is already loaded, unlike loadAsync. Links are started
	// asynchronously even here, so they may not be ready on return.
	bool Texture::load(bool ignoreLinks)
	{
		if (this->texture == nullptr)
		{
			return false;
		}
		this->unusedTime = 0.0f;
		bool result = true;
		if (!this->texture->isLoaded())
		{
			// An asynchronous load may already have announced the texture. Completing it here then
			// sends no second TextureLoaded.
			bool before = this->texture->isLoadedAny();
			result = this->texture->load();
			if (!before && result)
			{
				this->_announce(Event::TextureLoaded, this);
			}
		}
		if (!ignoreLinks)
		{
			this->_loadLinks();
		}
		return result;
	}

	// True means that this call started a load. False covers a missing render texture, a failed
	// start and a texture that was loaded in some form before.
	bool Texture::loadAsync(bool ignoreLinks)
	{
		if (this->texture == nullptr)
		{
			return false;
		}
		this->unusedTime = 0.0f;
		bool result = false;
		if (!this->texture->isLoadedAny())
		{
			result = this->texture->loadAsync();
			if (result)
			{
				this->_announce(Event::TextureLoaded, this);
			}
		}
		if (!ignoreLinks)
		{
			this->_loadLinks();
		}
		return result;
	}

	void Texture::unload()
	{
		if (this->texture == nullptr)
		{
			return;
		}
		// Asked before unloading, since afterwards it could not be told whether there was anything
		// to announce. Links stay loaded.
		bool before = this->texture->isLoadedAny();
		this->texture->unload();
		if (before)
		{
			this->_announce(Event::TextureUnloaded, this);
		}
	}

	// Replaces the render texture and keeps load mode, filter and address mode. The old one is
	// destroyed first, so a failure leaves none, while filename keeps its former value. The render
	// system must exist.
	void Texture::reload(const dstr& filename)
	{
		// After a failed reload the same file may come back: only a valid texture skips its own file.
		if (filename == this->filename && this->texture != nullptr)
		{
			return;
		}
		if (this->texture != nullptr)
		{
			vessa::renderSystem->destroyTexture(this->texture);
			this->texture = nullptr;
		}
		this->unusedTime = 0.0f;
		// detail::fileExists answers from remembered folder listings, so a file added after its
		// folder was listed is seen only once clearFolderListings has run.
		this->texture =
		    vessa::renderSystem->createTextureFromResource(filename, vessa::Texture::Type::Immutable, this->loadMode, &detail::fileExists);
		if (this->texture == nullptr)
		{
			VESSAUI_RAISE(getDebugExceptions().textureFiles, dorvik::_FileCouldNotOpenException(filename, true, __FILE__, __LINE__));
			return;
		}
		this->filename = this->texture->getFilename();
		// The new render texture knows nothing of the earlier settings, so they are applied again;
		// the scale is looked up anew because the file name may differ.
		this->texture->setFilter(this->filter);
		this->texture->setAddressMode(this->addressMode);
		float factor = findTextureExtensionScale(this->filename);
		this->scale.set(factor, factor);
	}

	// Links go both ways, which lets the destructor find the partners that point to it. Checking
	// each side separately avoids duplicates when one side already has the link.
	void Texture::addLink(Texture* other)
	{
		if (!this->links.has(other))
		{
			this->links.add(other);
		}
		if (!other->links.has(this))
		{
			other->links.add(this);
		}
	}

	// Drops this side only; the destructor calls it on each partner.
	void Texture::removeLink(Texture* other)
	{
		this->links.removeAll(other);
	}

	void Texture::resetUnusedTime()
	{
		this->unusedTime = 0.0f;
		for (Texture* link : this->links)
		{
			link->unusedTime = 0.0f;
		}
	}

	// Counts idle time for managed, loaded textures. With an idle limit of 60, a count of 59.5 and
	// a step of 0.75 reach 60.25 and unload the texture. A limit of 0 or less turns unloading off,
	// though time is still counted.
	void Texture::update(float timeDelta)
	{
		if (!this->managed || this->texture == nullptr || !this->texture->isLoadedAny())
		{
			return;
		}
		this->unusedTime += timeDelta;
		float idleTime = getTextureIdleUnloadTime();
		if (idleTime > 0.0f && this->unusedTime >= idleTime)
		{
			this->texture->unload();
			this->_announce(Event::TextureUnloaded, this);
			// Starts from zero again, or the next load by another way could be undone at the first
			// update.
			this->unusedTime = 0.0f;
		}
	}

	// An unknown name and a property without a getter both give an empty text, so the result alone
	// does not show whether the property exists.
	dstr Texture::getProperty(const dstr& name)
	{
		const detail::PropertyRow<Texture>* row = properties().find(name);
		return (row != nullptr && row->get != nullptr ? row->get(this) : dstr());
	}

	// False means that the name is unknown or the property is read-only.
	bool Texture::setProperty(const dstr& name, const dstr& value)
	{
		const detail::PropertyRow<Texture>* row = properties().find(name);
		return (row != nullptr && row->set != nullptr ? row->set(this, value) : false);
	}
} // namespace vessaui
