#include <gtest/gtest.h>

#include "kelda/GameState.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/observer/Customer.h"
#include "kelda/observer/MapItem.h"
#include "kelda/observer/MapItemProcessor.h"
#include "support/GameDriver.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/observer/MapObject.h"
#include "vessaui/ScrollBar.h"

// The game sets the libraries' class-wide looks to its own datasets' images. Left behind after a shut-down,
// a later user of the libraries in the same process (a tool, a benchmark) would look those images up in
// datasets that are gone: a customer's view then throws while its scene is set up.
namespace
{
	struct Looks
	{
		darray<dstr> names;
		darray<float> numbers;

		static Looks now()
		{
			namespace ko = kelda::observer;
			Looks looks;
			looks.names = {ko::Customer::orderCloudLeftImageName,
			               ko::Customer::orderCloudRightImageName,
			               ko::Customer::heartImageName,
			               ko::Customer::heartEmptyImageName,
			               ko::MapItem::countIconImageName,
			               ko::MapItem::gaugeImageName,
			               ko::MapItem::gaugeIdealImageName,
			               ko::MapItem::gaugeHandImageName,
			               kelda::game::Checkout::checkoutSoundName,
			               tarvos::observer::MapObject::shadowImageName,
			               tarvos::observer::MapObject::progressImageName};
			looks.names.add(ko::Customer::thinkingImageNames);
			looks.names.add("|");
			looks.names.add(ko::Customer::moneyImageNames);
			looks.names.add("|");
			looks.names.add(ko::MapItemProcessor::flameImageNames);
			looks.numbers = {ko::Customer::itemSlotSize,
			                 ko::Customer::bubbleHeight,
			                 ko::MapItem::gaugeStartValue,
			                 ko::MapItemProcessor::flameOffset.y,
			                 kelda::game::MapItemProcessor::combineDisplayDelayTime,
			                 (float)kelda::GameState::startStockCount,
			                 (float)kelda::game::Customer::defaultMoodScores[5],
			                 tarvos::game::MapObject::directionSpeedFactors[ludra::Direction::Up],
			                 vessaui::ScrollBar::defaultScrollDistance};
			return looks;
		}
	};
} // namespace

TEST(ShutDownTest, TheLibrariesLooksAreTheirOwnAgainAfterTheGameShutsDown)
{
	const Looks before = Looks::now();
	{
		driver::GameDriver game;
		ASSERT_TRUE(game.start());
		ASSERT_TRUE(game.step(2));
		EXPECT_EQ(kelda::observer::Customer::heartEmptyImageName, "gui.gui/heart_mood_empty") << "the game's own while it runs";
		EXPECT_EQ(kelda::observer::MapItemProcessor::flameImageNames.size(), 10);
	}
	const Looks after = Looks::now();
	EXPECT_EQ(after.names, before.names);
	EXPECT_EQ(after.numbers, before.numbers);
}
