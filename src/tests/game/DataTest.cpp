/*
 * Checks how a map's name leads to its region number and its texts folder, and which files of a
 * folder count as map datasets. The first test compares plain strings, the second writes real
 * files below a temporary folder and lists them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Shell/Data.h"
#include "support/TempDir.h"

TEST(DataTest, EachMapDatasetTakesTheTextFolderOfItsRegion)
{
	struct Case
	{
		const char* map;
		int region;
		const char* texts;
	};
	const Case cases[] = {
	    {"bertin_restaurant", 1, "../../gui/texts/1_bertin_restaurant"},
	    {"tomaso_restaurant", 3, "../../gui/texts/3_tomaso_restaurant"},
	    {"barbecue", 6, "../../gui/texts/6_barbecue"},
	    {"harbour_kitchen", 0, "../../gui/texts/0_harbour_kitchen"},
	    {"bertin", 0, "../../gui/texts/0_bertin"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.map);
		EXPECT_EQ(c.region, System::regionNumber(c.map));
		EXPECT_EQ(c.texts, System::mapTextsPath(c.map));
	}
}

TEST(DataTest, OnlyDatasetFilesOfTheMapsFolderBecomeMaps)
{
	support::TempDir folder(support::TempDir::belowWorkingFolder);
	for (const char* name : {"barbecue.dts", "bertin_restaurant.dts", "notes.txt", "old.dts.bak"})
	{
		support::TempDir::write(folder.path(std::string("maps/") + name).c_str(), "<Dataset/>");
	}
	// Sorted because the checks below go by index, and a folder listing has no order to rely on.
	darray<dstr> files = System::findMapDatasetFiles(folder.path("maps")).sorted();
	ASSERT_EQ(2, files.size());
	EXPECT_EQ(folder.path("maps/barbecue.dts"), files[0]);
	EXPECT_EQ(folder.path("maps/bertin_restaurant.dts"), files[1]);
	folder.makeFolder("empty");
	EXPECT_EQ(0, System::findMapDatasetFiles(folder.path("empty")).size());
}
