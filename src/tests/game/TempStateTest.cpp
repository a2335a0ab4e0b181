/*
 * Checks the values a new temporary state starts with and how it turns a cursor position on screen
 * into one on the map. The fixture hangs a map, a game state and the temporary state into the
 * framework's globals, because getCursorMapPosition() takes no arguments. Cursor position and GUI
 * mode are global as well, so TearDown puts the cursor back and returns to the desktop mode.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "System/GuiMode.h"
#include "System/TempState.h"
#include "tarvos/GameState.h"
#include "tarvos/TempState.h"
#include "tarvos/game/Map.h"
#include "tarvos/tarvos.h"
#include "vessaui/vessaui.h"

// The game's temporary state: its hand-overs after construction and the cursor in map space in both GUI modes.
namespace olvena::test
{
	namespace
	{
		class TempStateTest : public ::testing::Test
		{
		protected:
			tarvos::GameState gameState;
			System::TempState temp;
			mvec2 savedCursor;

			void SetUp() override
			{
				this->gameState.map = new tarvos::game::Map();
				tarvos::gameState = &this->gameState;
				tarvos::tempState = &this->temp;
				this->gameState.map->setOwner(&this->gameState);
				this->gameState.mapTempState = &this->temp;
				this->savedCursor = vessaui::getCursorPosition();
			}

			void TearDown() override
			{
				vessaui::setCursorPosition(this->savedCursor);
				this->gameState.mapTempState = nullptr;
				// The globals point at members of the fixture and must not outlast them.
				tarvos::gameState = nullptr;
				tarvos::tempState = nullptr;
				System::setMobileGuiMode(false);
			}

			tarvos::game::Map& map() { return *this->gameState.map; }
		};
	} // namespace

	TEST_F(TempStateTest, HandOversAfterConstruction)
	{
		System::TempState fresh;

		EXPECT_FALSE(fresh.createFirstProfile);
		EXPECT_TRUE(fresh.onlineLoginPending);
		EXPECT_FALSE(fresh.returnFromCredits);
		EXPECT_FALSE(fresh.pendingTutorial);
		EXPECT_EQ(fresh.selectedLevelName, "");
		EXPECT_THAT(fresh.newlyUnlockedLevels, ::testing::IsEmpty());
		EXPECT_THAT(fresh.unlockedAchievements, ::testing::IsEmpty());
		EXPECT_EQ(fresh.getLuaClassName(), "System.TempState");
	}

	// The map offset is simply taken off the cursor: 1000 - 20 = 980 and 500 - 10 = 490.
	TEST_F(TempStateTest, DesktopCursorIsTheFrameworksAnswer)
	{
		temp.mapOffset = mvec2(20.0f, 10.0f);
		vessaui::setCursorPosition(mvec2(1000.0f, 500.0f));

		const mvec2 position = temp.getCursorMapPosition();

		// The qualified call goes past the game's override to the framework's own version.
		EXPECT_EQ(position, temp.tarvos::TempState::getCursorMapPosition());
		EXPECT_FLOAT_EQ(position.x, 980.0f);
		EXPECT_FLOAT_EQ(position.y, 490.0f);
	}

	// The cursor, less the enlarged offset, is multiplied by 1024 / 864. Without an offset 843.75
	// becomes 1000. In the second case the offset 84.375 grows to 100, 943.75 - 100 leaves 843.75,
	// and that is 1000 again.
	TEST_F(TempStateTest, MobileCursorReadsTheSmallerMap)
	{
		System::setMobileGuiMode(true);
		const mvec2 pivot = map().pivot;
		struct Case
		{
			mvec2 offset;
			mvec2 cursor;
			mvec2 expected;
		};
		const Case cases[] = {
		    {mvec2(), mvec2(843.75f, 421.875f), mvec2(1000.0f, 500.0f)},
		    // The offset is enlarged by 1024 / 864 before it is taken off.
		    {mvec2(84.375f, 42.1875f), mvec2(943.75f, 471.875f), mvec2(1000.0f, 500.0f)},
		};
		for (const Case& each : cases)
		{
			temp.mapOffset = each.offset;
			vessaui::setCursorPosition(each.cursor);

			const mvec2 position = temp.getCursorMapPosition();

			// A hundredth of slack, as 1024 / 864 has no exact float value.
			EXPECT_NEAR(position.x, each.expected.x, 0.01f);
			EXPECT_NEAR(position.y, each.expected.y, 0.01f);
			// The call is a pure query: offset, pivot and scale must be the same afterwards, even
			// if they are altered while it computes.
			EXPECT_EQ(temp.mapOffset, each.offset);
			EXPECT_EQ(map().pivot, pivot);
			EXPECT_EQ(map().scale, 1.0f);
		}
	}
} // namespace olvena::test
