/*
 * Holds the state shared by all particle systems: the affector factories by type name, the loaded
 * textures by file name and one master copy of each loaded system. init must come before any
 * system file with affectors is loaded, because loading looks up their types here. loadSystem
 * parses a file once and hands out copies of the master, and those copies share the cached
 * textures.
 */
#include "vessaparticle/vessaparticle.h"

#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Map.h"
#include "vessa/RenderSystem.h"
#include "vessa/Texture.h"
#include "vessa/vessa.h"
#include "vessaparticle/Affectors.h"
#include "vessaparticle/System.h"

namespace vessaparticle
{
	dstr logTag = "vessaparticle";

	namespace
	{
		const dversion version(2, 2, 0, 0);

		// A static inside a function is built on first use, so the registry is ready however early
		// a factory is registered.
		dmap<dstr, AffectorFactory>& factories()
		{
			static dmap<dstr, AffectorFactory> registry;
			return registry;
		}
		dmap<dstr, TextureEntry*>& textureCache()
		{
			static dmap<dstr, TextureEntry*> cache;
			return cache;
		}
		dmap<dstr, System*>& systemCache()
		{
			static dmap<dstr, System*> cache;
			return cache;
		}

		void deleteCachedSystems()
		{
			for (auto& pair : systemCache())
			{
				delete pair.second;
			}
			systemCache().clear();
		}
	} // namespace

	dversion getVersion()
	{
		return version;
	}

	// A second call without destroy in between throws, because the type names are already taken.
	void init()
	{
		dlog::write(logTag, "Initializing VessaParticle: " + version.toString(3));
		Affectors::ForceField::initDrawing();
		registerAffectorFactory("Attractor", &Affectors::Attractor::createInstance);
		registerAffectorFactory("CallbackAffector", &Affectors::CallbackAffector::createInstance);
		registerAffectorFactory("ColorChanger", &Affectors::ColorChanger::createInstance);
		registerAffectorFactory("ColorChangerTimed", &Affectors::ColorChangerTimed::createInstance);
		registerAffectorFactory("ForceField", &Affectors::ForceField::createInstance);
		registerAffectorFactory("LinearForce", &Affectors::LinearForce::createInstance);
		registerAffectorFactory("Resizer", &Affectors::Resizer::createInstance);
		registerAffectorFactory("ResizerTimed", &Affectors::ResizerTimed::createInstance);
		registerAffectorFactory("Revolutor", &Affectors::Revolutor::createInstance);
		registerAffectorFactory("Rotator", &Affectors::Rotator::createInstance);
		registerAffectorFactory("Scaler", &Affectors::Scaler::createInstance);
		registerAffectorFactory("ScalerTimed", &Affectors::ScalerTimed::createInstance);
	}

	// Cached systems go before the textures they point to. Systems handed out by loadSystem are
	// not in the cache, so their owners must be finished with them by now.
	void destroy()
	{
		dlog::write(logTag, "Destroying VessaParticle.");
		factories().clear();
		deleteCachedSystems();
		for (auto& pair : textureCache())
		{
			// The render system may already be gone; then only the entry is freed.
			if (pair.second->texture != nullptr && vessa::renderSystem != nullptr)
			{
				vessa::renderSystem->destroyTexture(pair.second->texture);
			}
			delete pair.second;
		}
		textureCache().clear();
	}

	void registerAffectorFactory(const dstr& typeName, AffectorFactory factory)
	{
		if (factories().hasKey(typeName))
		{
			throw dorvik::_Exception("Affector Factory '" + typeName + "' already exists!", "vessaparticle", __LINE__);
		}
		factories()[typeName] = factory;
	}

	// Gives nullptr for an unknown type; System turns that into an exception.
	AffectorFactory findAffectorFactory(const dstr& typeName)
	{
		return factories().tryGet(typeName, nullptr);
	}

	darray<dstr> getAffectorTypeNames()
	{
		return factories().keys();
	}

	TextureEntry* loadTexture(const dstr& filename, bool cached)
	{
		(void)cached; // every entry is cached whatever the caller asks
		TextureEntry* entry = textureCache().tryGet(filename, nullptr);
		if (entry != nullptr)
		{
			return entry;
		}
		if (vessa::renderSystem == nullptr)
		{
			return nullptr;
		}
		vessa::Texture* texture =
		    vessa::renderSystem->createTextureFromResource(filename, vessa::Texture::Type::Immutable, vessa::Texture::LoadMode::Async);
		// A failure is not cached, so the next request for this file tries again.
		if (texture == nullptr)
		{
			return nullptr;
		}
		entry = new TextureEntry();
		entry->texture = texture;
		entry->filename = filename;
		entry->cached = true;
		textureCache()[filename] = entry;
		return entry;
	}

	// Textures are unloaded but their entries stay, since living systems still point to them. The
	// master systems are deleted, so the next loadSystem reads its file again.
	void clearCache()
	{
		dlog::write(logTag, "clearing cache");
		for (auto& pair : textureCache())
		{
			if (pair.second->texture != nullptr)
			{
				pair.second->texture->unload();
			}
		}
		deleteCachedSystems();
	}

	System* loadSystem(const dstr& filename, const dstr& name)
	{
		// A given name replaces the file name as the key, so one name should stand for one file.
		dstr key = (name != "" ? name : filename);
		System* cached = systemCache().tryGet(key, nullptr);
		if (cached == nullptr)
		{
			System* system = new System(filename, name);
			try
			{
				system->load();
			}
			catch (...)
			{
				// The system enters the cache only after a complete load, so a failed one is freed
				// here.
				delete system;
				throw;
			}
			systemCache()[key] = system;
			cached = system;
		}
		// The caller owns the copy and may change or delete it without touching the master.
		return new System(*cached);
	}
} // namespace vessaparticle
