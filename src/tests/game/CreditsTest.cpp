#include <gtest/gtest.h>

#include "Menu/Title.h"
#include "lettra/Font.h"
#include "lettra/RenderLine.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "support/FrontEnd.h"
#include "vessaui/Label.h"
#include "vessaui/ScrollArea.h"

namespace
{
	class CreditsTest : public game::FrontEndTest
	{
	protected:
		Scene::Credits* credits = nullptr;
		vessaui::ScrollArea* area = nullptr;

		void SetUp() override
		{
			FrontEndTest::SetUp();
			makeProfiles(darray<dstr>{"Ann"});
			credits = enter<Scene::Credits>("Scene::Credits", 3);
			ASSERT_NE(nullptr, credits);
			area = credits->getDataset()->getObject<vessaui::ScrollArea>("scroll_area");
		}
		// The distance the text scrolls: its height, a margin and the screen.
		float distance() const
		{
			return credits->getDataset()->getObject<vessaui::Label>("credits_text")->getHeight() + 20.0f + credits->getRoot()->getHeight();
		}
		void holdArea(bool held)
		{
			// What a drag leaves behind: pushed and moving, then let go.
			area->setSpeed(held ? mvec2(0.0f, 50.0f) : mvec2(0.0f, 0.0f));
		}
	};
} // namespace

TEST_F(CreditsTest, TheTextScrollsAtAHundredUnitsASecondForItsWholeLength)
{
	vessaui::Label* text = credits->getDataset()->getObject<vessaui::Label>("credits_text");
	float measured = lettra::renderer->getTextHeight(text->getFont(), text->getText(), text->getWidth());
	EXPECT_GT(measured, 0.0f);
	// The label reaches past the text's last line, blank lines between paragraphs included (the
	// renderer's height counts only the lines that hold text).
	darray<lettra::RenderLine> lines =
	    lettra::renderer->createRenderLines(text->getFont(), mrect(0.0f, 0.0f, text->getWidth(), 100000.0f), text->getText(),
	                                        vessa::Color(), mvec2(), lettra::Horizontal::LeftWrapped, lettra::Vertical::Top);
	ASSERT_GT(lines.size(), 0);
	lettra::Font* font = lettra::renderer->getFont(text->getFont());
	EXPECT_FLOAT_EQ(lines[lines.size() - 1].rect.y + font->getLineHeight() + font->getInternalOffset() + 30.0f, text->getHeight());
	EXPECT_GE(text->getHeight(), measured + 30.0f);
	float c = distance();
	EXPECT_FLOAT_EQ(c / 100.0f + 0.5f, credits->duration);
	EXPECT_FLOAT_EQ(1024.0f + c, area->getHeight());
	float start = area->getY();
	frames(10, 0.1f);
	EXPECT_NEAR(start - 100.0f, area->getY(), 2.0f);
	EXPECT_EQ(255, credits->getObject("container_scroll")->getAlpha());
}

TEST_F(CreditsTest, HoldingTheTextStopsTheScrollAndLettingGoResumesItFromThere)
{
	frames(10, 0.1f);
	holdArea(true);
	frame(0.1f);
	float held = area->getY();
	EXPECT_EQ(Scene::Credits::heldDuration, credits->duration);
	EXPECT_EQ(0.0f, credits->time);
	area->setY(held + 50.0f);
	holdArea(false);
	float left = area->getY() + distance();
	frame(0.1f);
	EXPECT_NEAR(left / 100.0f + 0.5f, credits->duration, 0.01f);
	frames(10, 0.1f);
	EXPECT_NEAR(held + 50.0f - 110.0f, area->getY(), 3.0f);
	EXPECT_EQ("Scene::Credits", manager()->getSceneName());
}

TEST_F(CreditsTest, DraggingPastTheEndEndsTheSceneAtOnce)
{
	holdArea(true);
	frame(0.1f);
	area->setY(-distance() - 10.0f);
	holdArea(false);
	frames(5, 0.1f);
	EXPECT_TRUE(credits->done);
	EXPECT_EQ("Scene::Title", manager()->getSceneName());
	EXPECT_TRUE(temp.returnFromCredits);
}

TEST_F(CreditsTest, SkippingFadesOutAndTheTitleMenuAnimatesInAgain)
{
	frames(5, 0.1f);
	pressKey(vessa::Key::Escape);
	frame();
	EXPECT_TRUE(credits->done);
	EXPECT_EQ("Scene::Title", manager()->getSceneName());
	EXPECT_GT(credits->waitTime, 0.0f);
	frame();
	EXPECT_LT(credits->getObject("container_scroll")->getAlpha(), 255);
	frames(60);
	Scene::Title* title = dynamic_cast<Scene::Title*>(manager()->getScene());
	ASSERT_NE(nullptr, title);
	EXPECT_FALSE(temp.returnFromCredits);
	// The menu was hidden and animates in: partly transparent at first, whole at the end.
	EXPECT_EQ(255, title->getTitleMenu()->getRoot()->getAlpha());
}

TEST_F(CreditsTest, TheEndOfTheTimeReturnsToTheTitle)
{
	// The scroll ends once the text has passed: at the latest when the duration is reached.
	int steps = (int)(distance() / 100.0f * 10.0f);
	ASSERT_LE(distance() / 100.0f, credits->duration);
	frames(steps - 3, 0.1f);
	EXPECT_FALSE(credits->done);
	EXPECT_EQ("Scene::Credits", manager()->getSceneName());
	frames(5, 0.1f);
	EXPECT_EQ("Scene::Title", manager()->getSceneName());
	EXPECT_TRUE(temp.returnFromCredits);
	frames(30);
	EXPECT_NE(nullptr, dynamic_cast<Scene::Title*>(manager()->getScene()));
}
