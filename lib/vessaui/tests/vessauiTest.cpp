/*
 * Tests the library-wide functions of vessaui: start-up and shutdown, the factories, the dataset
 * registry, cursor scaling, texture endings, localization and event processing. The fixture starts
 * the library before each test and afterwards destroys it and puts back global settings, so a test
 * may change switches freely. A test that calls destroy itself has to call init again before it
 * ends, because the fixture's TearDown destroys once more. Most checks read either a returned
 * value or the captured log lines. The last test loads a screen from a file and follows a click
 * from the mouse to its handler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/DatasetFiles.h"
#include "support/ThrownMessage.h"
#include "support/UiFixture.h"
#include "vessa/vessa.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/EditBox.h"
#include "vessaui/Event.h"
#include "vessaui/Exception.h"
#include "vessaui/ListBox.h"
#include "vessaui/Object.h"
#include "vessaui/ObjectFilledRect.h"
#include "vessaui/ScrollArea.h"
#include "vessaui/ScrollBar.h"
#include "vessaui/vessaui.h"

using support::thrownMessage;

namespace
{
	class VessauiTest : public support::UiTest
	{
	};

	// A factory whose product answers "Object" as its class name, so a test can tell whether this
	// factory or a built-in one made the widget.
	vessaui::Object* makeOther(const dstr& name)
	{
		return new vessaui::Object(name);
	}

	// The message without its "[file:line] " prefix.
	std::string text(const std::string& message)
	{
		// A message without the prefix, such as the "no exception" that thrownMessage gives when
		// nothing was thrown, comes back whole.
		size_t end = message.find("] ");
		return (end == std::string::npos ? message : message.substr(end + 2));
	}
} // namespace

TEST_F(VessauiTest, StartUpLogsItsVersionAndTakesTheWindowSizeAsViewport)
{
	// The fixture has already started the library, so it is stopped first and the window resized
	// before init reads the size. The 1 x 1 viewport set in between shows which parts init
	// replaces: the size becomes 1280 x 720 while the position stays.
	vessaui::destroy();
	this->window->width = 1280;
	this->window->height = 720;
	vessaui::setViewport(mrect(5, 6, 1, 1));
	vessaui::init();
	EXPECT_EQ(this->uiLines().back(), "Initializing VessaUI: 4.2.0");
	EXPECT_EQ(this->uiLinesWith("Destroying VessaUI.").size(), 1u);
	mrect viewport = vessaui::getViewport();
	EXPECT_EQ(viewport.x, 5.0f) << "start-up keeps the viewport's position";
	EXPECT_EQ(viewport.w, 1280.0f);
	EXPECT_EQ(viewport.h, 720.0f);
	EXPECT_TRUE(vessaui::isLimitCursorToViewport());
	EXPECT_EQ(vessaui::getDefaultTextsPath(), "texts");
	ASSERT_EQ(vessaui::getAllowedMouseKeys().size(), 1);
	EXPECT_EQ(vessaui::getAllowedMouseKeys()[0], vessa::Key::MouseL);
	ASSERT_EQ(vessaui::getAllowedControllerButtons().size(), 1);
	EXPECT_EQ(vessaui::getAllowedControllerButtons()[0], vessa::Button::A);
	EXPECT_EQ(vessaui::getDefaultTextureLoadMode(), vessa::Texture::LoadMode::Async);
}

TEST_F(VessauiTest, ObjectFactoriesAreKeyedByWhatTheirClassesAnswer)
{
	darray<dstr> keys = vessaui::getObjectFactoryNames();
	ASSERT_GT(keys.size(), 0);
	for (const dstr& key : keys)
	{
		// createObject hands over a bare pointer that the caller has to delete, hence the
		// unique_ptr here and in the tests below.
		std::unique_ptr<vessaui::Object> object(vessaui::createObject(key, "made"));
		ASSERT_NE(object, nullptr) << key;
		EXPECT_EQ(object->getClassName(), key);
		EXPECT_EQ(object->getName(), "made");
	}
	for (const char* name : {"CallbackObject", "Container", "FilledRect", "Rect"})
	{
		EXPECT_TRUE(keys.has(dstr(name))) << name;
	}
}

TEST_F(VessauiTest, UnknownClassNamesGiveNullWithoutALogLine)
{
	// Start-up has logged lines of its own, so the count is compared with the one taken here
	// rather than with zero.
	size_t before = this->uiLines().size();
	EXPECT_EQ(vessaui::createObject("NoSuchWidget", "x"), nullptr);
	EXPECT_EQ(vessaui::createObject("filledrect", "x"), nullptr) << "class names are case-sensitive";
	EXPECT_EQ(vessaui::createAnimator("NoSuchAnimator", "x"), nullptr);
	EXPECT_EQ(vessaui::createImage("NoSuchImage", nullptr, "x", mrect()), nullptr);
	EXPECT_EQ(this->uiLines().size(), before);
}

TEST_F(VessauiTest, DeprecatedObjectClassNameWarnsAndMakesTheNewClass)
{
	std::unique_ptr<vessaui::Object> object(vessaui::createObject("ColoredQuad", "quad"));
	ASSERT_NE(dynamic_cast<vessaui::FilledRect*>(object.get()), nullptr);
	EXPECT_EQ(this->uiLinesWith("'ColoredQuad' is deprecated. Use 'FilledRect' instead.").size(), 1u);
	// Finds the same single line as the check above, this time by its WARNING prefix.
	EXPECT_EQ(this->uiLinesWith("WARNING: 'ColoredQuad'").size(), 1u);
}

TEST_F(VessauiTest, AFactoryRegisteredUnderTheDeprecatedNameIsUsedWithoutWarning)
{
	// No exception comes from this although the factories switch is on, so the old name is not
	// itself a registered key. A factory found under the exact name wins over the renaming to
	// FilledRect, which is why the result is a plain Object.
	vessaui::registerObjectFactory("ColoredQuad", &makeOther);
	std::unique_ptr<vessaui::Object> object(vessaui::createObject("ColoredQuad", "quad"));
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object->getClassName(), "Object");
	EXPECT_TRUE(this->uiLinesWith("deprecated").empty());
}

TEST_F(VessauiTest, DeprecatedAnimatorNamesMakeTheirNewKindAfterAWarning)
{
	std::unique_ptr<vessaui::Animator> scroller(vessaui::createAnimator("TiledScrollerX", "scroller"));
	ASSERT_NE(scroller, nullptr);
	EXPECT_EQ(scroller->getClassName(), "TileScrollerX");
	EXPECT_EQ(this->uiLinesWith("'TiledScrollerX' is deprecated. Use 'TileScrollerX' instead.").size(), 1u);
}

TEST_F(VessauiTest, DuplicateFactoriesFollowTheFactoriesSwitch)
{
	EXPECT_EQ(text(thrownMessage<vessaui::_ObjectFactoryExistsException>([] { vessaui::registerObjectFactory("FilledRect", &makeOther); })),
	          "Object factory named 'FilledRect' already exists.");
	// The third argument is the switch for duplicate factories. With it off the second
	// registration is dropped silently instead of throwing.
	vessaui::setDebugExceptionsEnabled(true, true, false, true, true);
	EXPECT_EQ(thrownMessage<vessaui::_ObjectFactoryExistsException>([] { vessaui::registerObjectFactory("FilledRect", &makeOther); }),
	          "no exception");
	// Had the duplicate replaced the first factory, makeOther would answer "Object" here.
	std::unique_ptr<vessaui::Object> object(vessaui::createObject("FilledRect", "kept"));
	EXPECT_EQ(object->getClassName(), "FilledRect") << "the first factory stays";
	vessaui::setDebugExceptionsEnabled(true, true, true, true, true);
	// Both registrations sit in one lambda, joined by a comma: the first takes the name and the
	// second throws. A null factory will do, since nothing is created under these names.
	EXPECT_EQ(text(thrownMessage<vessaui::_ObjectFactoryExistsException>(
	              [] { vessaui::registerAnimatorFactory("A", nullptr), vessaui::registerAnimatorFactory("A", nullptr); })),
	          "Animator factory named 'A' already exists.");
	EXPECT_EQ(text(thrownMessage<vessaui::_ObjectFactoryExistsException>(
	              [] { vessaui::registerImageFactory("I", nullptr), vessaui::registerImageFactory("I", nullptr); })),
	          "Image factory named 'I' already exists.");
	// One line for each of the two calls in this test.
	EXPECT_EQ(this->uiLinesWith("Setting debug-exceptions!").size(), 2u);
}

TEST_F(VessauiTest, DatasetRegistryNamesDatasetsOnceAndFailsByTheNameSwitch)
{
	vessaui::Dataset menu("menu");
	EXPECT_EQ(vessaui::getDatasetByName("menu"), &menu);
	EXPECT_EQ(text(thrownMessage<vessaui::_ObjectExistsException>([] { vessaui::Dataset second("menu"); })),
	          "Dataset already exists: menu in menu");
	EXPECT_EQ(vessaui::getDatasetByName("menu"), &menu) << "the first stays after the second is gone";
	EXPECT_EQ(text(thrownMessage<vessaui::_ObjectNotExistsException>([] { vessaui::getDatasetByName("missing"); })),
	          "Dataset doesn't exist: missing in missing");
	// The fourth argument is the switch for dataset names. With it off a missing name gives null
	// and a second dataset of the same name can be constructed.
	vessaui::setDebugExceptionsEnabled(true, true, true, false, true);
	EXPECT_EQ(vessaui::getDatasetByName("missing"), nullptr);
	{
		// The inner scope ends the duplicate's life before the next check, so that its destructor
		// has run by then.
		vessaui::Dataset second("menu");
		EXPECT_EQ(vessaui::getDatasetByName("menu"), &menu);
	}
	EXPECT_EQ(vessaui::getDatasetByName("menu"), &menu) << "a duplicate's destructor leaves the registered one";
}

// Names are told apart by every byte, zero bytes included; a dataset going away takes the entry under its own name
// with it whenever the registry holds it, under that name or another.
TEST_F(VessauiTest, DatasetRegistryTellsNamesByEveryByteAndForgetsDatasetsThatGo)
{
	using namespace std::string_literals;
	// The s suffix keeps the zero byte and what follows, five bytes in total. From a plain literal
	// the name would end at "me" and collide with the dataset above.
	const dstr zeroName("me\0nu"s);
	vessaui::Dataset me("me");
	vessaui::Dataset zero(zeroName);
	vessaui::Dataset menu("menu");
	// Turned off so that the misses in the table return null instead of throwing.
	vessaui::setDebugExceptionsEnabled(true, true, true, false, true);
	// The misses are near ones: "me" with one zero byte added, the zero-byte name with another
	// added, "men" as a prefix of "menu", and the empty name. A comparison that stopped at the
	// first zero byte would take the first of them for "me".
	const struct
	{
		dstr name;
		vessaui::Dataset* expected;
	} cases[] = {
	    {"me", &me},
	    {zeroName, &zero},
	    {"menu", &menu},
	    {dstr("me\0"s), nullptr},
	    {dstr("me\0nu\0"s), nullptr},
	    {"men", nullptr},
	    {"", nullptr},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(vessaui::getDatasetByName(c.name), c.expected) << std::string(c.name);
		// The string_view lookup has to agree with the dstr one, zero bytes included.
		EXPECT_EQ(vessaui::_getDatasetByName(std::string_view(c.name)), c.expected) << std::string(c.name);
	}
	// "me" comes first as a prefix of the other two, and the zero byte sorts before the "n" of
	// "menu".
	EXPECT_EQ(vessaui::getDatasets(), (darray<vessaui::Dataset*>{&me, &zero, &menu})) << "in byte order";

	vessaui::Dataset* aliased = new vessaui::Dataset("held");
	// The constructor has already registered it as "held", so the registry now holds the same
	// pointer under two names.
	vessaui::_registerDataset("alias", aliased);
	EXPECT_TRUE(vessaui::_isDatasetRegistered(aliased, "held"));
	delete aliased;
	EXPECT_EQ(vessaui::getDatasetByName("held"), nullptr);
	// The return value is the number of entries removed. The "alias" entry still points at the
	// deleted dataset, so it has to go before the library's destroy deletes whatever is
	// registered.
	EXPECT_EQ(vessaui::_unregisterDataset("alias"), 1) << "only its own name's entry goes";

	// A duplicate is not registered under its name, but found under another it takes its name's entry along.
	vessaui::Dataset* duplicate = new vessaui::Dataset("menu");
	// False although the name is taken, because the entry "menu" points at another dataset. Once
	// the duplicate is held as "alias" the same question gives true: the pointer counts under
	// whichever name it is found.
	EXPECT_FALSE(vessaui::_isDatasetRegistered(duplicate, "menu"));
	vessaui::_registerDataset("alias", duplicate);
	EXPECT_TRUE(vessaui::_isDatasetRegistered(duplicate, "menu"));
	delete duplicate;
	// The entry removed by the duplicate's destructor was the one for the local menu, which is
	// still alive but can no longer be found by name.
	EXPECT_EQ(vessaui::getDatasetByName("menu"), nullptr);
	EXPECT_EQ(vessaui::_unregisterDataset("alias"), 1);
	EXPECT_EQ(vessaui::getDatasets(), (darray<vessaui::Dataset*>{&me, &zero}));

	// Away while suspended, a dataset leaves the registry as it is.
	vessaui::Dataset* suspended = new vessaui::Dataset("late");
	vessaui::_setDatasetRegistrySuspended(true);
	// The destructor skips the registry while it is suspended, so the entry "late" outlives its
	// dataset. The first removal below returns 1 and clears that stale pointer; the second finds
	// nothing and returns 0.
	delete suspended;
	vessaui::_setDatasetRegistrySuspended(false);
	EXPECT_EQ(vessaui::_unregisterDataset("late"), 1);
	EXPECT_EQ(vessaui::_unregisterDataset("late"), 0);
}

TEST_F(VessauiTest, DestroyDeletesTheDatasetsStillRegistered)
{
	bool deleted = false;
	// Reports its destruction through a flag that lives outside it, since the object itself can't
	// be asked after it is deleted.
	struct Watched : vessaui::Dataset
	{
		bool* flag;
		Watched(const dstr& name, bool* flag) : vessaui::Dataset(name), flag(flag) {}
		~Watched() override { *this->flag = true; }
	};
	// Not deleted by the test: the registry's pointer is the one that destroy uses to delete it.
	new Watched("left", &deleted);
	vessaui::destroy();
	EXPECT_TRUE(deleted);
	EXPECT_TRUE(vessaui::getDatasets().empty());
	EXPECT_TRUE(vessaui::getObjectFactoryNames().empty());
	// The lookup still works on a stopped library and throws as for an unknown name.
	EXPECT_EQ(text(thrownMessage<vessaui::_ObjectNotExistsException>([] { vessaui::getDatasetByName("left"); })),
	          "Dataset doesn't exist: left in left");
	// The fixture's TearDown expects a running library.
	vessaui::init();
}

TEST_F(VessauiTest, ProcessEventsDrainsEveryDatasetInNameOrder)
{
	// Static, so that the handler's lambda can reach it without a capture. It is cleared first
	// because its contents would survive into a repeated run of the test.
	static std::vector<std::string> order;
	order.clear();
	vessaui::Dataset b("b");
	vessaui::Dataset a("a");
	// The dataset "b" is both constructed and triggered first, so the expected order "a", "b" can
	// only come from the names.
	for (vessaui::Dataset* dataset : {&b, &a})
	{
		dataset->registerEvent("Ping",
		                       new vessaui::CallbackEvent([](vessaui::EventArgs* args) { order.push_back(args->dataset->getName()); }));
		dataset->triggerEvent("Ping", (void*)nullptr);
	}
	vessaui::processEvents();
	EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

TEST_F(VessauiTest, TransformWindowPointScalesIntoTheViewport)
{
	struct Case
	{
		int windowWidth;
		int windowHeight;
		mrect viewport;
		bool limit;
		mvec2 point;
		mvec2 expected;
	};
	// Each axis is multiplied by viewport size over window size, truncated, then shifted by the
	// offset. For 1280 x 720 into 1024 x 768 the factors are 0.8 and about 1.067, so (1279, 719)
	// gives 1023.2 and 766.9, hence (1023, 766). With the offset (100, 50), (-1, -1) gives -0.8
	// and -1.07, truncated to 0 and -1, hence (-100, -51); rounding down would give (-101, -52).
	// With the limit on, results are held between 0 and size minus one, so 1400 becomes 1199.
	const Case cases[] = {
	    {800, 600, mrect(0, 0, 1600, 1200), true, mvec2(10.5f, 20.25f), mvec2(21, 40)},
	    {800, 600, mrect(0, 0, 1600, 1200), true, mvec2(-5, 700), mvec2(0, 1199)},
	    {800, 600, mrect(0, 0, 1600, 1200), false, mvec2(-5, 700), mvec2(-10, 1400)},
	    // A window of another aspect than the logical viewport: each axis scales on its own.
	    {1280, 720, mrect(0, 0, 1024, 768), true, mvec2(640, 360), mvec2(512, 384)},
	    {1280, 720, mrect(0, 0, 1024, 768), true, mvec2(1279, 719), mvec2(1023, 766)},
	    // The viewport's offset is taken off after the scaling, truncated toward zero first.
	    {1280, 720, mrect(100, 50, 1024, 768), false, mvec2(640, 360), mvec2(412, 334)},
	    {1280, 720, mrect(100, 50, 1024, 768), false, mvec2(-1, -1), mvec2(-100, -51)},
	    {1280, 720, mrect(100, 50, 1024, 768), true, mvec2(10, 10), mvec2(0, 0)},
	};
	for (const Case& c : cases)
	{
		this->window->width = c.windowWidth;
		this->window->height = c.windowHeight;
		vessaui::setViewport(c.viewport);
		vessaui::setLimitCursorToViewport(c.limit);
		mvec2 result = vessaui::transformWindowPoint(c.point);
		EXPECT_EQ(result.x, c.expected.x) << c.point.x << "," << c.point.y << " in " << c.windowWidth << "x" << c.windowHeight;
		EXPECT_EQ(result.y, c.expected.y) << c.point.x << "," << c.point.y << " in " << c.windowWidth << "x" << c.windowHeight;
	}
}

TEST_F(VessauiTest, TransformWindowPointKeepsTheCursorWhileTheWindowHasNoSize)
{
	vessaui::setViewport(mrect(0, 0, 1024, 768));
	vessaui::setCursorPosition(mvec2(300, 200));
	// One side of zero is enough to make the scale meaningless, so each side is tried alone as
	// well as both together. The cursor's (300, 200) differs from the point passed in, which shows
	// where the result came from.
	for (auto size : {std::pair<int, int>(0, 0), std::pair<int, int>(0, 600), std::pair<int, int>(800, 0)})
	{
		this->window->width = size.first;
		this->window->height = size.second;
		mvec2 result = vessaui::transformWindowPoint(mvec2(50, 50));
		EXPECT_EQ(result.x, 300.0f);
		EXPECT_EQ(result.y, 200.0f);
	}
}

TEST_F(VessauiTest, TextureExtensionPrefixesBuildScaledEndings)
{
	vessa::setTextureExtensions(darray<dstr>{".png", ".jpg"});
	EXPECT_TRUE(vessaui::setTextureExtensionPrefixes(darray<dstr>{".2x"}, darray<float>{2.0f}));
	EXPECT_EQ(vessa::getTextureExtensions(), (darray<dstr>{".2x.png", ".2x.jpg", ".png", ".jpg"}));
	// The return value says whether the endings changed. Applying the prefix again to the current
	// list would have produced endings such as ".2x.2x.png".
	EXPECT_FALSE(vessaui::setTextureExtensionPrefixes(darray<dstr>{".2x"}, darray<float>{2.0f})) << "the same call again changes nothing";
	EXPECT_EQ(vessa::getTextureExtensions().size(), 4);
	struct Case
	{
		const char* filename;
		float scale;
	};
	// The last three have scale 1 for different reasons: a listed ending without a prefix, an
	// ending that is not listed, and no ending at all.
	const Case cases[] = {
	    {"gui/button.2x.png", 2.0f}, {"gui/button.2x.jpg", 2.0f}, {"gui/button.png", 1.0f}, {"gui/button.bmp", 1.0f}, {"button", 1.0f},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(vessaui::findTextureExtensionScale(c.filename), c.scale) << c.filename;
	}
	EXPECT_EQ(vessaui::getTextureExtensionScale(".2x.png"), 2.0f);
	EXPECT_EQ(vessaui::getTextureExtensionScale(".bmp"), 1.0f);

	// Two prefixes times two plain endings, plus the plain ones, make six. Starting from the
	// current list instead would have added combinations such as ".4x.2x.png".
	EXPECT_TRUE(vessaui::setTextureExtensionPrefixes(darray<dstr>{".4x", ".2x"}, darray<float>{4.0f, 2.0f}))
	    << "a new prefix list starts again from the one-dot endings";
	EXPECT_EQ(vessa::getTextureExtensions(), (darray<dstr>{".4x.png", ".4x.jpg", ".2x.png", ".2x.jpg", ".png", ".jpg"}));
	EXPECT_EQ(vessaui::findTextureExtensionScale("a.4x.jpg"), 4.0f);
}

TEST_F(VessauiTest, TextureExtensionPrefixesRefuseArraysOfDifferentLength)
{
	vessa::setTextureExtensions(darray<dstr>{".png"});
	// Two prefixes but one scale: the call is refused as a whole, with a log line, and the endings
	// stay as they were.
	EXPECT_FALSE(vessaui::setTextureExtensionPrefixes(darray<dstr>{".2x", ".4x"}, darray<float>{2.0f}));
	EXPECT_EQ(vessa::getTextureExtensions(), (darray<dstr>{".png"}));
	EXPECT_EQ(this->uiLinesWith("setTextureExtensionPrefixes() called with unmatching 'prefixes' and 'scales' sizes.").size(), 1u);
}

TEST_F(VessauiTest, TextureExtensionScalesPadWithOneAndReplaceTheEndings)
{
	// Unlike the prefixes call, a short scale array is accepted here: ".b" and ".c" have no scale
	// of their own and get 1. The given endings replace the whole list instead of being combined
	// with it.
	vessaui::setTextureExtensionScales(darray<dstr>{".a", ".b", ".c"}, darray<float>{3.0f});
	EXPECT_EQ(vessa::getTextureExtensions(), (darray<dstr>{".a", ".b", ".c"}));
	EXPECT_EQ(vessaui::getTextureExtensionScale(".a"), 3.0f);
	EXPECT_EQ(vessaui::getTextureExtensionScale(".b"), 1.0f);
	EXPECT_EQ(vessaui::findTextureExtensionScale("x.a"), 3.0f);
}

TEST_F(VessauiTest, LocalizationFallsBackToTheDefaultOutsideTheSupportedList)
{
	vessaui::setDefaultLocalization("en");
	vessaui::setLocalization("xx");
	EXPECT_EQ(vessaui::getLocalization(), "xx") << "an empty list accepts anything";
	// From here on the list restricts the choice. "it" is neither listed nor the default, so it
	// falls back to "en"; "en" itself passes as the default and "fr" passes as a listed one.
	vessaui::setSupportedLocalizations(darray<dstr>{"de", "fr"});
	vessaui::setLocalization("it");
	EXPECT_EQ(vessaui::getLocalization(), "en");
	EXPECT_EQ(this->uiLinesWith("WARNING: Localization 'it' not supported, defaulting back to 'en'.").size(), 1u);
	vessaui::setLocalization("en");
	EXPECT_EQ(vessaui::getLocalization(), "en") << "the default is accepted outside the list";
	vessaui::setLocalization("fr");
	EXPECT_EQ(vessaui::getLocalization(), "fr");
}

TEST_F(VessauiTest, LocalizationChangeNotifiesDatasetsThatHoldObjectsOnce)
{
	// Counts the localization events that reach an object. The base class is called first so that
	// the object's usual handling still takes place.
	struct Listener : vessaui::Object
	{
		int notified = 0;
		explicit Listener(const dstr& name) : vessaui::Object(name) {}
		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override
		{
			vessaui::Object::notifyEvent(type, args);
			this->notified += (type == vessaui::Event::LocalizationChanged ? 1 : 0);
		}
	};
	vessaui::Dataset dataset("menu");
	Listener* listener = new Listener("label");
	dataset.registerObjects(listener);
	vessaui::setLocalization("de");
	EXPECT_EQ(listener->notified, 1);
	vessaui::setLocalization("de");
	EXPECT_EQ(listener->notified, 1) << "setting the same localization again notifies nothing";
	// The line is logged for both calls, even though the second one notified nobody.
	EXPECT_EQ(this->uiLinesWith("Setting localization to: de").size(), 2u);
}

TEST_F(VessauiTest, ImmediateDefaultLoadModeIsStoredAsAsync)
{
	vessaui::setDefaultTextureLoadMode(vessa::Texture::LoadMode::Immediate);
	EXPECT_EQ(vessaui::getDefaultTextureLoadMode(), vessa::Texture::LoadMode::Async);
	EXPECT_EQ(this->uiLinesWith("'setDefaultTextureLoadMode' with 'vessa::Texture::LoadMode::Immediate' is deprecated.").size(), 1u);
	// Async is also the start-up value, so a second mode is set to show that the setter really
	// stores what it is given.
	vessaui::setDefaultTextureLoadMode(vessa::Texture::LoadMode::OnDemand);
	EXPECT_EQ(vessaui::getDefaultTextureLoadMode(), vessa::Texture::LoadMode::OnDemand);
}

TEST_F(VessauiTest, SignOfAFloat)
{
	// Negative zero compares equal to zero and so has sign 0. The value 0.001 guards against
	// truncating to an integer before comparing, which would give 0.
	const std::pair<float, int> cases[] = {{-3.5f, -1}, {-0.0f, 0}, {0.0f, 0}, {0.001f, 1}, {1e9f, 1}};
	for (const auto& c : cases)
	{
		EXPECT_EQ(vessaui::_sgn(c.first), c.second) << c.first;
	}
}

TEST_F(VessauiTest, EveryWidgetAndAnimatorKindIsMadeByItsClassName)
{
	for (const char* name :
	     {"ImageBox", "ImageButton", "Label", "OptionButton", "ProgressBar", "ProgressCircle", "TextImageButton", "ToggleButton"})
	{
		std::unique_ptr<vessaui::Object> object(vessaui::createObject(name, "made"));
		ASSERT_NE(object, nullptr) << name;
		EXPECT_EQ(object->getClassName(), name);
		// A widget class that didn't override clone would produce a copy answering its base
		// class's name.
		std::unique_ptr<vessaui::Object> copy(object->clone());
		EXPECT_EQ(copy->getClassName(), name);
	}
	for (const char* name : {"FrameAnimation", "ProgressChanger", "TileScrollerX", "TileScrollerY", "PivotMoverX"})
	{
		std::unique_ptr<vessaui::Animator> animator(vessaui::createAnimator(name, "made"));
		ASSERT_NE(animator, nullptr) << name;
		EXPECT_EQ(animator->getClassName(), name);
	}
}

TEST_F(VessauiTest, TheFactoryRosterIsCompleteAfterStartUp)
{
	darray<dstr> objects = vessaui::getObjectFactoryNames();
	// The three counts are exact, so adding or removing a built-in kind means changing them here.
	EXPECT_EQ(objects.size(), 31);
	EXPECT_EQ(vessaui::getAnimatorFactoryNames().size(), 18);
	EXPECT_EQ(vessaui::getImageFactoryNames().size(), 4);
	for (const dstr& name : objects)
	{
		std::unique_ptr<vessaui::Object> object(vessaui::createObject(name, "made"));
		ASSERT_NE(object, nullptr) << name;
		EXPECT_EQ(object->getClassName(), name);
		// Goes through the whole roster, so a newly registered widget has to answer its factory
		// key from getClassName, both when created and when cloned.
		std::unique_ptr<vessaui::Object> copy(object->clone());
		EXPECT_EQ(copy->getClassName(), name);
	}
}

namespace
{
	class VessauiFileTest : public support::DatasetFileTest
	{
	};

	// At namespace level because the handler is a plain function with no state of its own. The
	// test resets it before use.
	int clicks = 0;

	void countClick(vessaui::EventArgs*)
	{
		++clicks;
	}
} // namespace

TEST_F(VessauiFileTest, AScreenOfWidgetsLoadsAndAClickRunsItsHandler)
{
	// Owned by the library's registry from here on: destroy deletes it.
	vessaui::Dataset* dataset = new vessaui::Dataset("gui/roster.gui");
	// The path is relative to the temporary working folder into which the fixture copied the data.
	// The names and values checked below come from that file.
	dataset->load();
	EXPECT_EQ(dataset->getObject<vessaui::ListBox>("saves")->getItemCount(), 2);
	EXPECT_EQ(dataset->getObject<vessaui::EditBox>("player")->getText(), "cook");
	vessaui::ScrollArea* shelves = dataset->getObject<vessaui::ScrollArea>("shelves");
	EXPECT_TRUE(shelves->isScrollable());
	// Compares pointers: the container must be linked to the very scroll bar registered as
	// "shelvesBar", not merely to one of the same kind.
	EXPECT_EQ(dataset->getObject<vessaui::Container>("pantry")->_getScrollBarV(), dataset->getObject<vessaui::ScrollBarV>("shelvesBar"));
	clicks = 0;
	dataset->getObject("play")->registerEvent("Click", new vessaui::CallbackEvent(&countClick));
	vessaui::setCursorPosition(mvec2(50, 30));
	// The root remembers the object it found under the cursor. Without forgetting it, the press
	// could go to whatever lay under the old position.
	dataset->getRoot()->clearChildUnderCursor();
	dataset->onMouseDown(vessa::Key::MouseL);
	// Handles the press's events before the release, so that what the release queues is still
	// waiting at the next check.
	vessaui::processEvents();
	dataset->onMouseUp(vessa::Key::MouseL);
	EXPECT_EQ(clicks, 0) << "queued until the events are processed";
	vessaui::processEvents();
	EXPECT_EQ(clicks, 1);
	// Deletes the dataset too, so neither dataset nor shelves may be used after this. The init
	// below is for the fixture's TearDown.
	vessaui::destroy();
	EXPECT_TRUE(vessaui::getDatasets().empty());
	vessaui::init();
}
