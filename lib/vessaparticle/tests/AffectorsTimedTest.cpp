/*
 * Checks the affectors that read their value from a table of time:value keys laid over a
 * particle's life. scaleAt runs one update at a chosen ratio, and the tests compare its result for
 * complete, unordered, too short and malformed tables. The setter expects entries separated by
 * spaces while the getter joins them with commas, so a text that was read back cannot be fed in
 * again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ThrownMessage.h"
#include "vessaparticle/Affectors.h"
#include "vessaparticle/Particle.h"

using support::thrownMessage;
using vessa::Color;
using vessaparticle::Particle;
namespace kinds = vessaparticle::Affectors;

namespace
{
	// The scale a ScalerTimed gives a particle at the life ratio.
	float scaleAt(kinds::ScalerTimed& affector, float ratio, float life = 1.0f)
	{
		Particle particle;
		particle.life = life;
		particle.timer = ratio * life;
		// No table here yields -99, so finding it afterwards proves that the update did not write
		// the scale.
		particle.scale = -99.0f;
		mvec3 movement;
		affector.update(&particle, 0.1f, movement);
		return particle.scale;
	}
} // namespace

TEST(AffectorsTimedTest, KeysInterpolateAndHoldBeyondTheirEnds)
{
	struct Case
	{
		const char* timings;
		std::vector<std::pair<float, float>> samples;
	};
	// Keys are sorted by time and the outer ones hold beyond their ends. A repeated time replaces
	// the earlier key: "0:1 1:0 1:5" gives 1 + (5 - 1) / 2 = 3 at 0.5. Entries without a colon and
	// extra spaces are skipped silently. Times may lie outside 0 to 1: with "-1:0 2:3", ratio 0 is
	// a third of the way and gives 1.
	const Case cases[] = {
	    {"0:1 0.5:2 1:0", {{0.0f, 1.0f}, {0.25f, 1.5f}, {0.5f, 2.0f}, {0.75f, 1.0f}, {1.0f, 0.0f}}},
	    {"0.2:1 0.8:3", {{0.0f, 1.0f}, {0.2f, 1.0f}, {0.5f, 2.0f}, {0.9f, 3.0f}, {1.0f, 3.0f}}},
	    {"1:0 0:1", {{0.0f, 1.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}}},
	    {"0:1 1:0 1:5", {{1.0f, 5.0f}, {0.5f, 3.0f}}},
	    {"0:1  1:0", {{0.5f, 0.5f}}},
	    {" 0:2 x 1:4 ", {{0.5f, 3.0f}}},
	    {"-1:0 2:3", {{0.0f, 1.0f}, {1.0f, 2.0f}}},
	};
	for (const Case& c : cases)
	{
		support::LogCapture log;
		kinds::ScalerTimed affector("t");
		EXPECT_TRUE(affector.setProperty("timings", c.timings));
		EXPECT_TRUE(log.lines().empty()) << c.timings;
		for (const auto& sample : c.samples)
		{
			EXPECT_NEAR(scaleAt(affector, sample.first), sample.second, 1e-5f) << c.timings << " at " << sample.first;
		}
	}
}

TEST(AffectorsTimedTest, ATableOfFewerThanTwoKeysMakesTheAffectorInert)
{
	// "0:1:2" is dropped for its second colon, which leaves one key. The last text is in the
	// getter's own form and, having no spaces, counts as a single bad entry. The call still
	// answers true.
	for (const char* timings : {"0.5:2", "no colon at all", "0:1:2 1:0", "", "0.000000:1.000000,1.000000:0.000000"})
	{
		support::LogCapture log;
		kinds::ScalerTimed affector("t");
		EXPECT_TRUE(affector.setProperty("timings", timings));
		EXPECT_EQ(log.lines(), std::vector<std::string>{"[vessaparticle] WARNING: Incorrect usage of 'timings' for Affector!"}) << timings;
		EXPECT_EQ(scaleAt(affector, 0.5f), -99.0f) << "unchanged after " << timings;
		EXPECT_TRUE(affector.setProperty("timings", "0:1 1:0"));
		EXPECT_EQ(scaleAt(affector, 0.5f), 0.5f) << "a valid table makes it work again";
	}
}

TEST(AffectorsTimedTest, ALifeOfZeroIsTheEnd)
{
	kinds::ScalerTimed affector("t");
	// The default table runs from 1 to 0, so a life of 0 gives the final 0 although the timer is 0
	// as well.
	EXPECT_EQ(scaleAt(affector, 0.0f, 0.0f), 0.0f);
	EXPECT_EQ(scaleAt(affector, 0.0f, 4.0f), 1.0f);
}

TEST(AffectorsTimedTest, TheGetterJoinsEntriesWithCommas)
{
	kinds::ScalerTimed scaler("s");
	EXPECT_EQ(scaler.getProperty("timings"), "0.000000:1.000000,1.000000:0.000000");
	kinds::ResizerTimed resizer("r");
	EXPECT_TRUE(resizer.setProperty("timings", "0:1,2 0.5:3,4"));
	// Vector values contain commas themselves, so the commas between entries cannot be told from
	// those inside them.
	EXPECT_EQ(resizer.getProperty("timings"), "0.000000:1.000000,2.000000,0.500000:3.000000,4.000000");
	kinds::ColorChangerTimed changer("c");
	EXPECT_EQ(changer.getProperty("timings"), "0.000000:FFFFFFFF,1.000000:FFFFFF00");
	EXPECT_EQ(changer.getProperty("randomness"), "1.000000");
}

TEST(AffectorsTimedTest, ABadValueThrowsAndKeepsThePreviousTable)
{
	kinds::ResizerTimed resizer("r");
	EXPECT_TRUE(resizer.setProperty("timings", "0:2,2 1:4,4"));
	// The first entry converts and the second fails. The getter then still shows the 2,2 and 4,4
	// keys, so no part of the new table was taken over.
	EXPECT_EQ(thrownMessage<dorvik::_Exception>([&] { resizer.setProperty("timings", "0:1,1 1:2"); }),
	          "[vessaUtil:377] Cannot convert string '2' to mivra::Vector2.");
	EXPECT_EQ(resizer.getProperty("timings"), "0.000000:2.000000,2.000000,1.000000:4.000000,4.000000");
	kinds::ColorChangerTimed changer("c");
	EXPECT_NE(thrownMessage<dorvik::_Exception>([&] { changer.setProperty("timings", "0:FF0000FF 1:blue"); }), "no exception");
	EXPECT_EQ(changer.times.size(), 2);
}

TEST(AffectorsTimedTest, SizesAndColoursInterpolatePerComponent)
{
	kinds::ResizerTimed resizer("r");
	resizer.setProperty("timings", "0:1,1 1:3,5");
	kinds::ColorChangerTimed changer("c");
	changer.setProperty("timings", "0:FF0000FF 1:0000FF00");
	Particle particle;
	particle.life = 2.0f;
	particle.timer = 1.0f;
	mvec3 movement;
	resizer.update(&particle, 0.1f, movement);
	changer.update(&particle, 0.1f, movement);
	EXPECT_EQ(particle.size, mvec2(2, 3));
	// Half of 255 is 127.5 and is cut to 127 in the colour parts as well as in alpha.
	EXPECT_EQ(particle.color, Color(127, 0, 127, 127)) << "red and blue each halved, alpha halved";
	EXPECT_EQ(movement, mvec3());
}
