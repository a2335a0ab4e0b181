#include <gtest/gtest.h>

#include <string>

#include "Scene/MapView.h"

// The kitchen's place in the window: the box of what a player must reach at full size where it fits,
// centred, and the map's picture moved only as far as it still covers the view.
namespace olvena::test
{
	namespace
	{
		struct Case
		{
			std::string what;
			mrect box;
			mrect area;
			float viewWidth;
			float scale;
			mvec2 shift;
		};

		const mvec2 kitchenSize(1820.0f, 1024.0f);
	} // namespace

	TEST(MapViewTest, TheBoxKeepsItsSizeWhereItFitsAndTheMapCoversTheView)
	{
		const Case cases[] = {
		    {"4:3, the box fits: full size, moved left and up onto the box", mrect(240.0f, 110.0f, 1300.0f, 780.0f),
		     mrect(0.0f, 0.0f, 1365.0f, 904.0f), 1365.0f, 1.0f, mvec2(-208.0f, -48.0f)},
		    {"16:9: the map as wide as the window stays put across, its door mat comes up above the bar",
		     mrect(36.0f, 110.0f, 1532.0f, 800.0f), mrect(0.0f, 0.0f, 1820.0f, 904.0f), 1820.0f, 1.0f, mvec2(0.0f, -58.0f)},
		    {"4:3, the box wider than the window: smaller, the map shorter than the area at its top",
		     mrect(40.0f, 180.0f, 1560.0f, 780.0f), mrect(0.0f, 0.0f, 1365.0f, 904.0f), 1365.0f, 0.875f, mvec2(-35.0f, 0.0f)},
		    {"the box at the window's right edge: the map's right edge stops at the window's",
		     mrect(1500.0f, 400.0f, 300.0f, 300.0f), mrect(0.0f, 0.0f, 1365.0f, 904.0f), 1365.0f, 1.0f, mvec2(-455.0f, -98.0f)},
		    {"an area below a hint line: the map's top stays at the window's top", mrect(276.0f, 110.0f, 1292.0f, 620.0f),
		     mrect(0.0f, 74.0f, 1365.0f, 800.0f), 1365.0f, 1.0f, mvec2(-240.0f, 0.0f)},
		    {"a box taller than the area: scaled to its height", mrect(300.0f, 0.0f, 800.0f, 1024.0f),
		     mrect(0.0f, 0.0f, 1365.0f, 904.0f), 1365.0f, 904.0f / 1024.0f, mvec2(0.0f, 0.0f)},
		    {"no box: the map as it is", mrect(), mrect(0.0f, 0.0f, 1365.0f, 904.0f), 1365.0f, 1.0f, mvec2()},
		};
		for (const Case& each : cases)
		{
			SCOPED_TRACE(each.what);
			const Scene::MapFit fit = Scene::fitBox(each.box, each.area, kitchenSize, each.viewWidth);
			EXPECT_FLOAT_EQ(fit.scale, each.scale);
			EXPECT_FLOAT_EQ(fit.shift.x, each.shift.x);
			EXPECT_FLOAT_EQ(fit.shift.y, each.shift.y);
		}
	}

	// The backdrop goes only where the map's picture leaves the view bare: drawn under the whole floor it
	// would write every pixel of the window once more. It starts two units under the map's edge.
	TEST(MapViewTest, TheUncoveredBandIsWhatTheMapLeavesBelowOrBesideIt)
	{
		struct BandCase
		{
			std::string what;
			mrect drawn;
			mrect band;
		};
		const mrect view(0.0f, 0.0f, 1820.0f, 1024.0f);
		const BandCase cases[] = {
		    {"the map over the whole view: nothing", mrect(0.0f, -58.0f, 1820.0f, 1082.0f), mrect()},
		    {"the map larger than the view on every side: nothing", mrect(-208.0f, -48.0f, 2400.0f, 1200.0f), mrect()},
		    {"the door mat above the bar: the band below it", mrect(0.0f, -52.0f, 1820.0f, 1024.0f), mrect(0.0f, 970.0f, 1820.0f, 54.0f)},
		    {"a smaller map as wide as the view: the band below it", mrect(-35.0f, 0.0f, 1855.0f, 896.0f),
		     mrect(0.0f, 894.0f, 1820.0f, 130.0f)},
		    {"a map narrower than the view, as tall: the band right of it", mrect(0.0f, -10.0f, 1600.0f, 1100.0f),
		     mrect(1598.0f, 0.0f, 222.0f, 1024.0f)},
		    {"a map smaller both ways: the whole view", mrect(0.0f, 0.0f, 1600.0f, 900.0f), view},
		    {"a map moved into the view from its top: the whole view", mrect(0.0f, 20.0f, 1820.0f, 1024.0f), view},
		    {"a map one unit short of the bottom: the band from two units under its edge", mrect(0.0f, -1023.0f, 1820.0f, 2046.0f),
		     mrect(0.0f, 1021.0f, 1820.0f, 3.0f)},
		};
		for (const BandCase& each : cases)
		{
			SCOPED_TRACE(each.what);
			const mrect band = Scene::uncoveredBand(view, each.drawn);
			EXPECT_FLOAT_EQ(band.x, each.band.x);
			EXPECT_FLOAT_EQ(band.y, each.band.y);
			EXPECT_FLOAT_EQ(band.w, each.band.w);
			EXPECT_FLOAT_EQ(band.h, each.band.h);
		}
	}
} // namespace olvena::test
