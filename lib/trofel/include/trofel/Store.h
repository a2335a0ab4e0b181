#pragma once

#include <cstdint>
#include <string>

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"

namespace trofel
{
	class Achievement;

	// Profile name → its records, in ascending byte order of the names; whoever holds the map owns the records.
	using ProfileMap = dmap<dstr, darray<Achievement*>>;

	// The bytes of the store file "trofel.bin" and of the per-profile files of the older folder layout.
	// Both are treated as hostile: every count and length is checked against the bytes left.
	namespace store
	{
		// "trofel.bin"
		extern const dstr fileName;
		// "trofel": the folder of the older layout, beside the store file.
		extern const dstr legacyFolderName;
		// Far above any real store (thousands of profiles): larger files are refused before anything is read.
		constexpr int64_t maxFileSize = 1024 * 1024;

		// The profiles of a store file, every record marked changed. On failure nothing is added and
		// error says what is wrong.
		bool read(const unsigned char* bytes, int64_t size, ProfileMap& profiles, dstr& error);
		// The records of one file of the older layout: six header bytes, a count, then (id, progress) pairs.
		bool readLegacy(const unsigned char* bytes, int64_t size, darray<Achievement*>& records, dstr& error);
		// Magic "TRFL", version 2.0, the profiles in map order, each profile's records in list order.
		std::string write(const ProfileMap& profiles);
		// Deletes every record and empties the map.
		void deleteRecords(ProfileMap& profiles);
		void deleteRecords(darray<Achievement*>& records);
	} // namespace store
} // namespace trofel
