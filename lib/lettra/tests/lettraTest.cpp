/*
 * Checks the text library's start-up and shut-down through its global renderer, then its default
 * settings, with the fixture supplying a recording render system and a captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "support/LettraFixture.h"

namespace
{
	class LettraInitTest : public support::LettraTest
	{
	};
} // namespace

TEST_F(LettraInitTest, InitCreatesTheRendererAndDestroyDeletesItsFonts)
{
	lettra::init();
	ASSERT_NE(lettra::renderer, nullptr);
	// The font's destructor writes to this local flag, so destroy has to run before the test body
	// ends.
	bool deleted = false;
	support::TestFont* font = new support::TestFont("Body");
	font->deleted = &deleted;
	lettra::renderer->registerFont(font);
	lettra::destroy();
	EXPECT_EQ(lettra::renderer, nullptr);
	EXPECT_TRUE(deleted);
	std::vector<std::string> lines = this->linesWith("[lettra]");
	// Two matching lines are required first: front and back need a non-empty list, and must be
	// different lines.
	ASSERT_GE(lines.size(), 2u);
	EXPECT_EQ(lines.front(), "[lettra] Initializing Lettra: 5.0.0");
	EXPECT_EQ(lines.back(), "[lettra] Destroying Lettra.");
	EXPECT_EQ(lettra::getVersion(), dversion(5, 0, 0, 0));
	lettra::destroy();
	EXPECT_EQ(lettra::renderer, nullptr) << "a second destroy finds nothing to delete";
}

TEST_F(LettraInitTest, LibraryWideSettingsHaveTheirDefaults)
{
	EXPECT_EQ(lettra::textureSize, 1024);
	EXPECT_TRUE(lettra::allowAlphaTextures);
	EXPECT_EQ(lettra::Font::defaultBorderMode, lettra::Font::BorderMode::Software);
	EXPECT_EQ(lettra::iconPlaceholder, "\xC2\xA0");
	EXPECT_FLOAT_EQ(lettra::diagonalFactor, std::sqrt(0.5f));
}
