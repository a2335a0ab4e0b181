#pragma once

#include <cstdint>
#include <string_view>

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
	// The folder whose listing answers for a file and the file's name in it, as views into the file or into
	// `normalized` (filled only for a path that is not normal yet); false when no listing can answer: a name
	// without a folder, or a path that does not join back from its folder and name.
	bool findListedPlace(const dstr& file, dstr& normalized, std::string_view& folder, std::string_view& name);
	// vessa::RenderSystem::findTextureResource answered by the listings: the picture file a texture name stands
	// for, "" when there is none. Kept per name asked, for the texture extensions it was found with.
	dstr findTextureFile(const dstr& name);

	// Where a texture's file was found: its localized copy ("" when the file itself is loaded) and the picture
	// file ("" when there is none).
	struct TexturePlace
	{
		dstr localized;
		dstr found;
	};
	// The place kept for a texture's file under a localization, for the texture extensions of now; `generation`
	// is to be handed to keepTexturePlace for a place found after a miss.
	bool findTexturePlace(const dstr& file, const dstr& localization, TexturePlace& place, uint64_t& generation);
	// Keeps a place unless the texture entries were forgotten since `generation` was given.
	void keepTexturePlace(const dstr& file, const dstr& localization, const TexturePlace& place, uint64_t generation);
} // namespace vessaui::detail
