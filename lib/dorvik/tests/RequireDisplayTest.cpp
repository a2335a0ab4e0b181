/*
 * Checks that a missing display counts as a failure only while OLVENA_REQUIRE_DISPLAY is "1". A
 * guard object sets the variable for one scope and then restores it.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/RequireDisplay.h"

namespace
{
	class ScopedRequireDisplay
	{
	public:
		explicit ScopedRequireDisplay(const char* value)
		{
			const char* old = std::getenv("OLVENA_REQUIRE_DISPLAY");
			this->had = (old != nullptr);
			// Copied into a string, because setenv may invalidate the pointer from getenv.
			this->previous = (this->had ? old : "");
			setenv("OLVENA_REQUIRE_DISPLAY", value, 1);
		}
		~ScopedRequireDisplay()
		{
			if (this->had)
			{
				setenv("OLVENA_REQUIRE_DISPLAY", this->previous.c_str(), 1);
			}
			else
			{
				// An unset variable is not the same as an empty one, so it is removed again.
				unsetenv("OLVENA_REQUIRE_DISPLAY");
			}
		}

	private:
		bool had = false;
		std::string previous;
	};

	void missingDisplay()
	{
		// A fatal failure returns from the function it happens in, here this helper.
		OLVENA_SKIP_OR_FAIL("no display in this test");
	}
} // namespace

TEST(RequireDisplayTest, MissingDisplayFailsWhereADisplayIsRequired)
{
	ScopedRequireDisplay required("1");
	EXPECT_FATAL_FAILURE(missingDisplay(), "no display in this test");
}

TEST(RequireDisplayTest, OnlyTheValueOneRequiresADisplay)
{
	struct Case
	{
		const char* value;
		bool required;
	};
	for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"", false}, Case{"yes", false}})
	{
		ScopedRequireDisplay scoped(c.value);
		EXPECT_EQ(support::displayRequired(), c.required) << c.value;
	}
}
