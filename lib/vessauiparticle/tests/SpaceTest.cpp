/*
 * Checks the life of a Space object's binding: it is made by name on update, drives and draws one
 * space of the System object's particle system, and is undone when an object is destroyed, renamed
 * to another target or taken out of the dataset. The fixture puts the System object "stage" and
 * the Space object "view" under a common root. Many tests compare pointers on both sides of a
 * link, because one forgotten side would leave a pointer to a deleted object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/StageDataset.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"

namespace
{
	using SpaceTest = support::StageTest;

	TEST_F(SpaceTest, ASpaceObjectBindsItsSystemObjectAndSpaceByNameOnUpdate)
	{
		this->bindView();
		EXPECT_EQ(this->view->getSpace(), nullptr) << "binding waits for the update";
		this->dataset->update(0.0f);
		// The second update finds the names unchanged and must not register the view again; the
		// count of 1 below depends on it.
		this->dataset->update(0.0f);
		EXPECT_EQ(this->view->getSystemObject(), this->stage);
		ASSERT_NE(this->view->getSpace(), nullptr);
		EXPECT_EQ(this->view->getSpace(), this->stage->getSystem()->getSpace("steady"));
		EXPECT_EQ(this->stage->getSpaceObjects().size(), 1);
		// Changing just the space keeps the link to the System object, so its list still holds the
		// view once.
		this->view->setProperty("space", "other");
		this->dataset->update(0.0f);
		EXPECT_EQ(this->view->getSpace(), this->stage->getSystem()->getSpace("other"));
		EXPECT_EQ(this->stage->getSpaceObjects().size(), 1);
	}

	TEST_F(SpaceTest, BadNamesWarnOnceAndClearWhatTheyNamed)
	{
		struct Case
		{
			const char* systemObject;
			const char* space;
			const char* warning;
			// What is left of the system_object name: nothing if that lookup failed, but the name
			// stays if the object was found and only the space was missing.
			const char* keptSystemObject;
		};
		const Case cases[] = {
		    {"label", "steady", "WARNING: Space 'view': referenced object 'label' not a subclass of System!", ""},
		    {"nothing", "steady", "WARNING: Space 'view': referenced object 'nothing' not a subclass of System!", ""},
		    {"view", "steady", "WARNING: Space 'view': referenced object 'view' not a subclass of System!", ""},
		    {"stage", "missing", "WARNING: Space 'view': cannot find space 'missing' in System 'stage'!", "stage"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.warning);
			this->log.clear();
			this->view->setProperty("system_object", c.systemObject);
			this->view->setProperty("space", c.space);
			this->dataset->update(0.0f);
			// The second update is the real check: the cleared names must keep it from warning
			// again.
			this->dataset->update(0.0f);
			std::vector<dstr> lines = this->log.lines("vessauiparticle");
			ASSERT_EQ(lines.size(), 1u);
			EXPECT_EQ(lines[0], c.warning);
			EXPECT_EQ(this->view->getProperty("system_object"), c.keptSystemObject);
			EXPECT_EQ(this->view->getProperty("space"), "");
			EXPECT_EQ(this->view->getSpace(), nullptr);
		}
	}

	TEST_F(SpaceTest, AFixedStepSpaceAdvancesInWholeStepsFromItsAccumulator)
	{
		this->bindView();
		vessaparticle::Space* space = this->stage->getSystem()->getSpace("steady");
		vessaparticle::Emitter* jet = space->emitters[0];
		// 0.3125 s: two steps of 0.125, 0.0625 left; then 0.375: three more, nothing left.
		this->dataset->update(0.3125f);
		EXPECT_FLOAT_EQ(jet->totalTimer, 0.25f);
		EXPECT_FLOAT_EQ(space->timeAccumulator, 0.0625f);
		this->dataset->update(0.3125f);
		EXPECT_FLOAT_EQ(jet->totalTimer, 0.625f);
		EXPECT_FLOAT_EQ(space->timeAccumulator, 0.0f);
		// The System object itself never advances a space.
		EXPECT_FLOAT_EQ(this->stage->getSystem()->getSpace("other")->emitters[0]->totalTimer, 0.0f);
	}

	TEST_F(SpaceTest, ADisabledSpaceObjectOrParentStopsTheSpace)
	{
		this->bindView();
		// Exactly one step of 0.125, so the accumulator is empty when the space is stopped.
		this->dataset->update(0.125f);
		vessaparticle::Space* space = this->view->getSpace();
		ASSERT_NE(space, nullptr);
		float before = space->emitters[0]->totalTimer;
		// The root is disabled while the view's own flag stays true, so this tests the derived
		// flag.
		this->root->setEnabled(false);
		this->view->update(0.5f);
		EXPECT_FALSE(space->enabled);
		EXPECT_FLOAT_EQ(space->emitters[0]->totalTimer, before);
		this->root->setEnabled(true);
		this->view->update(0.5f);
		EXPECT_TRUE(space->enabled);
		// The 0.5 s that passed while disabled must be dropped, not saved up: otherwise the total
		// would be a whole second above the earlier value.
		EXPECT_FLOAT_EQ(space->emitters[0]->totalTimer, before + 0.5f);
	}

	TEST_F(SpaceTest, ResizingTheSpaceObjectScalesAllItsEmittersByTheFirst)
	{
		this->bindView();
		this->addEmitter("nozzle", mrect(40.0f, 50.0f, 100.0f, 50.0f));
		this->dataset->update(0.0f);
		vessaparticle::Space* space = this->view->getSpace();
		// Binding the nozzle has already stretched the jet from (10, 10) to (100, 50); the wide
		// emitter is still at (30, 5).
		ASSERT_EQ(space->emitters[0]->dimensions, mvec3(100.0f, 50.0f, 1.0f));
		this->view->setSize(200.0f, 200.0f);
		EXPECT_EQ(space->emitters[0]->dimensions, mvec3(200.0f, 200.0f, 1.0f));
		// The jet's factors are 200 / 100 = 2 and 200 / 50 = 4, so the wide emitter goes to 30 * 2
		// = 60 and 5 * 4 = 20.
		EXPECT_EQ(space->emitters[1]->dimensions, mvec3(60.0f, 20.0f, 2.0f));
		// Another space of the system is not the Space object's to resize.
		EXPECT_EQ(this->stage->getSystem()->getSpace("other")->emitters[0]->dimensions, mvec3(1.0f, 1.0f, 1.0f));
	}

	TEST_F(SpaceTest, ASpaceObjectDrawsItsSpaceCentredInItsColour)
	{
		this->bindView();
		// A full second gives the jet time to emit; without particles the draw checks would have
		// nothing to look at.
		this->dataset->update(1.0f);
		ASSERT_GT(this->view->getSpace()->particles.size(), 0);
		this->view->setColor(vessa::Color(255, 255, 255, 100));
		this->render->batches.clear();
		this->root->draw();
		ASSERT_EQ(this->render->batches.size(), 1u) << "the jet draws; the wide emitter has no texture";
		// Drawn in the frame of the view's pivot, its centre: the particle origin needs no offset there.
		EXPECT_FLOAT_EQ(this->render->batches[0].modelview.data[12], 200.0f);
		EXPECT_FLOAT_EQ(this->render->batches[0].modelview.data[13], 200.0f);
		for (const vessa::ColoredTexturedVertex& vertex : this->render->batches[0].vertices)
		{
			// The top byte of the vertex colour is alpha, which must carry the 100 set on the
			// view.
			EXPECT_EQ(vertex.color >> 24, 100u);
		}
		// With alpha 0, _draw marks the space invisible, so not even transparent batches are sent.
		this->view->setAlpha(0);
		this->render->batches.clear();
		this->root->draw();
		EXPECT_EQ(this->render->batches.size(), 0u);
	}

	TEST_F(SpaceTest, MovingToAnotherSystemObjectLetsGoOfTheEmittersOfTheOldSystem)
	{
		auto* other = new vessauiparticle::System("other_stage");
		this->root->registerChild(other);
		// Both System objects load the same file, so all names match and only the pointers tell
		// the systems apart.
		other->setProperty("filepath", "graphics/particles/stage.xml");
		this->bindView();
		vessauiparticle::Emitter* nozzle = this->addEmitter("nozzle", mrect(40.0f, 50.0f, 100.0f, 50.0f));
		this->dataset->update(0.1f);
		ASSERT_EQ(nozzle->getEmitter(), this->stage->getSystem()->getEmitter("jet"));
		this->view->setProperty("system_object", "other_stage");
		// The space name is the same as before. A comparison by name alone would keep the old
		// space, so leaving the System object has to clear the pointer first.
		this->view->setProperty("space", "steady");
		this->dataset->update(0.1f);
		EXPECT_EQ(this->stage->getSpaceObjects().size(), 0);
		EXPECT_EQ(nozzle->getEmitter(), other->getSystem()->getEmitter("jet"));
		// The old system goes; nothing here may still point into it (the sanitizer watches).
		this->stage->setProperty("filepath", "");
		this->dataset->update(0.1f);
		this->root->draw();
		EXPECT_EQ(nozzle->getEmitter(), other->getSystem()->getEmitter("jet"));
	}

	TEST_F(SpaceTest, DestroyedObjectsLeaveTheBindingsOfTheOthers)
	{
		this->bindView();
		auto* nozzle = new vessauiparticle::Emitter("nozzle");
		nozzle->setProperty("space_object", "view");
		nozzle->setProperty("emitter", "jet");
		// Made a child of the root and not of the view, so that destroying the view leaves the
		// nozzle alive with its pointers to be checked.
		this->root->registerChild(nozzle);
		this->dataset->update(0.1f);
		ASSERT_EQ(this->view->getEmitterObjects().size(), 1);
		ASSERT_NE(nozzle->getEmitter(), nullptr);

		this->dataset->destroyObjects(this->view);
		EXPECT_EQ(this->stage->getSpaceObjects().size(), 0);
		EXPECT_EQ(nozzle->getSpaceObject(), nullptr);
		EXPECT_EQ(nozzle->getEmitter(), nullptr);

		// The replacement takes the same name before the next update, so the nozzle still has its
		// space_object name and finds the new view by it.
		auto* view = new vessauiparticle::Space("view");
		this->root->registerChild(view);
		view->setProperty("system_object", "stage");
		view->setProperty("space", "steady");
		this->dataset->update(0.1f);
		ASSERT_EQ(nozzle->getSpaceObject(), view);
		this->dataset->destroyObjects(nozzle);
		EXPECT_EQ(view->getEmitterObjects().size(), 0);
		// Now the other end goes first: the System object's destructor has to clear the pointers
		// in the view.
		this->dataset->destroyObjects(this->stage);
		EXPECT_EQ(view->getSystemObject(), nullptr);
		EXPECT_EQ(view->getSpace(), nullptr);
		// One more update and draw with the System object gone, to show that neither reaches into
		// deleted objects.
		this->dataset->update(0.1f);
		this->root->draw();
	}

	TEST_F(SpaceTest, AClonedSpaceObjectKeepsTheNamesButNoBinding)
	{
		this->bindView();
		this->dataset->update(0.1f);
		std::unique_ptr<vessaui::Object> copy(this->view->clone());
		auto* space = dynamic_cast<vessauiparticle::Space*>(copy.get());
		ASSERT_NE(space, nullptr);
		EXPECT_EQ(space->getProperty("system_object"), "stage");
		EXPECT_EQ(space->getProperty("space"), "steady");
		EXPECT_EQ(space->getSystemObject(), nullptr);
		EXPECT_EQ(space->getSpace(), nullptr);
		// Still one entry: cloning must not add the copy to the System object's list.
		EXPECT_EQ(this->stage->getSpaceObjects().size(), 1);
	}

	TEST_F(SpaceTest, ObjectsTakenOutOfTheirDatasetLetGoOnTheirNextUpdate)
	{
		this->bindView();
		vessauiparticle::Emitter* nozzle = this->addEmitter("nozzle", mrect(40.0f, 50.0f, 100.0f, 50.0f));
		this->dataset->update(0.1f);
		ASSERT_NE(nozzle->getEmitter(), nullptr);
		this->root->unregisterChild(this->view);
		// Out of the dataset nobody deletes them but the test.
		std::unique_ptr<vessaui::Object> view(this->view);
		// Locals are destroyed in reverse order, so the nozzle goes before the view that is its
		// parent.
		std::unique_ptr<vessaui::Object> child(nozzle);
		// The dataset no longer updates the view, so the test calls it directly. With no dataset,
		// the update drops the binding but keeps the names.
		view->update(0.1f);
		EXPECT_EQ(this->view->getSystemObject(), nullptr);
		EXPECT_EQ(this->view->getSpace(), nullptr);
		EXPECT_EQ(this->stage->getSpaceObjects().size(), 0);
		EXPECT_EQ(nozzle->getSpaceObject(), nullptr);
		EXPECT_EQ(nozzle->getEmitter(), nullptr);
		EXPECT_EQ(this->view->getProperty("system_object"), "stage") << "the names stay for a later dataset";
		EXPECT_EQ(this->view->getEmitterObjects().size(), 0);
	}
} // namespace
