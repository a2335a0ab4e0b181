/*
 * Follows an emitter from its property texts through emission to the quads it draws. Tests set
 * properties, advance the space with a time step, then inspect the particles in the space or the
 * vertex batches recorded by the render fixture. The space drives the emitter and holds the
 * particles, so emission is tested through its update rather than on the emitter alone. Delay,
 * loops and limit decide how many particles a step yields, and a reset of the space separates
 * cases that share the fixture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/ParticleFixture.h"
#include "support/Probe.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Space.h"

using vessa::Color;
using vessaparticle::Emitter;
using vessaparticle::Particle;
using vessaparticle::Space;

namespace
{
	// The emitter is a plain pointer that the fixture does not delete, so it must not be used once
	// the space has been reset in TearDown.
	class EmitterTest : public support::ParticleTest
	{
	protected:
		std::unique_ptr<Space> space = std::make_unique<Space>("space");
		Emitter* emitter = nullptr;

		void SetUp() override
		{
			support::ParticleTest::SetUp();
			this->emitter = new Emitter("emitter");
			this->space->registerEmitter(this->emitter);
		}
		void TearDown() override
		{
			// The space goes first and the base fixture last, the reverse of SetUp, so that
			// emitter and textures are released while the render system is still there.
			this->space.reset();
			support::ParticleTest::TearDown();
		}
		void set(const std::vector<std::pair<std::string, std::string>>& properties)
		{
			for (const auto& property : properties)
			{
				// This catches misspelt names but not bad values, because a refused value also
				// answers true.
				EXPECT_TRUE(this->emitter->setProperty(property.first, property.second)) << property.first;
			}
		}
		// Particles created by each update of the given length.
		std::vector<int> created(int updates, float timeDelta)
		{
			std::vector<int> result;
			for (int i = 0; i < updates; ++i)
			{
				int before = this->space->particles.size();
				this->space->update(timeDelta);
				// The difference is net: a particle expiring within the same update would lower
				// it. Tests that use it therefore give their particles a long life or keep the run
				// short.
				result.push_back(this->space->particles.size() - before);
			}
			return result;
		}
	};
} // namespace

TEST_F(EmitterTest, EmissionTurnsWholeIntervalsIntoParticles)
{
	this->set({{"emission_rate", "10"}, {"limit", "10"}, {"life", "100"}});
	// A step of 0.25 s at 10 per second is worth 2.5 particles. Two are made and the remaining
	// 0.05 s is kept, so the next step has 0.3 s and makes 3, leaving nothing. The counts then
	// repeat as 2 and 3, reaching the limit of 10 exactly.
	EXPECT_EQ(this->created(1, 0.25f), std::vector<int>{2}) << "the quota 2.5 is truncated";
	EXPECT_NEAR(this->emitter->emissionTimer, 0.05f, 1e-6f);
	EXPECT_EQ(this->created(3, 0.25f), (std::vector<int>{3, 2, 3}));
}

TEST_F(EmitterTest, ABurstSharesTheStepAndStopsAtTheLimit)
{
	support::Probe probe;
	this->space->affectors.add(&probe);
	// The step asks for 30 particles but the limit admits 10.
	this->set({{"emission_rate", "30"}, {"limit", "10"}, {"life", "100"}});
	this->space->update(1.0f);
	ASSERT_EQ(this->space->particles.size(), 10);
	// The first call for each new particle runs its share of the step.
	std::vector<float> shares;
	std::set<Particle*> seen;
	for (const support::ProbeCall& call : probe.calls)
	{
		// Inserting into the set succeeds once per particle, so later calls for the same one are
		// passed over, as are calls for particles the space does not hold.
		if (this->space->particles.has(call.particle) && seen.insert(call.particle).second)
		{
			shares.push_back(call.timeDelta);
		}
	}
	ASSERT_EQ(shares.size(), 10u);
	for (int i = 0; i < 10; ++i)
	{
		// Particles of one burst are spaced by the interval of 1/30 s: the first gets no time at
		// all, the fourth 3/30 = 0.1 s.
		EXPECT_NEAR(shares[i], (float)i / 30.0f, 1e-6f) << i;
	}
	// The 20 particles that found no room are forgotten. Keeping their time would release them in
	// a rush as soon as places became free.
	EXPECT_EQ(this->emitter->emissionTimer, 0.0f) << "no backlog while full";
	EXPECT_EQ(this->created(1, 1.0f), std::vector<int>{0});
}

// A stall's long step counts its whole loops at once, to the count one by one would give, and leaves
// the remainder in the loop; past the largest int the count stays there.
TEST_F(EmitterTest, ALongStepCountsItsLoopsWithoutSteppingThroughThem)
{
	this->set({{"duration", "0.5"}, {"loop_delay", "0.25"}});
	// One loop with its pause takes 0.5 + 0.25 = 0.75 s, and 3600 / 0.75 = 4800. With 3600.5 the
	// remainder of 0.5 has used up the duration, so the emitter is in its pause. A negative
	// loopTimer marks a row whose remainder and pause state are not compared.
	const struct
	{
		float step;
		int loops;
		float loopTimer;
		bool pausing;
	} cases[] = {
	    {3600.0f, 4800, 0.0f, false},
	    {3600.5f, 4800, 0.5f, true},
	    {1e9f, 1333333333, 0.25f, false},
	    {3.4e38f, INT_MAX, -1.0f, false},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.step);
		// Brings the loop count and timers back to the start, so each row counts from zero.
		this->emitter->reset();
		this->space->update(c.step);
		EXPECT_EQ(this->emitter->currentLoop, c.loops);
		// The remainder must lie within one cycle of 0.75 s for all rows, the overflowing one
		// included.
		EXPECT_GE(this->emitter->loopTimer, 0.0f);
		EXPECT_LT(this->emitter->loopTimer, 0.75f);
		if (c.loopTimer >= 0.0f)
		{
			EXPECT_NEAR(this->emitter->loopTimer, c.loopTimer, 1e-6f);
			EXPECT_EQ(this->emitter->inLoopDelay, c.pausing);
		}
	}
}

TEST_F(EmitterTest, ADelayHoldsTheFirstEmission)
{
	this->set({{"emission_rate", "10"}, {"delay", "1"}, {"life", "100"}, {"limit", "100"}});
	// The steps end at 0.4, 0.8 and 1.2 s. The last 0.2 s lie past the delay and at 10 per second
	// give 2 particles.
	EXPECT_EQ(this->created(3, 0.4f), (std::vector<int>{0, 0, 2})) << "the third update emits for the 0.2 s after the delay";
	EXPECT_NEAR(this->emitter->loopTimer, 0.2f, 1e-6f);
}

TEST_F(EmitterTest, LoopsAlternateWithTheirPauseAndEnd)
{
	this->set({{"emission_rate", "2"}, {"duration", "2"}, {"loop_delay", "1"}, {"loops", "2"}, {"life", "100"}, {"limit", "100"}});
	// The rate gives one particle per 0.5 s step. The fourth update reaches the end of the
	// duration at 2 s and emits nothing, nor does the fifth within the pause. The sixth reaches 3
	// s, where the pause ends, and emits again. The tenth reaches the end of the second loop at 5
	// s, after which the emitter stops.
	EXPECT_EQ(this->created(13, 0.5f), (std::vector<int>{1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}));
	EXPECT_FALSE(this->emitter->running);
	EXPECT_EQ(this->emitter->currentLoop, 2);
	EXPECT_FALSE(this->emitter->isExpired()) << "its particles still live";
	// Ages the particles to the end of their life so that the next update removes them. Expiry
	// needs both a stopped emitter and no particles left.
	for (Particle* particle : this->space->particles)
	{
		particle->timer = particle->life;
	}
	this->space->update(0.5f);
	EXPECT_TRUE(this->emitter->isExpired());
	EXPECT_EQ(this->space->particles.size(), 0);
}

TEST_F(EmitterTest, OneUpdateCanCountSeveralLoops)
{
	this->set({{"emission_rate", "1"}, {"duration", "2"}});
	// 1.9 + 2.2 = 4.1 s hold two whole durations of 2 s and leave 0.1 s.
	this->emitter->loopTimer = 1.9f;
	this->space->update(2.2f);
	EXPECT_EQ(this->emitter->currentLoop, 2);
	EXPECT_NEAR(this->emitter->loopTimer, 0.1f, 1e-5f);
}

TEST_F(EmitterTest, EveryShapePlacesParticlesWhereItSays)
{
	using Check = std::function<bool(const mvec3&)>;
	// Positions near x = 101 lose low bits of the offset, so the checks on curved surfaces and box
	// sides leave a little room.
	auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
	auto ellipse2 = [](float a, float b) { return a * a + b * b; };
	struct Case
	{
		const char* type;
		Check check;
	};
	// Dimensions are full extents, so 10,20,30 reach 5, 10 and 15 from the centre. A hollow box
	// uses its corners alone, where all three coordinates lie at their extremes. Cylinders stand
	// along y, and circles lie in the plane z = 15, half the depth away from the centre.
	const Case cases[] = {
	    {"Point", [&](const mvec3& p) { return p == mvec3(); }},
	    {"Box", [&](const mvec3& p) { return std::fabs(p.x) <= 5 && std::fabs(p.y) <= 10 && std::fabs(p.z) <= 15; }},
	    {"HollowBox", [&](const mvec3& p) { return near(std::fabs(p.x), 5) && near(std::fabs(p.y), 10) && near(std::fabs(p.z), 15); }},
	    {"Sphere", [&](const mvec3& p) { return ellipse2(p.x / 5, p.y / 10) + (p.z / 15) * (p.z / 15) <= 1.0001f; }},
	    {"HollowSphere", [&](const mvec3& p) { return near(ellipse2(p.x / 5, p.y / 10) + (p.z / 15) * (p.z / 15), 1); }},
	    {"Cylinder", [&](const mvec3& p) { return ellipse2(p.x / 5, p.z / 15) <= 1.0001f && std::fabs(p.y) <= 10; }},
	    {"HollowCylinder", [&](const mvec3& p) { return near(ellipse2(p.x / 5, p.z / 15), 1) && std::fabs(p.y) <= 10; }},
	    {"Circle", [&](const mvec3& p) { return ellipse2(p.x / 5, p.y / 10) <= 1.0001f && p.z == 15; }},
	    {"HollowCircle", [&](const mvec3& p) { return near(ellipse2(p.x / 5, p.y / 10), 1) && p.z == 15; }},
	};
	for (const Case& c : cases)
	{
		// Removes the particles of the previous shape; otherwise the limit of 200 would leave no
		// room for the new ones.
		this->space->reset();
		this->space->position = mvec3(100, 0, 0);
		this->set({{"type", c.type}, {"dimensions", "10,20,30"}, {"position", "1,2,3"}, {"emission_rate", "200"}, {"limit", "200"}});
		this->space->update(1.0f);
		ASSERT_EQ(this->space->particles.size(), 200) << c.type;
		std::set<std::tuple<float, float, float>> distinct;
		for (Particle* particle : this->space->particles)
		{
			// The centre is the space's position plus the emitter's: (100, 0, 0) + (1, 2, 3).
			mvec3 offset = particle->position - mvec3(101, 2, 3);
			EXPECT_TRUE(c.check(offset)) << c.type << " at " << offset.x << "," << offset.y << "," << offset.z;
			// Counting distinct positions exposes a shape that puts its particles on one valid
			// spot, which the check above would accept.
			distinct.insert({offset.x, offset.y, offset.z});
		}
		if (std::string(c.type) == "HollowBox")
		{
			EXPECT_EQ(distinct.size(), 8u) << "all eight corners";
		}
		else if (std::string(c.type) != "Point")
		{
			EXPECT_GT(distinct.size(), 150u) << c.type;
		}
	}
}

TEST_F(EmitterTest, RangesDrawEachValueAndSingleValuesDrawNothing)
{
	this->set({{"emission_rate", "50"},
	           {"limit", "50"},
	           {"life", "1;3"},
	           {"scale", "2"},
	           {"angle", "10;20"},
	           {"size", "1,2;3,6"},
	           {"direction", "0,0,0;0,0,0"}});
	this->space->update(1.0f);
	ASSERT_EQ(this->space->particles.size(), 50);
	for (Particle* particle : this->space->particles)
	{
		EXPECT_GE(particle->life, 1.0f);
		EXPECT_LT(particle->life, 3.0f);
		EXPECT_EQ(particle->scale, 2.0f);
		EXPECT_GE(particle->angle, 10.0f);
		EXPECT_LT(particle->angle, 20.0f);
		// With a single random share t the size is (1 + 2t, 2 + 4t), so y is twice x. Separate
		// draws for the components would break that.
		EXPECT_NEAR(particle->size.y, particle->size.x * 2.0f, 1e-5f) << "one draw for both components";
	}

	// Without any range the generator is not touched at all.
	this->space->reset();
	// Replaces the ranges left from above with single values; scale and direction already have
	// equal ends.
	this->set({{"life", "1"}, {"angle", "0"}, {"size", "1,1"}});
	// The first draw after seeding is noted and the seed set again, so the final draw matches it
	// if the update took no number.
	dorvik::srand(7);
	int expected = dorvik::rand();
	dorvik::srand(7);
	this->space->update(1.0f);
	EXPECT_EQ(dorvik::rand(), expected);
}

TEST_F(EmitterTest, AngleAlignedParticlesFaceTheirFirstMovement)
{
	this->set({{"emission_rate", "10"}, {"angle_aligned", "true"}, {"direction", "0,1,0;0,1,0"}});
	this->space->update(1.0f);
	ASSERT_EQ(this->space->particles.size(), 10);
	for (Particle* particle : this->space->particles)
	{
		// Moving along +y gives -90 because positive angles turn about (0, 0, -1). The first
		// particle of a burst has a share of 0 s and so no movement to take its angle from, hence
		// the trial step.
		EXPECT_NEAR(particle->angle, -90.0f, 1e-4f) << "the first with a trial step, the others with their share";
	}
}

TEST_F(EmitterTest, DrawingWritesOneQuadPerVisibleParticle)
{
	this->emitter->texture = this->makeTexture(4, 2);
	this->set({{"emission_rate", "3"}, {"life", "10"}, {"blend_mode", "add"}, {"color_mode", "lerp"}, {"color_mode_factor", "0.5"}});
	this->space->update(1.0f);
	ASSERT_EQ(this->space->particles.size(), 3);
	// Particles are stored oldest first, and draw follows that order unless reverse rendering is
	// on.
	Particle* plain = this->space->particles[0];
	Particle* turned = this->space->particles[1];
	Particle* hidden = this->space->particles[2];
	plain->position = mvec3(10, 20, 5);
	plain->scale = 2.0f;
	plain->color = Color::Red;
	turned->position = mvec3(0, 0, 0);
	turned->angle = 90.0f;
	turned->color = Color(0, 0, 255, 128);
	hidden->color = Color(255, 255, 255, 0);

	// The argument is added to the particle positions: the plain quad is centred at (10 + 100, 20
	// + 200) = (110, 220) and reaches 4 to either side and 2 up and down.
	this->emitter->draw(mvec2(100, 200));
	ASSERT_EQ(this->render->batches.size(), 1u) << "one draw call per emitter";
	const std::vector<vessa::ColoredTexturedVertex>& v = this->render->batches[0];
	ASSERT_EQ(v.size(), 12u) << "the particle with alpha 0 makes no quad";
	struct Expected
	{
		float x, y, u, v;
	};
	// Half sizes: 4 x 2 texture pixels times size 1, scale 2, halved.
	const Expected plainQuad[6] = {{106, 218, 0, 0}, {114, 218, 1, 0}, {106, 222, 0, 1},
	                               {114, 218, 1, 0}, {106, 222, 0, 1}, {114, 222, 1, 1}};
	// Turned by 90 degrees: a corner (X, Y) goes to (Y, -X) around the centre (100, 200).
	const Expected turnedQuad[6] = {{99, 202, 0, 0}, {99, 198, 1, 0},  {101, 202, 0, 1},
	                                {99, 198, 1, 0}, {101, 202, 0, 1}, {101, 198, 1, 1}};
	// The turned particle has scale 1, so its half sizes are 2 and 1. Its corner (-2, -1) goes to
	// (-1, 2) and is drawn at (99, 202). Texture coordinates stay with their corners.
	for (int i = 0; i < 6; ++i)
	{
		EXPECT_NEAR(v[i].x, plainQuad[i].x, 1e-4f) << i;
		EXPECT_NEAR(v[i].y, plainQuad[i].y, 1e-4f) << i;
		EXPECT_EQ(v[i].z, 0.0f) << "the particle's z is not drawn";
		EXPECT_EQ(v[i].u, plainQuad[i].u);
		EXPECT_EQ(v[i].v, plainQuad[i].v);
		EXPECT_EQ(v[i].color, this->render->getNativeColorUInt(Color::Red));
		EXPECT_NEAR(v[6 + i].x, turnedQuad[i].x, 1e-4f) << i;
		EXPECT_NEAR(v[6 + i].y, turnedQuad[i].y, 1e-4f) << i;
		EXPECT_EQ(v[6 + i].color, this->render->getNativeColorUInt(Color(0, 0, 255, 128)));
	}
	// Texture, blend mode and colour mode are left set on the render system by the draw, so they
	// can be read back here.
	EXPECT_EQ(this->render->getTexture(), this->emitter->texture);
	EXPECT_EQ(this->render->getBlendMode(), vessa::BlendMode::Add);
	EXPECT_EQ(this->render->getColorMode(), vessa::ColorMode::Lerp);
	EXPECT_EQ(this->render->getColorModeFactor(), 0.5f);

	// A colour multiplies every particle's colour; reverse rendering draws the newest first.
	this->emitter->reverseRendering = true;
	// The alphas multiply as 255 * 128 / 255 = 128 for the red particle and 128 * 128 / 255, cut
	// to 64, for the blue one.
	this->emitter->draw(mvec2(100, 200), Color(255, 255, 255, 128));
	ASSERT_EQ(this->render->batches.size(), 2u);
	const std::vector<vessa::ColoredTexturedVertex>& r = this->render->batches[1];
	ASSERT_EQ(r.size(), 12u);
	EXPECT_NEAR(r[0].x, 99.0f, 1e-4f);
	EXPECT_EQ(r[0].color, this->render->getNativeColorUInt(Color(0, 0, 255, 64)));
	EXPECT_EQ(r[6].x, 106.0f);
	EXPECT_EQ(r[6].color, this->render->getNativeColorUInt(Color(255, 0, 0, 128)));

	this->emitter->draw(mvec2(), Color(255, 255, 255, 0));
	EXPECT_EQ(this->render->batches.size(), 2u) << "a colour with alpha 0 draws nothing";
}

// The quad of a turned particle is the rotation of its corners about (0, 0, -1) as the rotation matrix
// gives it, to the bit, whatever the angle.
TEST_F(EmitterTest, TurnedQuadsAreTheRotationMatrixsCorners)
{
	this->emitter->texture = this->makeTexture(6, 3);
	const float angles[] = {90.0f, 33.3f, -170.25f, 359.9f, 1e-3f, 720.5f};
	this->set({{"emission_rate", "6"}, {"life", "10"}});
	// At 6 per second one step creates a particle for each angle in the list.
	this->space->update(1.0f);
	ASSERT_EQ(this->space->particles.size(), 6);
	for (int i = 0; i < 6; ++i)
	{
		Particle* particle = this->space->particles[i];
		particle->position = mvec3(10.3f * (float)i, -7.7f * (float)i, 1.0f);
		particle->size = mvec2(1.0f + 0.37f * (float)i, 0.81f);
		particle->scale = 1.3f;
		particle->angle = angles[i];
	}
	const mvec2 offset(13.1f, 0.7f);
	this->emitter->draw(offset);
	ASSERT_EQ(this->render->batches.size(), 1u);
	const std::vector<vessa::ColoredTexturedVertex>& v = this->render->batches[0];
	ASSERT_EQ(v.size(), 36u);
	// A quad is two triangles made from four corners, with corners 1 and 2 shared by both.
	const int order[6] = {0, 1, 2, 1, 2, 3};
	for (int i = 0; i < 6; ++i)
	{
		SCOPED_TRACE(angles[i]);
		const Particle* particle = this->space->particles[i];
		// The factors are multiplied in a fixed order. Floating-point products and sums depend on
		// their order in the last bit, so regrouping them here or in draw could break the exact
		// comparison.
		float halfWidth = particle->size.x * 6.0f * particle->scale * 0.5f;
		float halfHeight = particle->size.y * 3.0f * particle->scale * 0.5f;
		const mvec3 corners[4] = {mvec3(-halfWidth, -halfHeight, 0.0f), mvec3(halfWidth, -halfHeight, 0.0f),
		                          mvec3(-halfWidth, halfHeight, 0.0f), mvec3(halfWidth, halfHeight, 0.0f)};
		mivra::Matrix3 rotation;
		rotation.setRotation(mvec3(0.0f, 0.0f, -1.0f), particle->angle);
		for (int k = 0; k < 6; ++k)
		{
			mvec3 turned = rotation * corners[order[k]];
			EXPECT_EQ(v[(size_t)i * 6 + k].x, particle->position.x + offset.x + turned.x) << k;
			EXPECT_EQ(v[(size_t)i * 6 + k].y, particle->position.y + offset.y + turned.y) << k;
		}
	}
}

TEST_F(EmitterTest, ALoweredLimitDrawsOnlyThatManyQuads)
{
	this->emitter->texture = this->makeTexture(2, 2);
	this->set({{"emission_rate", "5"}, {"life", "10"}});
	this->space->update(1.0f);
	ASSERT_EQ(this->space->particles.size(), 5);
	// Lowering the limit does not remove living particles. The five stay, and the draw is cut to 2
	// quads of 6 vertices.
	this->set({{"limit", "2"}});
	this->emitter->draw(mvec2());
	ASSERT_EQ(this->render->batches.size(), 1u);
	EXPECT_EQ(this->render->batches[0].size(), 12u);
}

TEST_F(EmitterTest, ALargeLimitGrowsTheDrawBufferOnlyAsNeeded)
{
	this->emitter->texture = this->makeTexture(2, 2);
	// The buffer starts at no more than 256 quads, whatever the limit allows, and grows when a
	// draw needs more.
	this->set({{"limit", "1000000000"}});
	EXPECT_LE(this->emitter->vertices.size(), 256u * 6) << "a file's limit costs nothing until it is used";
	this->set({{"emission_rate", "600"}, {"life", "10"}});
	this->space->update(1.0f);
	this->emitter->draw(mvec2());
	ASSERT_EQ(this->render->batches.size(), 1u);
	EXPECT_EQ(this->render->batches[0].size(), 3600u);
	// The last vertex of a quad has texture coordinates (1, 1), so this shows that the 600th quad
	// was written to its end.
	EXPECT_EQ(this->render->batches[0][3599].u, 1.0f);
	EXPECT_EQ(this->render->batches[0][3599].v, 1.0f);
}

// One draw sizes the buffer for its particles and the next frames reuse it: the same count or fewer
// draw from the same memory, and growing copies the buffer once, not once per quad.
TEST_F(EmitterTest, TheDrawBufferHoldsWhatADrawNeedsAndIsReusedNextFrame)
{
	this->emitter->texture = this->makeTexture(2, 2);
	this->set({{"limit", "2000"}, {"life", "100"}});
	ASSERT_EQ(this->emitter->vertices.size(), 256u * 6);
	// The buffer grows to exactly 6 vertices per drawn particle and does not shrink: 300 particles
	// after 600 keep the 3600. The first row needs more than the initial 1536 and must therefore
	// allocate.
	const struct
	{
		int particles;
		size_t vertices;
		bool sameBuffer;
	} frames[] = {
	    {600, 3600, false}, {600, 3600, true},    {300, 3600, true},   {1000, 6000, false},
	    {1000, 6000, true}, {2000, 12000, false}, {2000, 12000, true},
	};
	const vessa::ColoredTexturedVertex* previous = nullptr;
	for (const auto& frame : frames)
	{
		SCOPED_TRACE(frame.particles);
		// Empties the space, so that one second at the row's rate yields exactly the row's count.
		this->space->reset();
		this->set({{"emission_rate", std::to_string(frame.particles)}});
		this->space->update(1.0f);
		ASSERT_EQ(this->space->particles.size(), frame.particles);
		this->render->batches.clear();
		this->emitter->draw(mvec2());
		ASSERT_EQ(this->render->batches.size(), 1u);
		EXPECT_EQ(this->render->batches[0].size(), (size_t)frame.particles * 6);
		EXPECT_EQ(this->render->batches[0].back().u, 1.0f);
		EXPECT_EQ(this->emitter->vertices.size(), frame.vertices);
		if (frame.sameBuffer)
		{
			// An unchanged data pointer shows that the vector did not reallocate. The first row
			// expects growth, so the initial null is not compared.
			EXPECT_EQ(this->emitter->vertices.data(), previous) << "no new buffer for a frame that fits";
		}
		previous = this->emitter->vertices.data();
	}
}

TEST_F(EmitterTest, WithoutATextureOrALimitThereIsNothingToDraw)
{
	this->set({{"emission_rate", "5"}, {"life", "10"}});
	// Emission does not depend on a texture: the five particles exist although none can be drawn.
	this->space->update(1.0f);
	ASSERT_EQ(this->space->particles.size(), 5);
	this->emitter->draw(mvec2());
	this->space->draw(mvec2(), Color::White);
	EXPECT_EQ(this->render->batches.size(), 0u) << "an emitter without texture draws nothing";

	// A negative limit is raised to 0, and a limit of 0 leaves an empty buffer and no emission.
	for (const char* limit : {"-5", "0"})
	{
		this->space->reset();
		this->set({{"limit", limit}});
		EXPECT_EQ(this->emitter->limit, 0) << limit;
		EXPECT_EQ(this->emitter->vertices.size(), 0u);
		this->space->update(1.0f);
		EXPECT_EQ(this->space->particles.size(), 0) << "never emits with limit " << limit;
	}
}

// Each name writes its own field and no other: a fresh emitter per case, compared with an untouched one.
TEST_F(EmitterTest, EachPropertyTextLandsInItsOwnField)
{
	struct Case
	{
		const char* property;
		const char* value;
		std::function<bool(const Emitter&)> holds;
	};
	// A value must differ from the field's default, and no two rows may test the same field, or
	// the cross-check below would fail. The limit row also expects the buffer to follow: 3 quads
	// of 6 vertices are 18.
	const Case cases[] = {
	    {"name", "jet", [](const Emitter& e) { return e.name == "jet"; }},
	    {"visible", "false", [](const Emitter& e) { return !e.visible; }},
	    {"enabled", "0", [](const Emitter& e) { return !e.enabled; }},
	    {"position", "1,2,3", [](const Emitter& e) { return e.position == mvec3(1, 2, 3); }},
	    {"type", "HollowCircle", [](const Emitter& e) { return e.type == Emitter::Type::HollowCircle; }},
	    {"dimensions", "4,5,6", [](const Emitter& e) { return e.dimensions == mvec3(4, 5, 6); }},
	    {"blend_mode", "overwrite", [](const Emitter& e) { return e.blendMode == vessa::BlendMode::Overwrite; }},
	    {"color_mode", "alpha_map", [](const Emitter& e) { return e.colorMode == vessa::ColorMode::AlphaMap; }},
	    {"color_mode_factor", "0.25", [](const Emitter& e) { return e.colorModeFactor == 0.25f; }},
	    {"emission_rate", "12.5", [](const Emitter& e) { return e.emissionRate == 12.5f; }},
	    {"duration", "3", [](const Emitter& e) { return e.duration == 3.0f; }},
	    {"delay", "1.5", [](const Emitter& e) { return e.delay == 1.5f; }},
	    {"loop_delay", "0.5", [](const Emitter& e) { return e.loopDelay == 0.5f; }},
	    {"loops", "4", [](const Emitter& e) { return e.loops == 4; }},
	    {"limit", "3", [](const Emitter& e) { return e.limit == 3 && e.vertices.size() == 18u; }},
	    {"reverse_rendering", "yes", [](const Emitter& e) { return e.reverseRendering; }},
	    {"angle_aligned", "1", [](const Emitter& e) { return e.angleAligned; }},
	    {"life", "2;3", [](const Emitter& e) { return e.life.min == 2.0f && e.life.max == 3.0f; }},
	    {"direction", "1,0,0;0,1,0", [](const Emitter& e) { return e.direction.min == mvec3(1, 0, 0) && e.direction.max == mvec3(0, 1, 0); }},
	    {"size", "2,3", [](const Emitter& e) { return e.size.min == mvec2(2, 3) && e.size.max == mvec2(2, 3); }},
	    {"scale", "0.5;2", [](const Emitter& e) { return e.scale.min == 0.5f && e.scale.max == 2.0f; }},
	    {"angle", "90", [](const Emitter& e) { return e.angle.min == 90.0f && e.angle.max == 90.0f; }},
	};
	// Cleared before the first emitter is built, so the empty log expected at the end covers the
	// whole loop.
	this->log.clear();
	const Emitter untouched("emitter");
	for (const Case& c : cases)
	{
		// If the condition held for an untouched emitter, setting the property would prove
		// nothing.
		ASSERT_FALSE(c.holds(untouched)) << c.property << " is set already";
		Emitter fresh("emitter");
		EXPECT_TRUE(fresh.setProperty(c.property, c.value)) << c.property;
		EXPECT_TRUE(c.holds(fresh)) << c.property << "=" << c.value;
		// Running the other rows' conditions on the same emitter finds a name that writes to a
		// second field or to the wrong one.
		for (const Case& other : cases)
		{
			if (&other != &c)
			{
				EXPECT_FALSE(other.holds(fresh)) << "setting " << c.property << " changed " << other.property;
			}
		}
	}
	EXPECT_EQ(this->log.lines("vessaparticle"), std::vector<dstr>{});
}

TEST_F(EmitterTest, RefusedValuesWarnAndKeepThePreviousOne)
{
	struct Case
	{
		const char* property;
		const char* value;
		const char* warning;
	};
	const Case cases[] = {
	    {"blend_mode", "ADD", "WARNING: Value 'ADD' does not exist for property 'blend_mode' in 'emitter'!"},
	    {"blend_mode", "default", "WARNING: 'blend_mode=default' is deprecated. Use 'blend_mode=alpha' instead."},
	    {"color_mode", "Lerp", "WARNING: Value 'Lerp' does not exist for property 'color_mode' in 'emitter'!"},
	    {"color_mode", "default", "WARNING: 'color_mode=default' is deprecated. Use 'color_mode=multiply' instead."},
	    {"type", "box", "WARNING: Value 'box' does not exist for property 'type' in 'emitter'!"},
	};
	// Starting values away from those that "default" selects make its effect visible at the end.
	this->set({{"blend_mode", "subtract"}, {"color_mode", "alpha_map"}, {"type", "Sphere"}});
	for (const Case& c : cases)
	{
		this->log.clear();
		EXPECT_TRUE(this->emitter->setProperty(c.property, c.value)) << "refused values still answer true";
		EXPECT_EQ(this->log.lines("vessaparticle"), std::vector<dstr>{c.warning});
	}
	// The refused "ADD" came first, so this result is the work of the "default" row after it.
	EXPECT_EQ(this->emitter->blendMode, vessa::BlendMode::Alpha) << "default stands for alpha";
	EXPECT_EQ(this->emitter->colorMode, vessa::ColorMode::Multiply);
	EXPECT_EQ(this->emitter->type, Emitter::Type::Sphere);
	EXPECT_FALSE(this->emitter->setProperty("speed", "3"));
}

TEST_F(EmitterTest, CopiesKeepConfigurationAndTimersButNoParticles)
{
	this->emitter->texture = this->makeTexture(2, 2);
	this->set({{"type", "HollowBox"},
	           {"emission_rate", "4"},
	           {"limit", "7"},
	           {"life", "1;2"},
	           {"direction", "1,2,3;4,5,6"},
	           {"reverse_rendering", "1"},
	           {"loops", "3"}});
	// Half a second at 4 per second gives the source two particles and a running timer, so the
	// copy's empty list and its 0.5 s are not just the state of a fresh emitter.
	this->space->update(0.5f);
	Emitter copy(*this->emitter);
	EXPECT_EQ(copy.name, "emitter");
	EXPECT_EQ(copy.type, Emitter::Type::HollowBox);
	EXPECT_EQ(copy.limit, 7);
	// The copy has a buffer for its limit of 7 quads, 7 * 6 = 42 vertices.
	EXPECT_EQ(copy.vertices.size(), 42u);
	EXPECT_EQ(copy.life.max, 2.0f);
	EXPECT_EQ(copy.direction.max, mvec3(4, 5, 6));
	EXPECT_TRUE(copy.reverseRendering);
	EXPECT_EQ(copy.loops, 3);
	EXPECT_EQ(copy.totalTimer, 0.5f);
	// The texture is not shared with the copy, which therefore needs one of its own before it can
	// draw. It also belongs to no space until it is registered.
	EXPECT_EQ(copy.texture, nullptr);
	EXPECT_EQ(copy.space, nullptr);
	EXPECT_EQ(copy.particles.size(), 0);
}
