/*
 * Checks how named events travel from a receiver to its handler: triggering puts a call with its
 * arguments into the queue of the receiver's dataset, and processEvents later runs the calls in
 * order. Handlers are probes that write to one shared list, so the order and origin of calls can
 * be compared as text. Many tests change the queue from inside a running handler, by triggering,
 * unregistering, replacing or destroying, and check which waiting calls survive. Others cover
 * receivers that leave their dataset before the drain, deprecated event names, cloning and the
 * argument record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/UiFixture.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/EventReceiver.h"
#include "vessaui/Object.h"

namespace
{
	// What the handlers of a test saw, in order.
	std::vector<std::string> calls;

	// A handler whose behaviour the test sets: it records its call and then runs an action.
	class Probe
	{
	public:
		std::string label;
		// Optional; a probe without an action only records.
		std::function<void(vessaui::EventArgs*)> action;

		explicit Probe(std::string label) : label(std::move(label)) {}
		void handle(vessaui::EventArgs* args)
		{
			// Written as label:type, with /string added only when there is one, for example
			// "button:Click/first". Recording comes before the action, so a call is listed even if
			// its action removes the handler.
			calls.push_back(this->label + ":" + std::string(args->type) + (args->string.empty() ? "" : "/" + std::string(args->string)));
			if (this->action)
			{
				this->action(args);
			}
		}
	};

	vessaui::Event* handlerOf(Probe& probe)
	{
		// The handler keeps a pointer to the probe, so the probe must live as long as a drain can
		// still run it.
		return new vessaui::MemberCallbackEvent<Probe>(&probe, &Probe::handle);
	}

	class EventReceiverTest : public support::UiTest
	{
	protected:
		vessaui::Dataset* dataset = nullptr;

		void SetUp() override
		{
			support::UiTest::SetUp();
			// The list is shared by all tests in the process, so leftovers from an earlier one
			// have to go.
			calls.clear();
			this->dataset = new vessaui::Dataset("menu");
		}
		void TearDown() override
		{
			// Deleted before the base fixture is torn down, while what the base set up still
			// exists.
			delete this->dataset;
			support::UiTest::TearDown();
		}

		// Objects made here are left to the dataset. A test that unregisters one has to delete it
		// itself.
		vessaui::Object* registered(const dstr& name)
		{
			vessaui::Object* object = new vessaui::Object(name);
			this->dataset->registerObjects(object);
			return object;
		}
	};
} // namespace

TEST_F(EventReceiverTest, TriggeringQueuesAndTheDrainRunsCallsInOrder)
{
	vessaui::Object* button = this->registered("button");
	Probe probe("button");
	button->registerEvent("Click", handlerOf(probe));
	EXPECT_TRUE(button->triggerEvent("Click", dstr("first"), nullptr));
	EXPECT_TRUE(button->triggerEvent("Click", dstr("second"), nullptr));
	EXPECT_TRUE(calls.empty()) << "triggering never runs the handler";
	// Two calls of the same event are both kept; the queue does not merge them.
	EXPECT_EQ(this->dataset->getQueuedEventCount(), 2);
	this->dataset->processEvents();
	EXPECT_EQ(calls, (std::vector<std::string>{"button:Click/first", "button:Click/second"}));
	EXPECT_EQ(this->dataset->getQueuedEventCount(), 0);
}

// The two halves each lack one condition: the first object has a dataset but no handler, the
// second a handler but no dataset. Either way the trigger returns false and the queue stays empty.
TEST_F(EventReceiverTest, TriggerWithoutHandlerOrDatasetQueuesNothing)
{
	vessaui::Object* object = this->registered("plain");
	EXPECT_FALSE(object->triggerEvent("Click", vessa::Key::MouseL));
	vessaui::Object loose("loose");
	Probe probe("loose");
	loose.registerEvent("Click", handlerOf(probe));
	EXPECT_FALSE(loose.triggerEvent("Click", vessa::Key::MouseL)) << "no dataset: nowhere to queue";
	EXPECT_EQ(this->dataset->getQueuedEventCount(), 0);
}

TEST_F(EventReceiverTest, EachFormFillsItsArguments)
{
	vessaui::Object* object = this->registered("widget");
	// Static, so that the lambda below can use it without a capture; it is therefore cleared by
	// hand for a repeated run.
	static std::vector<vessaui::EventArgs> seen;
	seen.clear();
	object->registerEvent("E", new vessaui::CallbackEvent([](vessaui::EventArgs* args) { seen.push_back(*args); }));
	int data = 7;
	// Stands in for the mouse. Only the key forms called without a position of their own pick it
	// up; the forms without a key leave the position at 0, 0.
	vessaui::setCursorPosition(mvec2(3, 4));
	object->triggerEvent("E", &data);
	object->triggerEvent("E", dstr("text"), &data);
	object->triggerEvent("E", vessa::Button::A, dstr("b"), &data);
	object->triggerEvent("E", vessa::Key::MouseR, mvec2(9, 8), dstr("k"), &data);
	object->triggerEvent("E", vessa::Key::Return, dstr("ks"));
	object->triggerEvent("E", vessa::Key::MouseL);
	// The position is taken when triggered, not when drained.
	vessaui::setCursorPosition(mvec2(100, 100));
	this->dataset->processEvents();
	// Stops the test on a wrong count, because the loop below indexes the expected table with the
	// same number.
	ASSERT_EQ(seen.size(), 6u);
	struct Expected
	{
		float x;
		float y;
		const char* string;
		vessa::Key key;
		vessa::Button button;
		void* userData;
	};
	// The rows follow the order of the triggers above. The fourth passes its own position, 9, 8,
	// which wins over the cursor; the last two take 3, 4 from it.
	const Expected expected[] = {
	    {0, 0, "", vessa::Key::None, vessa::Button::None, &data},       {0, 0, "text", vessa::Key::None, vessa::Button::None, &data},
	    {0, 0, "b", vessa::Key::None, vessa::Button::A, &data},         {9, 8, "k", vessa::Key::MouseR, vessa::Button::None, &data},
	    {3, 4, "ks", vessa::Key::Return, vessa::Button::None, nullptr}, {3, 4, "", vessa::Key::MouseL, vessa::Button::None, nullptr},
	};
	for (size_t i = 0; i < seen.size(); ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(seen[i].type, "E");
		EXPECT_EQ(seen[i].receiver, object);
		EXPECT_EQ(seen[i].baseObject, object);
		EXPECT_EQ(seen[i].object, object);
		EXPECT_EQ(seen[i].animator, nullptr);
		// Stays null for an event of an object, even though the object belongs to a dataset.
		EXPECT_EQ(seen[i].dataset, nullptr);
		EXPECT_EQ(seen[i].position.x, expected[i].x);
		EXPECT_EQ(seen[i].position.y, expected[i].y);
		EXPECT_EQ(seen[i].string, expected[i].string);
		EXPECT_EQ(seen[i].keyCode, expected[i].key);
		EXPECT_EQ(seen[i].buttonCode, expected[i].button);
		EXPECT_EQ(seen[i].userData, expected[i].userData);
	}
}

TEST_F(EventReceiverTest, DatasetEventsGoToItsOwnQueue)
{
	Probe probe("dataset");
	this->dataset->registerEvent("DatasetLoaded", handlerOf(probe));
	// The cast picks the form that takes user data; a bare nullptr would not say which overload is
	// meant.
	EXPECT_TRUE(this->dataset->triggerEvent("DatasetLoaded", (void*)nullptr));
	EXPECT_EQ(this->dataset->getQueuedEventCount(), 1);
	this->dataset->processEvents();
	EXPECT_EQ(calls, (std::vector<std::string>{"dataset:DatasetLoaded"}));
}

TEST_F(EventReceiverTest, CallsQueuedByHandlersRunInTheSameDrainAfterTheWaitingOnes)
{
	vessaui::Object* a = this->registered("a");
	vessaui::Object* b = this->registered("b");
	Probe probeA("a");
	Probe probeB("b");
	// Triggers during the drain. The queue holds A and W at that moment, so B goes behind W and
	// still runs before processEvents returns.
	probeA.action = [b](vessaui::EventArgs*) { b->triggerEvent("B", (void*)nullptr); };
	a->registerEvent("A", handlerOf(probeA));
	b->registerEvent("B", handlerOf(probeB));
	b->registerEvent("W", handlerOf(probeB));
	a->triggerEvent("A", (void*)nullptr);
	b->triggerEvent("W", (void*)nullptr);
	this->dataset->processEvents();
	EXPECT_EQ(calls, (std::vector<std::string>{"a:A", "b:W", "b:B"}));
}

TEST_F(EventReceiverTest, AHandlerThatUnregistersItselfFinishesAndItsLaterCallsGo)
{
	vessaui::Object* object = this->registered("once");
	Probe probe("once");
	// Removes the handler that is running at this moment, so it has to stay alive until it
	// returns.
	probe.action = [object](vessaui::EventArgs*) { object->unregisterEvent("Click"); };
	object->registerEvent("Click", handlerOf(probe));
	object->triggerEvent("Click", dstr("1"), nullptr);
	// Queued before the drain, when the handler was still registered; it is the unregistering
	// during the first call that removes it.
	object->triggerEvent("Click", dstr("2"), nullptr);
	this->dataset->processEvents();
	EXPECT_EQ(calls, (std::vector<std::string>{"once:Click/1"}));
	EXPECT_FALSE(object->isEventRegistered("Click"));
}

TEST_F(EventReceiverTest, ReRegisteringDropsTheCallsOfTheReplacedHandler)
{
	vessaui::Object* object = this->registered("button");
	Probe first("first");
	Probe second("second");
	Probe other("other");
	object->registerEvent("Click", handlerOf(first));
	object->registerEvent("Hover", handlerOf(other));
	object->triggerEvent("Click", (void*)nullptr);
	object->triggerEvent("Hover", (void*)nullptr);
	// Replacing the Click handler removes the Click call queued for the first one, but not the
	// Hover call. The Click triggered next goes to the end, so it runs after Hover.
	object->registerEvent("Click", handlerOf(second));
	object->triggerEvent("Click", (void*)nullptr);
	this->dataset->processEvents();
	EXPECT_EQ(calls, (std::vector<std::string>{"other:Hover", "second:Click"}));
}

TEST_F(EventReceiverTest, AHandlerThatReRegistersItsOwnEventWhileRunningIsSafe)
{
	vessaui::Object* object = this->registered("button");
	Probe first("first");
	Probe second("second");
	// Replaces the handler while it runs. The waiting call "2" belonged to the old handler and is
	// dropped, not passed on to the new one; only "3", triggered afterwards, reaches the second
	// probe.
	first.action = [&](vessaui::EventArgs*) { object->registerEvent("Click", handlerOf(second)); };
	object->registerEvent("Click", handlerOf(first));
	object->triggerEvent("Click", dstr("1"), nullptr);
	object->triggerEvent("Click", dstr("2"), nullptr);
	this->dataset->processEvents();
	EXPECT_EQ(calls, (std::vector<std::string>{"first:Click/1"}));
	object->triggerEvent("Click", dstr("3"), nullptr);
	this->dataset->processEvents();
	EXPECT_EQ(calls, (std::vector<std::string>{"first:Click/1", "second:Click/3"}));
}

TEST_F(EventReceiverTest, AHandlerThatDestroysAnotherReceiverDropsItsCalls)
{
	vessaui::Object* killer = this->registered("killer");
	vessaui::Object* victim = this->registered("victim");
	Probe probeKiller("killer");
	Probe probeVictim("victim");
	Probe watcher("watcher");
	// Destroys the victim while its own Click is next in the queue; that call must go before the
	// drain reaches it.
	probeKiller.action = [this, victim](vessaui::EventArgs*) { this->dataset->destroyObjects(victim); };
	killer->registerEvent("Kill", handlerOf(probeKiller));
	victim->registerEvent("Click", handlerOf(probeVictim));
	// A call of another receiver whose arguments only point at the victim stays queued.
	killer->registerEvent("Watch", handlerOf(watcher));
	killer->triggerEvent("Kill", (void*)nullptr);
	victim->triggerEvent("Click", (void*)nullptr);
	// By the time this runs the pointer refers to a destroyed object. That does no harm here
	// because the probe reads only the type and the string, not the user data.
	killer->triggerEvent("Watch", (void*)victim);
	this->dataset->processEvents();
	EXPECT_EQ(calls, (std::vector<std::string>{"killer:Kill", "watcher:Watch"}));
}

TEST_F(EventReceiverTest, AReceiverUnregisteredWithCallsQueuedCanBeDestroyedSafely)
{
	vessaui::Object* object = this->registered("leaving");
	Probe probe("leaving");
	object->registerEvent("Click", handlerOf(probe));
	object->triggerEvent("Click", (void*)nullptr);
	this->dataset->unregisterObjects(object);
	EXPECT_EQ(object->getDataset(), nullptr);
	EXPECT_EQ(this->dataset->getQueuedEventCount(), 1) << "an unregistered receiver keeps its queued calls";
	// The object has no dataset any more, yet its call still waits in the old one. The destructor
	// has to find that queue, or the drain below would call into a deleted object.
	delete object;
	EXPECT_EQ(this->dataset->getQueuedEventCount(), 0) << "destroying it takes them out of its former dataset's queue";
	this->dataset->processEvents();
	EXPECT_TRUE(calls.empty());
}

TEST_F(EventReceiverTest, AnUnregisteredReceiverStillRunsItsQueuedCalls)
{
	vessaui::Object* object = this->registered("leaving");
	Probe probe("leaving");
	object->registerEvent("Click", handlerOf(probe));
	object->triggerEvent("Click", (void*)nullptr);
	this->dataset->unregisterObjects(object);
	this->dataset->processEvents();
	EXPECT_EQ(calls, (std::vector<std::string>{"leaving:Click"}));
	// Deleted only after the drain, the opposite order to the test above, so the call had a living
	// receiver.
	delete object;
}

TEST_F(EventReceiverTest, AReceiverOutlivingItsFormerDatasetIsDestroyedSafely)
{
	vessaui::Dataset* other = new vessaui::Dataset("other");
	vessaui::Object* object = new vessaui::Object("traveller");
	other->registerObjects(object);
	Probe probe("traveller");
	object->registerEvent("Click", handlerOf(probe));
	object->triggerEvent("Click", (void*)nullptr);
	other->unregisterObjects(object);
	// The dataset goes first, with the object's call still queued. The object's destructor must
	// then not reach for a queue that no longer exists, and the call is lost without running.
	delete other;
	delete object;
	EXPECT_TRUE(calls.empty());
}

TEST_F(EventReceiverTest, DeprecatedNamesAreReplacedOnlyWhenRegistering)
{
	Probe probe("p");
	vessaui::Object* object = this->registered("edit");
	// The handler is stored under the new name and a warning is logged. Lookups and unregistering
	// do not translate, so the old name finds nothing below and the handler stays registered.
	EXPECT_TRUE(object->registerEvent("GainFocus", handlerOf(probe)));
	EXPECT_EQ(this->uiLinesWith("WARNING: The event 'GainFocus' is deprecated. Use 'FocusGained' instead.").size(), 1u);
	EXPECT_FALSE(object->isEventRegistered("GainFocus"));
	EXPECT_TRUE(object->isEventRegistered("FocusGained"));
	EXPECT_FALSE(object->unregisterEvent("GainFocus"));
	EXPECT_TRUE(object->isEventRegistered("FocusGained"));
	struct Case
	{
		const char* old;
		const char* now;
	};
	const Case cases[] = {
	    {"RegisterInDataset", "RegisteredInDataset"},
	    {"UnregisterFromDataset", "UnregisteredFromDataset"},
	    {"AttachToObject", "AttachedToObject"},
	    {"DetachFromObject", "DetachedFromObject"},
	    {"OnEnableChanged", "EnabledChanged"},
	    {"LoseFocus", "FocusLost"},
	    {"onTextChanged", "TextChanged"},
	    {"onTextKeyChanged", "TextKeyChanged"},
	    {"onLocalizationChanged", "LocalizationChanged"},
	    {"Submit", "SubmitEditText"},
	    {"SkinChange", "ScrollSkinChanged"},
	    {"Set", "SetProgressValue"},
	    {"OnDelayEnd", "AnimationDelayExpired"},
	    {"DelayExpired", "AnimationDelayExpired"},
	};
	// The last two rows map to the same new name, so the second registration simply replaces the
	// first.
	for (const Case& c : cases)
	{
		object->registerEvent(c.old, handlerOf(probe));
		EXPECT_TRUE(object->isEventRegistered(c.now)) << c.old;
		EXPECT_FALSE(object->isEventRegistered(c.old)) << c.old;
	}
	// The names come back sorted and without repeats: fourteen rows give thirteen names, and
	// FocusGained from above makes fourteen.
	EXPECT_EQ(object->getEventTypes(),
	          (darray<dstr>{"AnimationDelayExpired", "AttachedToObject", "DetachedFromObject", "EnabledChanged", "FocusGained", "FocusLost",
	                        "LocalizationChanged", "RegisteredInDataset", "ScrollSkinChanged", "SetProgressValue", "SubmitEditText",
	                        "TextChanged", "TextKeyChanged", "UnregisteredFromDataset"}));
}

TEST_F(EventReceiverTest, NullHandlersAndMissingNamesAreRefused)
{
	vessaui::Object* object = this->registered("o");
	// Refused without leaving an entry behind, so the name is still unknown when it is
	// unregistered.
	EXPECT_FALSE(object->registerEvent("Click", nullptr));
	EXPECT_FALSE(object->isEventRegistered("Click"));
	EXPECT_FALSE(object->unregisterEvent("Click"));
}

TEST_F(EventReceiverTest, ClonesCopyHandlersThatCallTheSameTarget)
{
	vessaui::Object* object = this->registered("original");
	Probe probe("target");
	object->registerEvent("Click", handlerOf(probe));
	vessaui::Object* copy = object->clone();
	EXPECT_EQ(copy->getDataset(), nullptr);
	EXPECT_TRUE(copy->isEventRegistered("Click"));
	// The copy has a handler object of its own, so either one can drop its handler without
	// touching the other's, but both call the same probe.
	EXPECT_NE(copy->getEvent("Click"), object->getEvent("Click"));
	// The copy gets its own name before it joins the dataset that already holds the original.
	copy->setName("copy");
	this->dataset->registerObjects(copy);
	copy->triggerEvent("Click", (void*)nullptr);
	this->dataset->processEvents();
	EXPECT_EQ(calls, (std::vector<std::string>{"target:Click"}));
}

TEST_F(EventReceiverTest, ArgumentRecordsForDirectCalls)
{
	vessaui::Object object("ok");
	// Built by hand, without a trigger or a queue: an object fills receiver, object and baseObject
	// alike, and the key stays None.
	vessaui::EventArgs click(vessaui::Event::Click, &object);
	EXPECT_EQ(click.receiver, &object);
	EXPECT_EQ(click.object, &object);
	EXPECT_EQ(click.baseObject, &object);
	EXPECT_EQ(click.keyCode, vessa::Key::None);
	// Made from a dataset, the record sets receiver and dataset and leaves object null, so a
	// handler for such events must not rely on object.
	vessaui::EventArgs registered(vessaui::Event::RegisteredInDataset, this->dataset);
	EXPECT_EQ(registered.receiver, this->dataset);
	EXPECT_EQ(registered.dataset, this->dataset);
	EXPECT_EQ(registered.object, nullptr);
}
