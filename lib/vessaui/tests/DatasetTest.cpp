/*
 * Pins down how a Dataset holds objects, animators, images and textures by name, and how it passes
 * focus, input, notifications and time on to them. The fixture gives a test a fresh dataset called
 * "menu", and what is registered there belongs to it until unregistered or destroyed. Events are
 * queued first and reach their handlers when processEvents runs, so the tests drain the queue
 * before they compare recorded events. Several tests add a second dataset on the stack to show how
 * a name with a dot leads from one dataset into another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestAnimator.h"
#include "support/ThrownMessage.h"
#include "support/UiFixture.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessaui/Dataset.h"
#include "vessaui/Exception.h"
#include "vessaui/Image.h"
#include "vessaui/Object.h"
#include "vessaui/Texture.h"

using support::thrownMessage;

namespace
{
	// Lives at namespace scope because recordFocus is passed as a plain function pointer and has
	// no fixture to write to. SetUp empties it, so nothing carries over between tests.
	std::vector<std::string> focusEvents;

	// Writes an entry as name, colon, type, for example "first:FocusGained". It reads the name at
	// delivery time, so the object has to be alive until the queue has been drained.
	void recordFocus(vessaui::EventArgs* args)
	{
		focusEvents.push_back(std::string(args->object->getName()) + ":" + std::string(args->type));
	}

	class DatasetTest : public support::UiTest
	{
	protected:
		vessaui::Dataset* dataset = nullptr;

		void SetUp() override
		{
			support::UiTest::SetUp();
			focusEvents.clear();
			this->dataset = new vessaui::Dataset("menu");
		}
		// Undoes SetUp in reverse: the dataset goes, with what it still holds, before the base
		// fixture's own teardown.
		void TearDown() override
		{
			delete this->dataset;
			support::UiTest::TearDown();
		}

		// Returns an object that is already registered, though not as root, and that logs both
		// focus changes. The dataset owns it from here on, so a test deletes it itself just after
		// unregistering it.
		vessaui::Object* focusable(const dstr& name)
		{
			vessaui::Object* object = new vessaui::Object(name);
			object->registerEvent("FocusGained", new vessaui::CallbackEvent(&recordFocus));
			object->registerEvent("FocusLost", new vessaui::CallbackEvent(&recordFocus));
			this->dataset->registerObjects(object);
			return object;
		}
	};
} // namespace

TEST_F(DatasetTest, RegistersASubtreeAndTakesItsRoot)
{
	vessaui::Object* root = new vessaui::Object("root");
	vessaui::Object* child = new vessaui::Object("child");
	support::TestAnimator* animator = new support::TestAnimator("anim");
	root->addChild(child);
	child->addChild(animator);
	// The tree is built first and then handed over by its top: registration walks down the
	// children, which is how "child" and "anim" become known without calls of their own.
	this->dataset->registerObjects(root, true);
	EXPECT_EQ(this->dataset->getRoot(), root);
	EXPECT_EQ(this->dataset->getObject("child"), child);
	EXPECT_EQ(this->dataset->getAnimator("anim"), animator);
	EXPECT_EQ(animator->getDataset(), this->dataset);
	EXPECT_EQ(animator->getFullName(), "menu.anim");
	EXPECT_TRUE(this->dataset->isLoaded());
	vessaui::Object* second = new vessaui::Object("second");
	// Asking for the root role a second time still registers the object but leaves the first root
	// in place.
	this->dataset->registerObjects(second, true);
	EXPECT_EQ(this->dataset->getRoot(), root) << "only when there is none";
}

TEST_F(DatasetTest, ObjectsAndAnimatorsShareOneNameSpace)
{
	this->dataset->registerObjects(new support::TestAnimator("shared"));
	// On the stack because the registration is expected to fail: an object that was refused gets
	// no dataset and stays with its creator. The name is taken although its holder is an animator
	// and this is a plain object.
	vessaui::Object object("shared");
	EXPECT_NE(thrownMessage<vessaui::_ObjectExistsException>([&] { this->dataset->registerObjects(&object); }), "no exception");
	EXPECT_EQ(object.getDataset(), nullptr);
}

// Registration of a subtree is not rolled back. With "c" already taken, a and b are entered before
// the clash on the second child throws, and they remain registered afterwards.
TEST_F(DatasetTest, ATakenNameStopsTheRegistrationAfterTheEntriesBefore)
{
	this->dataset->registerObjects(new vessaui::Object("c"));
	vessaui::Object* a = new vessaui::Object("a");
	vessaui::Object* b = new vessaui::Object("b");
	vessaui::Object c("c");
	a->addChild(b);
	a->addChild(&c);
	EXPECT_NE(thrownMessage<vessaui::_ObjectExistsException>([&] { this->dataset->registerObjects(a); }), "no exception");
	EXPECT_TRUE(this->dataset->hasObject("a"));
	EXPECT_TRUE(this->dataset->hasObject("b"));
	// The stack object c ends with this test body, while a lives on in the dataset until TearDown,
	// so the link between them is cut first.
	a->removeChild(&c);
}

TEST_F(DatasetTest, QualifiedNamesResolveInTheNamedDataset)
{
	vessaui::Dataset other("other");
	vessaui::Object* remote = new vessaui::Object("remote");
	other.registerObjects(remote);
	EXPECT_EQ(this->dataset->getObject("other.remote"), remote);
	EXPECT_TRUE(this->dataset->hasObject("other.remote"));
	EXPECT_FALSE(this->dataset->hasObject("other.none"));
	EXPECT_FALSE(this->dataset->hasObject("nowhere.remote"));
	// When the part before the dot names no dataset, the message keeps the whole name and tells
	// which dataset was asked, here "menu".
	std::string message = thrownMessage<vessaui::_ObjectNotExistsException>([&] { this->dataset->getObject("nowhere.remote"); });
	EXPECT_NE(message.find("Object doesn't exist: nowhere.remote in menu"), std::string::npos) << message;
}

// Focusing the object that already has the focus is not a no-op: the second call for "second"
// produces another lost and gained pair, which gives five events from three calls.
TEST_F(DatasetTest, FocusMovesWithLostBeforeGained)
{
	vessaui::Object* first = this->focusable("first");
	vessaui::Object* second = this->focusable("second");
	this->dataset->focus(first);
	this->dataset->focus(second);
	this->dataset->focus(second);
	this->dataset->processEvents();
	EXPECT_EQ(focusEvents, (std::vector<std::string>{"first:FocusGained", "first:FocusLost", "second:FocusGained", "second:FocusLost",
	                                                 "second:FocusGained"}));
	EXPECT_TRUE(second->isFocused());
	focusEvents.clear();
	this->dataset->focus(nullptr);
	this->dataset->processEvents();
	EXPECT_EQ(this->dataset->getFocusedObject(), nullptr) << "focusing null removes the focus";
	EXPECT_EQ(focusEvents, (std::vector<std::string>{"second:FocusLost"}));
	// With no focus left, removing it queues nothing, so the list keeps the single entry from the
	// step before.
	this->dataset->removeFocus();
	this->dataset->processEvents();
	EXPECT_EQ(focusEvents.size(), 1u) << "nothing to lose";
}

TEST_F(DatasetTest, UnregisteringTheFocusedObjectClearsTheFocus)
{
	vessaui::Object* edit = this->focusable("edit");
	edit->setFocused(true);
	// Both focus events are still waiting in the queue when the object leaves the dataset. They
	// are delivered all the same, which is why the delete comes after processEvents.
	this->dataset->unregisterObjects(edit);
	EXPECT_EQ(this->dataset->getFocusedObject(), nullptr);
	EXPECT_EQ(edit->getDataset(), nullptr);
	this->dataset->processEvents();
	EXPECT_EQ(focusEvents, (std::vector<std::string>{"edit:FocusGained", "edit:FocusLost"}));
	delete edit;
}

TEST_F(DatasetTest, DestroyingTheRootClearsIt)
{
	vessaui::Object* root = new vessaui::Object("root");
	root->addChild(new vessaui::Object("child"));
	this->dataset->registerObjects(root, true);
	// Destroying takes the subtree along: the child disappears from the object map too, and with
	// nothing left the dataset no longer counts as loaded.
	this->dataset->destroyObjects(root);
	EXPECT_EQ(this->dataset->getRoot(), nullptr);
	EXPECT_TRUE(this->dataset->getObjects().empty());
	EXPECT_FALSE(this->dataset->isLoaded());
}

// A dataset asked to release an object it does not hold logs the mismatch and lets the owner do
// the work. Unregistering leaves remote alive for the test to delete, whereas destroying gone
// frees it.
TEST_F(DatasetTest, ObjectsOfAnotherDatasetAreHandedToIt)
{
	vessaui::Dataset other("other");
	vessaui::Object* remote = new vessaui::Object("remote");
	vessaui::Object* gone = new vessaui::Object("gone");
	other.registerObjects(remote);
	other.registerObjects(gone);
	this->dataset->unregisterObjects(remote);
	EXPECT_EQ(remote->getDataset(), nullptr);
	EXPECT_EQ(this->uiLinesWith("Dataset 'menu' unregistering object from another dataset: 'other.remote'").size(), 1u);
	this->dataset->destroyObjects(gone);
	EXPECT_FALSE(other.hasObject("gone"));
	EXPECT_EQ(this->uiLinesWith("Dataset 'menu' destroying object from another dataset: 'other.gone'").size(), 1u);
	delete remote;
}

TEST_F(DatasetTest, UpdateRunsAFreeRootAndForgetsTheChildUnderTheCursor)
{
	vessaui::Object* root = new vessaui::Object("root");
	support::TestAnimator* animator = new support::TestAnimator("anim");
	animator->setPeriods(-1);
	root->addChild(animator);
	root->setSize(10, 10);
	this->dataset->registerObjects(root, true);
	vessaui::setCursorPosition(mvec2(5, 5));
	// The cursor at (5, 5) lies inside the 10 by 10 root, and the answer is remembered. The update
	// drops it, so the query after the move to (50, 50) looks again and finds nothing.
	EXPECT_EQ(root->getChildUnderCursor(), root);
	this->dataset->update(0.5f);
	EXPECT_EQ(animator->getTimer(), 0.5f);
	vessaui::setCursorPosition(mvec2(50, 50));
	EXPECT_EQ(root->getChildUnderCursor(), nullptr) << "forgotten by the update";
	vessaui::Object host("host");
	host.addChild(root);
	// The timer stays at 0.5 instead of reaching 1.0: once the root has a parent, the dataset
	// leaves the updating to that parent, so time is not counted twice.
	this->dataset->update(0.5f);
	EXPECT_EQ(animator->getTimer(), 0.5f) << "a root attached elsewhere is updated by its host";
	// The host is a local and root belongs to the dataset, so they are separated before the host
	// goes out of scope.
	host.removeChild(root);
}

TEST_F(DatasetTest, InputGoesToTheRoot)
{
	// Without a root there is nobody to take input, and the handlers answer false instead of
	// failing.
	EXPECT_FALSE(this->dataset->onMouseDown(vessa::Key::MouseL));
	EXPECT_FALSE(this->dataset->onKeyDown(vessa::Key::A));
	// Overrides just two of the input methods. The result of the root is passed back unchanged, so
	// the key up and mouse cancel calls below still give false.
	struct Taker : vessaui::Object
	{
		using vessaui::Object::Object;
		bool _keyDown(const vessa::Key&) override { return true; }
		bool _buttonUp(const vessa::Button&) override { return true; }
	};
	this->dataset->registerObjects(new Taker("root"), true);
	EXPECT_TRUE(this->dataset->onKeyDown(vessa::Key::A));
	EXPECT_TRUE(this->dataset->onButtonUp(vessa::Button::A));
	EXPECT_FALSE(this->dataset->onKeyUp(vessa::Key::A));
	EXPECT_FALSE(this->dataset->onMouseCancel(vessa::Key::MouseL));
}

TEST_F(DatasetTest, NotificationsReachObjectsThenAnimatorsInNameOrder)
{
	// Static because a member function of a local struct can't use the automatic variables of the
	// enclosing function. It therefore outlives a run and has to be cleared at the start.
	static std::vector<std::string> order;
	order.clear();
	struct Listener : vessaui::Object
	{
		using vessaui::Object::Object;
		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override
		{
			vessaui::Object::notifyEvent(type, args);
			if (type == "Ping")
			{
				order.push_back(this->name);
			}
		}
	};
	// Registered as b, then a, so the expected a, b can't come from the order of registration.
	this->dataset->registerObjects(new Listener("b"));
	this->dataset->registerObjects(new Listener("a"));
	this->dataset->notifyEvent("Ping", nullptr);
	EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

TEST_F(DatasetTest, AClickTakesTheRoadFromInputToItsHandler)
{
	// A button as the widgets build one: it takes a press under the cursor and reports the click on release.
	struct Button : vessaui::Object
	{
		bool pushed = false;
		using vessaui::Object::Object;
		bool _mouseDown(const vessa::Key& key) override
		{
			// The root decides who is under the cursor, so of two buttons that are both offered
			// the press, just the one hit accepts it. Returning false leaves the press open for
			// others.
			if (this->getDataset()->getRoot()->getChildUnderCursor() != this)
			{
				return false;
			}
			this->pushed = true;
			this->triggerEvent(vessaui::Event::MouseDown, key);
			return true;
		}
		bool _mouseUp(const vessa::Key& key) override
		{
			// The release depends on the earlier press and not on the cursor position. Clearing
			// the flag before the events are queued means a second release without a new press is
			// refused.
			if (!this->pushed)
			{
				return false;
			}
			this->pushed = false;
			this->triggerEvent(vessaui::Event::MouseUp, key);
			this->triggerEvent(vessaui::Event::Click, key);
			return true;
		}
	};
	// Static so that the lambda below can use it without a capture.
	static std::vector<std::string> seen;
	seen.clear();
	vessaui::Object* root = new vessaui::Object("root");
	Button* ok = new Button("ok");
	Button* cancel = new Button("cancel");
	root->setSize(800, 600);
	ok->setRect(mrect(100, 100, 80, 30));
	cancel->setRect(mrect(200, 100, 80, 30));
	root->addChild(ok);
	root->addChild(cancel);
	this->dataset->registerObjects(root, true);
	for (vessaui::Object* button : {(vessaui::Object*)ok, (vessaui::Object*)cancel})
	{
		for (const char* type : {"MouseDown", "MouseUp", "Click"})
		{
			button->registerEvent(type, new vessaui::CallbackEvent(
			                                [](vessaui::EventArgs* args) {
				                                seen.push_back(std::string(args->object->getName()) + ":" + std::string(args->type) + "@" +
				                                               std::to_string((int)args->position.x));
			                                }));
		}
	}
	// The window is half the size of the viewport, so window points are doubled. The press at (60,
	// 55) becomes (120, 110), inside ok, which spans x 100 to 180 and y 100 to 130. The release at
	// (61, 56) becomes (122, 112), hence "@120" and "@122" in the log.
	this->window->width = 400;
	this->window->height = 300;
	vessaui::setViewport(mrect(0, 0, 800, 600));
	vessaui::setCursorPosition(vessaui::transformWindowPoint(mvec2(60, 55)));
	EXPECT_TRUE(this->dataset->onMouseDown(vessa::Key::MouseL));
	vessaui::processEvents();
	EXPECT_EQ(seen, (std::vector<std::string>{"ok:MouseDown@120"}));
	this->dataset->update(0.016f);
	vessaui::setCursorPosition(vessaui::transformWindowPoint(mvec2(61, 56)));
	EXPECT_TRUE(this->dataset->onMouseUp(vessa::Key::MouseL));
	EXPECT_EQ(seen.size(), 1u) << "handlers wait for the drain";
	vessaui::processEvents();
	EXPECT_EQ(seen, (std::vector<std::string>{"ok:MouseDown@120", "ok:MouseUp@122", "ok:Click@122"}));
	EXPECT_FALSE(cancel->pushed);
}

// The dataset part of "dataset.image" is every byte before the first dot, zero bytes included.
TEST_F(DatasetTest, QualifiedImageNamesTellTheDatasetByEveryByte)
{
	using namespace std::string_literals;
	// The s suffix keeps the zero byte in the name. A plain character literal would be read as a C
	// string and end after "me".
	vessaui::Dataset zero(dstr("me\0nu"s));
	vessaui::BaseImage* icons[2] = {};
	vessaui::Dataset* holders[2] = {this->dataset, &zero};
	// Both datasets get an image called "icon", so the pointer that comes back shows which dataset
	// was searched: icons[0] for "menu", icons[1] for the one with the zero byte.
	for (int i = 0; i < 2; ++i)
	{
		vessa::Texture* pixels = this->render->createTexture(2, 2, vessa::Color::White, vessa::Image::Format::RGBA);
		vessaui::Texture* texture = new vessaui::Texture("gfx/t" + dstr(i), "gfx/t.png", pixels, true);
		holders[i]->registerTexture(texture);
		icons[i] = new vessaui::Image(texture, "icon", mrect(0, 0, 2, 2));
		holders[i]->registerImage(icons[i]);
	}
	// With these settings a missing image comes back as null instead of an exception, which lets
	// hits and misses share one table.
	vessaui::setDebugExceptionsEnabled(true, true, true, false, true);
	const struct
	{
		vessaui::Dataset* asking;
		dstr name;
		vessaui::BaseImage* expected;
	} cases[] = {
	    {this->dataset, dstr("me\0nu.icon"s), icons[1]},
	    {&zero, "menu.icon", icons[0]},
	    {&zero, dstr("me\0nu.me\0nu.icon"s), icons[1]},
	    {this->dataset, "me.icon", nullptr},
	    {this->dataset, dstr("me\0.icon"s), nullptr},
	    {this->dataset, dstr("me\0nu.icon\0"s), nullptr},
	    {this->dataset, dstr("menu\0.icon"s), nullptr},
	};
	// The name may be qualified repeatedly: after the first dot the rest is resolved again in the
	// dataset just found. The null cases differ from a real name by a cut or an added zero byte,
	// in the dataset part or in the image part.
	for (const auto& c : cases)
	{
		EXPECT_EQ(c.asking->getImage(c.name), c.expected) << std::string(c.name);
	}
}

TEST_F(DatasetTest, ImagesAndTexturesAreHeldByNameAndOwned)
{
	vessa::Texture* pixels = this->render->createTexture(4, 4, vessa::Color::White, vessa::Image::Format::RGBA);
	vessaui::Texture* texture = new vessaui::Texture("gfx/gui", "gfx/gui.png", pixels, true);
	this->dataset->registerTexture(texture);
	vessaui::Image* button = new vessaui::Image(texture, "button", mrect(0, 0, 4, 4));
	vessaui::Image* dotted = new vessaui::Image(texture, "icon.png", mrect(0, 0, 2, 2));
	this->dataset->registerImage(button);
	this->dataset->registerImage(dotted);
	EXPECT_EQ(texture->getDataset(), this->dataset);
	EXPECT_EQ(this->dataset->getTexture("gfx/gui"), texture);
	EXPECT_TRUE(this->dataset->isLoaded());

	vessaui::Dataset other("other");
	struct Case
	{
		vessaui::Dataset* asking;
		const char* name;
		vessaui::BaseImage* expected;
	};
	// A dot does not by itself make a name qualified: "icon.png" is found as it stands because
	// "icon" is no dataset. In "menu.icon.png" the first dot splits off "menu" and the rest keeps
	// its own dot. "other.menu.button" goes through other and back. "null" gives a null pointer
	// without throwing.
	const Case cases[] = {
	    {this->dataset, "button", button}, {this->dataset, "icon.png", dotted},          {&other, "menu.button", button},
	    {&other, "menu.icon.png", dotted}, {this->dataset, "other.menu.button", button}, {this->dataset, "null", nullptr},
	    {&other, "menu.null", nullptr},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.asking->getImage(c.name), c.expected) << c.name;
	}
	EXPECT_EQ(this->uiLinesWith("The 'null' image name has been deprecated.").size(), 2u) << "also as the rest of a qualified name";
	EXPECT_TRUE(this->dataset->hasImage("icon.png"));
	// Unlike hasObject, which follows a qualified name into another dataset, this check does not,
	// even though getImage finds the same name.
	EXPECT_FALSE(other.hasImage("menu.button")) << "only the dataset's own map";

	EXPECT_NE(
	    thrownMessage<vessaui::_ObjectNotExistsException>([&] { other.getImage("button"); }).find("] Image doesn't exist: button in other"),
	    std::string::npos);
	// A miss after the dataset's name is told with the rest and the dataset searched.
	EXPECT_NE(thrownMessage<vessaui::_ObjectNotExistsException>([&] { other.getImage("menu.nowhere"); })
	              .find("] Image doesn't exist: nowhere in menu"),
	          std::string::npos);
	EXPECT_NE(thrownMessage<vessaui::_ObjectNotExistsException>([&] { other.getImage("icon.png"); })
	              .find("] Image doesn't exist: icon.png in other"),
	          std::string::npos);
	// Textures are found by their full name; the last path part alone is not enough.
	EXPECT_THROW(this->dataset->getTexture("gui"), vessaui::_ObjectNotExistsException);
	vessaui::Image* twin = new vessaui::Image(texture, "button", mrect(0, 0, 1, 1));
	EXPECT_THROW(this->dataset->registerImage(twin), vessaui::_ObjectExistsException);
	vessaui::setDebugExceptionsEnabled(true, true, true, false, true);
	// The same clash that threw a moment ago now passes quietly, but the twin is still not taken
	// in. It stays with the test, which deletes it below.
	this->dataset->registerImage(twin);
	EXPECT_EQ(this->dataset->getImage("button"), button) << "the entry before stays";
	EXPECT_EQ(twin->getDataset(), nullptr);
	// Unregistering an image that was refused has to go by without an exception.
	this->dataset->unregisterImage(twin);
	EXPECT_EQ(this->dataset->getImage("missing"), nullptr);
	delete twin;

	this->dataset->unregisterImage(dotted);
	EXPECT_EQ(dotted->getDataset(), nullptr);
	EXPECT_FALSE(this->dataset->hasImage("icon.png"));
	delete dotted;
	// The rest goes with the dataset (the sanitizer sees a leak or a double delete).
}

TEST_F(DatasetTest, UpdateAccumulatesTheUnusedTimeOfLoadedManagedTextures)
{
	vessa::Texture* pixels = this->render->createTexture(4, 4, vessa::Color::White, vessa::Image::Format::RGBA);
	vessaui::Texture* texture = new vessaui::Texture("atlas", "", pixels, true);
	this->dataset->registerTexture(texture);
	// Time adds up over updates, 0.75 + 0.5 = 1.25, and stops once the texture is unloaded, so the
	// last update leaves the value alone.
	this->dataset->update(0.75f);
	this->dataset->update(0.5f);
	EXPECT_FLOAT_EQ(texture->getUnusedTime(), 1.25f);
	vessaui::unloadUnusedResources();
	EXPECT_FALSE(texture->isLoaded());
	this->dataset->update(0.5f);
	EXPECT_FLOAT_EQ(texture->getUnusedTime(), 1.25f) << "an unloaded texture is not idle";
}

TEST_F(DatasetTest, FocusIndicesFollowTheNameOrderOfTheirObjects)
{
	// Results come in name order, a, b, c, hidden, and not in the order of registration. The
	// parent gets no index and does not show up in the lists.
	vessaui::Object* parent = this->focusable("parent");
	vessaui::Object* a = this->focusable("a");
	vessaui::Object* b = this->focusable("b");
	vessaui::Object* c = this->focusable("c");
	vessaui::Object* hidden = this->focusable("hidden");
	a->setFocusIndex(5);
	b->setFocusIndex(2);
	c->setFocusIndex(2);
	hidden->setFocusIndex(7);
	hidden->setVisible(false);
	parent->addChild(c);
	parent->setEnabled(false);
	EXPECT_EQ(this->dataset->findPossibleFocusIndices(false), (darray<int>{5, 2, 2}));
	EXPECT_EQ(this->dataset->findPossibleFocusIndices(true), (darray<int>{5, 2})) << "strict: c's parent is disabled";
	EXPECT_EQ(this->dataset->findAllFocusIndices(), (darray<int>{5, 2, 2, 7}));

	EXPECT_TRUE(this->dataset->trySetFocusedObjectByIndex(-1)) << "nothing focused, still true";
	EXPECT_TRUE(this->dataset->trySetFocusedObjectByIndex(2));
	EXPECT_EQ(this->dataset->getFocusedObject(), b) << "of two with one index the name first in order";
	EXPECT_EQ(this->dataset->getFocusedObjectIndex(), 2);
	// The index 7 exists but belongs to an invisible object, so it can't be focused.
	EXPECT_FALSE(this->dataset->trySetFocusedObjectByIndex(7));
	EXPECT_EQ(this->dataset->getFocusedObject(), b) << "a failed try keeps the focus";
	b->setAlpha(0);
	EXPECT_EQ(this->dataset->getFocusedObjectIndex(), -1) << "a transparent holder has no index";
	// Delivers the pending gain of b before the log is cleared, so that what follows shows the
	// loss alone. That loss also proves b kept the focus while transparent, although its index
	// read -1.
	this->dataset->processEvents();
	focusEvents.clear();
	EXPECT_TRUE(this->dataset->trySetFocusedObjectByIndex(-1));
	EXPECT_EQ(this->dataset->getFocusedObject(), nullptr);
	this->dataset->processEvents();
	EXPECT_EQ(focusEvents, std::vector<std::string>{"b:FocusLost"});
}

TEST_F(DatasetTest, AllObjectsListsAnimatorsUnderObjectsOfTheSameName)
{
	vessaui::Object* root = new vessaui::Object("root");
	support::TestAnimator* animator = new support::TestAnimator("anim");
	root->addChild(animator);
	this->dataset->registerObjects(root);
	// The merged map holds objects and animators together, sorted by name, so "anim" comes before
	// "root" although it is the child.
	dmap<dstr, vessaui::BaseObject*> all = this->dataset->getAllObjects();
	EXPECT_EQ(all.keys(), (darray<dstr>{"anim", "root"}));
	// An assertion that ends the test, since the final check on the dataset means nothing unless
	// the animator was running beforehand.
	ASSERT_TRUE(animator->isAnimated());
	EXPECT_TRUE(this->dataset->isAnimated());
	this->dataset->destroyObjects(animator);
	EXPECT_FALSE(this->dataset->isAnimated());
}
