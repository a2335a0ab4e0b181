#pragma once

#include "dorvik/File.h"
#include "dorvik/String.h"
#include "dorvik/Util.h"

namespace ludra::test
{
	// A new temporary folder made the working folder (so the resource root) while it lives; the old
	// working folder comes back and the folder is removed with everything in it.
	class ScratchFolder
	{
	public:
		ScratchFolder();
		~ScratchFolder();
		ScratchFolder(const ScratchFolder&) = delete;
		ScratchFolder& operator=(const ScratchFolder&) = delete;

		// The absolute path of the folder.
		const dstr& path() const { return this->root; }
		// Writes the bytes to a path relative to the folder, creating missing folders.
		void write(const dstr& relative, const dstr& bytes) const;

	private:
		dstr root;
		dstr previous;
	};
} // namespace ludra::test
