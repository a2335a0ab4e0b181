/*
 * Pins down how the System conversions carry a point through the layer's position, the map's scale
 * and pivot, the map offset and, in mobile GUI mode, a further shrink. The fixture wires a map, a
 * game state and a layer together and publishes the state through tarvos::gameState. Tests change
 * these and compare with fixed numbers; TearDown returns the shared GUI mode to desktop.
 */
#include <gtest/gtest.h>

#include "System/GuiMode.h"
#include "System/ViewCoordinates.h"
#include "tarvos/GameState.h"
#include "tarvos/TempState.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/tarvos.h"

// Map-layer points in the coordinates of the in-level GUI, in both GUI modes; the map and its offset
// are what they were afterwards.
namespace olvena::test
{
	namespace
	{
		class ViewConversionTest : public ::testing::Test
		{
		protected:
			// Holds the map offset the game state answers for its map.
			tarvos::TempState temp;
			tarvos::GameState gameState;
			tarvos::game::MapLayer layer;
			// An alias into temp, so writing it changes what the map reports as its offset; temp
			// has to be declared first.
			mvec2& offset = temp.mapOffset;

			void SetUp() override
			{
				this->gameState.map = new tarvos::game::Map();
				this->gameState.map->setOwner(&this->gameState);
				this->gameState.mapTempState = &this->temp;
				this->layer._setMap(this->gameState.map);
				tarvos::gameState = &this->gameState;
			}

			void TearDown() override
			{
				tarvos::gameState = nullptr;
				this->gameState.mapTempState = nullptr;
				System::setMobileGuiMode(false);
			}

			tarvos::game::Map& map() { return *this->gameState.map; }
		};

		void expectNear(const mvec2& actual, const mvec2& expected, const char* what)
		{
			EXPECT_NEAR(actual.x, expected.x, 0.001f) << what;
			EXPECT_NEAR(actual.y, expected.y, 0.001f) << what;
		}
	} // namespace

	TEST_F(ViewConversionTest, DesktopWithMapScaleOneGivesTheDerivedPoint)
	{
		layer.setX(30.0f);
		layer.setY(-10.0f);
		offset = mvec2(5.0f, 7.0f);

		const mvec2 point(1000.0f, 500.0f);
		expectNear(System::convertScreenToView(&layer, point), layer.getDerivedPoint(point), "derived");
		// The terms simply add up: 1000 + 30 + 5 = 1035 and 500 - 10 + 7 = 497.
		expectNear(System::convertScreenToView(&layer, point), mvec2(1035.0f, 497.0f), "value");
	}

	TEST_F(ViewConversionTest, DesktopScalesAboutTheMapPivot)
	{
		map().scale = 2.0f;
		map().pivot = mvec2(100.0f, 100.0f);

		// (150 - 100) * 2 + 100 = 200 and (80 - 100) * 2 + 100 = 60.
		expectNear(System::convertScreenToView(&layer, mvec2(150.0f, 80.0f)), mvec2(200.0f, 60.0f), "scaled");
	}

	TEST_F(ViewConversionTest, MobileShrinksTheMapAboutItsCorner)
	{
		System::setMobileGuiMode(true);
		const mvec2 pivot = map().pivot;

		// The mobile factor is 0.84375: 1000 becomes 843.75 and 500 becomes 421.875.
		expectNear(System::convertScreenToView(&layer, mvec2(1000.0f, 500.0f)), mvec2(843.75f, 421.875f), "no offset");

		// The scroll offset keeps its size on screen.
		offset = mvec2(64.0f, 32.0f);
		// The offset is added after the shrink: 843.75 + 64 = 907.75. Shrinking it as well would
		// give 897.75.
		expectNear(System::convertScreenToView(&layer, mvec2(1000.0f, 500.0f)), mvec2(907.75f, 453.875f), "offset");

		EXPECT_EQ(map().pivot, pivot);
		EXPECT_EQ(map().scale, 1.0f);
		EXPECT_EQ(map().getMapOffset(), mvec2(64.0f, 32.0f));
		EXPECT_EQ(offset, mvec2(64.0f, 32.0f));
	}

	TEST_F(ViewConversionTest, MobileKeepsAMapScaleOtherThanOne)
	{
		System::setMobileGuiMode(true);
		map().scale = 2.0f;

		// Both factors apply: 100 * 2 * 0.84375 = 168.75.
		expectNear(System::convertScreenToView(&layer, mvec2(100.0f, 50.0f)), mvec2(168.75f, 84.375f), "scaled");
		EXPECT_EQ(map().scale, 2.0f);
	}

	TEST_F(ViewConversionTest, RectanglesConvertTheirCorners)
	{
		map().scale = 2.0f;
		map().pivot = mvec2();

		// The corners (10, 20) and (40, 60) go to (20, 40) and (80, 120), so the size becomes 60
		// by 80.
		const mrect result = System::convertScreenRectToView(&layer, mrect(10.0f, 20.0f, 30.0f, 40.0f));

		EXPECT_FLOAT_EQ(result.x, 20.0f);
		EXPECT_FLOAT_EQ(result.y, 40.0f);
		EXPECT_FLOAT_EQ(result.w, 60.0f);
		EXPECT_FLOAT_EQ(result.h, 80.0f);
	}

	TEST_F(ViewConversionTest, WithoutAMapOnlyTheLayerCounts)
	{
		delete this->gameState.map;
		this->gameState.map = nullptr;
		// The layer was on no map's list: nothing told it that its map went.
		this->layer._setMap(nullptr);
		layer.setX(3.0f);

		expectNear(System::convertScreenToView(&layer, mvec2(1.0f, 2.0f)), mvec2(4.0f, 2.0f), "desktop");
		System::setMobileGuiMode(true);
		offset = mvec2(0.0f, 0.0f);
		// The mobile shrink depends on a map, so without one the result equals the desktop one: 1
		// + 3 = 4.
		expectNear(System::convertScreenToView(&layer, mvec2(1.0f, 2.0f)), mvec2(4.0f, 2.0f), "mobile");
		expectNear(System::convertScreenToView(nullptr, mvec2(1.0f, 2.0f)), mvec2(), "no layer");
	}
} // namespace olvena::test
