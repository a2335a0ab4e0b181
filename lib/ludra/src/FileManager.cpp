#include "ludra/FileManager.h"

#include <string>

#include "dorvik/Dir.h"
#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Stream.h"
#include "dorvik/Util.h"
#include "ludra/FileNotice.h"
#include "ludra/ludra.h"

namespace ludra
{
	namespace detail
	{
		// Kept-aside copies of one file beyond this many replace the last name.
		constexpr int maxKeptAside = 100;

		static dstr temporaryName(const dstr& filename)
		{
			// The name dorvik::File::writeAtomically writes before its rename.
			return filename + ".tmp";
		}

		// Replaces the file in one step: a crash leaves the old file or the new one, never a cut one.
		static void replaceFile(const dstr& filename, const void* bytes, int64_t count)
		{
			if (!dorvik::File::writeAtomically(filename, bytes, count))
			{
				DORVIK_THROW(dorvik::format("'%s' could not be written!", filename.c_str()));
			}
		}

		// The whole file when it is no larger than limit; else false with the reason. The size is
		// asked first, so a huge file is never read.
		static bool readBytes(const dstr& filename, int64_t limit, std::string& bytes, dstr& problem)
		{
			int64_t size = dorvik::File::getInfo(filename).size;
			if (size > limit)
			{
				problem = dorvik::format("it is larger than %lld bytes (%lld bytes)", (long long)limit, (long long)size);
				return false;
			}
			try
			{
				dorvik::File file;
				file.open(filename, dorvik::FileBase::AccessMode::Read);
				size = file.size();
				if (size < 0 || size > limit)
				{
					problem = dorvik::format("it is larger than %lld bytes (%lld bytes)", (long long)limit, (long long)size);
					return false;
				}
				bytes.resize((size_t)size);
				int got = (size > 0 ? file.readRaw(bytes.data(), (int)size) : 0);
				file.close();
				if (got != (int)size)
				{
					problem = dorvik::format("only %d of %lld bytes could be read", got, (long long)size);
					return false;
				}
				return true;
			}
			catch (const dorvik::_Exception& exception)
			{
				problem = "it cannot be read: " + exception.getMessage();
				return false;
			}
		}

		static const char* const companionExtensions[] = {".crc", ".x32"};

		// Neither the name nor a companion of it exists.
		static bool isFreeName(const dstr& name)
		{
			if (dorvik::File::exists(name, true) || dorvik::Dir::exists(name))
			{
				return false;
			}
			for (const char* extension : companionExtensions)
			{
				if (dorvik::File::exists(name + extension, true))
				{
					return false;
				}
			}
			return true;
		}
	} // namespace detail

	FileManager::SaveStepHook FileManager::saveStepHook = nullptr;
	dstr FileManager::writesRefused;

	FileManager::FileManager() : path(getSystemPath()), fileExtension("dat") {}

	FileManager::~FileManager() = default;

	dstr FileManager::getLuaClassName() const
	{
		return "ludra.FileManager";
	}

	dstr FileManager::getLuaMetatableName() const
	{
		return "ludra.FileManager.__class_metatable";
	}

	dversion FileManager::getLoadedVersion() const
	{
		return this->loadedVersion;
	}

	void FileManager::deleteFileSet(const dstr& filename)
	{
		dlog::debug(logTag, "Deleting fileset: " + filename);
		dstr backup = filename + ".bkp";
		for (const dstr& name : {filename, filename + ".crc", filename + ".x32", backup, backup + ".crc", backup + ".x32"})
		{
			dorvik::File::remove(name);
		}
		// Left behind by a write that was cut short.
		for (const dstr& name : {filename, filename + ".crc", filename + ".x32"})
		{
			dorvik::File::remove(detail::temporaryName(name));
		}
	}

	dstr FileManager::keepAside(const dstr& filename)
	{
		dstr target = filename + ".bad";
		for (int i = 2; i <= detail::maxKeptAside && !detail::isFreeName(target); ++i)
		{
			target = dorvik::format("%s.bad.%d", filename.c_str(), i);
		}
		// The file first: a crash in between leaves its companion beside no file, which reads as nothing.
		if (!dorvik::File::move(filename, target))
		{
			return "";
		}
		for (const char* extension : detail::companionExtensions)
		{
			if (dorvik::File::exists(filename + extension, true))
			{
				dorvik::File::move(filename + extension, target + extension);
			}
		}
		return target;
	}

	dstr FileManager::_makeFilePath(const dstr& name) const
	{
		return dorvik::Dir::joinPath(this->path, dorvik::format("%s.%s", name.c_str(), this->fileExtension.c_str()));
	}

	dstr FileManager::_makeCompanionName(const dstr& filename) const
	{
		return filename + (this->dataKey.empty() ? ".crc" : ".x32");
	}

	FileManager::FileCheck FileManager::_inspectFile(const dstr& filename) const
	{
		FileCheck result;
		if (!dorvik::File::exists(filename, true))
		{
			return result;
		}
		result.state = FileState::Damaged;
		std::string bytes;
		if (!detail::readBytes(filename, this->maxFileSize, bytes, result.problem))
		{
			return result;
		}
		dstr companion = this->_makeCompanionName(filename);
		if (!dorvik::File::exists(companion, true))
		{
			// A save moves the companion to the backup's place before the file itself: stopped in between,
			// the file is whole and that companion still vouches for it.
			if (!filename.endsWith(".bkp") && this->_companionMatches(this->_makeCompanionName(filename + ".bkp"), bytes))
			{
				result.state = FileState::Verified;
				result.vouchedByBackupCompanion = true;
				return result;
			}
			// Nothing vouches for the bytes; a text that holds a zero byte is plainly not one.
			if (this->textPayload && bytes.find('\0') != std::string::npos)
			{
				result.problem = "it holds a zero byte and has no checksum file";
				return result;
			}
			result.state = FileState::Unverified;
			return result;
		}
		result.problem = this->_companionProblem(companion, bytes);
		if (result.problem.empty())
		{
			result.state = FileState::Verified;
		}
		return result;
	}

	dstr FileManager::_companionProblem(const dstr& companion, const std::string& bytes) const
	{
		std::string stored;
		dstr problem;
		// A companion longer than 4 bytes counts by its first 4.
		if (!detail::readBytes(companion, 4096, stored, problem))
		{
			return "its checksum file: " + problem;
		}
		if (stored.size() < 4)
		{
			return "its checksum file is shorter than 4 bytes";
		}
		uint32_t expected = (uint32_t)(unsigned char)stored[0] | ((uint32_t)(unsigned char)stored[1] << 8) |
		                    ((uint32_t)(unsigned char)stored[2] << 16) | ((uint32_t)(unsigned char)stored[3] << 24);
		if (dorvik::crc32(bytes.data(), bytes.size()) != expected)
		{
			return "its checksum does not match";
		}
		return "";
	}

	bool FileManager::_companionMatches(const dstr& companion, const std::string& bytes) const
	{
		return dorvik::File::exists(companion, true) && this->_companionProblem(companion, bytes).empty();
	}

	bool FileManager::_checkFile(const dstr& filename) const
	{
		FileState state = this->_inspectFile(filename).state;
		return (state == FileState::Verified || state == FileState::Unverified);
	}

	dstr FileManager::_findReadableFile(const dstr& filename) const
	{
		dstr backup = filename + ".bkp";
		FileState main = this->_inspectFile(filename).state;
		if (main == FileState::Verified)
		{
			return filename;
		}
		FileState older = this->_inspectFile(backup).state;
		if (older == FileState::Verified)
		{
			return backup;
		}
		if (main == FileState::Unverified)
		{
			return filename;
		}
		if (older == FileState::Unverified)
		{
			return backup;
		}
		return "";
	}

	bool FileManager::_hasReadableFile(const dstr& filename) const
	{
		return !this->_findReadableFile(filename).empty();
	}

	bool FileManager::_backupFile(const dstr& filename)
	{
		// Nothing will be written: the files stay as they are, the write that follows fails.
		if (!FileManager::writesRefused.empty())
		{
			return true;
		}
		dstr backup = filename + ".bkp";
		FileCheck main = this->_inspectFile(filename);
		if (main.state == FileState::Missing)
		{
			return true;
		}
		bool becomesBackup = (main.state == FileState::Verified ||
		                      (main.state == FileState::Unverified && this->_inspectFile(backup).state != FileState::Verified));
		if (!becomesBackup)
		{
			// Damaged, or unchecked while the backup is good: neither may take the backup's place, and the
			// new main file must not destroy it either.
			dstr aside = FileManager::keepAside(filename);
			if (aside.empty())
			{
				dlog::warnf(logTag, "'%s' could not be kept aside, it is not replaced.", filename.c_str());
				return false;
			}
			dlog::warnf(logTag, "'%s' was not a readable copy (%s), kept aside as '%s'.", filename.c_str(),
			            main.state == FileState::Unverified ? "no checksum file while the backup has one" : main.problem.c_str(),
			            aside.c_str());
			FileManager::_saveStep(filename, "kept aside");
			return true;
		}
		dstr companion = this->_makeCompanionName(filename);
		dstr backupCompanion = this->_makeCompanionName(backup);
		// The companion goes first: a crash in between leaves a main file without companion, which
		// still reads, instead of a backup paired with the wrong companion.
		// A companion already in the backup's place that vouches for this file stays: it is this file's.
		if (!main.vouchedByBackupCompanion && !dorvik::File::move(companion, backupCompanion))
		{
			dorvik::File::remove(backupCompanion);
		}
		FileManager::_saveStep(filename, "companion moved to backup");
		bool moved = dorvik::File::move(filename, backup);
		FileManager::_saveStep(filename, "moved to backup");
		return moved;
	}

	void FileManager::_writeFile(const dstr& filename, dorvik::Stream& stream)
	{
		if (!FileManager::writesRefused.empty())
		{
			DORVIK_THROW(dorvik::format("'%s' is not written: %s", filename.c_str(), FileManager::writesRefused.c_str()));
		}
		stream.rewind();
		const unsigned char* bytes = stream.size() > 0 ? &stream[0] : nullptr;
		int64_t count = stream.size();
		dorvik::Stream scrambled;
		if (!this->dataKey.empty() && count > 0)
		{
			scrambled = stream;
			FileManager::_scramble(&scrambled[0], count, this->dataKey);
			bytes = &scrambled[0];
		}
		uint32_t crc = dorvik::crc32(bytes, (size_t)count);
		unsigned char companion[4] = {(unsigned char)(crc & 0xFF), (unsigned char)((crc >> 8) & 0xFF), (unsigned char)((crc >> 16) & 0xFF),
		                              (unsigned char)((crc >> 24) & 0xFF)};
		// The companion goes first: a crash in between leaves it beside no main file (the backup is read),
		// never a main file that nothing vouches for beside a good backup.
		detail::replaceFile(this->_makeCompanionName(filename), companion, 4);
		FileManager::_saveStep(filename, "companion written");
		detail::replaceFile(filename, bytes, count);
		FileManager::_saveStep(filename, "written");
	}

	void FileManager::_readFile(const dstr& filename, dorvik::Stream& stream)
	{
		std::string bytes;
		dstr problem;
		if (!detail::readBytes(filename, this->maxFileSize, bytes, problem))
		{
			DORVIK_THROW(dorvik::format("'%s' could not be read: %s", filename.c_str(), problem.c_str()));
		}
		stream.clear();
		if (!bytes.empty())
		{
			stream.writeRaw(bytes.data(), (int)bytes.size());
		}
		if (!this->dataKey.empty() && stream.size() > 0)
		{
			FileManager::_scramble(&stream[0], stream.size(), this->dataKey);
		}
		stream.rewind();
	}

	void FileManager::_saveFailed(const dstr& filename, const dstr& line)
	{
		if (this->saveFailureLogged)
		{
			dlog::debug(logTag, line);
		}
		else
		{
			this->saveFailureLogged = true;
			dlog::warn(logTag, line);
		}
		addFileNotice(FileNoticeKind::NotSaved, filename);
	}

	void FileManager::_saveStep(const dstr& filename, const char* step)
	{
		if (saveStepHook != nullptr)
		{
			saveStepHook(filename, step);
		}
	}

	void FileManager::_scramble(unsigned char* bytes, int64_t count, const dstr& key)
	{
		if (key.empty())
		{
			return;
		}
		dstr reversed = key.reverse();
		int64_t length = (int64_t)reversed.size();
		for (int64_t i = 0; i < count; ++i)
		{
			bytes[i] ^= (unsigned char)reversed[(size_t)(i % length)];
		}
	}
} // namespace ludra
