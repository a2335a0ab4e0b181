/*
 * Runs single updates of the affectors on hand-built particles and checks what changed, either in
 * the particle itself (scale, size, colour, angle, direction) or in the movement vector the update
 * fills. Affectors with a centre go through movementOf, which lends them a space, because their
 * centre is relative to it; the others are updated directly without one. Property texts are tested
 * through factories looked up by kind, which takes place between init and destroy. Drawing is
 * checked from the calls recorded by the render fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dorvik/Random.h"
#include "support/LogCapture.h"
#include "support/ParticleFixture.h"
#include "support/ThrownMessage.h"
#include "vessaparticle/Affectors.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/vessaparticle.h"

using support::thrownMessage;
using vessa::Color;
using vessaparticle::Affector;
using vessaparticle::Particle;
namespace kinds = vessaparticle::Affectors;

namespace
{
	Particle at(float x, float y, float z)
	{
		Particle particle;
		particle.position = mvec3(x, y, z);
		return particle;
	}

	// The affectors that follow a particle's life read timer / life, so these two values choose
	// the point of life under test.
	Particle aged(float timer, float life)
	{
		Particle particle;
		particle.timer = timer;
		particle.life = life;
		return particle;
	}

	// The movement one update adds, for an affector working for a space at spacePosition.
	mvec3 movementOf(Affector& affector, Particle particle, float timeDelta = 1.0f, mvec3 spacePosition = mvec3())
	{
		vessaparticle::Space space("s");
		space.position = spacePosition;
		// The affector holds a plain pointer to the local space. It is cleared again before
		// returning, or the affector would be left pointing at a destroyed object.
		affector.space = &space;
		mvec3 movement;
		affector.update(&particle, timeDelta, movement);
		affector.space = nullptr;
		return movement;
	}

	// The label names the table row in a failure, since one loop runs all rows.
	void expectNear(const mvec3& actual, const mvec3& expected, const std::string& label)
	{
		EXPECT_NEAR(actual.x, expected.x, 1e-4f) << label;
		EXPECT_NEAR(actual.y, expected.y, 1e-4f) << label;
		EXPECT_NEAR(actual.z, expected.z, 1e-4f) << label;
	}
} // namespace

TEST(AffectorsTest, ScalerResizerAndColorChangerFollowTheLifeRatio)
{
	struct Case
	{
		float timer;
		float life;
		float scale;
		mvec2 size;
	};
	// Scaler 1 -> 0 (defaults); Resizer (1, 1) -> (3, 5).
	const Case cases[] = {
	    {0.0f, 2.0f, 1.0f, mvec2(1, 1)},  {0.5f, 2.0f, 0.75f, mvec2(1.5f, 2)}, {2.0f, 2.0f, 0.0f, mvec2(3, 5)},
	    {3.0f, 2.0f, 0.0f, mvec2(3, 5)},  {-1.0f, 2.0f, 1.0f, mvec2(1, 1)},    {0.0f, 0.0f, 0.0f, mvec2(3, 5)},
	    {0.0f, -1.0f, 0.0f, mvec2(3, 5)},
	};
	for (const Case& c : cases)
	{
		kinds::Scaler scaler("s");
		kinds::Resizer resizer("r");
		resizer.setProperty("end_size", "3,5");
		Particle particle = aged(c.timer, c.life);
		mvec3 movement;
		scaler.update(&particle, 0.1f, movement);
		resizer.update(&particle, 0.1f, movement);
		// Exact comparison works because the ratios and results in the table are exact in binary.
		EXPECT_EQ(particle.scale, c.scale) << c.timer << "/" << c.life;
		EXPECT_EQ(particle.size, c.size) << c.timer << "/" << c.life;
		EXPECT_EQ(movement, mvec3());
	}

	kinds::ColorChanger changer("c");
	changer.setProperty("start_color", "FF000080");
	changer.setProperty("end_color", "0000FF80");
	// Halfway through life each end colour is weighted by 0.5. 255 * 0.5 = 127.5 is cut to 127,
	// while the two alphas of 128 give 64 + 64 = 128.
	Particle half = aged(1.0f, 2.0f);
	mvec3 movement;
	changer.update(&half, 0.1f, movement);
	EXPECT_EQ(half.color, Color(127, 0, 127, 128)) << "each half truncated, the alphas summed";
	Particle born = aged(0.0f, 0.0f);
	changer.update(&born, 0.1f, movement);
	EXPECT_EQ(born.color, Color(0, 0, 255, 128)) << "a life of 0 is at its end";
	kinds::ColorChanger defaults("d");
	Particle fresh = aged(0.0f, 1.0f);
	defaults.update(&fresh, 0.1f, movement);
	EXPECT_EQ(fresh.color, Color::White);
}

TEST(AffectorsTest, RotatorAndLinearForceScaleByTheRandomFactor)
{
	kinds::Rotator rotator("r");
	rotator.setProperty("rotation_speed", "90");
	Particle particle;
	mvec3 movement;
	// The default randomness is a factor of 1, so half a second at 90 degrees per second gives 45.
	rotator.update(&particle, 0.5f, movement);
	EXPECT_EQ(particle.angle, 45.0f);

	rotator.setProperty("randomness", "2");
	// Seeding, drawing one number and seeding again tells which number comes next. If the update
	// drew from the generator, the later draw would no longer match it.
	dorvik::srand(3);
	int next = dorvik::rand();
	dorvik::srand(3);
	particle.angle = 0.0f;
	rotator.update(&particle, 0.5f, movement);
	EXPECT_EQ(particle.angle, 90.0f);
	EXPECT_EQ(dorvik::rand(), next) << "a single-valued range draws no random number";

	// With a range the factor is drawn anew on each update, from 1 inclusive to 3 exclusive. The
	// angle starts at 0 and the step is one second, so dividing by 90 gives back the factor.
	rotator.setProperty("randomness", "1;3");
	for (int i = 0; i < 50; ++i)
	{
		particle.angle = 0.0f;
		rotator.update(&particle, 1.0f, movement);
		EXPECT_GE(particle.angle / 90.0f, 1.0f);
		EXPECT_LT(particle.angle / 90.0f, 3.0f);
	}

	kinds::LinearForce force("f");
	Particle falling = at(4, 5, 6);
	falling.direction = mvec3(1, 2, 3);
	// The force times the step is added to the particle's direction: 2 - 1 * 0.5 = 1.5 for y.
	// Position and movement stay as they were.
	force.update(&falling, 0.5f, movement);
	EXPECT_EQ(falling.direction, mvec3(1, 1.5f, 3)) << "the default pulls y down by 1 per second";
	EXPECT_EQ(falling.position, mvec3(4, 5, 6));
	EXPECT_EQ(movement, mvec3());
}

TEST(AffectorsTest, AttractorPullsInsideItsSphere)
{
	struct Case
	{
		const char* label;
		const char* exponent;
		const char* radius;
		Particle particle;
		mvec3 movement;
	};
	// The space sits at (100, 0, 0): the centre is the affector's position plus the space's.
	const Case cases[] = {
	    {"near the centre", "2", "10", at(100.1f, 0, 0), mvec3()},
	    {"quadratic", "2", "10", at(105, 0, 0), mvec3(-0.25f, 0, 0)},
	    {"on the surface", "2", "10", at(110, 0, 0), mvec3()},
	    {"outside", "2", "10", at(111, 0, 0), mvec3()},
	    {"linear", "1", "10", at(100, 5, 0), mvec3(0, -0.5f, 0)},
	    {"square root", "0.5", "10", at(105, 0, 0), mvec3(-0.70710677f, 0, 0)},
	    {"cubic", "3", "10", at(105, 0, 0), mvec3(-0.125f, 0, 0)},
	    {"negative exponent inside", "-1", "10", at(105, 0, 0), mvec3(-2, 0, 0)},
	    {"negative exponent on the surface", "-1", "10", at(110, 0, 0), mvec3()},
	    {"radius 0", "2", "0", at(100, 0, 0), mvec3()},
	    {"negative radius", "2", "-10", at(105, 0, 0), mvec3()},
	};
	for (const Case& c : cases)
	{
		kinds::Attractor attractor("a");
		attractor.setProperty("exponent", c.exponent);
		attractor.setProperty("radius", c.radius);
		mvec3 movement = movementOf(attractor, c.particle, 1.0f, mvec3(100, 0, 0));
		expectNear(movement, c.movement, c.label);
		// A radius of 0 or a distance equal to the radius could lead to a division by zero, so
		// infinity and NaN are ruled out explicitly.
		EXPECT_TRUE(std::isfinite(movement.x) && std::isfinite(movement.y)) << c.label;
	}
}

TEST(AffectorsTest, ForceFieldPushesAlongItsDirection)
{
	struct Case
	{
		const char* label;
		const char* direction;
		const char* radius;
		const char* randomness;
		Particle particle;
		mvec3 movement;
	};
	// The push follows the direction with its length kept, so (0, 2, 0) moves a particle at the
	// centre by 2. It fades with the square of the depth: halfway out 0.5 * 0.5 = 0.25, which
	// randomness 2 doubles to 0.5. A radius of 0 moves nothing, even for a particle exactly at the
	// centre.
	const Case cases[] = {
	    {"halfway", "0,0,1", "10", "1", at(5, 0, 0), mvec3(0, 0, 0.25f)},
	    {"at the centre", "0,2,0", "10", "1", at(0, 0, 0), mvec3(0, 2, 0)},
	    {"on the surface", "0,0,1", "10", "1", at(0, 10, 0), mvec3()},
	    {"outside", "0,0,1", "10", "1", at(0, 0, 11), mvec3()},
	    {"no direction", "0,0,0", "10", "1", at(1, 0, 0), mvec3()},
	    {"randomness 2", "0,0,1", "10", "2", at(5, 0, 0), mvec3(0, 0, 0.5f)},
	    {"radius 0 at the centre", "0,0,1", "0", "1", at(0, 0, 0), mvec3()},
	};
	for (const Case& c : cases)
	{
		kinds::ForceField field("f");
		field.setProperty("direction", c.direction);
		field.setProperty("radius", c.radius);
		field.setProperty("randomness", c.randomness);
		mvec3 movement = movementOf(field, c.particle);
		expectNear(movement, c.movement, c.label);
		EXPECT_TRUE(std::isfinite(movement.z)) << c.label;
	}
}

TEST(AffectorsTest, RevolutorTurnsInsideItsSphereInItsSense)
{
	struct Case
	{
		const char* label;
		const char* clockwise;
		Particle particle;
		mvec3 movement;
	};
	// A quarter step of one turn per second at half the radius: 45 degrees about y.
	const float d = 3.5355339f;
	// d is 5 * cos 45 degrees, which equals 5 * sin 45 degrees. The particle goes from (5, 0, 0)
	// to (d, 0, d) when clockwise and to (d, 0, -d) otherwise, and the movement is the difference
	// from its start. Here the strength falls linearly with distance and reaches 0 on the surface.
	const Case cases[] = {
	    {"clockwise", "true", at(5, 0, 0), mvec3(d - 5, 0, d)},
	    {"counter-clockwise", "0", at(5, 0, 0), mvec3(d - 5, 0, -d)},
	    {"on the surface", "1", at(10, 0, 0), mvec3()},
	    {"at the centre", "1", at(0, 0, 0), mvec3()},
	};
	for (const Case& c : cases)
	{
		kinds::Revolutor revolutor("r");
		revolutor.setProperty("clockwise", c.clockwise);
		expectNear(movementOf(revolutor, c.particle, 0.25f), c.movement, c.label);
	}
}

TEST(AffectorsTest, CallbackAffectorKeepsUnknownPropertiesAndCallsItsFunction)
{
	support::LogCapture log;
	kinds::CallbackAffector affector("cb");
	Particle particle = at(1, 2, 3);
	mvec3 movement;
	// Without a callback the update must be harmless and change nothing.
	affector.update(&particle, 1.0f, movement);
	EXPECT_EQ(particle.position, mvec3(1, 2, 3));
	EXPECT_EQ(movement, mvec3());

	// An unknown name is stored as text and answers true, although the lookup still logs its
	// warning. Setting it again replaces the value. A known name such as "name" goes to its own
	// field, so the map ends with one entry.
	EXPECT_TRUE(affector.setProperty("strength", "7"));
	EXPECT_TRUE(affector.setProperty("strength", "8"));
	EXPECT_EQ(affector.getProperty("strength"), "8");
	EXPECT_TRUE(affector.setProperty("name", "renamed"));
	EXPECT_EQ(affector.name, "renamed");
	EXPECT_EQ(affector.properties.size(), 1u);
	// The warning carries the old name because it was logged before the rename.
	EXPECT_TRUE(log.contains("[vessaparticle] WARNING: Affector property 'strength' does not exist in 'cb'!"));

	// The callback gets the movement by reference and may write both to it and to the particle.
	affector.callback = [](kinds::CallbackAffector*, Particle* p, float dt, mvec3& m)
	{
		p->angle = 33.0f;
		m = mvec3(dt, 0, 0);
	};
	affector.update(&particle, 0.5f, movement);
	EXPECT_EQ(particle.angle, 33.0f);
	EXPECT_EQ(movement, mvec3(0.5f, 0, 0));
}

TEST(AffectorsTest, PropertiesReadBackInTheirTextForms)
{
	struct Case
	{
		const char* kind;
		const char* property;
		const char* value;
		const char* readBack;
	};
	// Numbers read back with six decimals, and text that is no number becomes 0. Colours come back
	// as eight upper-case hex digits without a prefix, a missing alpha being filled in as FF.
	// Booleans read back as "0" or "1", so "no" returns "1".
	const Case cases[] = {
	    {"Scaler", "start_scale", "0.5", "0.500000"},
	    {"Scaler", "end_scale", "abc", "0.000000"},
	    {"Resizer", "start_size", "1,2", "1.000000,2.000000"},
	    {"ColorChanger", "end_color", "ff0000", "FF0000FF"},
	    {"ColorChanger", "start_color", "0x11223344", "11223344"},
	    {"Rotator", "rotation_speed", "-3", "-3.000000"},
	    {"LinearForce", "direction", "1, 2 ,3", "1.000000,2.000000,3.000000"},
	    {"Attractor", "force", "4", "4.000000"},
	    {"Attractor", "position", "1,2,3", "1.000000,2.000000,3.000000"},
	    {"Attractor", "radius", "2.5", "2.500000"},
	    {"ForceField", "direction", "0,1,0", "0.000000,1.000000,0.000000"},
	    {"Revolutor", "axis", "1,0,0", "1.000000,0.000000,0.000000"},
	    {"Revolutor", "clockwise", "false", "0"},
	    {"Revolutor", "clockwise", "1", "1"},
	    {"Revolutor", "clockwise", "no", "1"},
	    {"Revolutor", "evolution_speed", "2", "2.000000"},
	    {"ScalerTimed", "randomness", "1;2", "1.000000;2.000000"},
	};
	support::LogCapture log;
	// Must precede the factory lookups below, which find an affector's factory by its kind.
	vessaparticle::init();
	for (const Case& c : cases)
	{
		// The factory's result is owned by the unique_ptr and is gone at the end of each round, so
		// no affector outlives the destroy call after the loop.
		std::unique_ptr<Affector> affector(vessaparticle::findAffectorFactory(c.kind)("a"));
		EXPECT_TRUE(affector->setProperty(c.property, c.value)) << c.kind << " " << c.property;
		EXPECT_EQ(affector->getProperty(c.property), c.readBack) << c.kind << " " << c.property;
	}
	vessaparticle::destroy();
}

TEST(AffectorsTest, IllFormedValuesThrowAndKeepTheOldValue)
{
	kinds::LinearForce force("f");
	// The text is converted before the field is assigned, so a conversion that throws leaves the
	// default in place.
	EXPECT_EQ(thrownMessage<dorvik::_Exception>([&] { force.setProperty("direction", "1,2"); }),
	          "[vessaUtil:390] Cannot convert string '1,2' to mivra::Vector3.");
	EXPECT_EQ(force.direction, mvec3(0, -1, 0));
	kinds::Resizer resizer("r");
	EXPECT_EQ(thrownMessage<dorvik::_Exception>([&] { resizer.setProperty("start_size", "1"); }),
	          "[vessaUtil:377] Cannot convert string '1' to mivra::Vector2.");
	EXPECT_EQ(resizer.startSize, mvec2(1, 1));
	kinds::ColorChanger changer("c");
	// For colours just the fact that an exception comes is checked, not its text.
	EXPECT_NE(thrownMessage<dorvik::_Exception>([&] { changer.setProperty("start_color", "red!"); }), "no exception");
	EXPECT_EQ(changer.startColor, Color::White);
}

namespace
{
	// Drawing needs the render system that the base fixture provides; the other tests here run
	// without it.
	class AffectorsDrawTest : public support::ParticleTest
	{
	};
} // namespace

TEST_F(AffectorsDrawTest, ForceFieldDrawsThreeCirclesAndItsDirection)
{
	kinds::ForceField field("f");
	field.setProperty("direction", "0,3,4");
	field.setProperty("position", "10,20,0");
	// Drops what was recorded earlier, so the list below holds the calls of this draw alone.
	this->render->device.clear();
	field.draw();
	std::vector<std::string> draws;
	for (const std::string& call : this->render->device)
	{
		// The device records other calls too. Keeping those that start with "draw(" makes the test
		// independent of state changes between them.
		if (call.rfind("draw(", 0) == 0)
		{
			draws.push_back(call);
		}
	}
	EXPECT_EQ(draws,
	          (std::vector<std::string>{"draw(LineStrip,C,91)", "draw(LineStrip,C,91)", "draw(LineStrip,C,91)", "draw(LineStrip,C,2)"}));
	// The count is taken after the force field has drawn, so a single call added by the scaler
	// would show.
	size_t calls = this->render->device.size();
	kinds::Scaler scaler("s");
	scaler.draw();
	EXPECT_EQ(this->render->device.size(), calls) << "other kinds draw nothing";
}
