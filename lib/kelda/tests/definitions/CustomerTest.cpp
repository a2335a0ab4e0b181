/*
 * Pins down the customer definition: names, defaults and member order on fresh objects, values
 * loaded from a hand-written file, and ownership of the state displays. The tests on loaded data
 * reach the customer named regular through one helper on the fixture. findStateDisplay is tried on
 * that customer's lists, and a clone checks that a copy has separate displays. The last test has
 * no expectations: its check is the destructor itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kelda/data/Customer.h"
#include "support/Definitions.h"
#include "support/Members.h"

namespace kelda::test
{
	namespace
	{
		class CustomerDefinitionTest : public DefinitionsTest
		{
		protected:
			// In this fixture data is both a namespace and a member. A name in front of :: is
			// looked up among namespaces and types, so the member does not hide the namespace in
			// the return type's spelling.
			data::Customer& regular()
			{
				data::Customer* found = this->data.findCustomer("regular");
				EXPECT_NE(found, nullptr);
				return *found;
			}
		};
	} // namespace

	TEST(CustomerDefinitionMembersTest, NamesDefaultsAndMemberOrder)
	{
		data::Customer customer;
		EXPECT_EQ(customer.getClassName(), "kelda::data::Customer");
		EXPECT_EQ(customer.getLuaClassName(), "kelda.data.Customer");
		EXPECT_EQ(customer.getLuaMetatableName(), "kelda.data.Customer.__class_metatable");
		const darray<dstr> own = {"thinkTime",
		                          "waitTimes",
		                          "consumeTime",
		                          "serveTime",
		                          "checkoutScore",
		                          "orderCategoryBlacklist",
		                          "moodPoses",
		                          "moodExpressions",
		                          "neutralStateDisplays",
		                          "thinkStateDisplays",
		                          "orderStateDisplays",
		                          "consumeStateDisplays",
		                          "checkoutStateDisplays"};
		// Arrays compare in order, so a member moved within the customer, or placed before the
		// interactable ones, fails here.
		EXPECT_EQ(memberNames(customer), interactableMembers() + own);
		EXPECT_EQ(customer.thinkTime, 0.0f);
		EXPECT_EQ(customer.consumeTime, 8.0f);
		EXPECT_EQ(customer.serveTime, 0.5f);
		EXPECT_EQ(customer.checkoutScore, 0);
		data::Customer::StateDisplay display;
		EXPECT_EQ(display.getClassName(), "kelda::data::Customer::StateDisplay");
		// The extra parentheses keep the commas of the braced list from splitting the macro's
		// arguments.
		EXPECT_EQ(memberNames(display), (darray<dstr>{"direction", "pose", "frameAnimationName", "particleAnimationName"}));
		EXPECT_EQ(display.direction, ludra::Direction::None);
		// Only serialisable: no Lua side.
		EXPECT_EQ(dynamic_cast<bindra::Class*>(static_cast<strova::Serializable*>(&display)), nullptr);
	}

	TEST_F(CustomerDefinitionTest, HandWrittenFileWithAbsentTimes)
	{
		const data::Customer& customer = regular();
		EXPECT_EQ(customer.imageBaseName, "guest_");
		EXPECT_EQ(customer.thinkTime, 3.0f);
		EXPECT_EQ(customer.waitTimes, (darray<float>{10, 8, 6, 4, 2.5f}));
		// Not in the file.
		EXPECT_EQ(customer.consumeTime, 8.0f);
		EXPECT_EQ(customer.serveTime, 0.5f);
		EXPECT_EQ(customer.checkoutScore, 15);
		EXPECT_EQ(customer.orderCategoryBlacklist, darray<dstr>{"soup"});
		EXPECT_EQ(customer.moodPoses, (dmap<int, dstr>{{2, "sulk"}, {4, "smile"}}));
		EXPECT_EQ(customer.moodExpressions, (dmap<int, dstr>{{1, "tears"}}));
		EXPECT_EQ(customer.neutralStateDisplays.size(), 0);
		EXPECT_EQ(customer.thinkStateDisplays.size(), 2);
		ASSERT_EQ(customer.orderStateDisplays.size(), 4);
		EXPECT_EQ(customer.orderStateDisplays[0]->frameAnimationName, "wave");
		EXPECT_EQ(customer.orderStateDisplays[2]->direction, ludra::Direction::None);
		EXPECT_EQ(customer.orderStateDisplays[2]->particleAnimationName, "sparkle");
	}

	TEST_F(CustomerDefinitionTest, FindStateDisplayExactDirectionElseNoneElseNull)
	{
		const data::Customer& customer = regular();
		struct Case
		{
			// A reference, so the rows point into the loaded customer's own lists, which outlive
			// the table.
			const darray<data::Customer::StateDisplay*>& displays;
			ludra::Direction direction;
			const char* pose;
		};
		// The order list holds Left, Right, None and Left again. Up has no entry of its own and
		// falls back to the None one, wave_any; the think list has no None entry, so Up finds
		// nothing there.
		const Case cases[] = {
		    // Two Left entries: the first wins.
		    {customer.orderStateDisplays, ludra::Direction::Left, "wave_left"},
		    {customer.orderStateDisplays, ludra::Direction::Right, "wave_right"},
		    {customer.orderStateDisplays, ludra::Direction::Up, "wave_any"},
		    {customer.orderStateDisplays, ludra::Direction::None, "wave_any"},
		    {customer.thinkStateDisplays, ludra::Direction::Right, "think_right"},
		    {customer.thinkStateDisplays, ludra::Direction::Up, nullptr},
		    {customer.neutralStateDisplays, ludra::Direction::Left, nullptr},
		};
		for (const Case& c : cases)
		{
			const data::Customer::StateDisplay* display = data::Customer::findStateDisplay(c.direction, c.displays);
			if (c.pose == nullptr)
			{
				EXPECT_EQ(display, nullptr) << c.direction.getName();
			}
			else
			{
				ASSERT_NE(display, nullptr) << c.direction.getName();
				EXPECT_EQ(display->pose, c.pose);
			}
		}
	}

	TEST_F(CustomerDefinitionTest, ACopyThroughTheBinaryFormKeepsMapsAndDisplays)
	{
		// clone hands over a new object typed as the base class, so the unique_ptr frees it and
		// the cast below recovers the customer.
		std::unique_ptr<strova::Serializable> copy(regular().clone());
		auto* customer = dynamic_cast<data::Customer*>(copy.get());
		ASSERT_NE(customer, nullptr);
		EXPECT_EQ(customer->moodPoses, (dmap<int, dstr>{{2, "sulk"}, {4, "smile"}}));
		EXPECT_EQ(customer->waitTimes, (darray<float>{10, 8, 6, 4, 2.5f}));
		ASSERT_EQ(customer->orderStateDisplays.size(), 4);
		// Different addresses show a deep copy; with shared displays both customers would delete
		// the same object.
		EXPECT_NE(customer->orderStateDisplays[1], regular().orderStateDisplays[1]);
		EXPECT_EQ(customer->orderStateDisplays[1]->direction, ludra::Direction::Right);
		EXPECT_EQ(customer->orderStateDisplays[3]->pose, "wave_left_again");
	}

	TEST(CustomerDefinitionMembersTest, AnEntryListedTwiceIsDeletedOnce)
	{
		// A damaged file can name one object in several lists; the sanitizer build sees a double delete.
		auto* customer = new data::Customer();
		auto* shared = new data::Customer::StateDisplay();
		// The destructor meets this pointer three times in two lists, plus a null in a third, and
		// has to delete it once.
		customer->orderStateDisplays.add(shared);
		customer->orderStateDisplays.add(shared);
		customer->consumeStateDisplays.add(shared);
		customer->thinkStateDisplays.add(nullptr);
		delete customer;
	}
} // namespace kelda::test
