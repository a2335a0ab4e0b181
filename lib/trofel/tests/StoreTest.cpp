/*
 * Checks the binary achievement store by feeding hand-built bytes to store::read and
 * store::readLegacy and by comparing the output of store::write byte for byte. Inputs are
 * storeBytes() chains or plain literals, and a ReadResult frees whatever read handed out.
 * describe() turns a profile's records into one line of text, so order, ids and progress are
 * compared together. For damaged input the tests pin the exact error text, the state of the output
 * afterwards and, where it can be measured, the size of the largest allocation.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/LargestAllocation.h"
#include "support/StoreBytes.h"
#include "trofel/Achievement.h"
#include "trofel/Store.h"

using support::storeBytes;
using trofel::Achievement;
using trofel::ProfileMap;

namespace
{
	// Owns what a read produced.
	struct ReadResult
	{
		bool ok = false;
		dstr error;
		ProfileMap profiles;

		// Cleanup sits in the destructor because a failed ASSERT_TRUE returns from the test at
		// once and would skip a call placed at its end.
		~ReadResult() { trofel::store::deleteRecords(this->profiles); }
	};

	void readInto(ReadResult& result, const std::string& bytes)
	{
		result.ok = trofel::store::read((const unsigned char*)bytes.data(), (int64_t)bytes.size(), result.profiles, result.error);
	}

	// "id=progress" per record, for comparing a whole profile at once.
	std::string describe(const darray<Achievement*>& records)
	{
		std::string result;
		for (const Achievement* record : records)
		{
			// std::to_string prints six decimals, so 0.5f becomes "0.500000" and smaller
			// differences do not show here; the tests that compare bytes catch those. An empty
			// profile gives an empty string.
			result += (result.empty() ? "" : " ") + std::string(record->id) + "=" + std::to_string(record->progress);
		}
		return result;
	}
} // namespace

TEST(StoreTest, ReadTakesEveryProfileWithItsRecordsInFileOrder)
{
	const std::string bytes = storeBytes()
	                              .header()
	                              .u32(3)
	                              .str("anna")
	                              .u32(2)
	                              .achievement("mill", 0.5f)
	                              .achievement("kettle", 1.0f)
	                              .str("bert")
	                              .u32(0)
	                              .str("cleo")
	                              .u32(1)
	                              .achievement("roses", 0.25f)
	                              .bytes;
	ReadResult result;
	readInto(result, bytes);
	ASSERT_TRUE(result.ok) << result.error;
	EXPECT_EQ(result.profiles.keys(), (darray<dstr>{"anna", "bert", "cleo"}));
	EXPECT_EQ(describe(result.profiles["anna"]), "mill=0.500000 kettle=1.000000");
	EXPECT_EQ(result.profiles["bert"].size(), 0);
	EXPECT_EQ(describe(result.profiles["cleo"]), "roses=0.250000");
	// A record must arrive with changed set straight from the read, with no update in between.
	for (const auto& [name, records] : result.profiles)
	{
		for (const Achievement* record : records)
		{
			EXPECT_TRUE(record->changed) << name << " " << record->id;
		}
	}
}

// The first bytes decide the order here: 'Z' is 0x5A, 'a' is 0x61, 'b' is 0x62 and the UTF-8 name
// starts with 0xC3. The comparison has to treat bytes as unsigned, since as a signed char 0xC3 is
// negative and would come first. Records inside a profile are not sorted: "pot" stays ahead of
// "mill", as added.
TEST(StoreTest, WriteListsProfilesInByteOrderOfTheirNames)
{
	ProfileMap profiles;
	// Inserted out of order; capitals sort before small letters, UTF-8 after both.
	for (const char* name : {"\xc3\xa4rger", "bob", "Zed", "al"})
	{
		profiles[name] = darray<Achievement*>();
	}
	profiles["bob"].add(new Achievement("pot", 0.75f));
	profiles["bob"].add(new Achievement("mill", 0.125f));
	const std::string expected = storeBytes()
	                                 .header()
	                                 .u32(4)
	                                 .str("Zed")
	                                 .u32(0)
	                                 .str("al")
	                                 .u32(0)
	                                 .str("bob")
	                                 .u32(2)
	                                 .achievement("pot", 0.75f)
	                                 .achievement("mill", 0.125f)
	                                 .str("\xc3\xa4rger")
	                                 .u32(0)
	                                 .bytes;
	EXPECT_EQ(trofel::store::write(profiles), expected);
	trofel::store::deleteRecords(profiles);
}

TEST(StoreTest, WritingWhatWasReadGivesTheSameBytes)
{
	// Only input that is already in written form can come back unchanged, so a new case needs its
	// profile names in byte order and its progress between 0 and 1. The third case holds an empty
	// id, a repeated id and fractions that six decimals would not preserve; all of them must
	// survive.
	const std::string cases[] = {
	    storeBytes().header().u32(0).bytes,
	    storeBytes().header().u32(1).str("solo").u32(0).bytes,
	    storeBytes()
	        .header()
	        .u32(2)
	        .str("a")
	        .u32(3)
	        .achievement("x", 0.0f)
	        .achievement("", 1.0f)
	        .achievement("x", 0.3333333f)
	        .str("b b")
	        .u32(1)
	        .achievement("egg_timer", 0.00005f)
	        .bytes,
	};
	for (const std::string& bytes : cases)
	{
		// Declared inside the loop so that each case starts with empty profiles and frees its
		// records before the next one.
		ReadResult result;
		readInto(result, bytes);
		ASSERT_TRUE(result.ok) << result.error;
		EXPECT_EQ(trofel::store::write(result.profiles), bytes);
	}
}

TEST(StoreTest, ProgressOutsideTheRangeIsBroughtIntoIt)
{
	// The NaN is written as its bit pattern, in the same layout as achievement(): id, then four
	// bytes. NaN compares false with both bounds, so a clamp made only of "below 0" and "above 1"
	// tests would let it through; it is expected to become 0.
	const std::string bytes = storeBytes()
	                              .header()
	                              .u32(1)
	                              .str("p")
	                              .u32(3)
	                              .achievement("high", 7.0f)
	                              .achievement("low", -2.0f)
	                              .raw(storeBytes().str("nan").u32(0x7fc00000).bytes)
	                              .bytes;
	ReadResult result;
	readInto(result, bytes);
	ASSERT_TRUE(result.ok) << result.error;
	EXPECT_EQ(describe(result.profiles["p"]), "high=1.000000 low=0.000000 nan=0.000000");
}

TEST(StoreTest, ARepeatedProfileNameKeepsTheLaterProfile)
{
	// The count says 2 and two profiles are present, but both share one key. The later one
	// replaces the earlier, so the records are not merged and "first" must be gone.
	const std::string bytes =
	    storeBytes().header().u32(2).str("p").u32(1).achievement("first", 0.5f).str("p").u32(1).achievement("second", 0.5f).bytes;
	ReadResult result;
	readInto(result, bytes);
	ASSERT_TRUE(result.ok) << result.error;
	EXPECT_EQ(describe(result.profiles["p"]), "second=0.500000");
}

TEST(StoreTest, ALyingStoreIsRefusedWithoutAllocatingWhatItClaims)
{
	// 34 bytes: 6 of header, 4 of profile count, 8 of name, 4 of achievement count, 8 of id and 4
	// of progress. Cutting the last 2 leaves half a progress, while the 10 bytes after the
	// achievement count still satisfy a claim of one record.
	const std::string good = storeBytes().header().u32(1).str("anna").u32(1).achievement("mill", 0.5f).bytes;
	struct Case
	{
		const char* name;
		std::string bytes;
		const char* error;
	};
	// Counts are checked against the bytes left before anything is read for them. A profile takes
	// at least 8 bytes, a name length and an achievement count: 7 bytes fail the count check,
	// while the 8 of "empty profile name" pass it and reach the name check. The count 0xffffffff
	// is reported as 4294967295, so it must be handled as unsigned; as -1 it would slip under an
	// upper limit.
	const Case cases[] = {
	    {"empty", "", "the file ends inside the magic"},
	    {"magic cut short", "TRF", "the file ends inside the magic"},
	    {"wrong magic", storeBytes().raw("TRFX").u8(2).u8(0).u32(0).bytes, "the magic is not \"TRFL\""},
	    {"older major version", storeBytes().raw("TRFL").u8(1).u8(0).u32(0).bytes, "format version 1.0 is not supported"},
	    {"newer major version", storeBytes().raw("TRFL").u8(3).u8(0).u32(0).bytes, "format version 3.0 is not supported"},
	    {"version cut short", "TRFL\x02", "the file ends inside the version"},
	    {"no profile count", storeBytes().header().bytes, "the file ends before the number of profiles"},
	    {"profile count 0x7fffffff", storeBytes().header().u32(0x7fffffff).bytes, "2147483647 profiles claimed, 0 bytes left"},
	    {"negative profile count", storeBytes().header().u32(0xffffffff).str("a").u32(0).bytes,
	     "4294967295 profiles claimed, 9 bytes left"},
	    {"achievement count 0x7fffffff", storeBytes().header().u32(1).str("anna").u32(0x7fffffff).achievement("mill", 0.5f).bytes,
	     "2147483647 achievements claimed, 12 bytes left"},
	    {"name length past the end", storeBytes().header().u32(1).u32(0x7ffffff0).raw("anna").u32(0).bytes,
	     "a string of 2147483632 bytes claimed, 8 bytes left"},
	    {"id length past the end", storeBytes().header().u32(1).str("anna").u32(1).u32(100).raw("mill").bytes,
	     "a string of 100 bytes claimed, 4 bytes left"},
	    {"truncated inside a progress", good.substr(0, good.size() - 2), "the file ends inside a progress"},
	    {"truncated after the profile count", storeBytes().header().u32(1).raw("xxxxxxx").bytes, "1 profiles claimed, 7 bytes left"},
	    {"empty profile name", storeBytes().header().u32(1).str("").u32(0).bytes, "a profile has an empty name"},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.name);
		// Set up before the read, so that the allocations made by the read are the ones measured.
		support::LargestAllocation largest;
		ReadResult result;
		readInto(result, each.bytes);
		EXPECT_FALSE(result.ok);
		EXPECT_EQ(result.error, each.error);
		EXPECT_TRUE(result.profiles.empty());
		if (support::LargestAllocation::available())
		{
			// Storage for the 0x7fffffff entries claimed above would be far beyond this limit, so
			// reserving by the claimed count fails here even if the read is refused later.
			EXPECT_LT(largest.bytes(), 4096u);
		}
	}
}

TEST(StoreTest, AFailedReadLeavesTheProfilesItWasGivenAlone)
{
	ReadResult result;
	result.profiles["kept"].add(new Achievement("mill", 0.5f));
	// "new" is complete and valid, then "cut" claims one record with no bytes left. The read
	// therefore fails after it has already parsed a profile, and "new" must not show up next to
	// "kept".
	readInto(result, storeBytes().header().u32(2).str("new").u32(0).str("cut").u32(1).bytes);
	EXPECT_FALSE(result.ok);
	EXPECT_EQ(result.profiles.keys(), darray<dstr>{"kept"});
	EXPECT_EQ(describe(result.profiles["kept"]), "mill=0.500000");
}

TEST(StoreTest, LegacyFilesSkipTheirHeaderAndCheckTheirCounts)
{
	struct Case
	{
		const char* name;
		std::string bytes;
		bool ok;
		const char* expected;
	};
	// A legacy file is 6 bytes that are skipped whatever they hold, a count, then records with no
	// profile level. The explicit length 6 in "no count" keeps the trailing zero byte, which would
	// otherwise end the literal after 5; the later cases add that zero with u8(0).
	const Case cases[] = {
	    {"two records", storeBytes().raw("ABCDEF").u32(2).achievement("mill", 1.0f).achievement("pot", 0.5f).bytes, true,
	     "mill=1.000000 pot=0.500000"},
	    {"no records", storeBytes().raw("\xff\xff\xff\xff\xff\xff").u32(0).bytes, true, ""},
	    {"header cut short", "TRFL", false, "the file ends inside the header"},
	    {"no count", std::string("TRFL\x01\x00", 6), false, "the file ends before the number of achievements"},
	    {"count 0x7fffffff", storeBytes().raw("TRFL\x01").u8(0).u32(0x7fffffff).achievement("mill", 1.0f).bytes, false,
	     "2147483647 achievements claimed, 12 bytes left"},
	    {"id past the end", storeBytes().raw("TRFL\x01").u8(0).u32(1).u32(5000).raw("xxxx").bytes, false,
	     "a string of 5000 bytes claimed, 4 bytes left"},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.name);
		support::LargestAllocation largest;
		darray<Achievement*> records;
		dstr error;
		bool ok = trofel::store::readLegacy((const unsigned char*)each.bytes.data(), (int64_t)each.bytes.size(), records, error);
		EXPECT_EQ(ok, each.ok);
		// One expected field serves both outcomes: the records as text on success, the error
		// message on failure.
		EXPECT_EQ(ok ? describe(records) : std::string(error), each.expected);
		if (!ok)
		{
			EXPECT_EQ(records.size(), 0);
		}
		if (support::LargestAllocation::available())
		{
			EXPECT_LT(largest.bytes(), 4096u);
		}
		// No ReadResult owns these records, so they are freed by hand; the EXPECT checks above do
		// not return early, so this line is reached.
		trofel::store::deleteRecords(records);
	}
}
