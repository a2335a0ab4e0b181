/*
 * Checks two System helpers directly, without a scene or loaded data: one tells whether a time
 * step crossed a multiple of a period, the other lists the ids of finished achievements.
 */
#include <gtest/gtest.h>

#include <string>

#include "System/Achievements.h"
#include "trofel/Achievement.h"

namespace
{
	TEST(AchievementPeriodTest, AFrameCountsWhenItCrossesAMultipleOfFiveSeconds)
	{
		struct Case
		{
			float from;
			float to;
			bool expected;
		};
		// Landing exactly on 5 counts as crossing, while starting from 0 does not.
		const Case cases[] = {{9.98f, 10.01f, true}, {10.01f, 10.04f, false}, {4.99f, 5.0f, true},
		                      {0.0f, 0.016f, false}, {14.9f, 15.1f, true},    {19.0f, 19.9f, false}};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
			// The helper takes the new time and the step, so 9.98 to 10.01 goes in as 10.01 and
			// about 0.03.
			EXPECT_EQ(c.expected, System::passedMultipleOf(c.to, c.to - c.from, 5.0f));
		}
	}

	TEST(AchievementPeriodTest, OnlyRecordsThatReachedOneAreListed)
	{
		trofel::Achievement mill("mill", 1.0f);
		trofel::Achievement spoon("spoon", 0.6f);
		trofel::Achievement pan("pan", 1.0f);
		EXPECT_EQ((darray<dstr>{"mill", "pan"}), System::completedAchievementIds(darray<trofel::Achievement*>{&mill, &spoon, &pan}));
		EXPECT_EQ(darray<dstr>(), System::completedAchievementIds(darray<trofel::Achievement*>{&spoon}));
	}
} // namespace
