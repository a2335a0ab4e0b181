#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "kelda/data/Customer.h"
#include "kelda/observer/Customer.h"
#include "support/Diner.h"
#include "support/Views.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ObjectContainer.h"

// A group seated at a table of the diner map: the leader's bubble stands over the table it is served at.
namespace kelda::test
{
	namespace
	{
		class GroupBubbleTest : public DinerTest
		{
		protected:
			UiStage stage;
			darray<game::Customer*> group;
			game::MapItem* bell = nullptr;

			void SetUp() override
			{
				DinerTest::SetUp();
				// The map is read from the fixtures' folder before the stage moves into its own.
				ASSERT_NE(this->loadDiner(), nullptr);
				this->stage.start();
				observer::Customer::orderCloudLeftImageName = "cloud_left";
				observer::Customer::heartImageName = "heart";
				observer::Customer::bubbleWidth = 76.0f;
				observer::Customer::bubbleHeight = 88.0f;
				this->item("A")->imageName = "bread";
				for (int i = 0; i < 3; ++i)
				{
					this->group.add(this->addCustomer(dorvik::format("g%d", i), "line_guest"));
				}
				this->group[0]->customerData->size = ludra::Position2(40, 30);
				this->group[0]->maxMood = 5;
				this->bell = this->object<game::MapItem>("bell");
				ASSERT_NE(this->bell, nullptr);
				this->bell->mapObjectData->size = ludra::Position2(120, 70);
			}
			void TearDown() override
			{
				observer::Customer::orderCloudLeftImageName = "";
				observer::Customer::heartImageName = "";
				observer::Customer::bubbleWidth = 120.0f;
				observer::Customer::bubbleHeight = 140.0f;
				this->stage.stop();
				DinerTest::TearDown();
			}
			// Seats the first two at the table, the leader waiting to be served.
			void seatGroup()
			{
				ASSERT_TRUE(this->table()->addCustomer(this->group[0]));
				ASSERT_TRUE(this->table()->addCustomer(this->group[1]));
				this->seatWaiting(this->group[0], {"A"});
				this->group[1]->waiting = true;
				ASSERT_EQ(game::Customer::State::WaitingForServe, this->group[0]->getCurrentState());
			}
			std::unique_ptr<observer::Customer> observe(game::Customer* customer)
			{
				auto view = std::make_unique<observer::Customer>(customer, this->stage.dataset->getObject("layer"));
				view->update();
				return view;
			}
		};

		TEST_F(GroupBubbleTest, TheLeadersOrderStandsOverTheTableOfItsGroup)
		{
			this->seatGroup();
			ASSERT_NE(this->bell->getRect(), this->group[0]->getRect());
			std::unique_ptr<observer::Customer> view = this->observe(this->group[0]);

			EXPECT_EQ(this->bell->getRect(), view->root->getRect());
			// The bubble's bottom edge on top of the table's footprint, not the leader's.
			EXPECT_EQ(std::trunc(view->root->getHeight() - 70.0f - view->bubble->getHeight()), view->bubble->getY());
			EXPECT_EQ(std::trunc((view->root->getWidth() - view->bubble->getWidth()) * 0.5f), view->bubble->getX());
			ASSERT_LT(0, view->itemImages.size());
			EXPECT_EQ("bread", ViewTest::shortName(view->itemImages[0]));
			// The view still belongs to the leader: the observer set finds and removes it by the customer.
			EXPECT_EQ(static_cast<vantor::IObservable*>(this->group[0]), view->observed);

			// The table moves: the bubble goes with it.
			this->bell->setMapPosition(ludra::Position2(300, 900));
			view->update();
			EXPECT_EQ(this->bell->getRect(), view->root->getRect());
		}

		TEST_F(GroupBubbleTest, FollowersAndCustomersAwayFromATableKeepTheirOwnPlace)
		{
			this->seatGroup();
			std::unique_ptr<observer::Customer> follower = this->observe(this->group[1]);
			EXPECT_EQ(this->group[1]->getRect(), follower->root->getRect());
			EXPECT_EQ(0, follower->bubble->getAlpha());

			// A table without an object to serve at: the leader's bubble is over the leader.
			this->table()->activationObject = nullptr;
			std::unique_ptr<observer::Customer> leader = this->observe(this->group[0]);
			EXPECT_EQ(this->group[0]->getRect(), leader->root->getRect());
			EXPECT_EQ(std::trunc(leader->root->getHeight() - 30.0f - leader->bubble->getHeight()), leader->bubble->getY());

			// A lone customer of a line waiting at the checkout.
			std::unique_ptr<observer::Customer> lone = this->observe(this->group[2]);
			EXPECT_EQ(this->group[2]->getRect(), lone->root->getRect());
		}

		TEST_F(GroupBubbleTest, AnErrorOverTheTableLeavesTheViewOnItsCustomer)
		{
			this->seatGroup();
			std::unique_ptr<observer::Customer> view = this->observe(this->group[0]);
			// The base update refuses a view without its UI object.
			vessaui::Object* object = view->object;
			view->object = nullptr;
			EXPECT_ANY_THROW(view->update());
			EXPECT_EQ(static_cast<vantor::IObservable*>(this->group[0]), view->observed);
			view->object = object;
		}
	} // namespace
} // namespace kelda::test
