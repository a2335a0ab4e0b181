#include <gtest/gtest.h>

#include <string>

#include "support/ContentFixture.h"
#include "support/LogCapture.h"
#include "support/RunFolder.h"

TEST(ContentFonts, BothPackFontsLoadThroughTheTextLibraryAndMeasureText)
{
	content::enterRunFolder();
	support::LogCapture log;
	lettra::init();
	lettrattf::init();
	content::registerGameFonts();
	struct Case
	{
		const char* font;
		const char* text;
	};
	// Comfortaa carries "default" and the German umlauts; Lobster carries "script".
	const Case cases[] = {{"default", "Olvena Kitchen"}, {"default", "Küchenwaage"}, {"big", "Play"}, {"script", "Kiss the Cook"}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.font);
		float width = lettra::renderer->getTextWidth(c.font, c.text);
		EXPECT_GT(width, 10.0f) << c.text;
	}
	// The two fonts are different files: their widths of the same text differ.
	EXPECT_NE(lettra::renderer->getTextWidth("default", "Kiss the Cook"), lettra::renderer->getTextWidth("script", "Kiss the Cook"));
	for (const std::string& line : log.lines())
	{
		EXPECT_EQ(line.find("could not be loaded"), std::string::npos) << line;
	}
	lettrattf::destroy();
	lettra::destroy();
}
