#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

// What the resource folders that datasets read hold, looked up once per load of the game: texts folders and
// the pictures of textures are found here instead of asking the file system for every dataset. The library
// forgets it when it starts or stops and when the localization changes (clearFolderListings, vessaui.h).
// Any thread.
namespace vessaui::detail
{
	// dorvik::ResourceDir::exists.
	bool folderExists(const dstr& folder);
	// dorvik::ResourceDir::files with the folder in front of each name.
	darray<dstr> folderFiles(const dstr& folder);
	// dorvik::Resource::exists.
	bool fileExists(const dstr& file);
	// vessa::RenderSystem::findTextureResource answered by the listings: the picture file a texture name stands
	// for, "" when there is none. Kept per name asked, for the texture extensions it was found with.
	dstr findTextureFile(const dstr& name);
} // namespace vessaui::detail
