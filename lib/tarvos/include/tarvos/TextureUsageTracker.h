#pragma once

#include <map>

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace vessaui
{
	class Dataset;
	class EventArgs;
	class Texture;
} // namespace vessaui

namespace tarvos
{
	// Records which textures of the registered UI datasets get loaded, writes that record to a text file
	// (one block per dataset: its name, then each texture name once) and loads the textures of such a file
	// ahead of time. One instance, tarvos::textureUsageTracker; the static calls act on it and do nothing
	// (false) without it. Main thread only.
	class TextureUsageTracker
	{
	public:
		TextureUsageTracker() = default;
		~TextureUsageTracker() = default;
		TextureUsageTracker(const TextureUsageTracker&) = delete;
		TextureUsageTracker& operator=(const TextureUsageTracker&) = delete;

		static bool registerDataset(vessaui::Dataset* dataset);
		// Refused while recorded names wait for flush, so a recording is never lost silently.
		static bool setLogPath(const dstr& path);
		static bool hasLogs();
		static void clearLogs();
		// Unloads every texture of the registered datasets and starts the record afresh.
		static void unloadTextures();
		static bool flush();
		// A missing file is no failure.
		static bool preload();

		// The path flush writes and preload reads.
		static dstr getLogPath();
		// The names recorded for the dataset, repeats included; empty when it is not registered.
		static darray<dstr> getLog(vessaui::Dataset* dataset);

		// One block of a log file: a dataset name and its texture names.
		struct Block
		{
			dstr datasetName;
			darray<dstr> textureNames;
		};
		// The blocks of a log file's text that name at least one texture, in file order; "\r" is
		// dropped (a file from another system). Any text is accepted.
		static darray<Block> _parseLog(const dstr& text);

	protected:
		// A dataset's name is kept beside its log: the dataset may be gone by the time it is reported.
		struct DatasetLog
		{
			dstr name;
			darray<dstr> textures;
		};

		bool preloading = false;
		dstr logPath;
		std::map<vessaui::Dataset*, DatasetLog> logs;
		// Loads announced by preload whose queued announcements have not arrived yet.
		std::map<vessaui::Texture*, int> preloadAnnouncements;

		static void _onTextureLoaded(vessaui::EventArgs* args);
		bool _anyNames() const;
		// Forgets the datasets the UI library no longer has (destroyed since they were registered).
		void _dropDestroyedDatasets();
		void _preloadBlock(const Block& block);
		void _preloadTexture(vessaui::Dataset* dataset, const dstr& textureName);
	};
} // namespace tarvos
