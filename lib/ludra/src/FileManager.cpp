#include "ludra/FileManager.h"

#include "dorvik/Dir.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Stream.h"
#include "dorvik/Util.h"
#include "ludra/ludra.h"

namespace ludra
{
	namespace detail
	{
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
	} // namespace detail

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

	dstr FileManager::_makeFilePath(const dstr& name) const
	{
		return dorvik::Dir::joinPath(this->path, dorvik::format("%s.%s", name.c_str(), this->fileExtension.c_str()));
	}

	dstr FileManager::_makeCompanionName(const dstr& filename) const
	{
		return filename + (this->dataKey.empty() ? ".crc" : ".x32");
	}

	bool FileManager::_checkFile(const dstr& filename) const
	{
		if (!dorvik::File::exists(filename, true))
		{
			return false;
		}
		dstr companion = this->_makeCompanionName(filename);
		if (!dorvik::File::exists(companion, true))
		{
			return true;
		}
		uint32_t stored = 0;
		{
			dorvik::File file;
			file.open(companion);
			if (file.size() < 4)
			{
				return false;
			}
			stored = file.loadUint32();
		}
		dorvik::File file;
		file.open(filename);
		return dorvik::crc32(file, file.size()) == stored;
	}

	dstr FileManager::_findReadableFile(const dstr& filename) const
	{
		if (this->_checkFile(filename))
		{
			return filename;
		}
		dstr backup = filename + ".bkp";
		if (this->_checkFile(backup))
		{
			return backup;
		}
		return "";
	}

	bool FileManager::_hasReadableFile(const dstr& filename) const
	{
		return !this->_findReadableFile(filename).empty();
	}

	void FileManager::_backupFile(const dstr& filename)
	{
		dstr backup = filename + ".bkp";
		if (!this->_checkFile(filename))
		{
			// A damaged main file must not replace a good backup; the next write replaces the main file.
			if (dorvik::File::exists(filename, true) && this->_checkFile(backup))
			{
				dlog::warn(logTag, "Damaged file not backed up, backup kept: " + filename);
			}
			return;
		}
		dstr companion = this->_makeCompanionName(filename);
		dstr backupCompanion = this->_makeCompanionName(backup);
		// The companion goes first: a crash in between leaves a main file without companion, which
		// still reads, instead of a backup paired with the wrong companion.
		if (!dorvik::File::move(companion, backupCompanion))
		{
			dorvik::File::remove(backupCompanion);
		}
		dorvik::File::move(filename, backup);
	}

	void FileManager::_writeFile(const dstr& filename, dorvik::Stream& stream)
	{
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
		detail::replaceFile(filename, bytes, count);
		uint32_t crc = dorvik::crc32(bytes, (size_t)count);
		unsigned char companion[4] = {(unsigned char)(crc & 0xFF), (unsigned char)((crc >> 8) & 0xFF), (unsigned char)((crc >> 16) & 0xFF),
		                              (unsigned char)((crc >> 24) & 0xFF)};
		detail::replaceFile(this->_makeCompanionName(filename), companion, 4);
	}

	void FileManager::_readFile(const dstr& filename, dorvik::Stream& stream)
	{
		dorvik::File file;
		file.open(filename);
		stream.writeFrom(file);
		file.close();
		if (!this->dataKey.empty() && stream.size() > 0)
		{
			FileManager::_scramble(&stream[0], stream.size(), this->dataKey);
		}
		stream.rewind();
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
