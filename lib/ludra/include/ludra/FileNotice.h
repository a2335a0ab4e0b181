#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace ludra
{
	// What the player has to hear about the files the game keeps for them. The library notes it; the
	// game shows it.
	enum class FileNoticeKind
	{
		// The newest copy could not be read and was kept aside; an older copy was loaded.
		OlderCopyLoaded,
		// No copy could be read; what there was was kept aside and the game starts without it.
		KeptAside,
		// A save failed: the progress of this run cannot be kept.
		NotSaved
	};

	struct FileNotice
	{
		FileNoticeKind kind = FileNoticeKind::NotSaved;
		// The main file of the set concerned.
		dstr filename;
	};

	// Notes a notice; each kind is noted once between two resets, so a failing save every minute
	// still tells the player once.
	void addFileNotice(FileNoticeKind kind, const dstr& filename);
	// The notices noted since the last call, oldest first.
	darray<FileNotice> takeFileNotices();
	// Forgets every notice and which kinds were noted (start-up and shut-down of the library).
	void resetFileNotices();
} // namespace ludra
