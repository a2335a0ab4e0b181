/*
 * Activates the checkout of a loaded diner and looks at what reaches the player's interpreter: a
 * generated script, or nothing but a logged error. A checkout built alone shows the lookup of its
 * definition.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dorvik/File.h"
#include "support/Diner.h"
#include "tarvos/Interpreter.h"

// The checkout: its definition and line, and the player's visit it generates.
namespace kelda::test
{
	namespace
	{
		class CheckoutTest : public DinerTest
		{
		};

		TEST_F(CheckoutTest, TheVisitWalksToTheCheckoutAndProcessesItsLine)
		{
			ASSERT_NE(this->loadDiner(), nullptr);
			game::Checkout* till = this->map->getCheckout();
			// The whole text is compared, so even a changed space in the generated script needs
			// the golden file updated.
			EXPECT_EQ(till->makeActivationScript(), dorvik::File::readWhole("golden/checkout_visit.lua"));
			EXPECT_TRUE(till->_activate());
			EXPECT_TRUE(this->map->player->interpreter->hasScripts());
		}

		TEST_F(CheckoutTest, WithoutALineTheCheckoutRefusesInsteadOfFailingInLua)
		{
			ASSERT_NE(this->loadDiner(), nullptr);
			game::Checkout* till = this->map->getCheckout();
			till->setCustomerSingleQueue(nullptr);
			EXPECT_FALSE(till->_activate());
			EXPECT_FALSE(this->map->player->interpreter->hasScripts());
			EXPECT_THAT(this->keldaLines(),
			            ::testing::ElementsAre("ERROR: Checkout 'till' cannot be activated, it has no CustomerSingleQueue!"));
		}

		TEST_F(CheckoutTest, TheDefinitionIsFoundAgainByName)
		{
			game::Checkout till;
			till.dataName = "till";
			till._resolveDataObject();
			ASSERT_NE(till.checkoutData, nullptr);
			EXPECT_FLOAT_EQ(till.getServeTime(), 1.25f);
			till.dataName = "nowhere";
			// Resolving an unknown name has to clear the pointer found before, and the serve time
			// then drops from 1.25 to zero.
			till._resolveDataObject();
			EXPECT_EQ(till.checkoutData, nullptr);
			EXPECT_FLOAT_EQ(till.getServeTime(), 0.0f);
		}
	} // namespace
} // namespace kelda::test
