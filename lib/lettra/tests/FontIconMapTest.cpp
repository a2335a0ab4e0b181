/*
 * Checks a font whose icons are image files in a folder, found by name when first asked for. The
 * fixture writes two PNG files and a text file into a scratch folder and sets up the PNG decoder
 * and the extension list, both global, which TearDown() undoes. The tests then follow an icon from
 * its file into the shared texture, into a grown border, and through registration with the
 * renderer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lettra/FontIconMap.h"
#include "lettra/Renderer.h"
#include "support/ImageEncoders.h"
#include "support/LettraFixture.h"
#include "support/TempDir.h"
#include "vessa/vessa.h"

using lettra::Font;
using lettra::FontIconMap;

namespace
{
	// Icon images written as PNG files into a scratch resource folder.
	class FontIconMapTest : public support::LettraTest
	{
	protected:
		// Lives as long as the fixture object, so it is there before SetUp() writes the files and
		// after TearDown().
		support::TempDir dir;
		darray<dstr> savedExtensions;

		void SetUp() override
		{
			support::LettraTest::SetUp();
			vessa::Image::fileDecoders[".png"] = {vessa::Image::_loadPng, vessa::Image::_readMetaDataPng};
			this->savedExtensions = vessa::getTextureExtensions();
			// With .png as the only extension, the name "notes" cannot resolve to notes.txt.
			vessa::setTextureExtensions({".png"});
			// star: 4 x 3 red with alpha 200; heart: a 2 x 2 one-channel mask; notes: not an image.
			support::Bytes star;
			for (int i = 0; i < 12; ++i)
			{
				star.insert(star.end(), {255, 0, 0, 200});
			}
			writeFile("icons/star.png", support::encodePng(4, 3, 4, star));
			writeFile("icons/heart.png", support::encodePng(2, 2, 1, {10, 20, 30, 40}));
			support::TempDir::write("icons/notes.txt", "not an icon");
		}
		void TearDown() override
		{
			vessa::setTextureExtensions(this->savedExtensions);
			vessa::Image::fileDecoders.clear();
			support::LettraTest::TearDown();
		}

		static void writeFile(const std::string& name, const support::Bytes& bytes)
		{
			// Building the string from a range keeps zero bytes, which PNG data contains; a C
			// string would end at the first.
			support::TempDir::write(name, std::string(bytes.begin(), bytes.end()));
		}
	};
} // namespace

TEST_F(FontIconMapTest, ConstructorSetsScalesOffsetsAndSpacing)
{
	FontIconMap font("icons", "Icons", 0.5f, 1.0f, -2.0f, 3.0f, 4.0f, 5.0f);
	EXPECT_EQ(font.getName(), "Icons");
	EXPECT_EQ(font.getIconsDirectory(), "icons");
	EXPECT_EQ(font.getBaseScale(), 0.5f);
	// The two factors multiply, 0.5 * 0.5 = 0.25. The line offsets below are scaled by that, 4 *
	// 0.25 = 1 and 5 * 0.25 = 1.25, while offset and spacing come back as given.
	EXPECT_EQ(font.getScale(), 0.25f) << "scale and base scale both take the given scale";
	EXPECT_EQ(font.getOffset(), mvec2(1.0f, -2.0f));
	EXPECT_EQ(font.getSpacing(), 3.0f);
	EXPECT_EQ(font.getStrikeThroughOffset(), 1.0f);
	EXPECT_EQ(font.getUnderlineOffset(), 1.25f);
	EXPECT_EQ(font.getHeight(), 0.0f);
	EXPECT_EQ(font.getLineHeight(), 0.0f);
}

TEST_F(FontIconMapTest, LoadsWhenTheFolderExists)
{
	FontIconMap present("icons", "Present", 1.0f, 0.0f, 0.0f, 0.0f);
	FontIconMap missing("nothing/here", "Missing", 1.0f, 0.0f, 0.0f, 0.0f);
	EXPECT_TRUE(present._load());
	EXPECT_FALSE(missing._load());
}

TEST_F(FontIconMapTest, IconsComeFromTheFolderByFileNameWithoutExtension)
{
	FontIconMap font("icons", "Icons", 1.0f, 0.0f, 0.0f, 2.0f);
	ASSERT_TRUE(font.hasIcon("star"));
	ASSERT_TRUE(font.hasIcon("heart"));
	const lettra::SymbolDefinition* star = font.getIcons().at("star");
	const lettra::SymbolDefinition* heart = font.getIcons().at("heart");
	EXPECT_EQ(star->rect, mrect(0, 0, 4, 3)) << "icon cells are the image itself";
	EXPECT_EQ(star->advance, 6.0f) << "width plus spacing";
	// Without a margin the heart starts right at x = 4, where the star ends. It is only two rows
	// high, so (4, 2) below it stays transparent.
	EXPECT_EQ(heart->rect, mrect(4, 0, 2, 2));
	EXPECT_EQ(heart->advance, 4.0f);
	vessa::Texture* texture = font.getTexture(dstr("star"));
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(font.getTexture(dstr("heart")), texture);
	EXPECT_EQ(texture->getFormat(), this->render->getNativeTextureFormat(vessa::Image::Format::RGBA)) << "icons keep their colours";
	EXPECT_EQ(colorAt(texture, 0, 0), vessa::Color(255, 0, 0, 200));
	EXPECT_EQ(colorAt(texture, 3, 2), vessa::Color(255, 0, 0, 200));
	EXPECT_EQ(colorAt(texture, 4, 0), vessa::Color(255, 255, 255, 10)) << "a one-channel icon is an alpha mask on white";
	EXPECT_EQ(colorAt(texture, 5, 1), vessa::Color(255, 255, 255, 40));
	EXPECT_EQ(colorAt(texture, 4, 2).a, 0);
}

TEST_F(FontIconMapTest, NamesThatMatchNoImageGiveNoIcon)
{
	FontIconMap font("icons", "Icons", 1.0f, 0.0f, 0.0f, 0.0f);
	// Lookup is exact: case matters, and the extension is not part of the name.
	const char* names[] = {"moon", "Star", "star.png", "notes", ""};
	for (const char* name : names)
	{
		EXPECT_FALSE(font.hasIcon(name)) << name;
		EXPECT_EQ(font.getTexture(dstr(name)), nullptr) << name;
	}
	EXPECT_EQ(this->render->getTextures().size(), 0) << "no texture is made for an icon that does not exist";
	EXPECT_FALSE(font.hasCharacter('A')) << "icon fonts have no characters";
}

TEST_F(FontIconMapTest, BorderIconsGrowFromTheIconsAlpha)
{
	FontIconMap font("icons", "Icons", 1.0f, 0.0f, 0.0f, 0.0f);
	font.setBorderMode(Font::BorderMode::PrerenderSquare);
	ASSERT_TRUE(font.hasBorderIcon("star", 1.0f));
	const lettra::BorderCharacterDefinition* definition = font.getBorderIconDefinition("star", 1.0f);
	ASSERT_NE(definition, nullptr);
	// The 4 x 3 star grows by 1 on each side to 6 x 5. Unlike plain icons, borders get the 2 pixel
	// margin, which makes 10 x 9 and puts the grown corners at (2, 2) and (7, 6).
	EXPECT_EQ(definition->rect, mrect(0, 0, 10, 9));
	vessa::Texture* texture = font.getBorderTexture(dstr("star"), 1.0f);
	ASSERT_NE(texture, nullptr);
	EXPECT_NE(texture, font.getTexture(dstr("star")));
	EXPECT_EQ(colorAt(texture, 2, 2).a, 200);
	EXPECT_EQ(colorAt(texture, 7, 6).a, 200);
	EXPECT_EQ(colorAt(texture, 1, 1).a, 0);
	EXPECT_FALSE(font.hasBorderIcon("moon", 1.0f));
}

TEST_F(FontIconMapTest, RegisteredIconFontsAreLoadedByTheRenderer)
{
	lettra::Renderer renderer;
	FontIconMap* font = new FontIconMap("icons", "Icons", 1.0f, 0.0f, 0.0f, 0.0f);
	renderer.registerFont(font);
	EXPECT_TRUE(font->isLoaded());
	FontIconMap* missing = new FontIconMap("gone", "Gone", 1.0f, 0.0f, 0.0f, 0.0f);
	renderer.registerFont(missing);
	EXPECT_FALSE(missing->isLoaded());
	// A font that fails to load stays registered, so being found by name does not mean that it is
	// loaded.
	EXPECT_TRUE(renderer.hasFont("Gone"));
	EXPECT_EQ(this->linesWith("could not be loaded"), (std::vector<std::string>{"[lettra] ERROR: Font 'Gone' could not be loaded!"}));
}
