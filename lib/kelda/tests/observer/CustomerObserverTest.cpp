/*
 * Checks what the view of a customer draws by reading its parts after an update. The fixture
 * prepares one guest, observe() builds the view on the stage's layer and runs its first update,
 * and the tests then change the guest's order, waiting time or payment and update again. Pictures
 * are compared by their short names; entries() and hearts() turn a row of them into text. The
 * image names and sizes are static members of the observer, so SetUp() sets them and TearDown()
 * puts other values back. Fades and wobbles advance when the bubble is given time, which settle()
 * does until none is left.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/observer/Customer.h"
#include "support/CustomerKitchen.h"
#include "support/Views.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ObjectContainer.h"

// The speech bubble over a customer: thinking, the order, the payment, the hearts and the fades.
namespace kelda::test
{
	namespace
	{
		using State = game::Customer::State;

		class CustomerViewTest : public CustomerKitchenTest
		{
		protected:
			UiStage stage;
			game::Customer* guest = nullptr;
			std::unique_ptr<observer::Customer> view;

			// The kitchen and the stage come first, because the items, the guest and the view's
			// parent depend on them.
			void SetUp() override
			{
				CustomerKitchenTest::SetUp();
				this->stage.start();
				observer::Customer::thinkingImageNames = {"thinking_0", "thinking_1", "thinking_2", "thinking_3"};
				// One picture per mood from 1 to 5, so mood 3 takes index 2, "money_2". The last
				// name stands twice because moods 4 and 5 share a picture.
				observer::Customer::moneyImageNames = {"money_0", "money_1", "money_2", "money_3", "money_3"};
				observer::Customer::orderCloudLeftImageName = "cloud_left";
				observer::Customer::orderCloudRightImageName = "cloud_right";
				observer::Customer::heartImageName = "heart";
				observer::Customer::heartEmptyImageName = "heart_empty";
				// These sizes carry the expected numbers of the tests: a bubble for one entry is
				// 76 by 88, and each further column or row adds a slot of 60.
				observer::Customer::itemSlotSize = 60.0f;
				observer::Customer::itemOffsetY = -6.0f;
				observer::Customer::bubbleWidth = 76.0f;
				observer::Customer::bubbleHeight = 88.0f;
				observer::Customer::heartsOffsetY = 6.0f;
				for (const char* name : {"bread", "cheese", "tomato"})
				{
					this->item(name)->imageName = name;
				}
				this->guest = this->addCustomer("guest", "line_guest");
				// The footprint's height of 30 enters the bubble's vertical position, and the
				// highest mood of 5 gives five hearts.
				this->guest->customerData->size = ludra::Position2(40, 30);
				this->guest->maxMood = 5;
			}
			void TearDown() override
			{
				// The view goes before the stage and the guest, as it holds on to both.
				this->view.reset();
				// Static values outlive the fixture, so they are put back to keep later tests in
				// the same program independent of these.
				observer::Customer::thinkingImageNames.clear();
				observer::Customer::moneyImageNames.clear();
				observer::Customer::orderCloudLeftImageName = "";
				observer::Customer::orderCloudRightImageName = "";
				observer::Customer::heartImageName = "";
				observer::Customer::heartEmptyImageName = "";
				observer::Customer::itemSlotSize = 100.0f;
				observer::Customer::itemOffsetY = -10.0f;
				observer::Customer::bubbleWidth = 120.0f;
				observer::Customer::bubbleHeight = 140.0f;
				observer::Customer::heartsOffsetY = 4.0f;
				this->stage.stop();
				CustomerKitchenTest::TearDown();
			}
			observer::Customer* observe()
			{
				// The guest has to be seated before this call, since the first update already
				// picks the state and starts the fade.
				this->view = std::make_unique<observer::Customer>(this->guest, this->stage.dataset->getObject("layer"));
				this->view->update();
				return this->view.get();
			}
			static dstr shortName(vessaui::Object* box) { return ViewTest::shortName(box); }
			// The entries' pictures in order.
			std::string entries() const
			{
				std::string text;
				for (vessaui::ImageBox* box : this->view->itemImages)
				{
					// A box without a picture adds an empty name but keeps its separator, so an
					// order of bread and an unknown item reads "bread " with a trailing space.
					text += (text.empty() ? "" : " ") + std::string(shortName(box).c_str());
				}
				return text;
			}
			// The hearts: "+" full, "o" empty, "." hidden.
			std::string hearts() const
			{
				std::string text;
				for (vessaui::ImageBox* heart : this->view->moodHearts)
				{
					// Visibility is asked first, as a hidden heart may still carry a picture.
					text += (!heart->isVisible() ? "." : (shortName(heart) == "heart" ? "+" : "o"));
				}
				return text;
			}
			// Lets every animator of the bubble run out.
			void settle()
			{
				// Capped at 200 steps of 0.05 s, ten seconds in all, so an animation that never
				// ends fails a check instead of hanging the test.
				for (int i = 0; i < 200 && this->view->bubble->hasDynamicAnimation(); ++i)
				{
					this->view->bubble->update(0.05f);
				}
			}
			void thinking(float timeThought)
			{
				this->seatWaiting(this->guest, {"bread"});
				// Five seconds keep the guest thinking through all the times used, the longest
				// being 1.0.
				this->guest->customerData->thinkTime = 5.0f;
				this->guest->timeThought = timeThought;
			}
		};

		TEST_F(CustomerViewTest, ThinkingShowsFourFramesASecond)
		{
			struct Case
			{
				// A frame lasts 0.25 s: 0.26 is already in the second, 0.99 still in the fourth,
				// and 1.0 starts again with the first.
				float time;
				const char* frame;
			};
			const Case cases[] = {
			    {0.0f, "thinking_0"}, {0.26f, "thinking_1"}, {0.5f, "thinking_2"}, {0.99f, "thinking_3"}, {1.0f, "thinking_0"}};
			this->thinking(0.0f);
			this->observe();
			for (const Case& entry : cases)
			{
				SCOPED_TRACE(entry.time);
				this->guest->timeThought = entry.time;
				ASSERT_EQ(State::WaitingThinking, this->guest->getCurrentState());
				this->view->update();
				EXPECT_EQ(entry.frame, shortName(this->view->bubbleLeft));
				EXPECT_EQ(nullptr, this->view->bubbleRight->getImage());
				// While thinking, the bubble is smaller than for an order, with its pivot at the
				// bottom centre: half of 50 across and the full 40 down.
				EXPECT_EQ(mvec2(50.0f, 40.0f), this->view->bubble->getSize());
				EXPECT_EQ(mvec2(25.0f, 40.0f), this->view->bubble->getPivot());
				EXPECT_EQ("", this->entries());
				EXPECT_EQ(".....", this->hearts());
			}
		}

		TEST_F(CustomerViewTest, ThinkingWithoutFramesShowsNothingButStillFadesIn)
		{
			// Cleared before the view is built, so not even the first update finds a frame.
			observer::Customer::thinkingImageNames.clear();
			this->thinking(0.3f);
			this->observe();
			EXPECT_EQ(nullptr, this->view->bubbleLeft->getImage());
			EXPECT_TRUE(this->view->bubble->hasDynamicAnimation());
			this->settle();
			EXPECT_EQ(255, this->view->bubble->getAlpha());
		}

		TEST_F(CustomerViewTest, TheBubbleGrowsWithTheOrderInTwoColumns)
		{
			struct Case
			{
				// The second entry adds a column, 76 + 60 = 136. After that only rows are added:
				// five entries need three, so the height is 88 + 2 * 60 = 208.
				darray<dstr> order;
				mvec2 size;
			};
			const Case cases[] = {
			    {{"bread"}, mvec2(76.0f, 88.0f)},
			    {{"bread", "cheese"}, mvec2(136.0f, 88.0f)},
			    {{"bread", "cheese", "tomato"}, mvec2(136.0f, 148.0f)},
			    {{"bread", "cheese", "tomato", "bread"}, mvec2(136.0f, 148.0f)},
			    {{"bread", "cheese", "tomato", "bread", "cheese"}, mvec2(136.0f, 208.0f)},
			};
			this->seatWaiting(this->guest, {"bread"});
			this->observe();
			for (const Case& entry : cases)
			{
				SCOPED_TRACE(entry.order.size());
				// The order changes under a living view, so each update has to extend the existing
				// rows to match it.
				this->guest->currentOrderNames = entry.order;
				this->view->update();
				EXPECT_EQ(entry.size, this->view->bubble->getSize());
				EXPECT_EQ(entry.order.size(), this->view->itemImages.size());
				EXPECT_EQ(entry.order.size(), this->view->itemBorders.size());
				// The cloud halves share the width.
				EXPECT_EQ(mrect(entry.size.x * 0.5f, 0.0f, entry.size.x * 0.5f, entry.size.y), this->view->bubbleRight->getRect());
				EXPECT_EQ(mvec2(entry.size.x * 0.5f, entry.size.y), this->view->bubbleLeft->getSize());
			}
			// Five entries: the third row, first column.
			vessaui::ImageBox* fifth = this->view->itemImages[4];
			// Across, 8 is half of 76 - 60 and 14 centres a picture of 32 in its slot of 60. Down,
			// (88 - 32) / 2 - 6 = 22 is the first row, and two rows of 60 bring it to 142.
			EXPECT_EQ(mvec2(14.0f + 8.0f, (float)(int)((88.0f - 32.0f) * 0.5f - 6.0f) + 120.0f), fifth->getPosition());
			// The outline is centred on its entry.
			vessaui::ImageBox* outline = this->view->itemBorders[4];
			EXPECT_EQ("cheese_tarvos_border_image", shortName(outline));
			// The outline is 2 wider on each side, hence 32 + 4 = 36.
			EXPECT_EQ(mrect(fifth->getX() - 2.0f, fifth->getY() - 2.0f, 36.0f, 36.0f), outline->getRect());
		}

		TEST_F(CustomerViewTest, WithoutARightCloudTheLeftOneSpansTheBubble)
		{
			observer::Customer::orderCloudRightImageName = "";
			this->seatWaiting(this->guest, {"bread", "cheese"});
			this->observe();
			// The left half takes all 136 instead of its usual 68.
			EXPECT_EQ(mvec2(136.0f, 88.0f), this->view->bubbleLeft->getSize());
			EXPECT_EQ(nullptr, this->view->bubbleRight->getImage());
		}

		TEST_F(CustomerViewTest, TheOrderAndItsHeartsStandOverTheFootprint)
		{
			this->seatWaiting(this->guest, {"bread", "cheese", "tomato"});
			this->guest->timeWaited = 25.0f;
			this->observe();
			ASSERT_EQ(State::WaitingForServe, this->guest->getCurrentState());
			EXPECT_EQ("bread cheese tomato", this->entries());
			EXPECT_EQ("+++oo", this->hearts());
			vessaui::Object* root = this->view->root;
			// Positions are cut to whole pixels. The bubble is centred across and ends 30, the
			// footprint's height, above the bottom; three entries make it 148 high.
			EXPECT_EQ(std::trunc((root->getWidth() - 136.0f) * 0.5f), this->view->bubble->getX());
			EXPECT_EQ(std::trunc(root->getHeight() - 30.0f - 148.0f), this->view->bubble->getY());
			// One row of hearts, centred, standing on the bubble's top edge.
			EXPECT_EQ(mvec2(38.0f, -4.0f), this->view->moodHearts[0]->getPosition());
			// The hearts are 12 apart, so the row takes 60 of the bubble's 136 and starts at (136
			// - 60) / 2 = 38; the fifth stands at 38 + 48 = 86.
			EXPECT_EQ(mvec2(86.0f, -4.0f), this->view->moodHearts[4]->getPosition());
			// Without a picture for lost hearts these are hidden, while the full ones stay where
			// they are.
			observer::Customer::heartEmptyImageName = "";
			this->view->update();
			EXPECT_EQ("+++..", this->hearts());
		}

		TEST_F(CustomerViewTest, ThePaymentIconFollowsTheMood)
		{
			struct Case
			{
				float waited;
				int mood;
				const char* icon;
			};
			const Case cases[] = {
			    {0.0f, 5, "money_3"}, {10.0f, 4, "money_3"}, {20.0f, 3, "money_2"}, {30.0f, 2, "money_1"}, {45.0f, 1, "money_0"}};
			this->seatWaiting(this->guest, {"bread"});
			// With nothing left to serve, the guest waits to pay, which the state check below
			// confirms.
			this->guest->currentOrderNames.clear();
			this->observe();
			for (const Case& entry : cases)
			{
				SCOPED_TRACE(entry.waited);
				this->guest->timeWaited = entry.waited;
				ASSERT_EQ(State::WaitingForCheckout, this->guest->getCurrentState());
				ASSERT_EQ(entry.mood, this->guest->getMood());
				this->view->update();
				EXPECT_EQ(entry.icon, this->entries());
				// The payment counts as a single entry, so the bubble has its smallest order size.
				EXPECT_EQ(mvec2(76.0f, 88.0f), this->view->bubble->getSize());
			}
		}

		TEST_F(CustomerViewTest, ALargePictureIsFittedIntoItsCellKeepingItsAspect)
		{
			this->item("bread")->imageName = "wide";
			this->item("cheese")->imageName = "tall";
			this->seatWaiting(this->guest, {"bread", "cheese"});
			this->observe();
			// The longer side is brought to the slot's 60 and the other follows: 3 to 1 gives 60
			// by 20, and 1 to 5 gives 12 by 60.
			EXPECT_EQ(mvec2(60.0f, 20.0f), this->view->itemImages[0]->getSize());
			EXPECT_EQ(mvec2(12.0f, 60.0f), this->view->itemImages[1]->getSize());
			// No outline image for them, which is no error.
			EXPECT_EQ(nullptr, this->view->itemBorders[0]->getImage());
		}

		TEST_F(CustomerViewTest, AnOrderNameWithoutAnItemShowsNoPictureAndIsWarnedOnce)
		{
			this->seatWaiting(this->guest, {"bread"});
			this->guest->currentOrderNames = {"bread", "gravel"};
			this->observe();
			// A second update with the same order, which must not repeat the warning.
			this->view->update();
			EXPECT_EQ("bread ", this->entries());
			// The unknown name keeps its place as a null, so pictures and items still match by
			// index.
			EXPECT_EQ(nullptr, this->view->orderItems[1]);
			int warnings = 0;
			for (const dstr& line : this->keldaLines())
			{
				warnings += (line.contains("gravel") ? 1 : 0);
			}
			EXPECT_EQ(1, warnings);
		}

		TEST_F(CustomerViewTest, LeavingUnpaidKeepsTheOrderAndFadesWithoutAPulse)
		{
			this->seatWaiting(this->guest, {"bread", "cheese"});
			this->observe();
			// The fade-in and the wobble have to be over, so that the animator counted below
			// belongs to the leaving.
			this->settle();
			darray<vessaui::ImageBox*> shown = this->view->itemImages;
			darray<data::Item*> items = this->view->orderItems;
			this->guest->timeWaited = 60.0f;
			ASSERT_EQ(State::Leaving, this->guest->getCurrentState());
			this->view->update();
			// The very same boxes have to remain: leaving must not rebuild the entries, or the
			// order would vanish before the fade.
			EXPECT_EQ(shown, this->view->itemImages);
			EXPECT_EQ(items, this->view->orderItems);
			EXPECT_EQ("bread cheese", this->entries());
			EXPECT_EQ("ooooo", this->hearts());
			// Only the fade runs.
			EXPECT_EQ(1, this->view->bubble->getDynamicAnimators().size());
			this->settle();
			EXPECT_EQ(0, this->view->bubble->getAlpha());
		}

		TEST_F(CustomerViewTest, APayingCustomerShowsTheMoneyWithAPulse)
		{
			this->seatWaiting(this->guest, {"bread"});
			this->guest->currentOrderNames.clear();
			this->observe();
			this->settle();
			// Paying changes the state without any waiting, so the mood is still the highest and
			// the picture is "money_3".
			this->guest->checkedOut = true;
			this->view->update();
			EXPECT_EQ("money_3", this->entries());
			// The fade and four rows of two scalers.
			EXPECT_EQ(9, this->view->bubble->getDynamicAnimators().size());
		}

		TEST_F(CustomerViewTest, AStateChangeDuringTheWobbleWaitsForItsEnd)
		{
			this->seatWaiting(this->guest, {"bread"});
			this->observe();
			// The fade and six rows of two scalers.
			EXPECT_EQ(13, this->view->bubble->getDynamicAnimators().size());
			// Stops in the middle of the wobble, with the fade-in begun but the animators still
			// running.
			this->view->bubble->update(0.1f);
			this->guest->timeWaited = 60.0f;
			this->view->update();
			// The guest is leaving already, but the fade-out has not begun, so the bubble is still
			// visible.
			EXPECT_GT(this->view->bubble->getAlpha(), 0);
			this->settle();
			// Fully visible: the first animation ran to its end undisturbed. The update after it
			// notices the state that was held back and starts the fade-out.
			EXPECT_EQ(255, this->view->bubble->getAlpha());
			this->view->update();
			EXPECT_TRUE(this->view->bubble->hasDynamicAnimation());
			this->settle();
			EXPECT_EQ(0, this->view->bubble->getAlpha());
		}

		TEST_F(CustomerViewTest, AFollowerShowsNoBubble)
		{
			this->seatWaiting(this->guest, {"bread"});
			// Set before the view is built, so not even a fade-in may start, although the guest
			// has an order.
			this->guest->followerBehavior = true;
			this->observe();
			EXPECT_EQ(0, this->view->bubble->getAlpha());
			EXPECT_FALSE(this->view->bubble->hasDynamicAnimation());
			EXPECT_EQ("", this->entries());
		}
	} // namespace
} // namespace kelda::test
