/*
 * Checks the set that owns observers, updates them in one pass and removes the dead ones
 * afterwards. Every observer made by watch() writes its updates and its deletion into one shared
 * journal, and take() empties that journal, so an expectation covers only what happened since the
 * last call. Adding an observer already updates it once, which is why many tests call take()
 * before the pass they examine. The later tests deal with unique set names and with updates that
 * throw.
 */
#include "vantor/Observerset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ThrownMessage.h"
#include "support/Yard.h"
#include "vantor/Observer.h"

namespace
{
	using support::Crate;
	using support::CrateObserver;

	// The yard's three views, each watched by a journaling observer of its own crate.
	class ObserversetTest : public support::YardTest
	{
	protected:
		std::vector<std::string> journal;
		Crate crateA{"A"};
		Crate crateB{"B"};
		Crate crateC{"C"};
		// A plain pointer, so a test can delete the set early. Such a test sets it to null or to a
		// new set, because TearDown deletes whatever is here.
		vantor::Observerset* set = nullptr;

		void SetUp() override
		{
			support::YardTest::SetUp();
			this->set = new vantor::Observerset("yard", this->object("root"));
		}
		void TearDown() override
		{
			// The set goes first: its observers still refer to UI objects of the yard and write
			// their deletion into the journal.
			delete this->set;
			support::YardTest::TearDown();
		}

		CrateObserver* watch(Crate& crate, const char* view)
		{
			auto* observer = new CrateObserver(&crate, this->yard, view);
			// Has to come before addObserver(), which runs the first update, or that update would
			// be missing from the journal.
			observer->journal = &this->journal;
			observer->useObjectSize = false;
			// The set owns the observer from here on, so the returned pointer is good only until
			// the set removes it.
			this->set->addObserver(observer);
			return observer;
		}

		// The journal since the last call.
		std::vector<std::string> take()
		{
			std::vector<std::string> taken;
			taken.swap(this->journal);
			return taken;
		}
	};
} // namespace

TEST_F(ObserversetTest, AddingUpdatesAtOnceAndThePassKeepsInsertionOrder)
{
	// A pass over an empty set is allowed and does nothing.
	this->set->update();
	EXPECT_TRUE(this->take().empty());
	this->crateA.x = 33.0f;
	this->watch(this->crateA, "crate_view");
	EXPECT_EQ(this->take(), std::vector<std::string>{"update A"});
	// The position has arrived without a call to update() on the set.
	EXPECT_EQ(this->object("crate_view")->getX(), 33.0f);
	this->watch(this->crateB, "barrel_view");
	this->watch(this->crateC, "sack_view");
	this->take();
	this->set->update();
	EXPECT_EQ(this->take(), (std::vector<std::string>{"update A", "update B", "update C"}));
	EXPECT_EQ(this->set->getName(), "yard");
	EXPECT_EQ(this->set->getRoot(), this->object("root"));
}

TEST_F(ObserversetTest, DeadObserversGoAfterTheWholePassInTheOrderFound)
{
	CrateObserver* a = this->watch(this->crateA, "crate_view");
	CrateObserver* b = this->watch(this->crateB, "barrel_view");
	CrateObserver* c = this->watch(this->crateC, "sack_view");
	// Dies during its own update in the next pass.
	c->dieAtUpdate = 2;
	// Cleared before the pass: updated once more, then gone.
	a->alive = false;
	this->take();
	this->set->update();
	// Deletions come after the last update, so an observer that dies early in the pass does not
	// disturb the others.
	EXPECT_EQ(this->take(), (std::vector<std::string>{"update A", "update B", "update C", "deleted A", "deleted C"}));
	ASSERT_EQ(this->set->getObservers().size(), 1);
	EXPECT_EQ(this->set->getObservers()[0], b);
	this->set->update();
	EXPECT_EQ(this->take(), std::vector<std::string>{"update B"});
}

TEST_F(ObserversetTest, ObserversOfOneObservableAreFoundAndRemovedTogether)
{
	CrateObserver* first = this->watch(this->crateA, "crate_view");
	CrateObserver* other = this->watch(this->crateB, "barrel_view");
	CrateObserver* second = this->watch(this->crateA, "sack_view");
	this->take();
	darray<vantor::Observer*> found = this->set->getObserversOf(&this->crateA);
	EXPECT_EQ(found, (darray<vantor::Observer*>{first, second}));
	// The search only collects pointers; the set still holds its three observers.
	EXPECT_EQ(this->set->getObservers().size(), 3);
	EXPECT_TRUE(this->set->getObserversOf(&this->crateC).size() == 0);
	// An observable without observers is no error, and nothing is removed.
	this->set->removeObserversOf(&this->crateC);
	EXPECT_TRUE(this->take().empty());
	this->set->removeObserversOf(&this->crateA);
	EXPECT_EQ(this->take(), (std::vector<std::string>{"deleted A", "deleted A"}));
	EXPECT_EQ(this->set->getObservers(), darray<vantor::Observer*>{other});
}

TEST_F(ObserversetTest, DeletingTheSetDeletesItsObserversAndTheirObjects)
{
	Crate spawned("S");
	auto* spawning = new support::SpawningObserver(&spawned, this->object("root"));
	// Copied before the deletion, because the object goes together with its observer.
	dstr made = spawning->object->getName();
	this->watch(this->crateA, "crate_view");
	this->watch(this->crateB, "barrel_view");
	this->set->addObserver(spawning);
	this->take();
	delete this->set;
	this->set = nullptr;
	// The spawning observer was given no journal, so its end shows only in the missing object
	// below.
	EXPECT_EQ(this->take(), (std::vector<std::string>{"deleted A", "deleted B"}));
	EXPECT_FALSE(this->yard->hasObject(made));
}

TEST_F(ObserversetTest, ANameIsTakenWhileItsSetLives)
{
	vessaui::Object* root = this->object("root");
	std::string message = support::thrownMessage<dorvik::_Exception>([&] { vantor::Observerset second("yard", root); });
	EXPECT_TRUE(dstr(message).endsWith("] Unable to register observerset 'yard', another observerset with the same name exists!"))
	    << message;
	// The refused set did not take the name from the live one.
	EXPECT_THROW(vantor::Observerset("yard", root), dorvik::_Exception);
	{
		// The name is released when this set goes out of scope, which is why it can be used again
		// below.
		vantor::Observerset other("yard_2", root);
	}
	delete this->set;
	this->set = new vantor::Observerset("yard", root);
	vantor::Observerset again("yard_2", root);
	EXPECT_TRUE(this->log.lines("vantor").empty());
}

TEST_F(ObserversetTest, MissingUiObjectBecomesAnObserverExceptionAndStopsThePass)
{
	CrateObserver* a = this->watch(this->crateA, "crate_view");
	// The image has to exist while B is added, because adding updates it. The name is switched to
	// a missing one only afterwards, so the failure falls into the pass.
	this->crateB.imageName = "badge_fresh";
	CrateObserver* b = this->watch(this->crateB, "barrel_view");
	b->withBadge = true;
	CrateObserver* c = this->watch(this->crateC, "sack_view");
	// A dies in the same pass, before B fails, to show that a stopped pass does not reach the
	// removal step.
	a->dieAtUpdate = 2;
	this->crateB.imageName = "badge_gone";
	this->crateC.x = 123.0f;
	this->take();

	std::string message;
	try
	{
		this->set->update();
		// Reached only if update() returns without throwing.
		ADD_FAILURE() << "no exception";
	}
	catch (const vantor::_ObserverException& e)
	{
		EXPECT_EQ(e.getType(), "ObserverException");
		message = e.getMessage();
	}
	// Its own position, then the id, then the missing-object exception's whole message with its position.
	EXPECT_EQ(message.rfind("[Observerset.cpp:", 0), 0u) << message;
	EXPECT_NE(message.find("] Observer of observed object 'B' encountered error: [Dataset.cpp:"), std::string::npos) << message;
	EXPECT_TRUE(dstr(message).endsWith("badge_gone in yard")) << message;
	// C was not updated; A, found dead before the failure, is still there.
	EXPECT_EQ(this->take(), (std::vector<std::string>{"update A", "update B"}));
	EXPECT_EQ(this->object("sack_view")->getX(), 0.0f);
	// The single update is the one from adding it.
	EXPECT_EQ(c->updates, 1);
	EXPECT_EQ(this->set->getObservers(), (darray<vantor::Observer*>{a, b, c}));

	// Once the object is found again the pass runs through and A goes.
	this->crateB.imageName = "badge_fresh";
	// A is updated once more although it is already dead, since removal waits for a pass that gets
	// to its end.
	this->set->update();
	EXPECT_EQ(this->take(), (std::vector<std::string>{"update A", "update B", "update C", "deleted A"}));
	EXPECT_EQ(this->object("sack_view")->getX(), 123.0f);
}

TEST_F(ObserversetTest, OtherFailuresPassThroughUnchanged)
{
	this->watch(this->crateA, "crate_view");
	CrateObserver* b = this->watch(this->crateB, "barrel_view");
	b->throwPlain = true;
	std::string message = support::thrownMessage<dorvik::_Exception>([&] { this->set->update(); });
	// The whole text is compared: neither the set's position nor the observed object's id has been
	// put in front, unlike with a missing UI object.
	EXPECT_EQ(message, "[CrateObserver:12] the crate fell apart");
}

TEST_F(ObserversetTest, AnObserverWhoseFirstUpdateFailsStaysInTheSet)
{
	this->crateA.imageName = "badge_gone";
	auto* observer = new CrateObserver(&this->crateA, this->yard, "crate_view");
	observer->withBadge = true;
	observer->journal = &this->journal;
	// The observer joins the set before its first update runs. The caller must therefore not
	// delete it after the exception, as the set already owns it.
	EXPECT_THROW(this->set->addObserver(observer), vantor::_ObserverException);
	EXPECT_EQ(this->set->getObservers(), darray<vantor::Observer*>{observer});
	this->take();
	// Deleted with the set.
	delete this->set;
	this->set = nullptr;
	EXPECT_EQ(this->take(), std::vector<std::string>{"deleted A"});
}
