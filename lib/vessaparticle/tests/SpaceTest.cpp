/*
 * Fills a space with particles, by hand or through an emitter, steps it by known times and
 * compares motion, expiry, drawing and step counts with values worked out beforehand. Time enters
 * in two ways: update() runs a pending pre-simulation and then one step of the given length, while
 * _advance() respects the enabled flag and cuts time into fixed steps through an accumulator. A
 * probe among the affectors records a call for each live particle in a step, so with one live
 * particle its calls count the steps. Affectors are stack objects the space only points to;
 * particles and emitters are allocated and handed over to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ParticleFixture.h"
#include "support/Probe.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Space.h"

using vessaparticle::Emitter;
using vessaparticle::Particle;
using vessaparticle::Space;

namespace
{
	class SpaceTest : public support::ParticleTest
	{
	protected:
		// A particle placed in the space as an emitter would leave it.
		static Particle* add(Space& space, float life, mvec3 direction = mvec3())
		{
			// The space takes over the particle and deletes it, so a caller may use the returned
			// pointer only while the particle is still in the list.
			Particle* particle = new Particle();
			particle->life = life;
			particle->direction = direction;
			space.particles.add(particle);
			return particle;
		}
	};
} // namespace

TEST_F(SpaceTest, PreUpdateRunsWholeStepsThenTheRemainderOnce)
{
	struct Case
	{
		const char* preUpdate;
		std::vector<float> steps;
	};
	// 0.12 s splits into two whole steps of 0.05 s and a rest of 0.02 s; zero and negative times
	// run no pre-simulation at all.
	const Case cases[] = {
	    {"0.12", {0.05f, 0.05f, 0.02f}},
	    {"0", {}},
	    {"-1", {}},
	    {"0.1", {0.05f, 0.05f, 0.0f}},
	};
	for (const Case& c : cases)
	{
		Space space("s");
		support::Probe probe;
		space.affectors.add(&probe);
		// A life of 100 s keeps this one particle alive throughout, so each step leaves exactly
		// one probe call.
		add(space, 100.0f);
		space.setProperty("pre_update", c.preUpdate);
		space.update(0.5f);
		std::vector<float> steps = probe.steps();
		ASSERT_EQ(steps.size(), c.steps.size() + 1) << c.preUpdate;
		for (size_t i = 0; i < c.steps.size(); ++i)
		{
			EXPECT_NEAR(steps[i], c.steps[i], 1e-6f) << c.preUpdate << " step " << i;
		}
		EXPECT_EQ(steps.back(), 0.5f) << "then the real step";
	}
	// 0.1 as a float lies just above 0.1: a third, tiny step runs.
}

TEST_F(SpaceTest, ResetDeletesParticlesAndRunsThePreSimulationAgain)
{
	Space space("s");
	support::Probe probe;
	space.affectors.add(&probe);
	space.preUpdate = 0.1f;
	Emitter* emitter = new Emitter("e");
	space.registerEmitter(emitter);
	emitter->emissionRate = 100.0f;
	space.update(0.1f);
	ASSERT_GT(space.particles.size(), 0);
	EXPECT_TRUE(space.preUpdated);
	space.reset();
	EXPECT_EQ(space.particles.size(), 0);
	EXPECT_EQ(emitter->particles.size(), 0);
	EXPECT_EQ(space.aliveCount, 0);
	EXPECT_EQ(emitter->totalTimer, 0.0f);
	EXPECT_FALSE(space.preUpdated);
	probe.calls.clear();
	// The emitter survives the reset. With its rate at zero the hand-placed particle is the only
	// one the probe sees, so the calls equal the steps: 0.05, 0.05, the tiny rest and 0.5.
	space.emitters[0]->emissionRate = 0.0f;
	add(space, 100.0f);
	space.update(0.5f);
	EXPECT_EQ(probe.calls.size(), 4u) << "three pre-simulation steps and the real one";
}

TEST_F(SpaceTest, AStepMovesLiveParticlesByAffectorsAndVelocity)
{
	Space space("s");
	vessaparticle::Affectors::LinearForce force("f");
	force.direction = mvec3(0, 10, 0);
	space.affectors.add(&force);
	Particle* particle = add(space, 10.0f, mvec3(2, 0, 0));
	// The velocity becomes (2, 0, 0) + (0, 10, 0) * 0.5 = (2, 5, 0), and the move uses that new
	// value: (2, 5, 0) * 0.5 = (1, 2.5, 0). Moving before the force acts would give (1, 0, 0).
	space.update(0.5f);
	EXPECT_EQ(particle->timer, 0.5f);
	EXPECT_EQ(particle->direction, mvec3(2, 5, 0)) << "the force changed the velocity first";
	EXPECT_EQ(particle->position, mvec3(1, 2.5f, 0));
	EXPECT_EQ(space.aliveCount, 1);
}

TEST_F(SpaceTest, ASharedAffectorSeesTheSpaceItWorksFor)
{
	Space left("left");
	Space right("right");
	support::Probe probe;
	left.affectors.add(&probe);
	right.affectors.add(&probe);
	add(left, 10.0f);
	add(right, 10.0f);
	left.update(0.1f);
	right.update(0.1f);
	ASSERT_EQ(probe.calls.size(), 2u);
	EXPECT_EQ(probe.calls[0].space, &left);
	EXPECT_EQ(probe.calls[1].space, &right);
}

TEST_F(SpaceTest, ExpiredParticlesLeaveOnlyFromTheHead)
{
	Space space("s");
	support::Probe probe;
	space.affectors.add(&probe);
	Particle* longLived = add(space, 1.0f, mvec3(1, 0, 0));
	Particle* shortLived = add(space, 0.3f, mvec3(1, 0, 0));
	space.update(0.25f);
	// The timers reach 0.5 s here, past the short life of 0.3 s, so only the first step moved that
	// particle.
	space.update(0.25f);
	ASSERT_EQ(space.particles.size(), 2) << "the expired one stays behind the live one";
	EXPECT_EQ(shortLived->position, mvec3(0.25f, 0, 0)) << "and is not moved any more";
	EXPECT_EQ(longLived->position, mvec3(0.5f, 0, 0));
	EXPECT_EQ(space.aliveCount, 1);
	probe.calls.clear();
	space.update(0.25f);
	ASSERT_EQ(probe.calls.size(), 1u);
	EXPECT_EQ(probe.calls[0].particle, longLived);
	// The timer now equals the life of 1.0 s, which already counts as expired; removal then goes
	// on from the head to the dead particle behind it.
	space.update(0.25f);
	EXPECT_EQ(space.particles.size(), 0) << "both go once the first has expired";
}

TEST_F(SpaceTest, AParticleBornDeadIsRemovedWithTheHeadAndForgottenByItsEmitter)
{
	Space space("s");
	Emitter* emitter = new Emitter("e");
	space.registerEmitter(emitter);
	emitter->emissionRate = 10.0f;
	emitter->life = {0.0f, 0.0f};
	emitter->texture = this->makeTexture(2, 2);
	// 10 per second for 0.1 s makes one particle, whose life of zero ends it at once.
	space.update(0.1f);
	EXPECT_EQ(space.particles.size(), 0) << "created and removed in the same step";
	EXPECT_EQ(emitter->particles.size(), 0) << "its emitter keeps no pointer to it";
	// Drawing and stepping again would touch the deleted particle if the emitter still listed it.
	space.draw(mvec2(), vessa::Color::White);
	space.update(0.1f);
	EXPECT_EQ(this->render->batches.size(), 0u);
}

TEST_F(SpaceTest, DrawingNeedsAVisibleSpaceAndAVisibleColour)
{
	Space space("s");
	Emitter* emitter = new Emitter("e");
	space.registerEmitter(emitter);
	emitter->texture = this->makeTexture(2, 2);
	emitter->emissionRate = 10.0f;
	space.update(0.1f);
	ASSERT_EQ(space.particles.size(), 1);

	// A zero alpha and a hidden space must each suppress the batch alone, so they are tried one at
	// a time.
	space.draw(mvec2(), vessa::Color(255, 255, 255, 0));
	space.visible = false;
	space.draw(mvec2(), vessa::Color::White);
	EXPECT_EQ(this->render->batches.size(), 0u);
	space.update(0.1f);
	EXPECT_EQ(space.particles.size(), 2) << "an invisible space still simulates";

	space.visible = true;
	emitter->visible = false;
	space.draw(mvec2(), vessa::Color::White);
	ASSERT_EQ(this->render->batches.size(), 1u) << "emitters draw whatever their own flag says";
	space.draw(mvec2(), vessa::Color(255, 0, 0, 128));
	ASSERT_EQ(this->render->batches.size(), 2u);
	EXPECT_EQ(this->render->batches[1][0].color, this->render->getNativeColorUInt(vessa::Color(255, 0, 0, 128)));
}

TEST_F(SpaceTest, ADisabledSpaceDoesNotAdvanceButStillSteps)
{
	Space space("s");
	Particle* particle = add(space, 10.0f, mvec3(1, 0, 0));
	space.enabled = false;
	space._advance(1.0f);
	EXPECT_EQ(particle->position, mvec3());
	// update() is the bare step and skips the enabled check that _advance() makes.
	space.update(1.0f);
	EXPECT_EQ(particle->position, mvec3(1, 0, 0));
}

TEST_F(SpaceTest, FixedStepsComeFromTheAccumulator)
{
	Space space("s");
	support::Probe probe;
	space.affectors.add(&probe);
	add(space, 100.0f);
	space.setProperty("fixed_time_step", "0.25");
	std::vector<size_t> counts;
	for (int frame = 0; frame < 4; ++frame)
	{
		size_t before = probe.calls.size();
		// 0.375 s gives one step of 0.25 with 0.125 left over; the next frame then has 0.5 and
		// gives two with nothing left. These values are exact in binary, so the comparisons need
		// no tolerance.
		space._advance(0.375f);
		counts.push_back(probe.calls.size() - before);
	}
	EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 1, 2}));
	EXPECT_EQ(space.timeAccumulator, 0.0f);
	for (float step : probe.steps())
	{
		EXPECT_EQ(step, 0.25f);
	}

	// A hostile step length cannot freeze the frame.
	space.setProperty("fixed_time_step", "0.0000000001");
	probe.calls.clear();
	// One second asks for 10^10 steps; the advance ends after 10000 and clears the unspent time.
	space._advance(1.0f);
	EXPECT_EQ(probe.calls.size(), 10000u);
	EXPECT_EQ(space.timeAccumulator, 0.0f);
}

TEST_F(SpaceTest, TheWholePreSimulationRunsWithinOneStepBudget)
{
	// Ten minutes in steps of 10 microseconds (set directly, so no loader bounds them): 6 * 10^7 steps
	// asked for, one update's budget run.
	Space space("s");
	support::Probe probe;
	space.affectors.add(&probe);
	add(space, 1000000.0f);
	space.setProperty("pre_update", "600");
	space.setProperty("fixed_time_step", "0.00001");
	space.update(0.01f);
	EXPECT_EQ(probe.calls.size(), (size_t)Space::maxStepsPerUpdate + 1) << "the warm-up's budget, then the step itself";
	EXPECT_EQ(space.timeAccumulator, 0.0f) << "what did not fit is dropped, not carried into the next frame";
	probe.calls.clear();
	// The warm-up is done by now, so only the frame's own time runs: 0.00005 / 0.00001 = 5 steps.
	space._advance(0.00005f);
	EXPECT_EQ(probe.calls.size(), 5u);
}

TEST_F(SpaceTest, AnAdvanceStopsWhenItsStepsHaveMovedTheBudgetOfParticles)
{
	// 20,000 particles in steps of 1 ms: a second would move 2 * 10^7 particles, twice the budget.
	Space space("s");
	// The emitter's totalTimer adds up the simulated time, which tells how many steps ran without
	// recording a call per particle.
	Emitter* clock = new Emitter("clock");
	space.registerEmitter(clock);
	for (int i = 0; i < 20000; ++i)
	{
		add(space, 1000.0f);
	}
	space.setProperty("fixed_time_step", "0.001");
	// 499 steps cost 499 * 20,001 = 9,980,499, still under the budget of 10^7; the 500th brings
	// the sum to 10,000,500.
	space._advance(1.0f);
	// Each step costs its 20,000 particles and one: the 500th passes the budget and is the last.
	EXPECT_NEAR(clock->totalTimer, 0.5f, 0.0005f);
	EXPECT_EQ(space.timeAccumulator, 0.0f);
	// A frame of a modest space runs whole.
	Space small("small");
	Emitter* smallClock = new Emitter("clock");
	small.registerEmitter(smallClock);
	add(small, 1000.0f);
	small.setProperty("fixed_time_step", "0.001");
	small._advance(1.0f);
	EXPECT_NEAR(smallClock->totalTimer, 1.0f, 0.0015f) << "a thousand steps, one short where the float sum falls below";
}

TEST_F(SpaceTest, CopiesTakeTheConfigurationOnly)
{
	Space space("s");
	space.setProperty("position", "1,2,3");
	space.setProperty("up", "0,0,1");
	space.setProperty("pre_update", "0.5");
	space.setProperty("fixed_time_step", "0.1");
	space.registerEmitter(new Emitter("e"));
	// Without a particle in the source, the empty list in the copy would prove nothing.
	add(space, 1.0f);
	Space copy(space);
	EXPECT_EQ(copy.name, "s");
	EXPECT_EQ(copy.position, mvec3(1, 2, 3));
	EXPECT_EQ(copy.up, mvec3(0, 0, 1));
	EXPECT_EQ(copy.preUpdate, 0.5f);
	EXPECT_EQ(copy.fixedTimeStep, 0.1f);
	EXPECT_EQ(copy.emitters.size(), 0);
	EXPECT_EQ(copy.particles.size(), 0);
	EXPECT_EQ(copy.system, nullptr);
	// An emitter the space already holds is refused.
	EXPECT_FALSE(space.registerEmitter(space.emitters[0]));
}
