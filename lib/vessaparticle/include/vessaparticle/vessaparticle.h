#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Version.h"

namespace vessa
{
	class Texture;
} // namespace vessa

// Particle systems read from XML, simulated in spaces of emitters and affectors and drawn as
// textured quads. The library keeps the affector factories, one texture cache shared by every
// system and a cache of loaded systems that hands out copies. Main thread only.
namespace vessaparticle
{
	class Affector;
	class System;

	// "vessaparticle": the tag of every log line of the library.
	extern dstr logTag;

	// Makes a new affector of one kind with the given name (empty: a generated one); owned by the caller.
	using AffectorFactory = Affector* (*)(const dstr& name);

	// One particle texture as the cache hands it out; the cache owns the entry and its texture.
	struct TextureEntry
	{
		vessa::Texture* texture = nullptr;
		dstr filename;
		// Always true: every entry lives in the cache.
		bool cached = true;
	};

	dversion getVersion();

	void init();
	// Every system handed out by loadSystem must be deleted before.
	void destroy();

	// Throws when the type name is already registered; the first factory stays.
	void registerAffectorFactory(const dstr& typeName, AffectorFactory factory);
	// Null when no factory has that exact name.
	AffectorFactory findAffectorFactory(const dstr& typeName);
	// The registered type names, ascending.
	darray<dstr> getAffectorTypeNames();

	// The cached entry of the path, or a new one whose texture starts loading asynchronously; null
	// (and nothing cached) when the render system cannot create the texture.
	TextureEntry* loadTexture(const dstr& filename, bool cached);
	// Frees the device memory of every cached texture (entries stay) and drops every cached system.
	void clearCache();
	// A new copy of the system cached under name (filename when name is empty), loading it first
	// when needed; owned by the caller. Load errors pass through and nothing is cached.
	System* loadSystem(const dstr& filename, const dstr& name = "");
} // namespace vessaparticle
