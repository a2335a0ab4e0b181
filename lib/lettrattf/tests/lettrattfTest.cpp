/*
 * Checks the life cycle of the text library, its registry from fonts to FreeType faces and the
 * lookup of the Windows fonts folder. The tests call init and destroy themselves where they need
 * them, since the library's state is shared by the whole process. Log lines and messages are
 * compared as exact text.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "FreeType.h"
#include "dorvik/Exception.h"
#include "lettra/Font.h"
#include "lettrattf/lettrattf.h"
#include "support/LogCapture.h"

namespace
{
	using Lines = std::vector<std::string>;

	// The base class is abstract to the world; a name is all the registry needs.
	struct NamedFont : lettra::Font
	{
		explicit NamedFont(const dstr& name) : lettra::Font(name) {}
	};

	// The caller owns the face until the registry has accepted it.
	FT_Face openDejaVu()
	{
		FT_Face face = nullptr;
		EXPECT_EQ(FT_New_Face(lettrattf::getLibrary(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face), 0);
		return face;
	}

	TEST(lettrattf, InitAndDestroyWriteTheirLinesAndOwnTheLibrary)
	{
		support::LogCapture log;
		lettrattf::init();
		EXPECT_NE(lettrattf::getLibrary(), nullptr);
		lettrattf::destroy();
		EXPECT_EQ(log.lines(), (Lines{"[lettrattf] Initializing LettraTTF: 5.0.0", "[lettrattf] Destroying LettraTTF"}));
	}

	TEST(lettrattf, LibraryBeforeInitThrowsAtTheFixedPosition)
	{
		support::LogCapture log;
		try
		{
			lettrattf::getLibrary();
			FAIL() << "no exception";
		}
		catch (const dorvik::_Exception& e)
		{
			// The number is compared as part of the text, so the message must keep it.
			EXPECT_EQ(e.getMessage(), "[lettrattf:175] LettraTTF not initialized!");
		}
		lettrattf::destroy();
		EXPECT_EQ(log.lines().back(), "[lettrattf] ERROR: Could not finalize FreeType library!");
	}

	TEST(lettrattf, FaceRegistryKeepsTheFirstFaceAndWarnsForAMissingOne)
	{
		support::LogCapture log;
		lettrattf::init();
		NamedFont font("Body");
		EXPECT_EQ(lettrattf::getFace(&font), nullptr);
		EXPECT_EQ(lettrattf::getFace(nullptr), nullptr);
		FT_Face first = openDejaVu();
		FT_Face second = openDejaVu();
		lettrattf::addFace(&font, first);
		lettrattf::addFace(&font, second);
		EXPECT_EQ(lettrattf::getFace(&font), first);
		EXPECT_EQ(log.lines().back(), "[lettrattf] ERROR: Cannot add Face for Font Resource: Body");
		// The refused face still belongs to the test, while destroyFace takes care of the
		// registered one.
		FT_Done_Face(second);
		lettrattf::destroyFace(&font);
		EXPECT_EQ(lettrattf::getFace(&font), nullptr);
		lettrattf::destroyFace(&font);
		EXPECT_EQ(log.lines().back(), "[lettrattf] WARNING: No Face registered for Font: Body");
		lettrattf::destroy();
	}

	TEST(lettrattf, DestroyReleasesFacesLeftInTheRegistry)
	{
		support::LogCapture log;
		lettrattf::init();
		NamedFont font("Left");
		lettrattf::addFace(&font, openDejaVu());
		lettrattf::destroy();
		EXPECT_EQ(lettrattf::getFace(&font), nullptr);
	}

	TEST(lettrattf, WindowsFontsFolderFollowsWinDir)
	{
		const char* saved = std::getenv("WinDir");
		// Copied because setenv may overwrite the text that getenv points to.
		std::string previous = saved != nullptr ? saved : "";
		// The trailing slash must not be doubled in the result.
		setenv("WinDir", "/srv/windows/", 1);
		EXPECT_EQ(lettrattf::getWindowsFontsFolder(), "/srv/windows/Fonts");
		// A null pointer means the variable was unset, which is not the same as empty, so it is
		// then removed again.
		if (saved != nullptr)
		{
			setenv("WinDir", previous.c_str(), 1);
		}
		else
		{
			unsetenv("WinDir");
		}
	}
} // namespace
