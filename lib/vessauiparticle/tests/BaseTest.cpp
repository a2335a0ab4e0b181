/*
 * Checks what Particle and System objects share: finding and loading their particle file,
 * replacing or dropping the loaded system, scaling its emitters to the object's size, cloning, and
 * listing properties. The tests register an object in a dataset before giving it a file, because
 * paths are resolved against the dataset and the load happens as the property is set. Results are
 * read from the loaded system itself, such as its filename or its emitters' dimensions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dorvik/Exception.h"
#include "support/TempDir.h"
#include "support/UiParticleFixture.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/System.h"
#include "vessaui/Dataset.h"
#include "vessauiparticle/Particle.h"
#include "vessauiparticle/System.h"
#include "vessauiparticle/vessauiparticle.h"

namespace
{
	class BaseTest : public support::UiParticleTest
	{
	protected:
		// A dataset without a file whose relative paths start at filepath.
		std::unique_ptr<vessaui::Dataset> makeDataset(const dstr& filepath)
		{
			auto dataset = std::make_unique<vessaui::Dataset>("", "native");
			dataset->setFilepath(filepath);
			return dataset;
		}
		// A particle file only at path: the load succeeds only when it resolves there.
		static void placeSystem(const std::string& path)
		{
			support::TempDir::write(path, "<System><Space name=\"only\"><Emitter/></Space></System>");
		}
	};

	TEST_F(BaseTest, FileNamesResolveAgainstTheDefaultPathAndTheDatasetsFilePath)
	{
		struct Case
		{
			const char* datasetPath;
			const char* defaultPath;
			const char* property;
			const char* value;
			// Serves twice: as the place where the file is written and as the filename the loaded
			// system must report.
			const char* loaded;
		};
		// The first row climbs three levels out of data/gui/menus and then goes down into
		// graphics/particles. The second has the same two paths, but filepath leaves the default
		// path out. The last shows that "." and ".." parts are folded away.
		const Case cases[] = {
		    {"data/gui/menus", "../../../graphics/particles", "filename", "fire.xml", "graphics/particles/fire.xml"},
		    {"data/gui/menus", "../../../graphics/particles", "filepath", "sub/fire.xml", "data/gui/menus/sub/fire.xml"},
		    {"", "particles", "filename", "fire.xml", "particles/fire.xml"},
		    {"", "", "filename", "fire.xml", "fire.xml"},
		    {"data/gui", "", "filename", "./more/../fire.xml", "data/gui/fire.xml"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::string(c.property) + "=" + c.value + " in '" + c.datasetPath + "'");
			placeSystem(c.loaded);
			// The default path outlives the row, so every row sets its own, even when it is empty.
			vessauiparticle::setDefaultPath(c.defaultPath);
			auto dataset = this->makeDataset(c.datasetPath);
			auto* object = new vessauiparticle::Particle("p");
			dataset->registerObjects(object, true);
			EXPECT_TRUE(object->setProperty(c.property, c.value));
			ASSERT_NE(object->getSystem(), nullptr);
			EXPECT_EQ(object->getSystem()->filename, c.loaded);
			// Removed so that a later row cannot pass by finding this row's file.
			std::filesystem::remove(c.loaded);
		}
	}

	TEST_F(BaseTest, EachFilePropertyClearsTheOther)
	{
		auto dataset = this->makeDataset("");
		vessauiparticle::setDefaultPath("graphics/particles");
		auto* object = new vessauiparticle::Particle("p");
		dataset->registerObjects(object, true);
		object->setProperty("filename", "spark.xml");
		EXPECT_EQ(object->getProperty("filename"), "spark.xml");
		EXPECT_EQ(object->getProperty("filepath"), "");
		// Kept for comparison: the same pointer afterwards proves that nothing was reloaded.
		vessaparticle::System* first = object->getSystem();
		object->setProperty("filepath", "graphics/particles/burst.xml");
		EXPECT_EQ(object->getProperty("filename"), "");
		EXPECT_EQ(object->getProperty("filepath"), "graphics/particles/burst.xml");
		// The property path loads only when nothing is loaded: the first system stays.
		EXPECT_EQ(object->getSystem(), first);
		EXPECT_EQ(object->getSystem()->filename, "graphics/particles/spark.xml");
	}

	TEST_F(BaseTest, SetFilenameReplacesTheLoadedSystem)
	{
		auto dataset = this->makeDataset("");
		vessauiparticle::setDefaultPath("graphics/particles");
		auto* object = new vessauiparticle::Particle("p");
		dataset->registerObjects(object, true);
		object->setFilename("spark.xml");
		ASSERT_NE(object->getSystem(), nullptr);
		// setFilename drops the loaded system and loads the new file, whereas a new path set
		// through the property leaves a loaded system in place.
		object->setFilename("burst.xml");
		ASSERT_NE(object->getSystem(), nullptr);
		EXPECT_EQ(object->getSystem()->filename, "graphics/particles/burst.xml");
		object->setFilename("");
		EXPECT_EQ(object->getSystem(), nullptr);
	}

	TEST_F(BaseTest, AnEmptyFilenameDeletesTheSystemAndExpiresASystemObjectWithoutAnEvent)
	{
		auto dataset = this->makeDataset("");
		vessauiparticle::setDefaultPath("graphics/particles");
		auto* object = new vessauiparticle::System("s");
		dataset->registerObjects(object, true);
		// Attached before the file is set, so that an event raised at any later point would be
		// counted.
		support::EventCounter::attach(object, vessauiparticle::ParticleSystemExpired);
		object->setProperty("filename", "spark.xml");
		ASSERT_NE(object->getSystem(), nullptr);
		EXPECT_FALSE(object->isExpiredFlag());
		object->setProperty("filename", "");
		EXPECT_EQ(object->getSystem(), nullptr);
		EXPECT_TRUE(object->isExpiredFlag());
		// Without a system, System::update marks the object expired and raises nothing. The events
		// are processed before counting, so that one still waiting in the queue would show up.
		object->update(0.1f);
		dataset->processEvents();
		EXPECT_EQ(support::EventCounter::count(), 0);
	}

	TEST_F(BaseTest, AFileThatDoesNotLoadPassesItsErrorThroughAndLeavesNoSystem)
	{
		auto dataset = this->makeDataset("");
		auto* object = new vessauiparticle::Particle("p");
		dataset->registerObjects(object, true);
		// The missing file may fail with any exception type; the broken one below has to raise the
		// library's own.
		EXPECT_ANY_THROW(object->setProperty("filename", "missing.xml"));
		EXPECT_EQ(object->getSystem(), nullptr);
		// The XML is well formed but refers to an affector that does not exist, so the failure
		// comes while the system is being built. The test sets no default path and relies on
		// "particles", the one init() restores.
		support::TempDir::write("particles/broken.xml", "<System><Space><Affector reference=\"nothing\"/></Space></System>");
		EXPECT_THROW(object->setFilename("broken.xml"), dorvik::_Exception);
		EXPECT_EQ(object->getSystem(), nullptr);
	}

	TEST_F(BaseTest, TheEmittersScaleSoThatTheFirstSpansTheObject)
	{
		auto dataset = this->makeDataset("");
		auto* object = new vessauiparticle::System("s");
		dataset->registerObjects(object, true);
		object->setProperty("filepath", "graphics/particles/stage.xml");
		// The list spans all spaces of the system: jet and wide belong to one space, spare to
		// another.
		darray<vessaparticle::Emitter*> emitters = object->getSystem()->getEmitters();
		ASSERT_EQ(emitters.size(), 3);
		// jet (10, 10, 1), wide (30, 5, 2), spare (1, 1, 1)
		object->setSize(100.0f, 50.0f);
		// The factors come from the jet: 100 / 10 = 10 for x and 50 / 10 = 5 for y. The wide
		// emitter thus goes from (30, 5) to (300, 25), and the z values stay.
		EXPECT_EQ(emitters[0]->dimensions, mvec3(100.0f, 50.0f, 1.0f));
		EXPECT_EQ(emitters[1]->dimensions, mvec3(300.0f, 25.0f, 2.0f));
		EXPECT_EQ(emitters[2]->dimensions, mvec3(10.0f, 5.0f, 1.0f));
		// A size of 0 leaves its axis alone.
		object->setSize(200.0f, 0.0f);
		// The jet is now 100 wide, so the x factor is 200 / 100 = 2 and the wide emitter goes from
		// 300 to 600.
		EXPECT_EQ(emitters[0]->dimensions, mvec3(200.0f, 50.0f, 1.0f));
		EXPECT_EQ(emitters[1]->dimensions, mvec3(600.0f, 25.0f, 2.0f));
	}

	TEST_F(BaseTest, AnEmitterWithoutExtentTakesTheSizeItself)
	{
		auto dataset = this->makeDataset("");
		support::TempDir::write("flat.xml", "<S><Space><Emitter dimensions=\"0,2,0\"/><Emitter dimensions=\"4,4,4\"/></Space></S>");
		auto* object = new vessauiparticle::Particle("p");
		dataset->registerObjects(object, true);
		object->setProperty("filepath", "flat.xml");
		object->setSize(50.0f, 10.0f);
		darray<vessaparticle::Emitter*> emitters = object->getSystem()->getEmitters();
		// The first emitter has no x extent, so there is no ratio to apply and both emitters get x
		// = 50, whatever the second had.
		EXPECT_EQ(emitters[0]->dimensions, mvec3(50.0f, 10.0f, 0.0f));
		// On y the first emitter has 2, so the factor is 10 / 2 = 5 and the second goes from 4 to
		// 20.
		EXPECT_EQ(emitters[1]->dimensions, mvec3(50.0f, 20.0f, 4.0f));
	}

	TEST_F(BaseTest, AClonedObjectOwnsACopyOfTheSystem)
	{
		auto dataset = this->makeDataset("");
		auto* object = new vessauiparticle::Particle("p");
		dataset->registerObjects(object, true);
		object->setProperty("filepath", "graphics/particles/spark.xml");
		object->setProperty("always_enabled", "1");
		// The clone is not registered in the dataset, so the test has to delete it.
		std::unique_ptr<vessaui::Object> copy(object->clone());
		auto* particle = dynamic_cast<vessauiparticle::Particle*>(copy.get());
		ASSERT_NE(particle, nullptr);
		EXPECT_EQ(particle->getProperty("filepath"), "graphics/particles/spark.xml");
		EXPECT_EQ(particle->getProperty("always_enabled"), "1");
		ASSERT_NE(particle->getSystem(), nullptr);
		// Two separate systems, so that deleting one object cannot take the other's system away.
		EXPECT_NE(particle->getSystem(), object->getSystem());
		EXPECT_EQ(particle->getSystem()->spaces.size(), 1);
	}

	TEST_F(BaseTest, PropertiesAreListedAfterTheObjectsOwn)
	{
		vessauiparticle::Particle object("p");
		darray<vessaui::PropertyDescription> descriptions = object.getPropertyDescriptions();
		// Counted from a plain Object instead of written as a number, so the test holds when
		// Object gains properties.
		int own = vessaui::Object("o").getPropertyDescriptions().size();
		ASSERT_EQ(descriptions.size(), own + 3);
		EXPECT_EQ(descriptions[own].getName(), "filename");
		EXPECT_EQ(descriptions[own + 1].getName(), "filepath");
		EXPECT_EQ(descriptions[own + 2].getName(), "always_enabled");
		EXPECT_EQ(descriptions[own + 2].getType(), vessaui::PropertyDescription::Type::Bool);
		// Property values travel as strings: a bool reads as "0" or "1".
		EXPECT_EQ(object.getProperty("always_enabled"), "0");
		EXPECT_TRUE(object.setProperty("always_enabled", "1"));
		EXPECT_TRUE(object.isAlwaysEnabled());
	}
} // namespace
