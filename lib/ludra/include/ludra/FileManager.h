#pragma once

#include "bindra/Marshal.h"
#include "dorvik/String.h"
#include "dorvik/Version.h"

namespace dorvik
{
	class Stream;
}

namespace ludra
{
	// A file set: the main file, its 4-byte CRC-32 companion, and the previous main file as the
	// backup with its own companion. Base of the profile and save managers.
	class FileManager : public bindra::Class
	{
	public:
		// The folder of the manager's files; the system path at construction.
		dstr path;
		// The version read back with the last successfully read file.
		dversion loadedVersion;
		// Without the dot.
		dstr fileExtension;
		// Not empty: the keyed mode (payload XOR-ed with the reversed key, ".x32" companions).
		dstr dataKey;

		FileManager();
		~FileManager() override;

		dstr getLuaClassName() const override;
		dstr getLuaMetatableName() const override;

		dversion getLoadedVersion() const;

		// Removes the main file, both companion kinds, the backup and its companions (missing ones skipped).
		static void deleteFileSet(const dstr& filename);

	protected:
		// The folder joined with name + "." + extension.
		dstr _makeFilePath(const dstr& name) const;
		dstr _makeCompanionName(const dstr& filename) const;
		// The file exists and its companion is missing or holds the CRC-32 of its bytes (little-endian).
		bool _checkFile(const dstr& filename) const;
		// The main file, else its backup, whichever passes its check first; "" when neither does.
		dstr _findReadableFile(const dstr& filename) const;
		bool _hasReadableFile(const dstr& filename) const;
		// Moves a good main file with its companion to the backup names; a damaged main file never
		// replaces a good backup.
		void _backupFile(const dstr& filename);
		// Writes the whole stream and then its companion, each through a synced temporary file renamed
		// into place, so a crash leaves either file old or new, never cut.
		void _writeFile(const dstr& filename, dorvik::Stream& stream);
		// The whole file into the stream (unscrambled in the keyed mode), left at its start.
		void _readFile(const dstr& filename, dorvik::Stream& stream);

		// XOR with the reversed key, byte i with key byte i modulo the key length.
		static void _scramble(unsigned char* bytes, int64_t count, const dstr& key);
	};
} // namespace ludra
