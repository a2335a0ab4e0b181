/*
 * Checks that init enters the WebP and PVR loaders in the static maps of vessa::Image, that
 * destroy leaves the .pvr loader there, and in which order the extensions are listed.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "vessa/Image.h"
#include "vessapix/ImagePvr.h"
#include "vessapix/ImageWebp.h"
#include "vessapix/vessapix.h"

using Lines = std::vector<std::string>;

namespace
{
	vessa::Image* oldLoader(dorvik::StreamBase&)
	{
		return nullptr;
	}
} // namespace

TEST(vessapix, InitRegistersBothEndingsAndDestroyKeepsThem)
{
	support::LogCapture log;
	// An entry made beforehand, so that the .pvr check below proves init replaces an existing
	// loader.
	vessa::Image::customLoaders[".pvr"] = oldLoader;
	vessapix::init();
	EXPECT_EQ(vessa::Image::customLoaders[".webp"], &vessapix::ImageWebp::load);
	EXPECT_EQ(vessa::Image::customMetaDataLoaders[".webp"], &vessapix::ImageWebp::loadMetaData);
	EXPECT_EQ(vessa::Image::customLoaders[".pvr"], &vessapix::ImagePvr::load);
	EXPECT_EQ(vessa::Image::customMetaDataLoaders[".pvr"], &vessapix::ImagePvr::loadMetaData);
	vessapix::destroy();
	EXPECT_EQ(vessa::Image::customLoaders[".pvr"], &vessapix::ImagePvr::load);
	EXPECT_EQ(log.lines(), (Lines{"[vessapix] Initializing VessaPIX: 1.0.0", "[vessapix] Destroying VessaPIX."}));
	// The maps outlive the test, so they are emptied for whatever runs next in the process.
	vessa::Image::customLoaders.clear();
	vessa::Image::customMetaDataLoaders.clear();
}

TEST(vessapix, TextureExtensionsAreWebpThenPvr)
{
	EXPECT_EQ(vessapix::getTextureExtensions(), (darray<dstr>{".webp", ".pvr"}));
}
