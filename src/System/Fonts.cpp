#include "System/Fonts.h"

#include "System/DeviceSize.h"
#include "System/GuiMode.h"
#include "dorvik/Dir.h"
#include "dorvik/Exception.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/FontTtf.h"
#include "ludra/DataManager.h"
#include "vessa/Platform.h"
#include "vessa/SystemInfo.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/vessaui.h"

namespace System
{
	namespace
	{
		// This edition's files for the roles' typefaces.
		const dstr roundFace = "Comfortaa-Bold.ttf";
		const dstr scriptFace = "Lobster.otf";
		const dstr plainFace = "DejaVuSans.ttf";
		const dstr thaiFace = "Loma-Bold.otf";

		// The CJK collection holds one face per written standard: the same character takes the shape its
		// readers learnt ("#N" picks face N of the file).
		dstr cjkFace(const dstr& localization)
		{
			const dstr collection = "NotoSansCJK-Bold.ttc";
			dstr language = localization.subString(0, 2);
			if (language == "ja")
			{
				return collection + "#0";
			}
			if (language == "ko")
			{
				return collection + "#1";
			}
			// Traditional Chinese: "zh-HANT" and the regions that write it.
			if (localization.startsWith("zh-HANT") || localization.startsWith("zh-Hant") || localization == "zh-TW" ||
			    localization == "zh-HK" || localization == "zh-MO")
			{
				return collection + "#3";
			}
			return collection + "#2";
		}

		FontRow font(const dstr& name, const dstr& file, float height, float lineHeight, float descender, bool preload)
		{
			FontRow row;
			row.name = name;
			row.file = file;
			row.height = height;
			row.lineHeight = lineHeight;
			row.descender = descender;
			row.preload = preload;
			return row;
		}

		FontRow alias(const dstr& name, const dstr& of)
		{
			FontRow row;
			row.name = name;
			row.aliasOf = of;
			return row;
		}

		dstr languageOf(const dstr& localization)
		{
			return localization.subString(0, 2);
		}

		bool isAsian(const dstr& language)
		{
			return (language == "ja" || language == "ko" || language == "zh");
		}

	} // namespace

	float fontResolutionFactor(bool mobileGui, bool tinyDisplay, bool asianLanguage, int windowHeight)
	{
		if (mobileGui && tinyDisplay && !asianLanguage)
		{
			return 1.0f;
		}
		return (windowHeight >= 1080 ? 2.0f : 1.5f);
	}

	darray<FontRow> fontTable(const dstr& localization)
	{
		dstr language = languageOf(localization);
		darray<FontRow> rows;
		if (language == "zh" || language == "ko" || language == "ja" || language == "vi" || language == "th")
		{
			dstr face = (language == "vi" ? plainFace : language == "th" ? thaiFace : cjkFace(localization));
			// The Thai face's baseline sits that far above the bottom of its span, so its stacked marks stay inside a line.
			float descender = (language == "th" ? 1.0f : 0.0f);
			// Body text at 16 pixels to the em at 1280 x 720 (22.76 units), as in the round face: a height is
			// the face's ascender-to-descender span, 1.59 em in the Thai face (room for stacked marks), 1.448
			// em in the CJK collection and 1.165 em in the Vietnamese face.
			if (language == "th")
			{
				rows.add(font("default", face, 37.0f, 35.0f, descender, true));
				rows.add(font("big", face, 46.0f, 46.0f, descender, true));
			}
			else if (language == "vi")
			{
				rows.add(font("default", face, 28.0f, 32.0f, descender, true));
				rows.add(font("big", face, 38.0f, 40.0f, descender, true));
			}
			else
			{
				rows.add(font("default", face, 33.0f, 36.0f, descender, true));
				rows.add(font("big", face, 44.0f, 46.0f, descender, true));
			}
			rows.add(alias("buttons", "big"));
			rows.add(font("score", face, 40.0f, 36.0f, descender, false));
			rows.add(alias("script", "score"));
			rows.add(font("recipe", face, language == "th" ? 30.0f : 26.0f, recipeLineHeight, descender, false));
			// The credits are translated: the round face has no CJK, Hangul or Thai letters, so those
			// languages read them in their own face (the round one covers Vietnamese).
			rows.add(font("credits", language == "vi" ? roundFace : face, 24.0f, 28.0f, 0.0f, true));
			rows.add(font("levels", roundFace, 44.0f, 40.0f, 0.0f, false));
		}
		else
		{
			bool russian = (language == "ru");
			// Body text: 26 units are 16 pixels to the em at 1280 x 720 in the round face.
			rows.add(font("default", roundFace, 26.0f, 30.0f, 0.0f, true));
			rows.add(font("big", roundFace, russian ? 32.0f : 36.0f, russian ? 32.0f : 38.0f, 0.0f, true));
			rows.add(alias("buttons", "big"));
			rows.add(font("score", roundFace, 40.0f, 36.0f, 0.0f, false));
			rows.add(russian ? alias("script", "score") : font("script", scriptFace, 60.0f, 48.0f, 6.0f, false));
			rows.add(font("levels", roundFace, 40.0f, 36.0f, 0.0f, false));
			rows.add(font("recipe", roundFace, 26.0f, recipeLineHeight, 0.0f, false));
		}
		rows.add(alias("log", "default"));
		rows.add(alias("editor", "default"));
		return rows;
	}

	darray<dstr> loadFonts()
	{
		darray<dstr> missing;
		dstr localization = vessaui::getLocalization();
		dstr language = languageOf(localization);
		int windowHeight = (vessa::window != nullptr ? vessa::window->getHeight() : 0);
		bool mobile = isMobileGuiMode();
		// The display is asked only where it matters.
		float factor = fontResolutionFactor(mobile, mobile && isTinyDisplay(), isAsian(language), windowHeight);
		dstr dataPath = (ludra::dataManager != nullptr ? ludra::dataManager->getPath() : dstr("data"));
		dstr folder = dorvik::Dir::joinPath(dataPath, "gui/fonts");
		for (const FontRow& row : fontTable(localization))
		{
			if (row.file == "")
			{
				lettra::renderer->registerFontAlias(row.aliasOf, row.name);
				continue;
			}
			dstr path = dorvik::Dir::joinPath(folder, row.file);
			auto* font = new lettrattf::FontTtf(path, row.name, row.height * factor, 1.0f / factor, row.lineHeight * factor,
			                                    row.descender * factor, 0.0f, 0.0f, row.preload);
			lettra::renderer->registerFont(font);
			if (!font->isLoaded() && !missing.has(path))
			{
				missing.add(path);
			}
		}
		lettra::renderer->setUseIdeographWords(language == "ja" || language == "zh");
		bool leftWrapped = (isAsian(language) || language == "ru");
		lettra::renderer->setJustifiedDefault(leftWrapped ? lettra::Horizontal::LeftWrapped : lettra::Horizontal::Justified);
		return missing;
	}

	void requireFonts(const darray<dstr>& missing)
	{
		if (missing.size() > 0)
		{
			// Thrown on the start-up path, whose error box is the platform's own: it needs none of these fonts.
			throw dorvik::_Exception(
			    dorvik::format("The font file '%s' could not be loaded! The game cannot show any text without it.", missing[0].c_str()),
			    "Fonts", __LINE__);
		}
	}
} // namespace System
