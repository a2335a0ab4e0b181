/*
 * Loads particle systems from XML, out of files and out of memory, and checks the tree of spaces,
 * emitters, affectors and textures that results. The system keeps affectors and texture entries
 * that its spaces and emitters refer to by name; a copy builds its own objects but shares the
 * texture entries. Loading also bounds step lengths, warm-ups, emission rates, particle limits and
 * object counts and reports this in the log, so the tests read the log as well as the objects.
 * Once loaded, a system passes the time given to update() on to its enabled spaces.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dorvik/Stream.h"
#include "dorvik/String.h"
#include "support/ParticleFixture.h"
#include "support/ThrownMessage.h"
#include "vessa/Texture.h"
#include "vessaparticle/Affectors.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"

using support::thrownMessage;
using vessaparticle::Affector;
using vessaparticle::Emitter;
using vessaparticle::Space;
using vessaparticle::System;
namespace kinds = vessaparticle::Affectors;

namespace
{
	class SystemTest : public support::ParticleTest
	{
	protected:
		// Keeps the order of the log, so comparing the result with a list also fixes the order in
		// which the loader reports, and an extra warning fails the test too.
		std::vector<std::string> warnings() const
		{
			std::vector<std::string> result;
			for (const std::string& line : this->log.lines())
			{
				if (line.find("WARNING") != std::string::npos)
				{
					result.push_back(line);
				}
			}
			return result;
		}
		// Loads a copy of the test file directly (no cache).
		std::unique_ptr<System> load(const std::string& name)
		{
			// Constructing the system does not build its content; load() has to run before
			// anything can be looked up.
			auto system = std::make_unique<System>(this->copySystem(name), "");
			system->load();
			return system;
		}
		std::string loadError(const std::string& name)
		{
			std::string path = this->copySystem(name);
			// The delete matters only when nothing is thrown: the returned system then belongs to
			// the caller, and the helper answers "no exception" in place of a message.
			return thrownMessage<dorvik::_Exception>([&] { delete vessaparticle::loadSystem(path); });
		}
		// Gives each affector as name and kind, such as "gravity:force", which keeps two affectors
		// of the same name apart. The kind comes from the object's real class; a class without a
		// branch here, such as ColorChanger, reads "other".
		static std::vector<std::string> names(const darray<Affector*>& affectors)
		{
			std::vector<std::string> result;
			for (Affector* affector : affectors)
			{
				result.push_back(std::string(affector->name) + ":" +
				                 (dynamic_cast<kinds::LinearForce*>(affector) != nullptr ? "force"
				                  : dynamic_cast<kinds::Rotator*>(affector) != nullptr   ? "rotator"
				                  : dynamic_cast<kinds::Scaler*>(affector) != nullptr    ? "scaler"
				                                                                         : "other"));
			}
			return result;
		}
	};
} // namespace

TEST_F(SystemTest, AFileBuildsItsSpacesEmittersAffectorsAndTextures)
{
	// The texture has to exist before the load, because a reference that finds no texture makes
	// loading throw.
	this->writePng("particles/fire.png", vessa::Color::Red);
	std::unique_ptr<System> system = this->load("fire.particle");
	EXPECT_TRUE(this->log.contains("[vessaparticle] Loading system: particles/fire.particle"));
	EXPECT_EQ(system->name, "particles/fire") << "the file name up to its first dot";
	EXPECT_TRUE(system->loaded);
	ASSERT_EQ(system->spaces.size(), 1);
	Space* space = system->getSpace("flames");
	ASSERT_EQ(space, system->spaces[0]);
	EXPECT_EQ(space->system, system.get());
	EXPECT_EQ(space->position, mvec3(32, 40, 0));
	Emitter* emitter = system->getEmitter("flame");
	ASSERT_NE(emitter, nullptr);
	EXPECT_EQ(system->getEmitters(), darray<Emitter*>{emitter});
	EXPECT_EQ(emitter->space, space);
	EXPECT_EQ(emitter->type, Emitter::Type::Circle);
	EXPECT_EQ(emitter->life.min, 0.6f);
	EXPECT_EQ(emitter->size.max, mvec2(3, 3));
	ASSERT_NE(emitter->texture, nullptr);
	EXPECT_EQ(emitter->texture->getFilename(), "particles/fire.png");
	EXPECT_EQ(names(space->affectors), (std::vector<std::string>{"fade:other", "shrink:scaler"}));
	// The system remembers an affector's attributes as text, "type" included, while getProperty()
	// asks the live object; both must give the same colour.
	dmap<dstr, dstr> remembered = system->affectorProperties[system->getAffector("fade")];
	EXPECT_EQ(remembered["type"], "ColorChanger");
	EXPECT_EQ(remembered["end_color"], "FFFFFF40");
	EXPECT_EQ(system->getAffector("fade")->getProperty("end_color"), "FFFFFF40");

	// Clearing first leaves only what the second load() logs: a system already loaded returns
	// early and does not add its spaces again.
	this->log.clear();
	system->load();
	EXPECT_EQ(this->log.lines("vessaparticle"), std::vector<dstr>{"Already loaded: particles/fire.particle"});
	EXPECT_EQ(system->spaces.size(), 1);
}

TEST_F(SystemTest, TexturesLieBesideTheSystemFile)
{
	// A file in the resource root: its folder is ".".
	this->writePng("fire.png", vessa::Color::Red);
	// copySystem() puts its copy under particles/, so the text is written a second time into the
	// root.
	support::TempDir::write("fire.particle", support::TempDir::read(this->copySystem("fire.particle")));
	System system("fire.particle", "");
	system.load();
	ASSERT_EQ(system.textures.size(), 1u);
	// The map key is the name used in the file, while the entry's path has the folder in front of
	// it, here "." and a slash.
	EXPECT_EQ(system.textures["fire.png"]->filename, "./fire.png");
	EXPECT_NE(system.getEmitter("flame")->texture, nullptr);
	EXPECT_EQ(system.name, "fire");
}

TEST_F(SystemTest, AttributesApplyInByteOrderOfTheirNames)
{
	std::unique_ptr<System> system = this->load("steps.particle");
	EXPECT_EQ(system->name, "steps");
	EXPECT_FALSE(system->visible);
	// "name" sorts before "type": the warning already knows the emitter's name.
	EXPECT_TRUE(this->log.contains("[vessaparticle] WARNING: Value 'Bogus' does not exist for property 'type' in 'zed'!"));
	EXPECT_TRUE(this->log.contains("[vessaparticle] WARNING: Affector property 'speed' does not exist in 'turn'!"));
	// The unknown "speed" costs only a warning: the valid property beside it still applies.
	// Numbers read back with six decimals.
	EXPECT_EQ(system->getAffector("turn")->getProperty("randomness"), "2.000000");
	EXPECT_FALSE(system->getSpace("free")->enabled);
}

TEST_F(SystemTest, FixedStepsRunOneTwoOneTwo)
{
	std::unique_ptr<System> system = this->load("steps.particle");
	Emitter* zed = system->getEmitter("zed");
	ASSERT_NE(zed, nullptr);
	std::vector<float> timers;
	for (int frame = 0; frame < 4; ++frame)
	{
		// The accumulator holds 0.375, 0.5, 0.375 and 0.5 s in turn, which gives 1, 2, 1 and 2
		// steps and leaves 0.125 s after the first and third frames.
		system->update(0.375f);
		timers.push_back(zed->totalTimer);
	}
	EXPECT_EQ(timers, (std::vector<float>{0.25f, 0.75f, 1.0f, 1.5f})) << "steps of 0.25 s: 1, 2, 1, 2";
	EXPECT_EQ(system->getSpace("fixed")->timeAccumulator, 0.0f);

	// A disabled space inside, or the whole system disabled, does not advance.
	vessaparticle::Particle* still = new vessaparticle::Particle();
	still->life = 10.0f;
	// The file disables "free", so a timer still at zero shows that the system passed the space
	// over. The space takes over the particle.
	system->getSpace("free")->particles.add(still);
	system->update(0.5f);
	EXPECT_EQ(still->timer, 0.0f);
	// The update above took zed from 1.5 to 2.0 s in two steps; the full second below must add
	// nothing.
	system->enabled = false;
	system->update(1.0f);
	EXPECT_EQ(zed->totalTimer, 2.0f) << "only the enabled update of 0.5 s advanced it";
}

TEST_F(SystemTest, SharedAffectorsAndReferencesResolveToTheFirstOfAName)
{
	std::unique_ptr<System> system = this->load("shared.particle");
	// The system's list keeps both affectors named gravity in file order; only a lookup by name
	// settles on the first.
	EXPECT_EQ(names(system->affectors), (std::vector<std::string>{"gravity:force", "spin:rotator", "gravity:scaler"}));
	EXPECT_EQ(names(system->getSpace("left")->affectors), (std::vector<std::string>{"gravity:force", "spin:rotator"}));
	EXPECT_EQ(names(system->getSpace("right")->affectors), (std::vector<std::string>{"gravity:force", "spin:rotator"}))
	    << "the scaler named gravity loses to the force defined first";
	EXPECT_EQ(system->getEmitter("left_emitter")->texture, nullptr) << "no Texture child, no texture";

	// The copy has to keep the order of the list and the choice of the force for "gravity" in its
	// spaces, although its affectors are new objects.
	std::unique_ptr<System> copy(new System(*system));
	EXPECT_EQ(names(copy->affectors), (std::vector<std::string>{"gravity:force", "spin:rotator", "gravity:scaler"}));
	EXPECT_EQ(names(copy->getSpace("right")->affectors), (std::vector<std::string>{"gravity:force", "spin:rotator"}));
	EXPECT_NE(copy->affectors[0], system->affectors[0]);
	EXPECT_EQ(copy->affectors[0]->getProperty("direction"), "0.000000,10.000000,0.000000");
	EXPECT_EQ(copy->getSpace("left")->position, mvec3(-10, 0, 0));
}

TEST_F(SystemTest, BrokenFilesFailWithTheirError)
{
	struct Case
	{
		const char* file;
		const char* error;
	};
	const Case cases[] = {
	    {"rotator_timed.particle", "Affector type 'RotatorTimed does not exist!"},
	    {"unknown_affector.particle", "Affector type 'Gravity does not exist!"},
	    {"missing_reference.particle", "Affector reference 'wind' does not exist!"},
	    {"same_file.particle", "Texture reference 'second' does not exist!"},
	    {"fire.particle", "Texture reference 'fire.png' does not exist!"},
	};
	// fire.png is not written, which is what makes fire.particle fail on its texture reference in
	// the last case.
	this->writePng("particles/red.png", vessa::Color::Red);
	for (const Case& c : cases)
	{
		std::string message = this->loadError(c.file);
		// The start of the message and the error inside it are fixed; the text between them is
		// left open.
		EXPECT_EQ(message.substr(0, 8), "[System:") << c.file;
		EXPECT_NE(message.find(c.error), std::string::npos) << c.file << ": " << message;
	}
	// "no exception" is what the helper returns when nothing was thrown, so any other message will
	// do for the missing file.
	EXPECT_NE(thrownMessage<dorvik::_Exception>([] { delete vessaparticle::loadSystem("particles/none.particle"); }), "no exception")
	    << "a missing file";
}

TEST_F(SystemTest, TextureNamesKeepTheirFirstDefinition)
{
	this->writePng("particles/red.png", vessa::Color::Red);
	this->writePng("particles/green.png", vessa::Color::Green);
	this->writePng("particles/blue.png", vessa::Color::Blue);
	std::unique_ptr<System> system = this->load("textures.particle");
	// Red holds the name spark and green holds smoke. Blue comes from a second definition of
	// spark, so it has no entry here and shows up only in the renderer's count of 3.
	ASSERT_EQ(system->textures.size(), 2u);
	vessa::Texture* red = system->textures["spark"]->texture;
	vessa::Texture* green = system->textures["smoke"]->texture;
	EXPECT_EQ(red->getFilename(), "particles/red.png");
	EXPECT_EQ(system->getEmitter("own")->texture, red) << "its own definition lost the name";
	EXPECT_EQ(system->getEmitter("referencing")->texture, green);
	EXPECT_EQ(system->getEmitter("last_child_wins")->texture, red);
	EXPECT_EQ(system->getEmitter("bare")->texture, nullptr);
	EXPECT_EQ(this->render->getTextures().size(), 3) << "the losing definition was still loaded into the cache";

	// Copies share the entries and resolve the same names.
	std::unique_ptr<System> copy(new System(*system));
	// The copy points to the very same entries, which is why the renderer's texture count stays at
	// 3.
	EXPECT_EQ(copy->textures["spark"], system->textures["spark"]);
	EXPECT_EQ(copy->getEmitter("own")->texture, red);
	EXPECT_EQ(copy->getEmitter("referencing")->texture, green);
	EXPECT_EQ(this->render->getTextures().size(), 3);

	// One entry under one name only; an empty name is generated from the system's.
	vessaparticle::TextureEntry* blue = vessaparticle::loadTexture("particles/blue.png", false);
	// This call fails because the entry already has a name, the next because the name already has
	// an entry.
	EXPECT_FALSE(system->registerTexture(system->textures["spark"], "other"));
	EXPECT_FALSE(system->registerTexture(blue, "spark"));
	EXPECT_TRUE(system->registerTexture(blue, ""));
	// The 26 characters are the system's name, 18 long, and "_Texture", 8 long; what follows them
	// is not compared.
	EXPECT_EQ(system->textures.keyOf(blue).substr(0, 26), "particles/textures_Texture");
}

TEST_F(SystemTest, CopiesAreIndependentAndStartWithoutParticles)
{
	this->writePng("particles/fire.png", vessa::Color::Red);
	std::unique_ptr<System> system = this->load("fire.particle");
	// The source needs particles of its own, or the copy's empty list would prove nothing.
	system->update(0.5f);
	ASSERT_GT(system->spaces[0]->particles.size(), 0);
	std::unique_ptr<System> copy(new System(*system));
	EXPECT_EQ(copy->name, system->name);
	EXPECT_TRUE(copy->loaded);
	EXPECT_EQ(copy->spaces[0]->particles.size(), 0);
	EXPECT_NE(copy->getEmitter("flame"), system->getEmitter("flame"));
	EXPECT_EQ(copy->getEmitter("flame")->texture, system->getEmitter("flame")->texture);
	EXPECT_EQ(copy->getAffector("fade")->getProperty("end_color"), "FFFFFF40");
	// With the source gone, the next update would run into any pointer the copy still had to the
	// source's spaces, emitters or affectors.
	system.reset();
	copy->update(0.5f);
	EXPECT_GT(copy->spaces[0]->particles.size(), 0) << "the copy outlives its source";
}

TEST_F(SystemTest, ASystemCanBeReadFromMemory)
{
	// The root element needs no fixed name: it is Mem here and Hostile or Full in later tests. Its
	// attributes set the system itself.
	std::string text = "<Mem visible='false'><Space name='a'><Emitter name='e' emission_rate='2'/></Space></Mem>";
	dorvik::Stream stream(text.data(), (int)text.size());
	stream.rewind();
	System system("", "");
	system.load(stream);
	EXPECT_FALSE(system.visible);
	EXPECT_EQ(system.name.substr(0, 6), "System") << "no file to name it after";
	ASSERT_NE(system.getEmitter("e"), nullptr);
	system.update(1.0f);
	// 2 per second over one second makes two particles.
	EXPECT_EQ(system.getSpace("a")->particles.size(), 2);
}

TEST_F(SystemTest, SpacesAskingForTooMuchSimulationAreBoundedAtLoadWithALineNamingTheFile)
{
	std::unique_ptr<System> system = this->load("greedy_steps.particle");
	const std::string prefix = "[vessaparticle] WARNING: Particle system 'particles/greedy_steps.particle', ";
	// For "slow" the step is raised to 0.001 s and the warm-up measured with it: 600 / 0.001 =
	// 600,000 steps, cut to 10000 * 0.001 = 10 s. "long" has no fixed step, so its warm-up counts
	// in steps of 0.05 s: 1000 / 0.05 = 20,000, cut to 10000 * 0.05 = 500 s. "fine" stays within
	// both bounds and keeps its values.
	const struct
	{
		const char* space;
		float fixedTimeStep;
		float preUpdate;
	} cases[] = {
	    {"slow", Space::minFixedTimeStep, (float)Space::maxStepsPerUpdate * Space::minFixedTimeStep},
	    {"long", 0.0f, (float)Space::maxStepsPerUpdate * 0.05f},
	    {"fine", 0.01f, 2.0f},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.space);
		Space* space = system->getSpace(c.space);
		ASSERT_NE(space, nullptr);
		EXPECT_FLOAT_EQ(space->fixedTimeStep, c.fixedTimeStep);
		EXPECT_FLOAT_EQ(space->preUpdate, c.preUpdate);
	}
	// The step's warning comes before the warm-up's, whose step count already rests on the raised
	// step; "fine" must add no line.
	EXPECT_EQ(this->warnings(),
	          (std::vector<std::string>{
	              prefix + "space 'slow': fixed_time_step 1e-05 is below the shortest step of 0.001 s; 0.001 is used",
	              prefix + "space 'slow': pre_update 600 needs 600000 steps, more than the 10000 of one update; 10 is used",
	              prefix + "space 'long': pre_update 1000 needs 20000 steps, more than the 10000 of one update; 500 is used",
	          }));
	// The first frame runs the whole (bounded) warm-up of the slow space, then its own steps of 1 ms.
	system->getSpace("long")->enabled = false;
	system->update(1.0f / 60.0f);
	const float simulated = system->getEmitter("clock")->totalTimer;
	// 1/60 s holds 16 whole steps of 1 ms, which come on top of the 10 s warm-up. The tolerance
	// takes in the rounding of some 10,000 float additions.
	EXPECT_NEAR(simulated, 10.0f + 0.016f, 0.01f);
}

TEST_F(SystemTest, EmittersAskingForTooManyParticlesAreBoundedAtLoadWithALineNamingTheFile)
{
	std::unique_ptr<System> system = this->load("greedy_emitters.particle");
	const std::string prefix = "[vessaparticle] WARNING: Particle system 'particles/greedy_emitters.particle', ";
	EXPECT_EQ(this->warnings(),
	          (std::vector<std::string>{
	              prefix + "emitter 'flood': emission_rate 1e+30 is above 1e+06 per second; 1e+06 is used",
	              prefix + "emitter 'flood': limit 2147483647 would let the system hold more than 1000000 particles; 999900 is used",
	              prefix + "emitter 'late': limit 10 would let the system hold more than 1000000 particles; 0 is used",
	          }));
	// The system's 1,000,000 particles are shared out in turn: "modest" keeps its 100, "flood"
	// gets the remaining 999,900 and "late" finds nothing left. Rates are bounded separately, so
	// "late" still has its 5 per second.
	const struct
	{
		const char* emitter;
		int limit;
		float emissionRate;
	} cases[] = {
	    {"modest", 100, 30.0f},
	    {"flood", System::maxParticles - 100, Emitter::maxEmissionRate},
	    {"late", 0, 5.0f},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.emitter);
		Emitter* emitter = system->getEmitter(c.emitter);
		ASSERT_NE(emitter, nullptr);
		EXPECT_EQ(emitter->limit, c.limit);
		EXPECT_FLOAT_EQ(emitter->emissionRate, c.emissionRate);
	}
	// A frame makes what the bounded rate gives in it, not billions of particles.
	system->update(1.0f / 60.0f);
	// 1,000,000 / 60 = 16,666.67, and only whole particles are made.
	EXPECT_EQ(system->getEmitter("flood")->particles.size(), 16666);
	// A limit of 0 means no particles, not an unlimited number.
	EXPECT_EQ(system->getEmitter("late")->particles.size(), 0);
}

// Files of many copies of one element (20,000 emitters, twice the most of the other kinds): each kind
// stops at the most a file may hold, with one line however many are skipped; the emitters kept keep
// their own limits.
TEST_F(SystemTest, HostileCountsOfObjectsAreCutAtLoadWithOneLine)
{
	const std::string prefix = "[vessaparticle] WARNING: Particle system 'hostile', ";
	const int most = System::maxObjectsPerKind;
	// inSpace puts the copies together inside one space; otherwise they stand directly under the
	// root. The three counts are what must remain after the cut.
	const struct
	{
		const char* element;
		int copies;
		bool inSpace;
		int spaces;
		int emitters;
		int affectors;
		const char* warning;
	} cases[] = {
	    {"<Emitter/>", 20000, true, 1, most, 0, "emitters: more than 1000 in one file; the rest are skipped"},
	    {"<Space><Emitter/></Space>", 2 * most, false, most, most, 0, "spaces: more than 1000 in one file; the rest are skipped"},
	    {"<Affector type='LinearForce'/>", 2 * most, true, 1, 0, most, "affectors: more than 1000 in one file; the rest are skipped"},
	    {"<Affector type='Rotator'/>", 2 * most, false, 0, 0, most, "affectors: more than 1000 in one file; the rest are skipped"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.element);
		this->log.clear();
		std::string elements;
		for (int i = 0; i < c.copies; ++i)
		{
			elements += c.element;
		}
		// The root's name attribute is what the warnings show here, as a system read from memory
		// has no file name to give.
		std::string text = "<Hostile name='hostile'>" + (c.inSpace ? "<Space>" + elements + "</Space>" : elements) + "</Hostile>";
		dorvik::Stream stream(text.data(), (int)text.size());
		stream.rewind();
		System system("", "");
		system.load(stream);
		// Emitters inside a skipped space go with it, so the case of too many spaces expects no
		// second line about emitters.
		EXPECT_EQ(system.spaces.size(), c.spaces);
		EXPECT_EQ(system.getEmitters().size(), c.emitters);
		// Affectors land in the system's list wherever they are defined, so those written inside a
		// space count here too.
		EXPECT_EQ(system.affectors.size(), c.affectors);
		int64_t limits = 0;
		for (Emitter* emitter : system.getEmitters())
		{
			limits += emitter->limit;
		}
		// Each emitter that was kept still has the default limit of 10, which makes 1000 * 10 =
		// 10,000 in all.
		EXPECT_EQ(limits, (int64_t)c.emitters * 10);
		EXPECT_EQ(this->warnings(), std::vector<std::string>{prefix + c.warning});
	}
}

// A system full to its limit, then one step of a stall as long as a float holds: the old particles die,
// one update's worth is made (not the quota, which passes every int) and the backlog is dropped.
TEST_F(SystemTest, ALongStepAtTheParticleLimitMakesAtMostOneUpdatesEmission)
{
	std::string text = dorvik::format("<Full><Space><Emitter name='e' limit='%d' emission_rate='%g' life='1000'/></Space></Full>",
	                                  System::maxParticles, (double)Emitter::maxEmissionRate);
	dorvik::Stream stream(text.data(), (int)text.size());
	stream.rewind();
	System system("", "");
	system.load(stream);
	Emitter* emitter = system.getEmitter("e");
	ASSERT_NE(emitter, nullptr);
	Space* space = system.spaces[0];
	// Each step makes 0.1 * 1,000,000 = 100,000 particles, so about ten steps fill the system; the
	// bound of 20 ends the loop even if it never fills. A life of 1000 s lets none die meanwhile.
	for (int i = 0; i < 20 && emitter->particles.size() < System::maxParticles; ++i)
	{
		system.update(0.1f);
	}
	ASSERT_EQ(emitter->particles.size(), System::maxParticles);
	// 3.4e38 lies just under the largest float, and multiplied by the rate of 10^6 it leaves the
	// range of a float. The old particles have to go before new ones are made, or the full limit
	// would leave no room for any.
	system.update(3.4e38f);
	EXPECT_EQ(emitter->emissionCount, Emitter::maxEmissionPerUpdate);
	EXPECT_EQ(space->particles.size(), Emitter::maxEmissionPerUpdate) << "the particles of the full system died";
	EXPECT_EQ(emitter->emissionTimer, 0.0f) << "no backlog carried into the next frames";
	system.update(1.0f / 60.0f);
	EXPECT_EQ(emitter->emissionCount, 16666) << "the next frame emits at the rate again";
	// The particles made in the long step were not aged past their life by it, so they are still
	// alive beside the 16,666 new ones.
	EXPECT_EQ(space->aliveCount, Emitter::maxEmissionPerUpdate + 16666);
}
