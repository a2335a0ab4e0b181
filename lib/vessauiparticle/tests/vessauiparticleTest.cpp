/*
 * Checks the UI particle library as a whole: start-up and shutdown, loading its objects from
 * dataset files, and the ownership of the systems they load. The fixture has already started the
 * libraries when a test body begins, so the first test finds the start-up line in the log and
 * meets the registered classes when it starts the library again. The loading tests set the default
 * path before they load a dataset, since particle file names are resolved through it during the
 * load. They then update, clear the recorded batches and draw, to count what reaches the back-end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/UiParticleFixture.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"
#include "vessaui/Dataset.h"
#include "vessaui/Exception.h"
#include "vessauiparticle/Emitter.h"
#include "vessauiparticle/Particle.h"
#include "vessauiparticle/Space.h"
#include "vessauiparticle/System.h"
#include "vessauiparticle/vessauiparticle.h"

namespace
{
	using LibraryTest = support::UiParticleTest;

	// The library is started twice and destroyed twice here, counting the fixture's own calls, so
	// destroy must bear a second call after the one in the body.
	TEST_F(LibraryTest, StartUpLogsTheVersionAndRegistersTheFourClasses)
	{
		EXPECT_TRUE(this->log.contains("[vessauiparticle] Initializing VessaUIParticle: 2.3.0"));
		EXPECT_EQ(vessauiparticle::getDefaultPath(), "particles");
		struct Case
		{
			const char* className;
			vessa::Color debugColor;
		};
		const Case cases[] = {
		    {"vessauiparticle.Particle", vessa::Color(0xBF, 0x7F, 0xFF, 0x20)},
		    {"vessauiparticle.Emitter", vessa::Color(0xBF, 0xFF, 0x7F, 0x20)},
		    {"vessauiparticle.Space", vessa::Color(0xFF, 0x7F, 0xFF, 0x20)},
		    {"vessauiparticle.System", vessa::Color(0, 0, 0, 32)},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.className);
			// The factory hands out an object that belongs to no dataset, so the test owns it and
			// frees it at the end of each round.
			std::unique_ptr<vessaui::Object> object(vessaui::createObject(c.className, "made"));
			ASSERT_NE(object, nullptr);
			EXPECT_EQ(object->getClassName(), c.className);
			EXPECT_EQ(object->getName(), "made");
			EXPECT_EQ(object->getDebugColor(), c.debugColor);
		}
		EXPECT_FALSE(vessaui::hasObjectFactory("vessauiparticle.Base"));
		// A second start-up meets the classes already there: the UI library refuses the first one.
		try
		{
			// The call is expected to throw; reaching the next line is the failure.
			vessauiparticle::init();
			FAIL() << "no duplicate reported";
		}
		catch (vessaui::_ObjectFactoryExistsException& e)
		{
			EXPECT_NE(e.getMessage().find("vessauiparticle.Particle"), std::string::npos) << e.getMessage();
		}
		vessauiparticle::destroy();
		EXPECT_TRUE(this->log.contains("[vessauiparticle] destroying VessaUIParticle."));
		EXPECT_TRUE(vessaui::hasObjectFactory("vessauiparticle.Particle")) << "the factories stay registered";
	}

	// Follows one file from load to draw. Loading creates the objects and their systems, the first
	// update ties the Space and Emitter objects to the parts of the stage they name, and drawing
	// shows which systems hold particles.
	TEST_F(LibraryTest, ADatasetFileHoldingTheFourClassesLoadsBindsAndDraws)
	{
		// The path is relative to the folder of the dataset file: from gui/menus, two steps up and
		// down again give graphics/particles, so spark.xml ends up as
		// graphics/particles/spark.xml.
		vessauiparticle::setDefaultPath("../../graphics/particles");
		auto dataset = std::make_unique<vessaui::Dataset>("gui/menus/scene.gui");
		dataset->load();
		auto* sparkle = dataset->getObject<vessauiparticle::Particle>("sparkle");
		auto* stageSystem = dataset->getObject<vessauiparticle::System>("stage_system");
		auto* stageSpace = dataset->getObject<vessauiparticle::Space>("stage_space");
		auto* nozzle = dataset->getObject<vessauiparticle::Emitter>("nozzle");
		auto* typed = dataset->getObject<vessauiparticle::Particle>("typed");
		// Asserted rather than expected, because the next line dereferences the system.
		ASSERT_NE(sparkle->getSystem(), nullptr);
		EXPECT_EQ(sparkle->getSystem()->filename, "graphics/particles/spark.xml");
		EXPECT_TRUE(sparkle->isAlwaysEnabled());
		ASSERT_NE(typed->getSystem(), nullptr);
		EXPECT_EQ(typed->getSystem()->filename, "graphics/particles/burst.xml");
		ASSERT_NE(stageSystem->getSystem(), nullptr);
		EXPECT_EQ(stageSpace->getProperty("system_object"), "stage_system");
		EXPECT_EQ(nozzle->getProperty("emitter"), "jet");

		// One update both binds the objects and advances the systems. The pointers compared below
		// must be the stage's own space and emitter, not copies.
		dataset->update(0.5f);
		EXPECT_EQ(stageSpace->getSystemObject(), stageSystem);
		EXPECT_EQ(stageSpace->getSpace(), stageSystem->getSystem()->getSpace("steady"));
		EXPECT_EQ(nozzle->getEmitter(), stageSystem->getSystem()->getEmitter("jet"));
		EXPECT_EQ(nozzle->getEmitter()->dimensions, mvec3(100.0f, 50.0f, 1.0f));
		EXPECT_GT(sparkle->getSystem()->spaces[0]->particles.size(), 0);
		EXPECT_EQ(this->log.lines("vessauiparticle").size(), 1u) << "only the start-up line: no binding warned";

		this->render->batches.clear();
		dataset->getRoot()->draw();
		// The sparkle and the stage's textured jet; the burst's one step of 0.5 s ended its only loop
		// before it emitted anything.
		EXPECT_EQ(this->render->batches.size(), 2u);
	}

	// Two objects that load spark.xml must not share a system. Different pointers alone would not
	// show separate contents, so only the first is advanced by 1 s and the second must still hold
	// no particles.
	TEST_F(LibraryTest, SystemsOfOneFileAreIndependentCopies)
	{
		vessauiparticle::setDefaultPath("../../graphics/particles");
		auto dataset = std::make_unique<vessaui::Dataset>("gui/menus/scene.gui");
		dataset->load();
		auto* sparkle = dataset->getObject<vessauiparticle::Particle>("sparkle");
		auto* second = new vessauiparticle::Particle("second");
		dataset->getRoot()->registerChild(second);
		second->setProperty("filename", "spark.xml");
		ASSERT_NE(second->getSystem(), nullptr);
		EXPECT_NE(second->getSystem(), sparkle->getSystem());
		sparkle->update(1.0f);
		EXPECT_GT(sparkle->getSystem()->spaces[0]->particles.size(), 0);
		EXPECT_EQ(second->getSystem()->spaces[0]->particles.size(), 0);
	}
} // namespace

namespace
{
	// Six parts, each with three particle objects, are loaded by four workers at a time. Every
	// lookup goes through the host, which must hold the objects of all parts under their own names
	// once load returns.
	TEST_F(LibraryTest, ParticleObjectsOfAFolderIncludeLoadOnSeveralWorkers)
	{
		vessauiparticle::setDefaultPath("../../graphics/particles");
		vessaui::Dataset::_setIncludeWorkerCount(4);
		auto host = std::make_unique<vessaui::Dataset>("gui/host.gui");
		host->load();
		// The worker count is a static setting that outlives this dataset, so it is put back to 0
		// for the tests that follow.
		vessaui::Dataset::_setIncludeWorkerCount(0);
		darray<vessaparticle::System*> systems;
		for (const char* part : {"a", "b", "c", "d", "e", "f"})
		{
			SCOPED_TRACE(part);
			std::string p = part;
			auto* spark = host->getObject<vessauiparticle::Particle>("spark_" + p);
			auto* stage = host->getObject<vessauiparticle::Particle>("stage_" + p);
			auto* burst = host->getObject<vessauiparticle::System>("burst_" + p);
			ASSERT_NE(spark->getSystem(), nullptr);
			ASSERT_NE(stage->getSystem(), nullptr);
			ASSERT_NE(burst->getSystem(), nullptr);
			EXPECT_EQ(spark->getSystem()->filename, "graphics/particles/spark.xml");
			EXPECT_EQ(burst->getSystem()->filename, "graphics/particles/burst.xml");
			// After the merge an included object must refer to the host and not to the dataset its
			// part was read into.
			EXPECT_EQ(spark->getDataset(), host.get());
			systems.add(spark->getSystem());
			systems.add(stage->getSystem());
		}
		// Six parts with two collected systems each give 12 pointers. A system shared by two
		// objects would be dropped here and lower the count.
		systems.removeDuplicates();
		EXPECT_EQ(systems.size(), 12) << "every object owns its own copy";
		// Each file's root is merged as a root of its own.
		host->getObject("part_a")->update(0.5f);
		// Only part_a has been updated and only part_a is drawn, so the two batches come from its
		// objects alone.
		this->render->batches.clear();
		host->getObject("part_a")->draw();
		EXPECT_EQ(this->render->batches.size(), 2u) << "the sparkle and the stage's jet";
	}
} // namespace
