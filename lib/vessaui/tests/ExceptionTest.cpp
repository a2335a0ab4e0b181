/*
 * Pins down the text, the type name and the throwing conditions of the UI library's exceptions.
 * The first test builds the exceptions directly and compares complete messages. The other two
 * provoke them through a Dataset and compare only the tail, because the front of a message holds
 * the source file and line of the throw. setDebugExceptionsEnabled decides whether some of the
 * misses throw or pass quietly, so its place within a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/ThrownMessage.h"
#include "support/UiFixture.h"
#include "vessaui/Dataset.h"
#include "vessaui/Exception.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/ObjectFilledRect.h"

using support::thrownMessage;

namespace
{
	class ExceptionTest : public support::UiTest
	{
	};

	// The length is tested first because the subtraction is unsigned: for a shorter text it would
	// wrap round and compare would throw std::out_of_range. A missing throw comes in as the short
	// text "no exception" and so simply gives false.
	bool endsWith(const std::string& text, const std::string& end)
	{
		return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
	}
} // namespace

TEST_F(ExceptionTest, EachClassFormatsItsMessageAndNamesItsType)
{
	vessaui::_ObjectExistsException exists("Texture", "logo", "menu", "dataset.cpp", 12);
	vessaui::_ObjectNotExistsException missing("Dataset", "hud", "hud", "/src/vessaui.cpp", 7);
	vessaui::_ObjectFactoryExistsException factory("Animator", "MoverX", "a.cpp", 1);
	vessaui::_InvalidObjectTypeCast cast("Object", "ok", "menu", "a.cpp", 2);
	vessaui::_ObjectHasParentException hasParent("child", "parent", "a.cpp", 3);
	vessaui::_ObjectNotChildException notChild("child", "parent", "a.cpp", 4);
	struct Case
	{
		const dorvik::_Exception* exception;
		const char* type;
		const char* message;
	};
	const Case cases[] = {
	    {&exists, "ObjectExistsException", "[dataset.cpp:12] Texture already exists: logo in menu"},
	    {&missing, "ObjectNotExistsException", "[vessaui.cpp:7] Dataset doesn't exist: hud in hud"},
	    {&factory, "ObjectFactoryExistsException", "[a.cpp:1] Animator factory named 'MoverX' already exists."},
	    {&cast, "InvalidObjectTypeCast", "[a.cpp:2] Object 'ok' found in dataset 'menu' but dynamic cast failed."},
	    {&hasParent, "ObjectHasParentException",
	     "[a.cpp:3] Cannot attach object 'child' to object 'parent', object already attached to another parent."},
	    {&notChild, "ObjectNotChildException", "[a.cpp:4] Cannot detach object 'child' from object 'parent', object is not a child."},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.exception->getType(), c.type);
		EXPECT_EQ(c.exception->getMessage(), c.message);
	}
}

TEST_F(ExceptionTest, SomeErrorsThrowWhateverTheSwitchesSay)
{
	vessaui::setDebugExceptionsEnabled(false, false, false, false, false);
	vessaui::Dataset dataset("menu");
	vessaui::Container* box = new vessaui::Container("box");
	dataset.registerObjects(box);
	// "box" is registered, but as a Container, so the lookup succeeds and the cast to FilledRect
	// fails.
	EXPECT_TRUE(endsWith(thrownMessage<vessaui::_InvalidObjectTypeCast>([&] { dataset.getObject<vessaui::FilledRect>("box"); }),
	                     "Object 'box' found in dataset 'menu' but dynamic cast failed."));
	// With the switches off, an unregistered name also ends as a failed cast, not as a missing
	// object.
	EXPECT_TRUE(endsWith(thrownMessage<vessaui::_InvalidObjectTypeCast>([&] { dataset.getObject<vessaui::Container>("none"); }),
	                     "Object 'none' found in dataset 'menu' but dynamic cast failed."));
	EXPECT_EQ(dataset.getObject<vessaui::Container>("box"), box);
	vessaui::Object taken("box");
	EXPECT_TRUE(endsWith(thrownMessage<vessaui::_ObjectExistsException>([&] { dataset.registerObjects(&taken); }),
	                     "Object already exists: box in menu"));
	// A node of neither class gets the dataset but no map entry: unregistering it finds no name.
	vessaui::BaseObject plain("plain");
	dataset.registerObjects(&plain);
	EXPECT_EQ(plain.getDataset(), &dataset);
	EXPECT_TRUE(endsWith(thrownMessage<vessaui::_ObjectNotExistsException>([&] { dataset.unregisterObjects(&plain); }),
	                     "Object doesn't exist: plain in menu"));
	vessaui::Object lost("lost");
	EXPECT_EQ(thrownMessage<vessaui::_ObjectNotExistsException>([&] { dataset.unregisterObjects(&lost); }), "no exception")
	    << "an object of no dataset follows the name switch";
}

TEST_F(ExceptionTest, TheNameSwitchGovernsDatasetMisses)
{
	vessaui::Dataset dataset("menu");
	vessaui::Object lost("lost");
	EXPECT_TRUE(endsWith(thrownMessage<vessaui::_ObjectNotExistsException>([&] { dataset.getObject("nothing"); }),
	                     "Object doesn't exist: nothing in menu"));
	EXPECT_TRUE(endsWith(thrownMessage<vessaui::_ObjectNotExistsException>([&] { dataset.destroyObjects(&lost); }),
	                     "Object doesn't exist: lost in menu"));
	EXPECT_TRUE(endsWith(thrownMessage<vessaui::_ObjectNotExistsException>([&] { dataset.unregisterObjects(&lost); }),
	                     "Object doesn't exist: lost in menu"));
	// Only the fourth switch is off here. It is the one these misses obey: the same calls that
	// threw above now return null or do nothing.
	vessaui::setDebugExceptionsEnabled(true, true, true, false, true);
	EXPECT_EQ(dataset.getObject("nothing"), nullptr);
	// The object lives on the stack, so a miss must return without deleting it.
	EXPECT_EQ(thrownMessage<vessaui::_ObjectNotExistsException>([&] { dataset.destroyObjects(&lost); }), "no exception");
}
