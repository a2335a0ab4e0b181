/*
 * Steps UI particle objects through a dataset and checks when their systems expire, how often the
 * expiry event fires and what is drawn. The tests put objects under one root and count events
 * through a static counter that is set to 0 when it is attached to a receiver. A frame is an
 * update of 0.05 s followed by processEvents, so the count is read only after both calls. The
 * later tests leave this loop and update systems or objects directly, with steps long enough to
 * settle the outcome at once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/UiParticleFixture.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"
#include "vessaui/Dataset.h"
#include "vessaui/ObjectContainer.h"
#include "vessauiparticle/Particle.h"
#include "vessauiparticle/Space.h"
#include "vessauiparticle/System.h"
#include "vessauiparticle/vessauiparticle.h"

namespace
{
	class SystemTest : public support::UiParticleTest
	{
	protected:
		std::unique_ptr<vessaui::Dataset> dataset;
		vessaui::Object* root = nullptr;

		void SetUp() override
		{
			support::UiParticleTest::SetUp();
			this->dataset = std::make_unique<vessaui::Dataset>("", "native");
			this->root = new vessaui::Object("root");
			this->dataset->registerObjects(this->root, true);
		}
		void TearDown() override
		{
			// The dataset must go before the base tears down the UI and particle libraries, as its
			// objects hold particle systems. The raw root pointer is not deleted here.
			this->dataset.reset();
			support::UiParticleTest::TearDown();
		}

		// Hands the object back with its own type, so a test can create, register and keep it in
		// one line.
		template <class T> T* add(T* object)
		{
			this->root->registerChild(object);
			return object;
		}
		// True as well for a system without emitters, since the loop then finds nothing still
		// running.
		bool allEmittersExpired(vessaparticle::System* system) const
		{
			for (vessaparticle::Emitter* emitter : system->getEmitters())
			{
				if (!emitter->isExpired())
				{
					return false;
				}
			}
			return true;
		}
		// Frames of 0.05 s; each event must come in the first frame that starts with every emitter expired.
		void runFrames(vessauiparticle::System* systemObject, int frames, int& firstEventFrame)
		{
			for (int i = 0; i < frames; ++i)
			{
				// Sampled before the update, because the update itself may expire the last
				// emitter; the event is then due one frame later.
				bool expiredBefore = this->allEmittersExpired(systemObject->getSystem());
				int before = support::EventCounter::count();
				this->dataset->update(0.05f);
				this->dataset->processEvents();
				if (support::EventCounter::count() != before)
				{
					EXPECT_TRUE(expiredBefore) << "frame " << i;
					// Only a negative value is overwritten, so callers pass -1 and the first of
					// several events is the one kept.
					if (firstEventFrame < 0)
					{
						firstEventFrame = i;
					}
				}
			}
		}
	};

	// Forty frames make 2 s, well beyond the 0.6 s the system needs, so a repeated event would
	// show up in the count. The reset does not touch the counter, which therefore reaches 2 after
	// the second run.
	TEST_F(SystemTest, ASystemObjectReportsExpiryOnceAndAgainAfterAReset)
	{
		auto* systemObject = this->add(new vessauiparticle::System("burst"));
		systemObject->setProperty("filepath", "graphics/particles/burst.xml");
		auto* spaceObject = this->add(new vessauiparticle::Space("pop"));
		spaceObject->setProperty("system_object", "burst");
		spaceObject->setProperty("space", "pop");
		support::EventCounter::attach(systemObject, vessauiparticle::ParticleSystemExpired);
		int firstEventFrame = -1;
		this->runFrames(systemObject, 40, firstEventFrame);
		// At 0.05 s a frame, 0.6 s takes twelve frames, numbered 0 to 11. No event may come before
		// frame 11.
		EXPECT_EQ(support::EventCounter::count(), 1);
		// The long emitter stops at 0.5 s and its last particle lives 0.1 s more.
		EXPECT_GE(firstEventFrame, 11);
		EXPECT_TRUE(systemObject->isExpiredFlag());

		systemObject->_resetSystem();
		EXPECT_FALSE(systemObject->isExpiredFlag());
		EXPECT_EQ(spaceObject->getSpace(), nullptr) << "a reset unbinds the Space objects; they bind again on update";
		EXPECT_EQ(systemObject->getSpaceObjects().size(), 0);
		firstEventFrame = -1;
		this->runFrames(systemObject, 40, firstEventFrame);
		EXPECT_EQ(support::EventCounter::count(), 2);
		// The reset cleared this link, so finding it again shows that the updates of the second
		// run bound the Space object anew.
		EXPECT_EQ(spaceObject->getSystemObject(), systemObject);
	}

	// One finished space is enough to expire the whole system, even while an emitter in another
	// space is still running. Twenty frames make 1 s, and the event must come once although the
	// updates go on after expiry.
	TEST_F(SystemTest, ASystemWithTwoSpacesExpiresWhenOneHasNoWorkingEmitter)
	{
		auto* object = this->add(new vessauiparticle::Particle("two"));
		object->setProperty("filepath", "graphics/particles/two_spaces.xml");
		support::EventCounter::attach(object, vessauiparticle::ParticleSystemExpired);
		for (int i = 0; i < 20; ++i)
		{
			this->dataset->update(0.05f);
			this->dataset->processEvents();
		}
		EXPECT_TRUE(object->isExpired());
		EXPECT_FALSE(object->getSystem()->getSpace("endless")->emitters[0]->isExpired());
		EXPECT_EQ(support::EventCounter::count(), 1);
	}

	// Unlike the System object, which reports in the frame after its emitters end, a Particle
	// object reports in the very frame whose update expires it. The loop checks this: as long as
	// the object is not expired the count must be 0, and right after the loop it must be 1.
	TEST_F(SystemTest, AParticleObjectFiresWhenItsOwnUpdateExpiresTheSystem)
	{
		auto* object = this->add(new vessauiparticle::Particle("burst"));
		object->setProperty("filepath", "graphics/particles/burst.xml");
		support::EventCounter::attach(object, vessauiparticle::ParticleSystemExpired);
		int frames = 0;
		// The limit of 100 frames, 5 s in all, ends the loop if the system never expires; the
		// check after it then fails.
		while (!object->isExpired() && frames < 100)
		{
			EXPECT_EQ(support::EventCounter::count(), 0);
			this->dataset->update(0.05f);
			this->dataset->processEvents();
			++frames;
		}
		EXPECT_TRUE(object->isExpired());
		EXPECT_EQ(support::EventCounter::count(), 1);
		// One more frame on an expired object must not fire again.
		this->dataset->update(0.05f);
		this->dataset->processEvents();
		EXPECT_EQ(support::EventCounter::count(), 1);
		object->_resetSystem();
		EXPECT_FALSE(object->isExpired());
		for (int i = 0; i < 40; ++i)
		{
			this->dataset->update(0.05f);
			this->dataset->processEvents();
		}
		EXPECT_EQ(support::EventCounter::count(), 2);
	}

	// A system is expired once at least one of its spaces has no running emitter. A space without
	// emitters meets this at once, while a system without spaces has none to meet it and stays
	// unexpired.
	TEST_F(SystemTest, ExpiryFollowsTheEmittersOfEachSpace)
	{
		struct Case
		{
			const char* xml;
			bool expired;
		};
		const Case cases[] = {
		    {"<S/>", false},
		    {"<S><Space/></S>", true},
		    {"<S><Space><Emitter/></Space></S>", false},
		    {"<S><Space><Emitter loops=\"1\" duration=\"0.1\"/></Space></S>", true},
		    {"<S><Space><Emitter loops=\"1\" duration=\"0.1\"/><Emitter/></Space></S>", false},
		    {"<S><Space><Emitter/></Space><Space><Emitter loops=\"1\" duration=\"0.1\"/></Space></S>", true},
		};
		int index = 0;
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.xml);
			// The index grows between the two names: the first case writes case0.xml and names its
			// object case1. Each case gets a file and an object of its own under the shared root.
			dstr file = dstr("case") + dstr(index++) + ".xml";
			support::TempDir::write(file, c.xml);
			auto* object = this->add(new vessauiparticle::Particle("case" + dstr(index)));
			object->setProperty("filepath", file);
			// A single step of 0.5 s outlasts the 0.1 s loop, while an emitter without these
			// attributes keeps running.
			object->getSystem()->update(0.5f);
			EXPECT_EQ(object->isExpired(), c.expired);
		}
	}

	TEST_F(SystemTest, AParticleObjectFollowsItsEnabledFlagAndDrawsItsSystemCentred)
	{
		auto* object = this->add(new vessauiparticle::Particle("spark"));
		object->setRect(mrect(10.0f, 20.0f, 100.0f, 60.0f));
		// With the pivot at the corner, the translation in the modelview is the rectangle's own
		// position, 10 and 20.
		object->setPivot(0.0f, 0.0f);
		object->setProperty("filepath", "graphics/particles/spark.xml");
		object->setEnabled(false);
		object->update(1.0f);
		EXPECT_FALSE(object->getSystem()->enabled);
		EXPECT_EQ(object->getSystem()->spaces[0]->particles.size(), 0) << "a disabled system does not advance";
		object->setEnabled(true);
		object->update(1.0f);
		ASSERT_GT(object->getSystem()->spaces[0]->particles.size(), 0);

		struct Case
		{
			vessa::Color color;
			vessa::Color expected;
		};
		const Case cases[] = {
		    {vessa::Color(255, 255, 255, 255), vessa::Color(255, 255, 255, 255)},
		    {vessa::Color(255, 0, 255, 128), vessa::Color(255, 0, 255, 128)},
		};
		// The particles are white, so the object's colour, alpha included, must arrive unchanged
		// at each vertex.
		for (const Case& c : cases)
		{
			object->setColor(c.color);
			this->render->batches.clear();
			this->root->draw();
			ASSERT_EQ(this->render->batches.size(), 1u);
			const support::ParticleRenderSystem::Batch& batch = this->render->batches[0];
			// Each quad is drawn as two triangles, which makes six vertices.
			EXPECT_EQ(batch.vertices.size() % 6, 0u);
			// The quads of the still particles sit on the centre of the 100 x 60 rectangle at (10, 20).
			EXPECT_FLOAT_EQ(batch.modelview.data[12], 10.0f);
			EXPECT_FLOAT_EQ(batch.modelview.data[13], 20.0f);
			for (const vessa::ColoredTexturedVertex& vertex : batch.vertices)
			{
				// Half of 100 x 60 is 50 and 30, so a quad of 2 x 2 has its corners at x 49 or 51
				// and y 29 or 31.
				EXPECT_NEAR(std::abs(vertex.x - 50.0f), 1.0f, 1e-4f);
				EXPECT_NEAR(std::abs(vertex.y - 30.0f), 1.0f, 1e-4f);
				EXPECT_EQ(vertex.color, this->render->getNativeColorUInt(c.expected));
			}
		}
		// Hidden by a transparent parent, the system stays undrawn and is marked invisible.
		this->root->setAlpha(0);
		// The last colour case left a batch behind, which would spoil the count of 0.
		this->render->batches.clear();
		object->draw();
		EXPECT_EQ(this->render->batches.size(), 0u);
		EXPECT_FALSE(object->getSystem()->visible);
	}
} // namespace
