/*
 * Holds the state of the back-end: one FreeType library, the face registered for each font, and a
 * table of installed fonts read on first request. init has to succeed before getLibrary can
 * answer. Faces are released singly by destroyFace or together by destroy, while the font table
 * does not depend on FreeType and outlives destroy.
 */
#include "lettrattf/lettrattf.h"

#include <cstdlib>

#include "FreeType.h"
#include "SystemFonts.h"
#include "dorvik/Dir.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Map.h"
#include "lettra/Font.h"

namespace lettrattf
{
	dstr logTag = "lettrattf";

	namespace
	{
		const dversion version(5, 0, 0, 0);
		FT_Library library = nullptr;
		dmap<lettra::Font*, FT_Face> faces;
		dmap<dstr, dstr> systemFonts;
		bool systemFontsRead = false;

		void _readSystemFonts()
		{
			if (!systemFontsRead)
			{
				// Set before the read, so a failed or empty listing is not tried again on later
				// calls.
				systemFontsRead = true;
				systemFonts = detail::buildSystemFontTable(detail::listInstalledFonts());
			}
		}
	} // namespace

	dversion getVersion()
	{
		return version;
	}

	void init()
	{
		dlog::write(logTag, "Initializing LettraTTF: " + version.toString(3));
		if (FT_Init_FreeType(&library) != 0)
		{
			library = nullptr;
			dlog::error(logTag, "Could not initialize FreeType library!");
		}
	}

	void destroy()
	{
		dlog::write(logTag, "Destroying LettraTTF");
		// Faces go before the library, because FT_Done_FreeType also frees the faces still open
		// and their pointers here would dangle.
		for (auto& [font, face] : faces)
		{
			FT_Done_Face(face);
		}
		faces.clear();
		if (library != nullptr)
		{
			FT_Done_FreeType(library);
			library = nullptr;
		}
		else
		{
			dlog::error(logTag, "Could not finalize FreeType library!");
		}
	}

	FT_Library getLibrary()
	{
		if (library == nullptr)
		{
			throw dorvik::_Exception("LettraTTF not initialized!", "lettrattf", 175);
		}
		return library;
	}

	FT_Face getFace(lettra::Font* font)
	{
		return faces.tryGet(font, nullptr);
	}

	void addFace(lettra::Font* font, FT_Face face)
	{
		// A refused face is neither stored nor released here, so it remains the caller's to free.
		if (faces.hasKey(font))
		{
			dlog::error(logTag, "Cannot add Face for Font Resource: " + font->getName());
			return;
		}
		faces[font] = face;
	}

	void destroyFace(lettra::Font* font)
	{
		auto it = faces.find(font);
		if (it == faces.end())
		{
			dlog::warn(logTag, "No Face registered for Font: " + font->getName());
			return;
		}
		FT_Done_Face(it->second);
		faces.erase(it);
	}

	darray<dstr> getSystemFonts()
	{
		_readSystemFonts();
		return systemFonts.keys();
	}

	dstr findSystemFontFilename(const dstr& name)
	{
		_readSystemFonts();
		return systemFonts.tryGet(name, "");
	}

	dstr getWindowsFontsFolder()
	{
		const char* winDir = std::getenv("WinDir");
		return dorvik::Dir::joinPath(dorvik::Dir::normalize(winDir != nullptr ? winDir : ""), "Fonts");
	}
} // namespace lettrattf
