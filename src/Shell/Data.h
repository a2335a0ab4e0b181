#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace System
{
	// 1 for the first restaurant of the region list, 0 for a map outside it.
	int regionNumber(const dstr& mapName);
	// The text folder of a map dataset, relative to its file's folder.
	dstr mapTextsPath(const dstr& mapName);
	// The ".dts" files of the folder, in listing order, each with the folder prefixed.
	darray<dstr> findMapDatasetFiles(const dstr& folder);

	// Turns the libraries into this game: cursor, datasets with their image callbacks, overlays,
	// dialogs, scenes, the first scene, the frameworks and their settings, and the script library.
	void loadData();
	// Its counterpart at shut-down: the cursor, the fonts, the frameworks and the settings it changed.
	void unloadData();
} // namespace System
