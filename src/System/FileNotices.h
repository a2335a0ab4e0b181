#pragma once

#include "dorvik/String.h"
#include "ludra/FileNotice.h"

namespace System
{
	// The Ok dialog's text key for a notice: the folder of the file is named where the player has
	// to look or act.
	dstr fileNoticeTextKey(const ludra::FileNotice& notice);
	// Once per frame: takes the game-system base's notices about the player's files and shows them,
	// one Ok dialog at a time, as soon as a menu scene takes input (not over the logos, not while a
	// scene is switching or another dialog is open).
	void showFileNotices();
	// Forgets the notices not shown yet (shut-down).
	void clearFileNotices();
} // namespace System
