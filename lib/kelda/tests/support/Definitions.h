#pragma once

#include <gtest/gtest.h>

#include "support/DataDouble.h"
#include "support/LogCapture.h"

namespace kelda::test
{
	// The fixture tree loaded through the data double, log captured; the derived answers left to the test.
	class DefinitionsTest : public ::testing::Test
	{
	protected:
		support::LogCapture log;
		DataDouble data;

		void SetUp() override { ASSERT_TRUE(this->data.load()); }

		std::vector<dstr> keldaLines() const { return this->log.lines("kelda"); }
	};

	// The names of the definitions, in order; "null" for an empty entry.
	template <class T> darray<dstr> namesOf(const darray<T*>& definitions)
	{
		darray<dstr> names;
		for (const T* definition : definitions)
		{
			names.add(definition != nullptr ? definition->name : dstr("null"));
		}
		return names;
	}
} // namespace kelda::test
