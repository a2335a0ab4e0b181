/*
 * Turns profile maps into the bytes of the store file and back, and reads the single-profile files
 * of the older layout. Both readers draw on one bounds-checked cursor and share the code for
 * counts and records. They build their result apart and hand it over only when everything has
 * parsed, so a failure frees the partial records and leaves the caller's container alone. The
 * writer mirrors the field order and byte order of the reader, so the two have to change together.
 */
#include "trofel/Store.h"

#include <cmath>
#include <cstring>

#include "dorvik/String.h"
#include "trofel/Achievement.h"

namespace trofel::store
{
	const dstr fileName = "trofel.bin";
	const dstr legacyFolderName = "trofel";

	namespace
	{
		// Four bytes without a terminating zero, so it is compared and copied by sizeof and never
		// as a C string.
		const char magic[4] = {'T', 'R', 'F', 'L'};
		const uint8_t majorVersion = 2;
		const uint8_t minorVersion = 0;
		// A string length and a count, or a length and a progress: no record is smaller.
		const int64_t smallestRecord = 8;

		// Reads little-endian values; every read first checks that the bytes are there.
		class Reader
		{
		public:
			Reader(const unsigned char* bytes, int64_t size) : bytes(bytes), size(size < 0 ? 0 : size) {}

			int64_t left() const { return this->size - this->position; }

			// The count must not be negative, which would move the position backwards.
			bool skip(int64_t count)
			{
				if (count > this->left())
				{
					return false;
				}
				this->position += count;
				return true;
			}

			bool uint8(uint8_t& value)
			{
				if (this->left() < 1)
				{
					return false;
				}
				value = this->bytes[this->position++];
				return true;
			}

			bool uint32(uint32_t& value)
			{
				if (this->left() < 4)
				{
					return false;
				}
				const unsigned char* at = this->bytes + this->position;
				// The lowest byte comes first: 01 02 00 00 gives 1 + 2 * 256 = 513. Each byte is
				// widened to unsigned before shifting, because a promoted int shifted by 24 could
				// reach the sign bit.
				value = (uint32_t)at[0] | ((uint32_t)at[1] << 8) | ((uint32_t)at[2] << 16) | ((uint32_t)at[3] << 24);
				this->position += 4;
				return true;
			}

			bool float32(float& value)
			{
				uint32_t raw = 0;
				if (!this->uint32(raw))
				{
					return false;
				}
				std::memcpy(&value, &raw, sizeof(value));
				return true;
			}

			// A count of records that each take at least smallestRecord bytes.
			bool count(int32_t& value, dstr& error, const char* what)
			{
				uint32_t raw = 0;
				if (!this->uint32(raw))
				{
					error = dorvik::format("the file ends before the number of %s", what);
					return false;
				}
				// Dividing the bytes left bounds the loops that follow by the file's real size:
				// with 80 bytes left, 10 records are accepted and 11 refused. It is a lower bound
				// only, so each record is still checked as it is read.
				if (raw > (uint32_t)INT32_MAX || (int64_t)raw > this->left() / smallestRecord)
				{
					error = dorvik::format("%u %s claimed, %lld bytes left", raw, what, (long long)this->left());
					return false;
				}
				value = (int32_t)raw;
				return true;
			}

			bool string(dstr& value, dstr& error)
			{
				uint32_t length = 0;
				if (!this->uint32(length))
				{
					error = "the file ends inside a string length";
					return false;
				}
				if ((int64_t)length > this->left())
				{
					error = dorvik::format("a string of %u bytes claimed, %lld bytes left", length, (long long)this->left());
					return false;
				}
				value.assign((const char*)this->bytes + this->position, (size_t)length);
				this->position += length;
				return true;
			}

		private:
			const unsigned char* bytes;
			int64_t size;
			int64_t position = 0;
		};

		// A progress outside 0 … 1 cannot come from this library: keep it in range.
		float sanitized(float progress)
		{
			// NaN needs its own test, since it fails both comparisons and would be returned
			// unchanged. So NaN and -0.2 become 0, and 1.5 becomes 1.
			if (std::isnan(progress) || progress < 0.0f)
			{
				return 0.0f;
			}
			return (progress > 1.0f ? 1.0f : progress);
		}

		// count (id, progress) pairs appended to records.
		bool readRecords(Reader& reader, int32_t count, darray<Achievement*>& records, dstr& error)
		{
			// On failure the records read so far stay in the list, and the caller has to delete
			// them.
			for (int32_t i = 0; i < count; ++i)
			{
				dstr id;
				float progress = 0.0f;
				if (!reader.string(id, error))
				{
					return false;
				}
				if (!reader.float32(progress))
				{
					error = "the file ends inside a progress";
					return false;
				}
				records.add(new Achievement(id, sanitized(progress)));
			}
			return true;
		}

		void putUint32(std::string& out, uint32_t value)
		{
			for (int shift = 0; shift < 32; shift += 8)
			{
				out.push_back((char)((value >> shift) & 0xFF));
			}
		}

		void putString(std::string& out, const dstr& value)
		{
			putUint32(out, (uint32_t)value.size());
			out.append(value);
		}

		void putFloat(std::string& out, float value)
		{
			// The bits are copied unchanged, so a progress within 0 to 1 reads back exactly.
			uint32_t raw = 0;
			std::memcpy(&raw, &value, sizeof(raw));
			putUint32(out, raw);
		}
	} // namespace

	bool read(const unsigned char* bytes, int64_t size, ProfileMap& profiles, dstr& error)
	{
		Reader reader(bytes, size);
		char header[4] = {};
		for (char& each : header)
		{
			uint8_t byte = 0;
			if (!reader.uint8(byte))
			{
				error = "the file ends inside the magic";
				return false;
			}
			each = (char)byte;
		}
		if (std::memcmp(header, magic, sizeof(magic)) != 0)
		{
			error = "the magic is not \"TRFL\"";
			return false;
		}
		uint8_t major = 0;
		uint8_t minor = 0;
		if (!reader.uint8(major) || !reader.uint8(minor))
		{
			error = "the file ends inside the version";
			return false;
		}
		// Only the major number decides: 2.1 is read like 2.0, while 3.0 is refused.
		if (major != majorVersion)
		{
			error = dorvik::format("format version %u.%u is not supported", major, minor);
			return false;
		}
		int32_t profileCount = 0;
		if (!reader.count(profileCount, error, "profiles"))
		{
			return false;
		}
		ProfileMap result;
		for (int32_t i = 0; i < profileCount; ++i)
		{
			dstr name;
			int32_t count = 0;
			darray<Achievement*> records;
			// The order follows the file: name, count, then records. The first failure stops the
			// chain and leaves its text in error.
			if (!reader.string(name, error) || !reader.count(count, error, "achievements") || !readRecords(reader, count, records, error))
			{
				deleteRecords(records);
				deleteRecords(result);
				return false;
			}
			// No profile can be created, selected or deleted under an empty name.
			if (name.empty())
			{
				error = "a profile has an empty name";
				deleteRecords(records);
				deleteRecords(result);
				return false;
			}
			// A repeated name: the later profile replaces the earlier one, as the map would.
			if (result.hasKey(name))
			{
				deleteRecords(result[name]);
			}
			result[name] = records;
		}
		for (auto& [name, records] : result)
		{
			if (profiles.hasKey(name))
			{
				deleteRecords(profiles[name]);
			}
			// The records now belong to the caller's map; result holds plain pointers and frees
			// nothing when it goes out of scope.
			profiles[name] = records;
		}
		return true;
	}

	bool readLegacy(const unsigned char* bytes, int64_t size, darray<Achievement*>& records, dstr& error)
	{
		Reader reader(bytes, size);
		// The header of the older layout carries nothing this library uses.
		if (!reader.skip(6))
		{
			error = "the file ends inside the header";
			return false;
		}
		int32_t count = 0;
		darray<Achievement*> result;
		if (!reader.count(count, error, "achievements") || !readRecords(reader, count, result, error))
		{
			deleteRecords(result);
			return false;
		}
		records.add(result);
		return true;
	}

	std::string write(const ProfileMap& profiles)
	{
		// An empty map takes 10 bytes: magic, version and a zero count. One profile "Ann" with one
		// achievement "win" adds 4 + 3 + 4 for the profile and 4 + 3 + 4 for the record, 32 in
		// all.
		std::string out(magic, sizeof(magic));
		out.push_back((char)majorVersion);
		out.push_back((char)minorVersion);
		putUint32(out, (uint32_t)profiles.size());
		for (const auto& [name, records] : profiles)
		{
			putString(out, name);
			putUint32(out, (uint32_t)records.size());
			for (const Achievement* record : records)
			{
				putString(out, record->id);
				putFloat(out, record->progress);
			}
		}
		return out;
	}

	void deleteRecords(ProfileMap& profiles)
	{
		for (auto& [name, records] : profiles)
		{
			deleteRecords(records);
		}
		profiles.clear();
	}

	void deleteRecords(darray<Achievement*>& records)
	{
		// Pointers copied elsewhere, such as a send queue, dangle after this, so callers drop them
		// first.
		for (Achievement* record : records)
		{
			delete record;
		}
		records.clear();
	}
} // namespace trofel::store
