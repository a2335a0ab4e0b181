/*
 * Registers the WebP and PVR loaders with vessa::Image by file extension, so init has to run
 * before those tables can serve such files.
 */
#include "vessapix/vessapix.h"

#include "dorvik/Log.h"
#include "vessa/Image.h"
#include "vessapix/ImagePvr.h"
#include "vessapix/ImageWebp.h"

namespace vessapix
{
	dstr logTag = "vessapix";

	namespace
	{
		const dversion version(1, 0, 0, 0);
	}

	dversion getVersion()
	{
		return version;
	}

	void init()
	{
		dlog::write(logTag, "Initializing VessaPIX: " + version.toString(3));
		vessa::Image::customLoaders[".webp"] = ImageWebp::load;
		vessa::Image::customMetaDataLoaders[".webp"] = ImageWebp::loadMetaData;
		vessa::Image::customLoaders[".pvr"] = ImagePvr::load;
		vessa::Image::customMetaDataLoaders[".pvr"] = ImagePvr::loadMetaData;
	}

	void destroy()
	{
		dlog::write(logTag, "Destroying VessaPIX.");
	}

	// Has to name the same extensions as the keys set in init.
	darray<dstr> getTextureExtensions()
	{
		return darray<dstr>{".webp", ".pvr"};
	}
} // namespace vessapix
