/*
 * Helps screen tests start the game in a chosen look, take pictures and measure what is drawn. A
 * look becomes driver options before the game is made, and later names the folder its pictures are
 * saved in. Text is measured by having the renderer lay the label out again with the label's own
 * settings, then scaling those lines by the label's size on screen. A planted profile has to be
 * written before the game starts, the order startAtTitle keeps.
 */
#include "support/Look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "lettra/Font.h"
#include "lettra/RenderLine.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "support/ImageEncoders.h"
#include "vantor/Context.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessaui/EditBox.h"
#include "lettrattf/FontTtf.h"
#include "vessaui/Label.h"
#include "vessaui/LabelBase.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"
#include "vessaui/Object.h"
#include "vessauiparticle/Particle.h"
#include "vessauiparticle/Space.h"

namespace look
{
	std::string Look::name() const
	{
		return this->language + "/" + std::to_string(this->width) + "x" + std::to_string(this->height);
	}

	const std::vector<Look>& looks()
	{
		// Both lists begin with the same look, so firstLook does not depend on the environment.
		// They are static because callers get references to them.
		static const std::vector<Look> two = {{"en", 1280, 720}, {"de", 960, 720}};
		static const std::vector<Look> four = {{"en", 1280, 720}, {"de", 960, 720}, {"de", 1280, 720}, {"en", 960, 720}};
		const char* chosen = std::getenv("OLVENA_SCREEN_LOOKS");
		return (chosen != nullptr && std::string(chosen) == "all" ? four : two);
	}

	const Look& firstLook()
	{
		return looks()[0];
	}

	driver::Options options(const Look& look)
	{
		driver::Options result;
		// Width and height share one value, parted by a tab: 1280, a tab, 720.
		result.config.push_back({"Resolution", std::to_string(look.width) + "\t" + std::to_string(look.height)});
		result.config.push_back({"Localization", look.language});
		return result;
	}

	const char* const cheatProfile = "pelwoxdamu";

	driver::Options cheatOptions(const Look& look)
	{
		driver::Options result = options(look);
		result.allowedLogLines.push_back({"[kelda] WARNING: Unlocking all levels.", "the cheat profile unlocks every level and says so"});
		return result;
	}

	// A picture already saved under the same look and name is overwritten.
	std::string save(const vessa::Image& picture, const Look& look, const std::string& name)
	{
		std::filesystem::path folder =
		    std::filesystem::path(OLVENA_SCREENS_DIR) / look.language / (std::to_string(look.width) + "x" + std::to_string(look.height));
		std::filesystem::create_directories(folder);
		std::filesystem::path file = folder / (name + ".png");
		// The picture must hold four bytes per pixel with no gaps between rows: 1280 x 720 copies
		// 3,686,400 bytes.
		support::Bytes pixels(picture.data, picture.data + (size_t)picture.width * (size_t)picture.height * 4);
		support::Bytes png = support::encodePng(picture.width, picture.height, 4, pixels);
		std::ofstream stream(file, std::ios::binary);
		stream.write((const char*)png.data(), (std::streamsize)png.size());
		return file.string();
	}

	std::string saveCrop(const vessa::Image& picture, const Look& look, const std::string& name, int x, int y, int w, int h, int factor)
	{
		// The corner is clamped before the size, so at least one pixel is left to crop. In a
		// picture 1280 wide, x 1300 becomes 1279 and any width then becomes 1.
		x = std::clamp(x, 0, picture.width - 1);
		y = std::clamp(y, 0, picture.height - 1);
		w = std::clamp(w, 1, picture.width - x);
		h = std::clamp(h, 1, picture.height - y);
		std::unique_ptr<vessa::Image> crop(
		    vessa::Image::create(w * factor, h * factor, vessa::Color(0, 0, 0, 255), vessa::Image::Format::RGBA));
		for (int row = 0; row < h * factor; ++row)
		{
			for (int column = 0; column < w * factor; ++column)
			{
				// Whole-number division repeats each source pixel factor times both ways: at
				// factor 3, columns 0 to 2 read the pixel at x and columns 3 to 5 the one at x +
				// 1. The factor must be at least 1.
				const unsigned char* from = picture.data + ((size_t)(y + row / factor) * picture.width + (size_t)(x + column / factor)) * 4;
				unsigned char* to = crop->data + ((size_t)row * crop->width + (size_t)column) * 4;
				std::copy(from, from + 4, to);
			}
		}
		return save(*crop, look, name);
	}

	std::unique_ptr<vessa::Image> shoot(driver::GameDriver& game, const Look& look, const std::string& name)
	{
		std::unique_ptr<vessa::Image> picture = game.screenshot();
		if (picture == nullptr)
		{
			ADD_FAILURE() << "no picture of " << name;
			return nullptr;
		}
		save(*picture, look, name);
		return picture;
	}

	Pixels readPng(const std::string& path)
	{
		Pixels result;
		png_image image = {};
		// libpng checks the version before it reads, so it is set first.
		image.version = PNG_IMAGE_VERSION;
		if (!png_image_begin_read_from_file(&image, path.c_str()))
		{
			return result;
		}
		// The format is chosen after the header is read and before the buffer is sized, because
		// the size macro counts the channels of this format.
		image.format = PNG_FORMAT_RGBA;
		result.rgba.resize(PNG_IMAGE_SIZE(image));
		if (!png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr))
		{
			png_image_free(&image);
			// Width and height are still 0 here, so clearing the bytes leaves the same empty
			// result as a file that would not open.
			result.rgba.clear();
			return result;
		}
		result.width = (int)image.width;
		result.height = (int)image.height;
		return result;
	}

	mrect bounds(vessaui::Object* object)
	{
		return (object != nullptr ? object->getBoundingRect() : mrect());
	}

	int pixelsLike(driver::GameDriver& game, const vessa::Image& picture, const mrect& view, int r, int g, int b)
	{
		// The rectangle comes in view units but pixels are counted in window pixels, so both
		// corners are converted. The loops then clip them to the picture, with the right and
		// bottom edges left out.
		mvec2 topLeft = game.viewToWindow(mvec2(view.x, view.y));
		mvec2 bottomRight = game.viewToWindow(mvec2(view.x + view.w, view.y + view.h));
		int count = 0;
		for (int y = std::max(0, (int)topLeft.y); y < std::min(picture.height, (int)bottomRight.y); ++y)
		{
			for (int x = std::max(0, (int)topLeft.x); x < std::min(picture.width, (int)bottomRight.x); ++x)
			{
				const unsigned char* pixel = picture.data + ((size_t)y * picture.width + x) * 4;
				// The three channel differences are summed and alpha is ignored: 19 off in each
				// channel gives 57 and counts, 20 off in each gives 60 and does not.
				count += (std::abs(pixel[0] - r) + std::abs(pixel[1] - g) + std::abs(pixel[2] - b) < 60 ? 1 : 0);
			}
		}
		return count;
	}

	bool inside(const mrect& inner, const mrect& outer, float slack)
	{
		return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
		       inner.y + inner.h <= outer.y + outer.h + slack;
	}

	bool overlap(const mrect& a, const mrect& b)
	{
		// The comparisons are strict, so rectangles that merely touch do not overlap: one ending
		// at x 10 and one starting at x 10 are apart.
		return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
	}

	bool waitUntilStill(driver::GameDriver& game, vessaui::Object* object)
	{
		float last = object->getX();
		int still = 0;
		return game.waitUntil(
		    [&]
		    {
			    const float x = object->getX();
			    // Any change of x sets the count back to 0, so a short pause in the movement does
			    // not pass for its end.
			    still = (x == last ? still + 1 : 0);
			    last = x;
			    return still >= 10;
		    },
		    "the map still", 240);
	}

	namespace
	{
		darray<lettra::RenderLine> linesOf(vessaui::Label* label, dstr& font)
		{
			// The auto-scaled font is preferred and the label's plain font is the fallback. The
			// name goes back to the caller, who needs the same font for its line height.
			font = label->getAutoScaledFont();
			if (font == "")
			{
				font = label->getFont();
			}
			// The area starts at 0, 0, so the line rectangles are relative to the label and in its
			// unscaled units.
			mrect area(0.0f, 0.0f, label->getWidth(), label->getHeight());
			return lettra::renderer->createRenderLines(font, area, label->_makeDecoratedText(), vessa::Color(255, 255, 255, 255),
			                                           -label->getTextOffset(), label->getHorzFormatting(), label->getVertFormatting());
		}
	} // namespace

	mrect textBounds(vessaui::Label* label)
	{
		if (label == nullptr || label->getText() == "" || lettra::renderer == nullptr)
		{
			return mrect();
		}
		dstr font;
		darray<lettra::RenderLine> lines = linesOf(label, font);
		lettra::Font* found = lettra::renderer->getFont(font);
		float lineHeight = (found != nullptr ? found->getLineHeight() : 0.0f);
		bool any = false;
		float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
		for (const lettra::RenderLine& line : lines)
		{
			float x0 = line.rect.x, x1 = line.rect.x + line.rect.w;
			// A line counts as at least one font line high, even if its own rectangle is lower.
			float y0 = line.rect.y, y1 = line.rect.y + std::max(line.rect.h, lineHeight);
			// The first line sets the bounds outright; taking the minimum with the initial 0 would
			// stretch them to the label's corner.
			left = (any ? std::min(left, x0) : x0);
			right = (any ? std::max(right, x1) : x1);
			top = (any ? std::min(top, y0) : y0);
			bottom = (any ? std::max(bottom, y1) : y1);
			any = true;
		}
		mrect box = label->getBoundingRect();
		// Scale from the label's own units to the screen: a label 200 wide but shown 100 wide
		// gives 0.5, so a line starting at 40 lands 20 right of the box's edge. A label without
		// width or height keeps scale 1 instead of dividing by zero.
		float sx = (label->getWidth() > 0.0f ? box.w / label->getWidth() : 1.0f);
		float sy = (label->getHeight() > 0.0f ? box.h / label->getHeight() : 1.0f);
		return mrect(box.x + left * sx, box.y + top * sy, (right - left) * sx, (bottom - top) * sy);
	}

	namespace
	{
		// The face's ascender-to-descender span per em, which the font's height is set to; 0 when unreadable.
		float heightPerEm(const std::string& fileWithFace)
		{
			// Results are kept by full name, face number included, so each font file is opened
			// once; a failed read is remembered as 0 too.
			static std::map<std::string, float> known;
			auto found = known.find(fileWithFace);
			if (found != known.end())
			{
				return found->second;
			}
			std::string file = fileWithFace;
			long face = 0;
			// A number after the last '#' picks a face within a collection: "a.ttc#2" opens face 2
			// of "a.ttc". Without it face 0 is used.
			const size_t hash = file.rfind('#');
			if (hash != std::string::npos)
			{
				face = std::atol(file.c_str() + hash + 1);
				file.resize(hash);
			}
			float result = 0.0f;
			FT_Library library = nullptr;
			FT_Face loaded = nullptr;
			if (FT_Init_FreeType(&library) == 0)
			{
				if (FT_New_Face(library, file.c_str(), face, &loaded) == 0)
				{
					// FreeType gives the descender as a negative number, so subtracting adds it:
					// 1000 and -200 at 1000 units per em give 1.2.
					result = (float)(loaded->ascender - loaded->descender) / (float)loaded->units_per_EM;
					FT_Done_Face(loaded);
				}
				FT_Done_FreeType(library);
			}
			known[fileWithFace] = result;
			return result;
		}
	} // namespace

	float drawnEm(vessaui::Object* object, vessaui::LabelBase* text)
	{
		const dstr scaled = text->getAutoScaledFont();
		lettra::Font* font = lettra::renderer->getFont(scaled != "" ? scaled : text->getFont());
		auto* face = dynamic_cast<lettrattf::FontTtf*>(font);
		if (face == nullptr || object->getHeight() <= 0.0f)
		{
			// A caller comparing with bodyEm sees this 0 as text that is too small, so an
			// unmeasurable font is reported rather than passed over.
			return 0.0f;
		}
		const float perEm = heightPerEm(face->getFontFilename().c_str());
		if (perEm <= 0.0f)
		{
			return 0.0f;
		}
		const float drawnScale = bounds(object).h / object->getHeight();
		// A font 36 high with a span of 1.2 per em, drawn at half scale, gives 36 * 0.5 / 1.2 =
		// 15.
		return font->getHeight() * drawnScale / perEm;
	}

	bool textFits(vessaui::Label* label, std::string* why)
	{
		if (label == nullptr || label->getText() == "")
		{
			// A missing label or an empty text counts as fitting, and why is left as it was.
			return true;
		}
		dstr font;
		darray<lettra::RenderLine> lines = linesOf(label, font);
		lettra::Font* found = lettra::renderer->getFont(font);
		float lineHeight = (found != nullptr ? found->getLineHeight() : 0.0f);
		const float slack = 1.0f;
		for (int i = 0; i < lines.size(); ++i)
		{
			const lettra::RenderLine& line = lines[i];
			std::string text = line.text.c_str();
			if (line.rect.x < -slack || line.rect.x + line.rect.w > label->getWidth() + slack)
			{
				if (why != nullptr)
				{
					*why = "line '" + text + "' is " + std::to_string((int)line.rect.w) + " wide in a box of " +
					       std::to_string((int)label->getWidth());
				}
				return false;
			}
			// The bottom is taken from the font's line height, not the line rectangle's own
			// height.
			if (line.rect.y < -slack || line.rect.y + lineHeight > label->getHeight() + slack)
			{
				if (why != nullptr)
				{
					*why = "line '" + text + "' ends at " + std::to_string((int)(line.rect.y + lineHeight)) + " in a box " +
					       std::to_string((int)label->getHeight()) + " high";
				}
				return false;
			}
			// A word cut in two: a line ends inside a word that the next line goes on with.
			if (i + 1 < lines.size() && !line.terminated && !text.empty() && text.back() != ' ' && text.back() != '-' &&
			    line.words.size() == 1 && lines[i + 1].start == line.start + line.count)
			{
				dstr whole = label->getText();
				// Index of the first character after this line. "Restaurant" broken into "Restau"
				// and "rant" has start 0 and count 6, so next is 6; 'r' there and 'u' before it
				// are both letters, which means a cut word.
				int next = line.start + line.count;
				// A line that ended at a space (trimmed from its words but counted) broke between words.
				if (next < (int)whole.size() && whole[(size_t)next] != ' ' && whole[(size_t)next] != '\n' &&
				    whole[(size_t)next - 1] != ' ')
				{
					if (why != nullptr)
					{
						*why = "word cut after '" + text + "'";
					}
					return false;
				}
			}
		}
		return true;
	}

	std::map<std::string, int> drawnSparkles(driver::GameDriver& game, const std::string& dataset)
	{
		std::map<std::string, int> result;
		vessaui::Object* root = game.findObject(dataset, "root");
		if (root == nullptr)
		{
			return result;
		}
		for (vessaui::BaseObject* each : root->getDescendants())
		{
			// Stays 0 for hidden objects and other types, which keeps them out of the result; a
			// name missing from the map means nothing alive was drawn.
			int alive = 0;
			if (auto* particle = dynamic_cast<vessauiparticle::Particle*>(each))
			{
				if (particle->isDerivedVisible() && particle->getSystem() != nullptr)
				{
					for (vessaparticle::Space* space : particle->getSystem()->spaces)
					{
						alive += space->aliveCount;
					}
				}
			}
			else if (auto* space = dynamic_cast<vessauiparticle::Space*>(each))
			{
				alive = (space->isDerivedVisible() && space->getSpace() != nullptr ? space->getSpace()->aliveCount : 0);
			}
			if (alive > 0)
			{
				result[each->getName().c_str()] = alive;
			}
		}
		return result;
	}

	bool firstStart(driver::GameDriver& game, const std::string& name)
	{
		// The game must already be started. The click on the edit box comes before the keys so
		// that they go to it.
		if (!game.waitForScene("Scene::ProfileNewFirst", 3000) || !game.waitForStill("menu/profile_new_first", "button_ok") ||
		    !game.click("menu/profile_new_first", "editbox_entry"))
		{
			return false;
		}
		auto* entry = dynamic_cast<vessaui::EditBox*>(game.findObject("menu/profile_new_first", "editbox_entry"));
		// Deletes the offered name one character at a time and stops once the box is empty; the
		// limit of 20 keeps the loop from running on if the text never empties.
		for (int i = 0; i < 20 && entry != nullptr && !entry->getText().empty(); ++i)
		{
			game.pressKey(vessa::Key::Backspace);
		}
		game.typeText(name);
		return game.click("menu/profile_new_first", "button_ok") && game.waitForScene("Scene::Game", 3000);
	}

	void plantProfile(driver::GameDriver& game, const std::string& name, const std::vector<std::string>& lines)
	{
		std::filesystem::create_directories(game.userFolder());
		std::ofstream file(std::filesystem::path(game.userFolder()) / "profile.cfg", std::ios::binary);
		// The selected name and the profile's section carry the same name, so the planted profile
		// is the chosen one.
		file << "[Selected]:" << name << "\n";
		file << "MusicVolume:0.400000\nSoundVolume:0.700000\nFullscreen:0\n";
		file << "[Profile]:" << name << "\n";
		file << "Difficulty:Normal\n";
		// The extra lines are written last so that they fall in the profile's section.
		for (const std::string& line : lines)
		{
			file << line << "\n";
		}
	}

	bool startAtTitle(driver::GameDriver& game, const std::string& name, const std::vector<std::string>& lines)
	{
		// The file is closed when plantProfile returns, so it is complete before the game starts.
		plantProfile(game, name, lines);
		return game.start() && game.waitForScene("Scene::Title", 3000);
	}
} // namespace look
