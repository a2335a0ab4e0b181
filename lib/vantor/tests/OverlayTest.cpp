/*
 * Clicks through a quit overlay built on the "panel" dataset and checks that its buttons answer
 * only while it is shown. SetUp copies the fixtures, registers the overlay and runs three frames
 * with a scene. A click is queued and delivered to the window; by the end of the next frame() the
 * button's callback has written "stay" or "leave" into the journal, which answers() picks out from
 * the other entries.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/Framework.h"
#include "support/TempDir.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

using support::Journal;
using MouseType = vessa::Window::MouseInputEvent::Type;

namespace
{
	// The panel dataset as a quit overlay: "play" stays, "quit" leaves; each writes into the journal.
	class QuitOverlay : public vantor::menu::Overlay
	{
	public:
		explicit QuitOverlay(Journal& journal) : vantor::menu::Overlay("panel"), journal(journal) {}
		Journal& journal;

	protected:
		void _registerButtons() override
		{
			_registerOverlayButton(getObject("play"),
			                       [this](vessaui::Object*)
			                       {
				                       journal.push_back("stay");
				                       hide();
				                       return true;
			                       });
			_registerOverlayButton(getObject("quit"),
			                       [this](vessaui::Object*)
			                       {
				                       journal.push_back("leave");
				                       // No hide() here: the overlay is still visible after
				                       // "leave", so the test can go on to click the other button.
				                       return false;
			                       });
		}
	};

	class OverlayTest : public support::FrameworkTest
	{
	protected:
		support::TempDir folder;
		QuitOverlay* overlay = nullptr;

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			// The environment variable takes precedence over the built-in path. Without
			// skip_existing a file already present would make the copy throw, so it runs once per
			// test.
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			FrameworkTest::SetUp();
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			overlay = new QuitOverlay(journal);
			manager()->registerOverlay(overlay);
			registerScene("menu");
			manager()->switchScene("menu");
			for (int i = 0; i < 3; ++i)
			{
				frame();
			}
		}
		void frame()
		{
			manager()->_processEvents();
			manager()->update(0.016f);
		}
		void click(const mvec2& point)
		{
			queueMouse(MouseType::Down, point);
			queueMouse(MouseType::Up, point);
			deliver();
		}
		// Scenes write into the same journal, so only the two button answers are kept, in their
		// order.
		Journal answers() const
		{
			Journal result;
			for (const std::string& entry : journal)
			{
				if (entry == "stay" || entry == "leave")
				{
					result.push_back(entry);
				}
			}
			return result;
		}
	};
} // namespace

TEST_F(OverlayTest, AnOverlayStartsHiddenAndServesItsOwnButtonsWhileInFront)
{
	EXPECT_TRUE(overlay->always_modal);
	EXPECT_FALSE(overlay->isVisible());
	EXPECT_EQ(nullptr, manager()->getActiveOverlay());
	// Hidden, it takes no clicks.
	click(mvec2(200.0f, 330.0f));
	frame();
	EXPECT_TRUE(answers().empty());
	overlay->show();
	EXPECT_EQ(overlay, manager()->getActiveOverlay());
	frame();
	// This point lies on "quit"; the one at y = 130 further down lies on "play".
	click(mvec2(200.0f, 330.0f));
	frame();
	EXPECT_EQ((Journal{"leave"}), answers());
	EXPECT_TRUE(overlay->isVisible());
	frame();
	click(mvec2(200.0f, 130.0f));
	frame();
	EXPECT_EQ((Journal{"leave", "stay"}), answers());
	EXPECT_FALSE(overlay->isVisible());
	EXPECT_EQ(nullptr, manager()->getActiveOverlay());
}
