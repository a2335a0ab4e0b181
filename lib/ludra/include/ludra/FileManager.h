#pragma once

#include <cstdint>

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
	//
	// A player's file is never destroyed without a copy: a main file that cannot be read is kept aside
	// ("<name>.bad", with its companion as "<name>.bad.crc") before anything replaces it, and a backup
	// that passes its check is never replaced by a file that has no companion to check.
	class FileManager : public bindra::Class
	{
	public:
		// Far above any real save: larger files are refused unread.
		static constexpr int64_t defaultMaxFileSize = 64 * 1024 * 1024;

		// How one file of a set stands.
		enum class FileState
		{
			Missing,
			// Its companion holds the CRC-32 of its bytes.
			Verified,
			// It has no companion (copied in by hand, or cut off by a crash between two steps of a save).
			Unverified,
			// Present but not to be read: a wrong or short companion, unreadable, too large, or text
			// holding a zero byte.
			Damaged
		};

		struct FileCheck
		{
			FileState state = FileState::Missing;
			// Why it is damaged, for the log.
			dstr problem;
			// A main file whose own companion is missing because a save stopped after moving it to the
			// backup's place: that companion vouches for it.
			bool vouchedByBackupCompanion = false;
		};

		// The folder of the manager's files; the system path at construction.
		dstr path;
		// The version read back with the last successfully read file.
		dversion loadedVersion;
		// Without the dot.
		dstr fileExtension;
		// Not empty: the keyed mode (payload XOR-ed with the reversed key, ".x32" companions).
		dstr dataKey;
		// Files above this size are damaged for this manager.
		int64_t maxFileSize = defaultMaxFileSize;
		// A test seam, null in the game: called after every step of a save that changes the disk
		// ("companion moved to backup", "moved to backup", "kept aside", "companion written", "written")
		// with the set's main file name, so a test can stop the saving process exactly there.
		using SaveStepHook = void (*)(const dstr& filename, const char* step);
		static SaveStepHook saveStepHook;
		// When not empty, why no file may be written in this run (another copy of the game may write the
		// folder): saves leave the disk alone and fail with this reason.
		static dstr writesRefused;
		// The payload is text: an unchecked file holding a zero byte is damaged.
		bool textPayload = false;

		FileManager();
		~FileManager() override;

		dstr getLuaClassName() const override;
		dstr getLuaMetatableName() const override;

		dversion getLoadedVersion() const;

		// Removes the main file, both companion kinds, the backup and its companions (missing ones skipped).
		static void deleteFileSet(const dstr& filename);
		// Moves the file and its companion (either kind) to the first free name of "<name>.bad",
		// "<name>.bad.2" … (the companion beside it as "<…>.crc" or "<…>.x32"); the name it went to, or ""
		// when it could not be moved (nothing is removed then).
		static dstr keepAside(const dstr& filename);

	protected:
		// A failed save has been logged as a warning; later ones of this manager are debug lines.
		bool saveFailureLogged = false;

		// The folder joined with name + "." + extension.
		dstr _makeFilePath(const dstr& name) const;
		dstr _makeCompanionName(const dstr& filename) const;
		FileCheck _inspectFile(const dstr& filename) const;
		// Why the companion does not vouch for the bytes; "" when it does.
		dstr _companionProblem(const dstr& companion, const std::string& bytes) const;
		bool _companionMatches(const dstr& companion, const std::string& bytes) const;
		// The file exists, can be read, is not too large and its companion is missing or holds the
		// CRC-32 of its bytes (little-endian).
		bool _checkFile(const dstr& filename) const;
		// The first of: the main file verified, the backup verified, the main file unverified, the
		// backup unverified; "" when none.
		dstr _findReadableFile(const dstr& filename) const;
		bool _hasReadableFile(const dstr& filename) const;
		// Makes room for a new main file: a verified main file (or an unverified one while the backup
		// is not verified) becomes the backup with its companion; any other main file is kept aside.
		// False, with nothing moved or written, when a file that must be kept could not be moved.
		bool _backupFile(const dstr& filename);
		// Writes the companion and then the whole stream, each through a synced temporary file renamed
		// into place: a crash leaves no main file, or the new one with its companion, never a cut one.
		// Throws the base library's exception when a file cannot be written.
		void _writeFile(const dstr& filename, dorvik::Stream& stream);
		// The whole file into the stream (unscrambled in the keyed mode), left at its start. Throws
		// when the file cannot be read or is larger than maxFileSize.
		void _readFile(const dstr& filename, dorvik::Stream& stream);

		// A save of the set that changed nothing: logged (the first as a warning) and noted for the player.
		void _saveFailed(const dstr& filename, const dstr& line);
		static void _saveStep(const dstr& filename, const char* step);
		// XOR with the reversed key, byte i with key byte i modulo the key length.
		static void _scramble(unsigned char* bytes, int64_t count, const dstr& key);
	};
} // namespace ludra
