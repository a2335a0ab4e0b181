#pragma once

#include "dorvik/String.h"

namespace bindra::test
{
	// A folder below the working folder (so its paths are resource paths), removed with everything in it.
	class TempFolder
	{
	public:
		TempFolder();
		~TempFolder();
		TempFolder(const TempFolder&) = delete;
		TempFolder& operator=(const TempFolder&) = delete;

		// The folder's resource path, or that of a path inside it.
		const dstr& path() const { return root; }
		dstr path(const dstr& relative) const;
		// Writes the bytes, creating missing folders.
		void write(const dstr& relative, const dstr& bytes) const;
		void makeFolder(const dstr& relative) const;

	private:
		dstr root;
	};
} // namespace bindra::test
