/*
 * Checks the checkout definition: its names, its default serve time, serveTime placed after the
 * shared interactable members, and the one checkout loaded from its file.
 */
#include <gtest/gtest.h>

#include "kelda/data/Checkout.h"
#include "support/Definitions.h"
#include "support/Members.h"

namespace kelda::test
{
	TEST(CheckoutDefinitionMembersTest, NamesDefaultsAndMemberOrder)
	{
		data::Checkout checkout;
		EXPECT_EQ(checkout.getClassName(), "kelda::data::Checkout");
		EXPECT_EQ(checkout.getLuaClassName(), "kelda.data.Checkout");
		EXPECT_EQ(memberNames(checkout), interactableMembers() + darray<dstr>{"serveTime"});
		EXPECT_EQ(checkout.serveTime, 0.0f);
	}

	TEST_F(DefinitionsTest, CheckoutFromItsFile)
	{
		// Stops here on a wrong count, before the lookup below is dereferenced.
		ASSERT_EQ(data.checkouts.size(), 1);
		const data::Checkout& till = *data.findCheckout("till");
		EXPECT_EQ(till.imageName, "till.png");
		EXPECT_EQ(till.serveTime, 1.25f);
	}
} // namespace kelda::test
