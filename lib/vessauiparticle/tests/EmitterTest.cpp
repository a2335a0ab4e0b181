/*
 * Checks how a UI Emitter object finds a particle emitter through its Space object and then steers
 * it. An update binds by name, captures the emitter's own direction and size, and fits its
 * dimensions to the object; a draw then works out position, direction and size from the captured
 * values. The shared fixture supplies the System object "stage", the Space object "view" and a
 * captured log. bindView() has to come before the update that is meant to bind an emitter.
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
	using EmitterTest = support::StageTest;

	// Allows a small tolerance per axis, because turned directions come out of floating-point
	// trigonometry and are seldom exact.
	void expectNear(const mvec3& actual, const mvec3& expected)
	{
		EXPECT_NEAR(actual.x, expected.x, 1e-4f);
		EXPECT_NEAR(actual.y, expected.y, 1e-4f);
		EXPECT_NEAR(actual.z, expected.z, 1e-4f);
	}

	TEST_F(EmitterTest, BindingCapturesTheEmitterAndPlacesItAtThePivot)
	{
		this->bindView();
		vessauiparticle::Emitter* nozzle = this->addEmitter("nozzle", mrect(40.0f, 50.0f, 100.0f, 50.0f));
		// addEmitter only sets things up; the binding itself happens in this update, so the
		// results are read after it.
		this->dataset->update(0.0f);
		vessaparticle::Emitter* jet = this->stage->getSystem()->getEmitter("jet");
		ASSERT_EQ(nozzle->getEmitter(), jet);
		EXPECT_EQ(nozzle->getSpaceObject(), this->view);
		EXPECT_EQ(this->view->getEmitterObjects().size(), 1);
		// The pivot (the centre of a first size) of the object at (40, 50) inside the 200 x 200 view,
		// measured from the view's centre.
		EXPECT_EQ(nozzle->getPivot(), mvec2(50.0f, 25.0f));
		// The position (40, 50) plus the pivot (50, 25) gives (90, 75). Less the view's centre
		// (100, 100), this is the jet's position (-10, -25).
		EXPECT_EQ(nozzle->getBindPoint(), mvec2(90.0f, 75.0f));
		EXPECT_EQ(nozzle->getCapturedPosition(), mvec3(90.0f, 75.0f, 0.0f));
		expectNear(jet->position, mvec3(-10.0f, -25.0f, 0.0f));
		EXPECT_EQ(jet->dimensions, mvec3(100.0f, 50.0f, 1.0f));
		// The captured values are the jet's own from the particle file; the drawing test starts
		// from these same numbers.
		EXPECT_EQ(nozzle->getCapturedDirectionMin(), mvec3(10.0f, 0.0f, 0.0f));
		EXPECT_EQ(nozzle->getCapturedDirectionMax(), mvec3(20.0f, 5.0f, 0.0f));
		EXPECT_EQ(nozzle->getCapturedSizeMin(), mvec2(1.0f, 2.0f));
		EXPECT_EQ(nozzle->getCapturedSizeMax(), mvec2(3.0f, 4.0f));
	}

	TEST_F(EmitterTest, DrawingAppliesPositionDirectionAndSize)
	{
		this->bindView();
		vessauiparticle::Emitter* nozzle = this->addEmitter("nozzle", mrect(40.0f, 50.0f, 100.0f, 50.0f));
		this->dataset->update(0.0f);
		vessaparticle::Emitter* jet = nozzle->getEmitter();
		ASSERT_NE(jet, nullptr);
		struct Case
		{
			const char* what;
			mvec2 position;
			mvec2 pivot;
			float angle;
			mvec2 scale;
			// Set on the view, the nozzle's parent, so it enters the derived scale of both
			// objects.
			mvec2 spaceScale;
			mvec3 expectedPosition;
			mvec3 expectedDirectionMin;
			mvec3 expectedDirectionMax;
			mvec2 expectedSizeMin;
			mvec2 expectedSizeMax;
		};
		// Moved: (60, 20) + (50, 25) - (100, 100) = (10, -55). Turned by 90, a direction (x, y)
		// becomes (y, -x), so (20, 5) ends as (5, -20). Scaling by 2 doubles the particle sizes
		// but neither position nor direction. In the last row the view's x scale is 0 and allows
		// no ratio, so x counts as 1 and keeps sizes 1 and 3, while y still doubles to 4 and 8.
		const Case cases[] = {
		    {"as bound", mvec2(40, 50), mvec2(50, 25), 0, mvec2(1, 1), mvec2(1, 1), mvec3(-10, -25, 0), mvec3(10, 0, 0), mvec3(20, 5, 0),
		     mvec2(1, 2), mvec2(3, 4)},
		    {"moved", mvec2(60, 20), mvec2(50, 25), 0, mvec2(1, 1), mvec2(1, 1), mvec3(10, -55, 0), mvec3(10, 0, 0), mvec3(20, 5, 0),
		     mvec2(1, 2), mvec2(3, 4)},
		    {"pivot at the corner", mvec2(40, 50), mvec2(0, 0), 0, mvec2(1, 1), mvec2(1, 1), mvec3(-60, -50, 0), mvec3(10, 0, 0),
		     mvec3(20, 5, 0), mvec2(1, 2), mvec2(3, 4)},
		    {"turned by 90", mvec2(40, 50), mvec2(50, 25), 90, mvec2(1, 1), mvec2(1, 1), mvec3(-10, -25, 0), mvec3(0, -10, 0),
		     mvec3(5, -20, 0), mvec2(1, 2), mvec2(3, 4)},
		    {"scaled by 2", mvec2(40, 50), mvec2(50, 25), 0, mvec2(2, 2), mvec2(1, 1), mvec3(-10, -25, 0), mvec3(10, 0, 0), mvec3(20, 5, 0),
		     mvec2(2, 4), mvec2(6, 8)},
		    {"in a scaled view", mvec2(40, 50), mvec2(50, 25), 0, mvec2(1, 1), mvec2(2, 3), mvec3(-10, -25, 0), mvec3(10, 0, 0),
		     mvec3(20, 5, 0), mvec2(1, 2), mvec2(3, 4)},
		    {"in a view scaled to nothing", mvec2(40, 50), mvec2(50, 25), 0, mvec2(2, 2), mvec2(0, 1), mvec3(-10, -25, 0), mvec3(10, 0, 0),
		     mvec3(20, 5, 0), mvec2(1, 4), mvec2(3, 8)},
		};
		// One nozzle runs through all rows, and each row sets every input. The results must
		// therefore come from the captured values: if they built on the previous draw, the doubled
		// sizes would carry over into the next row.
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.what);
			nozzle->setPosition(c.position);
			nozzle->setPivot(c.pivot);
			nozzle->setAngle(c.angle);
			nozzle->setScale(c.scale);
			// The nozzle is the view's child: the ratio of their derived scales is the nozzle's own.
			this->view->setScale(c.spaceScale);
			// No update runs between the setters and this draw, so the draw alone has to carry the
			// changes to the jet.
			nozzle->draw();
			expectNear(jet->position, c.expectedPosition);
			expectNear(jet->direction.min, c.expectedDirectionMin);
			expectNear(jet->direction.max, c.expectedDirectionMax);
			EXPECT_NEAR(jet->size.min.x, c.expectedSizeMin.x, 1e-4f);
			EXPECT_NEAR(jet->size.min.y, c.expectedSizeMin.y, 1e-4f);
			EXPECT_NEAR(jet->size.max.x, c.expectedSizeMax.x, 1e-4f);
			EXPECT_NEAR(jet->size.max.y, c.expectedSizeMax.y, 1e-4f);
		}
	}

	TEST_F(EmitterTest, BadNamesWarnOnceAndClearBothNames)
	{
		this->bindView();
		struct Case
		{
			const char* spaceObject;
			const char* emitter;
			const char* warning;
		};
		// The first three rows fail at the Space object: a different class, a System, and no
		// object at all. In the last row the view is found and just the emitter is missing, yet
		// both names are still cleared.
		const Case cases[] = {
		    {"label", "jet", "WARNING: Emitter 'nozzle': referenced object 'label' not a subclass of Space!"},
		    {"stage", "jet", "WARNING: Emitter 'nozzle': referenced object 'stage' not a subclass of Space!"},
		    {"nothing", "jet", "WARNING: Emitter 'nozzle': referenced object 'nothing' not a subclass of Space!"},
		    {"view", "missing", "WARNING: Emitter 'nozzle': cannot find emitter 'missing' in Space 'view'!"},
		};
		vessauiparticle::Emitter* nozzle = this->addEmitter("nozzle", mrect(0.0f, 0.0f, 10.0f, 10.0f));
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.warning);
			nozzle->setProperty("space_object", c.spaceObject);
			nozzle->setProperty("emitter", c.emitter);
			this->dataset->update(0.0f);
			// The first failure is thrown away. What follows is one update with empty names, which
			// must stay silent, then the bad names again with two updates, which must add exactly
			// one line.
			this->log.clear();
			this->dataset->update(0.0f);
			nozzle->setProperty("space_object", c.spaceObject);
			nozzle->setProperty("emitter", c.emitter);
			this->dataset->update(0.0f);
			this->dataset->update(0.0f);
			std::vector<dstr> lines = this->log.lines("vessauiparticle");
			ASSERT_EQ(lines.size(), 1u);
			EXPECT_EQ(lines[0], c.warning);
			EXPECT_EQ(nozzle->getProperty("space_object"), "");
			EXPECT_EQ(nozzle->getProperty("emitter"), "");
			EXPECT_EQ(nozzle->getEmitter(), nullptr);
		}
	}

	TEST_F(EmitterTest, AnEmitterFindsEmittersOfAnySpaceOfTheSystem)
	{
		this->bindView();
		// The view shows the space "steady" while this emitter lives in "other", so the name is
		// looked up in the whole system.
		vessauiparticle::Emitter* nozzle = this->addEmitter("nozzle", mrect(0.0f, 0.0f, 0.0f, 0.0f), "spare");
		this->dataset->update(0.0f);
		vessaparticle::Emitter* spare = this->stage->getSystem()->getEmitter("spare");
		EXPECT_EQ(nozzle->getEmitter(), spare);
		// A size of 0 keeps the emitter's own dimensions.
		EXPECT_EQ(spare->dimensions, mvec3(1.0f, 1.0f, 1.0f));
	}

	TEST_F(EmitterTest, TheEmitterFollowsTheObjectsEnabledFlag)
	{
		this->bindView();
		vessauiparticle::Emitter* nozzle = this->addEmitter("nozzle", mrect(40.0f, 50.0f, 100.0f, 50.0f));
		this->dataset->update(0.0f);
		vessaparticle::Emitter* jet = nozzle->getEmitter();
		ASSERT_NE(jet, nullptr);
		// No update comes between the setter and the check, so the flag must travel with the
		// setter's own notification.
		nozzle->setEnabled(false);
		EXPECT_FALSE(jet->enabled) << "at once, through the notification";
		nozzle->setEnabled(true);
		EXPECT_TRUE(jet->enabled);
		// Here the nozzle's own flag stays true. The emitter has to follow the flag derived from
		// the parents, which is checked after an update.
		this->view->setEnabled(false);
		this->dataset->update(0.0f);
		EXPECT_FALSE(jet->enabled);
		this->view->setEnabled(true);
		this->dataset->update(0.0f);
		EXPECT_TRUE(jet->enabled);
	}

	TEST_F(EmitterTest, RenamingTheSpaceObjectBindingRecapturesTheEmitter)
	{
		this->bindView();
		vessauiparticle::Emitter* nozzle = this->addEmitter("nozzle", mrect(40.0f, 50.0f, 100.0f, 50.0f));
		this->dataset->update(0.0f);
		nozzle->setProperty("emitter", "wide");
		this->dataset->update(0.0f);
		vessaparticle::Emitter* wide = this->stage->getSystem()->getEmitter("wide");
		EXPECT_EQ(nozzle->getEmitter(), wide);
		// The wide emitter takes the nozzle's 100 x 50 on binding and keeps its own z of 2.
		EXPECT_EQ(wide->dimensions, mvec3(100.0f, 50.0f, 2.0f));
		// These are the wide emitter's values: the jet's (10, 0, 0) must not survive the change of
		// binding.
		EXPECT_EQ(nozzle->getCapturedDirectionMin(), mvec3(0.0f, 0.0f, 0.0f));
		std::unique_ptr<vessaui::Object> copy(nozzle->clone());
		auto* clone = dynamic_cast<vessauiparticle::Emitter*>(copy.get());
		ASSERT_NE(clone, nullptr);
		EXPECT_EQ(clone->getEmitterName(), "wide");
		// The clone keeps the names and the bind point but no pointers, since it is neither in the
		// dataset nor attached to the view.
		EXPECT_EQ(clone->getBindPoint(), mvec2(90.0f, 75.0f));
		EXPECT_EQ(clone->getEmitter(), nullptr);
		EXPECT_EQ(clone->getSpaceObject(), nullptr);
	}
} // namespace
