/*
 * Drives the message windows of a running level: queued messages open windows, which fade in,
 * expire or wait for a click, fade out and become free again. A test queues messages on the game
 * state, calls _updateDisplay() to bring the windows in line with the queue, and calls advance()
 * to let the fades run. Two clocks are kept apart: state->time decides when a message is due,
 * while advance() moves the UI animations alone. A window's slot is freed by the display update
 * after its fade has ended, not by the fade itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kelda/menu/game/Message.h"
#include "support/MenuWorld.h"
#include "tarvos/Interpreter.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/game/MapObject.h"
#include "vantor/Input.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"

namespace kelda::test
{
	namespace
	{
		using ::testing::ElementsAre;

		// The game's object names and pointer images over a small layout: windows 200 x 60 whose label
		// leaves 20 pixels each way, pointers 20 wide, pointer images 100 high.
		class TestMessage : public menu::game::Message
		{
		public:
			TestMessage() : menu::game::Message(nullptr, "message")
			{
				this->buttonName = "button_message";
				// The keys are thresholds for the pointer's stretch in thousandths: drawn 125 high
				// from an image 100 high it reaches 1250 and takes tooth_2x, at 124 it stays with
				// tooth, and at 250 it takes tooth_4x.
				this->pointerImages[0] = "bubble/tooth";
				this->pointerImages[1250] = "bubble/tooth_2x";
				this->pointerImages[2500] = "bubble/tooth_4x";
			}
			using menu::game::Message::_onButtonClick;
			using menu::game::Message::_updateDisplay;

		protected:
			// These four have to give the names layout() writes, with the window's index at the
			// end.
			dstr _getContainerName(int index) override { return "container_message_" + dstr(index); }
			dstr _getLabelName(int index) override { return "label_message_" + dstr(index); }
			dstr _getPointerTopName(int index) override { return "image_pointer_top_" + dstr(index); }
			dstr _getPointerBottomName(int index) override { return "image_pointer_bottom_" + dstr(index); }
		};

		// Builds the menu's layout with five windows, as many as the menu opens at once. They
		// start hidden with alpha 0, so showing one is left to the menu.
		std::string layout()
		{
			std::string windows;
			for (int i = 0; i < 5; ++i)
			{
				const std::string n = std::to_string(i);
				// The pointers sit just outside the window: the top one ends at -20 + 20 = 0, the
				// bottom one starts at 60, the container's height.
				windows += "\t\t<Container name=\"container_message_" + n + "\" rect=\"0,0,200,60\" visible=\"0\" alpha=\"0\">\n" +
				           "\t\t\t<Label name=\"label_message_" + n +
				           "\" rect=\"10,10,180,40\" font=\"Mono\" anchors=\"left,right,top,bottom\"/>\n" +
				           "\t\t\t<ImageBox name=\"image_pointer_top_" + n + "\" rect=\"90,-20,20,20\" image=\"bubble/tooth\"/>\n" +
				           "\t\t\t<ImageBox name=\"image_pointer_bottom_" + n +
				           "\" rect=\"90,60,20,20\" image=\"bubble/tooth\" anchors=\"bottom\"/>\n" + "\t\t</Container>\n";
			}
			return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Message>\n"
			       "\t<Texture filename=\"graphics/bubble\" load_mode=\"on_demand\">\n"
			       "\t\t<Image name=\"tooth\" rect=\"0,0,20,100\"/>\n"
			       "\t\t<Image name=\"tooth_2x\" rect=\"20,0,20,100\"/>\n"
			       "\t\t<Image name=\"tooth_4x\" rect=\"40,0,20,100\"/>\n"
			       "\t</Texture>\n"
			       "\t<Container name=\"root\" rect=\"0,0,800,600\">\n"
			       "\t\t<ImageButton name=\"button_message\" rect=\"0,0,800,600\"/>\n" +
			       windows + "\t</Container>\n</Message>\n";
		}

		class MessageTest : public MenuWorldTest
		{
		protected:
			std::unique_ptr<TestMessage> menu;
			// Shared by the objects stove() makes, which keep a pointer to it, so it has to
			// outlive them.
			tarvos::data::MapObject stoveData;

			void SetUp() override
			{
				MenuWorldTest::SetUp();
				writeFile("message.gui", layout());
				writePixelPng("graphics/bubble.png");
				// Key and text are the same word here. The messages m0 to m6 have no entry, as
				// their test compares keys alone.
				writeFile("texts/message.txt", "hello\n{\nhello\n}\nbye\n{\nbye\n}\n");
				this->stoveData.size = ludra::Position2(40, 50);
			}
			void TearDown() override
			{
				// The menu goes first, while the state and layout it was built on still exist.
				this->menu.reset();
				MenuWorldTest::TearDown();
			}
			// A message that is already queued gets its window during this call, since setup()
			// also brings the display up to date.
			TestMessage* make()
			{
				this->menu = std::make_unique<TestMessage>();
				try
				{
					this->menu->setup();
				}
				catch (const dorvik::_Exception& e)
				{
					// Puts the exception's text into the test result. The failure is not fatal, so
					// the test goes on with a menu whose set-up was broken off.
					ADD_FAILURE() << e.getMessage();
				}
				return this->menu.get();
			}
			// A map object 40 x 50 standing with its bottom centre at (x, y).
			std::unique_ptr<tarvos::game::MapObject> stove(float x, float y)
			{
				// The caller owns the object while a queued message refers to it by raw pointer,
				// so the queue has to be cleared or told to forget the object before it is
				// deleted.
				auto result = std::make_unique<tarvos::game::MapObject>();
				result->mapObjectData = &this->stoveData;
				result->positionCenter = mvec2(x, y);
				return result;
			}
			vessaui::Object* container(int index) const { return this->menu->getObject("container_message_" + std::to_string(index)); }
			// The edge is "top" or "bottom". The result is null when the named object is not an
			// ImageBox.
			vessaui::ImageBox* pointer(const char* edge, int index) const
			{
				return dynamic_cast<vessaui::ImageBox*>(
				    this->menu->getObject(std::string("image_pointer_") + edge + "_" + std::to_string(index)));
			}
			bool buttonVisible() const { return this->menu->getObject("button_message")->isVisible(); }
			// The UI's animations run for the time given.
			void advance(float seconds)
			{
				// Steps of 0.05 s, so 0.3 s makes six. The small tolerance keeps rounding in the
				// float sum from adding a seventh.
				for (float done = 0.0f; done < seconds - 1e-4f; done += 0.05f)
				{
					this->menu->getDataset()->update(0.05f);
				}
			}
			// One key per window, in slot order; a free slot gives an empty key.
			darray<dstr> windowKeys() const
			{
				darray<dstr> keys;
				for (const menu::game::Message::Window& window : this->menu->getWindows())
				{
					keys.add(window.textKey);
				}
				return keys;
			}
			// Counts the lines that contain the text anywhere, so a prefix on the log line does
			// not matter.
			int warningsWith(const std::string& text) const
			{
				int count = 0;
				for (const dstr& line : this->keldaLines())
				{
					count += (line.indexOf(text) >= 0 ? 1 : 0);
				}
				return count;
			}
		};

		TEST_F(MessageTest, AnEmptyQueueOnlyHidesTheMessageButton)
		{
			TestMessage* message = this->make();
			// Switched on first, so that the check below sees the menu hide it.
			message->getObject("button_message")->setVisible(true);

			message->_updateDisplay();

			EXPECT_FALSE(this->buttonVisible());
			for (int i = 0; i < 5; ++i)
			{
				EXPECT_FALSE(this->container(i)->isVisible());
				EXPECT_EQ(this->container(i)->getAlpha(), 0);
			}
			EXPECT_EQ(message->confirmButtonName, "button_message");
			EXPECT_EQ(message->cancelButtonName, "button_message");
			EXPECT_TRUE(message->tutorialFilterEnabled);
		}

		TEST_F(MessageTest, SevenQueuedMessagesOpenFiveWindowsAndTheRestAsWindowsFreeUp)
		{
			// Queued before the set-up (a restored save) and queued in a running level.
			for (bool beforeSetup : {true, false})
			{
				// The queue belongs to the state and outlives the menu: the first round leaves m5
				// and m6 in it, unclicked.
				this->state->clearMessageData();
				this->state->time = 0.0;
				if (!beforeSetup)
				{
					this->make();
				}
				for (int i = 0; i < 7; ++i)
				{
					// The first five end at 0 + 3 = 3.0. A duration of 0 makes the last two stay
					// until a click.
					this->state->addMessage(nullptr, "m" + dstr(i), i < 5 ? 3.0f : 0.0f, 0);
				}
				if (beforeSetup)
				{
					// Here setup() itself has to open the windows, as no display update follows.
					this->make();
				}
				else
				{
					this->menu->_updateDisplay();
				}

				EXPECT_EQ(this->windowKeys(), (darray<dstr>{"m0", "m1", "m2", "m3", "m4"})) << beforeSetup;
				EXPECT_GE(this->warningsWith("Requested more message windows simultaneously (7) than allowed (5)!"), 1) << beforeSetup;
				// Opening a window leaves its message on the queue; expiry, a click or a script
				// takes it off.
				EXPECT_EQ(this->state->messageQueue.size(), 7);

				// The five expire together once fully shown; the two left open when the windows are free.
				this->advance(0.5f);
				this->state->time = 3.0;
				// The five are fully shown and due, so 7 - 5 = 2 messages remain. Their windows
				// still have to fade out, which keeps m5 and m6 waiting.
				this->menu->_updateDisplay();
				EXPECT_EQ(this->state->messageQueue.size(), 2) << beforeSetup;
				this->advance(0.5f);
				// One update both frees the five faded windows and puts m5 and m6 into slots 0 and
				// 1.
				this->menu->_updateDisplay();

				EXPECT_EQ(this->windowKeys(), (darray<dstr>{"m5", "m6", "", "", ""})) << beforeSetup;
				EXPECT_TRUE(this->buttonVisible()) << "the two wait for a click";
			}
		}

		TEST_F(MessageTest, AMessageExpiresInTheFirstFrameItIsFullyShownAtItsEndTime)
		{
			this->make();
			this->state->time = 10.0;
			// Due at 10 + 3 = 13.
			this->state->addMessage(nullptr, "hello", 3.0f, 0);
			this->menu->_updateDisplay();
			EXPECT_FALSE(this->buttonVisible()) << "a message with a duration needs no click";
			EXPECT_TRUE(this->container(0)->isAnimated()) << "fading in";

			this->state->time = 13.0;
			// The end time is reached but the fade-in is not over, and expiry needs both.
			this->menu->_updateDisplay();
			EXPECT_EQ(this->state->messageQueue.size(), 1) << "still fading in";

			this->advance(0.3f);
			// The clock is set back to try the limit from below with the same message; 13.0 itself
			// then counts as due.
			this->state->time = 12.99;
			this->menu->_updateDisplay();
			EXPECT_EQ(this->state->messageQueue.size(), 1) << "not yet due";

			this->state->time = 13.0;
			this->menu->_updateDisplay();
			EXPECT_EQ(this->state->messageQueue.size(), 0);
			EXPECT_EQ(this->windowKeys()[0], "hello") << "the window closes after its fade";

			this->advance(0.3f);
			EXPECT_EQ(this->container(0)->getAlpha(), 0);
			// The slot kept its key through the fade; this update clears it.
			this->menu->_updateDisplay();
			EXPECT_EQ(this->windowKeys()[0], "");
		}

		TEST_F(MessageTest, AClickClosesEveryWindowEmptiesTheQueueAndReleasesTheLevelScript)
		{
			this->state->interpreter = new tarvos::Interpreter();
			// Stands for a level script waiting on the messages, which the click has to let run
			// on.
			this->state->interpreter->paused = true;
			this->make();
			this->state->addMessage(nullptr, "hello", 0.0f, 0);
			// A timed message needs no click of its own, but it closes along with the one that
			// does.
			this->state->addMessage(nullptr, "bye", 5.0f, 0);
			this->menu->_updateDisplay();
			EXPECT_TRUE(this->buttonVisible());
			EXPECT_FLOAT_EQ(this->menu->waitTime, 0.25f) << "a click under way cannot close the new window";
			this->advance(0.3f);

			EXPECT_TRUE(this->menu->_onButtonClick(this->menu->getObject("button_message")));

			EXPECT_FALSE(this->buttonVisible());
			EXPECT_FALSE(this->state->hasMessageData());
			EXPECT_FALSE(this->state->interpreter->paused);
			EXPECT_TRUE(this->container(0)->isAnimated() && this->container(1)->isAnimated());
			// Five steps are enough for a whole fade-out.
			this->advance(0.25f);
			EXPECT_EQ(this->container(0)->getAlpha(), 0);
			EXPECT_EQ(this->container(1)->getAlpha(), 0);
			this->menu->_updateDisplay();
			EXPECT_EQ(this->windowKeys(), (darray<dstr>{"", "", "", "", ""}));
		}

		TEST_F(MessageTest, AWindowWhoseMessageAScriptTookOffTheQueueFadesOut)
		{
			// A tutorial step's bubble waits for the step, not for a click: the script clears it.
			this->make();
			this->state->time = 10.0;
			// Long enough not to run out during the test and, being above 0, no reason to show the
			// button.
			this->state->addMessage(nullptr, "hello", 86400.0f, 0);
			this->state->addMessage(nullptr, "bye", 86400.0f, 0);
			this->menu->_updateDisplay();
			this->advance(0.3f);
			this->menu->_updateDisplay();
			ASSERT_EQ(this->container(0)->getAlpha(), 255);
			EXPECT_FALSE(this->buttonVisible());

			// Index 0 is "hello", queued first. Its slot 0 becomes free while "bye" keeps slot 1:
			// windows do not move up.
			this->state->removeMessageData(this->state->messageQueue[0]);
			this->menu->_updateDisplay();
			EXPECT_TRUE(this->container(0)->isAnimated()) << "fading out";
			EXPECT_FALSE(this->container(1)->isAnimated()) << "its message is still queued";
			this->advance(0.3f);
			this->menu->_updateDisplay();
			EXPECT_EQ(this->container(0)->getAlpha(), 0);
			EXPECT_EQ(this->container(1)->getAlpha(), 255);
			EXPECT_EQ(this->windowKeys(), (darray<dstr>{"", "bye", "", "", ""}));

			// Taken off while still fading in: it fades out once shown.
			this->state->addMessage(nullptr, "hello", 86400.0f, 0);
			this->menu->_updateDisplay();
			// Index 1 this time, as "bye" is now first in the queue.
			this->state->removeMessageData(this->state->messageQueue[1]);
			// The first round finishes the fade-in and starts the fade-out; the second finishes
			// that and frees the slot.
			this->advance(0.3f);
			this->menu->_updateDisplay();
			this->advance(0.3f);
			this->menu->_updateDisplay();
			EXPECT_EQ(this->windowKeys(), (darray<dstr>{"", "bye", "", "", ""}));
		}

		TEST_F(MessageTest, TheConfirmAndCancelKeysCloseEveryWindowAsAClickDoes)
		{
			vantor::Input input;
			vantor::input = &input;
			// Put back however the test ends.
			struct Restore
			{
				// Declared after input and so destroyed before it: the global is cleared while
				// input still exists, and before TearDown() deletes the menu. An ASSERT that
				// returns early runs it too.
				~Restore() { vantor::input = nullptr; }
			} restore;
			for (vessa::Key key : {vessa::Key::Return, vessa::Key::Escape})
			{
				input.registerKey(key);
			}
			for (vessa::Key key : {vessa::Key::Return, vessa::Key::Escape})
			{
				SCOPED_TRACE(key.getName().c_str());
				this->state->interpreter = new tarvos::Interpreter();
				this->state->interpreter->paused = true;
				this->make();
				this->state->addMessage(nullptr, "hello", 0.0f, 0);
				this->state->addMessage(nullptr, "bye", 5.0f, 0);
				this->menu->_updateDisplay();
				ASSERT_TRUE(this->buttonVisible());
				this->advance(0.3f);
				// The click guard has run out, as 0.3 s of frames would have it.
				this->menu->waitTime = 0.0f;

				// Down and up both arrive before the next frame, as with a short tap.
				input.onKeyDown(key);
				input.onKeyUp(key);
				// The key's frame queues the click; the next runs it.
				for (int i = 0; i < 3; ++i)
				{
					// input.update() comes last in each round, after the menu has had its turn
					// with the key.
					this->menu->processEvents();
					this->menu->update();
					input.update();
				}

				EXPECT_FALSE(this->buttonVisible());
				EXPECT_FALSE(this->state->hasMessageData());
				EXPECT_FALSE(this->state->interpreter->paused);
				// Part of the way through the fade; the 0.15 s further on bring it to 0.25 s,
				// which ends it. Here update() frees the slots, without a direct call to
				// _updateDisplay().
				this->advance(0.1f);
				this->menu->update();
				EXPECT_GT(this->container(0)->getAlpha(), 0);
				EXPECT_FALSE(this->buttonVisible()) << "nor while the windows fade out";
				this->advance(0.15f);
				this->menu->update();
				EXPECT_EQ(this->windowKeys(), (darray<dstr>{"", "", "", "", ""}));
				// The next key gets an interpreter of its own, so this one is deleted and the
				// pointer is not left dangling.
				delete this->state->interpreter;
				this->state->interpreter = nullptr;
			}
		}

		TEST_F(MessageTest, AWindowIsSizedToItsTextWithinTheWidthLimits)
		{
			// Mono: letters advance 6 and overhang 4, lines 12 apart plus 2; the layout adds 20 each way.
			struct Case
			{
				const char* text;
				float width;
				float height;
			};
			// "hello" is 5 * 6 + 4 = 34 wide; 34 + 0.01 + 24 rounds up to 59, which is raised to
			// the lower limit of 100. One line gives a height of 12 + 2 + 24 = 38.
			const Case cases[] = {
			    {"hello", 100.0f, 38.0f},
			    // 52 letters: 316 + 0.01 + 24 rounds up.
			    {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", 341.0f, 38.0f},
			};
			for (const Case& c : cases)
			{
				// Replaced before make(), so each case has a fresh menu over its own text.
				writeFile("texts/message.txt", std::string("long\n{\n") + c.text + "\n}\n");
				this->make();
				this->state->clearMessageData();
				this->state->addMessage(nullptr, "long", 0.0f, 0);
				this->menu->_updateDisplay();
				EXPECT_EQ(this->container(0)->getSize(), mvec2(c.width, c.height)) << c.text;
			}
		}

		// A window that does not fit above its object goes below it. With the object's bottom at
		// 60 it would start at 60 - 50 - 38 = -28, outside the area, and is put at 60 + 50 = 110
		// instead. In the last case the area spans y 100 to 250: 82 is too high, and 220 would end
		// at 258, so the window is moved up to 250 - 38 = 212.
		TEST_F(MessageTest, AWindowIsPlacedAboveItsObjectInsideTheArea)
		{
			struct Case
			{
				const char* what;
				mvec2 object;
				int offset;
				mrect area;
				mvec2 position;
				// With the pointer at the bottom this is the window's height plus the image's, 38
				// + 100 = 138; with the pointer on top it is -100. A stretched pointer does not
				// change it.
				float pivotY;
				const char* pointerShown;
				// The pointer keeps aiming at the object's centre. Unshifted it is at (100 - 20) /
				// 2 = 40; at the right edge the window is pushed back by 40 and the pointer moves
				// on to 80, so that 700 + 80 + 10 = 790.
				float pointerX;
				const char* image;
				float pointerHeight;
			};
			const mrect screen(0.0f, 0.0f, 800.0f, 600.0f);
			// The object is 40 x 50 and the "hello" window 100 x 38. Above the object, x = 400 -
			// 50 = 350 and y = 300 - 50 - 38 = 212. At the left edge x would be -30 and is clamped
			// to 0; at the right edge 740 becomes 700. A negative offset raises the window and
			// lengthens the pointer by as much: -25 gives y 187 and a height of 100 + 25 = 125. A
			// positive offset lowers the window but leaves the pointer at 100.
			const Case cases[] = {
			    {"above", {400, 300}, 0, screen, {350, 212}, 138, "bottom", 40, "bubble/tooth", 100},
			    {"left edge", {20, 300}, 0, screen, {0, 212}, 138, "bottom", 10, "bubble/tooth", 100},
			    {"right edge", {790, 300}, 0, screen, {700, 212}, 138, "bottom", 80, "bubble/tooth", 100},
			    {"raised", {400, 300}, -25, screen, {350, 187}, 138, "bottom", 40, "bubble/tooth_2x", 125},
			    {"raised a little", {400, 300}, -24, screen, {350, 188}, 138, "bottom", 40, "bubble/tooth", 124},
			    {"raised far", {400, 300}, -150, screen, {350, 62}, 138, "bottom", 40, "bubble/tooth_4x", 250},
			    {"lowered", {400, 300}, 50, screen, {350, 262}, 138, "bottom", 40, "bubble/tooth", 100},
			    {"flipped", {400, 60}, 0, screen, {350, 110}, -100, "top", 40, "bubble/tooth", 100},
			    {"flipped and clamped", {400, 170}, 0, {0, 100, 800, 150}, {350, 212}, -100, "top", 40, "bubble/tooth", 100},
			};
			for (const Case& c : cases)
			{
				this->make();
				// Set after make() but before the message is queued, so the window is placed by
				// this area from the start.
				this->menu->area = c.area;
				this->state->clearMessageData();
				auto object = this->stove(c.object.x, c.object.y);
				this->state->addMessage(object.get(), "hello", 0.0f, c.offset);
				this->menu->_updateDisplay();

				vessaui::Object* window = this->container(0);
				EXPECT_EQ(window->getPosition(), c.position) << c.what;
				EXPECT_EQ(window->getPivot(), mvec2(50.0f, c.pivotY)) << c.what;
				vessaui::ImageBox* shown = this->pointer(c.pointerShown, 0);
				vessaui::ImageBox* hidden = this->pointer(std::string(c.pointerShown) == "top" ? "bottom" : "top", 0);
				EXPECT_TRUE(shown->isVisible()) << c.what;
				EXPECT_FALSE(hidden->isVisible()) << c.what;
				EXPECT_EQ(shown->getX(), c.pointerX) << c.what;
				EXPECT_EQ(hidden->getX(), c.pointerX) << c.what << ": both pointers follow the shift";
				EXPECT_EQ(shown->getImage()->getFullName(), dstr("message.") + c.image) << c.what;
				EXPECT_EQ(shown->getHeight(), c.pointerHeight) << c.what;
				// Emptied while the object is still alive: it is destroyed at the end of this
				// round, and the message refers to it.
				this->state->clearMessageData();
			}
		}

		TEST_F(MessageTest, AMessageWithoutAnObjectIsCentredAndMovedByItsOffset)
		{
			this->make();
			this->state->addMessage(nullptr, "hello", 0.0f, 10);
			this->menu->_updateDisplay();

			// Centred on the screen: (800 - 100) / 2 = 350 and (600 - 38) / 2 = 281, plus the
			// offset of 10. The pivot is the window's own middle, as there is no pointer to grow
			// from.
			EXPECT_EQ(this->container(0)->getPosition(), mvec2(350.0f, 291.0f));
			EXPECT_EQ(this->container(0)->getPivot(), mvec2(50.0f, 19.0f));
			EXPECT_FALSE(this->pointer("top", 0)->isVisible());
			EXPECT_FALSE(this->pointer("bottom", 0)->isVisible());
			EXPECT_TRUE(this->container(0)->isVisible());
			EXPECT_EQ(dynamic_cast<vessaui::Label*>(this->menu->getObject("label_message_0"))->getText(), "hello");
		}

		TEST_F(MessageTest, AWindowFollowsAMovingObject)
		{
			this->make();
			auto object = this->stove(400.0f, 300.0f);
			this->state->addMessage(object.get(), "hello", 0.0f, 0);
			this->menu->_updateDisplay();
			this->advance(0.3f);
			// Moved once the window is fully shown. The next update works the place out again: 300
			// - 50 = 250 and 400 - 50 - 38 = 312.
			object->positionCenter = mvec2(300.0f, 400.0f);
			this->menu->_updateDisplay();

			EXPECT_EQ(this->container(0)->getPosition(), mvec2(250.0f, 312.0f));
		}

		TEST_F(MessageTest, AWindowWhoseObjectIsDestroyedStaysAtItsLastAnchor)
		{
			this->make();
			auto object = this->stove(400.0f, 300.0f);
			this->state->addMessage(object.get(), "hello", 0.0f, 0);
			this->menu->_updateDisplay();
			this->advance(0.3f);
			ASSERT_EQ(this->container(0)->getPosition(), mvec2(350.0f, 212.0f));

			// As the map's destroy pass does: the queue forgets the object, then it is deleted.
			this->state->_forgetMapObject(object.get());
			object.reset();
			// Run twice, so that a second window opened on a later frame for the same message
			// would show up too.
			this->menu->_updateDisplay();
			this->menu->_updateDisplay();

			EXPECT_EQ(this->windowKeys(), (darray<dstr>{"hello", "", "", "", ""})) << "no second window for the same message";
			EXPECT_EQ(this->menu->getWindows()[0].mapObject, nullptr);
			// With no object left to measure, the window keeps the place and the pointer it had
			// before.
			EXPECT_EQ(this->container(0)->getPosition(), mvec2(350.0f, 212.0f));
			EXPECT_TRUE(this->pointer("bottom", 0)->isVisible());
			EXPECT_TRUE(this->buttonVisible());
		}

		TEST_F(MessageTest, TheAreaFollowsTheWindowSize)
		{
			this->make();
			this->menu->area = mrect(50.0f, 50.0f, 700.0f, 500.0f);
			this->menu->onWindowSizeChanged(1000, 700, false);
			// The growth is taken from the root's real size, so the check holds however the menu
			// fits its layout to 1000 x 700. If the root took on that full size, the area would
			// grow by 200 x 100 to 900 x 600, its corner staying at 50, 50.
			const mvec2 grown = this->menu->getRoot()->getSize() - mvec2(800.0f, 600.0f);

			EXPECT_EQ(this->menu->area, mrect(50.0f, 50.0f, 700.0f + grown.x, 500.0f + grown.y));
		}
	} // namespace
} // namespace kelda::test
