#pragma once

#include "dorvik/Dir.h"
#include "dorvik/FileBase.h"
#include "dorvik/String.h"

namespace dorvik
{
	// A read-only stream over a file below the resource root (the working folder); every write throws.
	class Resource : public FileBase
	{
	public:
		Resource();
		~Resource() override;

		void open(const String& path) override;
		void close() override;
		// The normalised resource path as given, before mapping.
		const String& getResourceName() const { return resourceName; }

		static bool exists(const String& path, bool caseSensitive = true);
		static FileInfo getInfo(const String& path);
		static String readWhole(const String& path, const String& delimiter = "");
		// The file-system path of a resource; a leading "/" still maps below the resource root.
		static String mapPath(const String& path);

	protected:
		String resourceName;

		void _updateDataSize() override;
		int _write(const void* buffer, int count) override;
	};
}
