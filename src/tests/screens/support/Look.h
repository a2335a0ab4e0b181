#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dorvik/Rectangle.h"
#include "dorvik/Vector2.h"
#include "support/GameDriver.h"
#include "vessa/Image.h"

namespace vessaui
{
	class Object;
	class Label;
	class LabelBase;
} // namespace vessaui

namespace look
{
	// A language and a window size a screen is looked at in.
	struct Look
	{
		std::string language;
		int width;
		int height;

		std::string name() const;
	};

	// English at 16:9 (1280 x 720) and German at 4:3 (960 x 720): both languages and both window
	// shapes in two runs. With OLVENA_SCREEN_LOOKS=all in the environment all four pairs, for a
	// person who wants every picture.
	const std::vector<Look>& looks();
	// One of them for a test about behaviour rather than looks: English at 16:9.
	const Look& firstLook();

	// The driver's options for a look: the window size and the start language.
	driver::Options options(const Look& look);
	// The same for a run with the cheat profile, which says on every start that it unlocks every level.
	driver::Options cheatOptions(const Look& look);
	extern const char* const cheatProfile;

	// The picture as PNG below the build tree's screens/ folder: <lang>/<w>x<h>/<name>.png; the path.
	std::string save(const vessa::Image& picture, const Look& look, const std::string& name);
	// A part of the picture (window pixels) enlarged by a whole factor, saved as above under name.
	std::string saveCrop(const vessa::Image& picture, const Look& look, const std::string& name, int x, int y, int w, int h, int factor);
	// The next frame's picture, saved as above; null (with a failure) when none could be taken.
	std::unique_ptr<vessa::Image> shoot(driver::GameDriver& game, const Look& look, const std::string& name);

	// A PNG file read as RGBA rows (libpng itself, no game library needed); width 0 when unreadable.
	struct Pixels
	{
		int width = 0;
		int height = 0;
		std::vector<unsigned char> rgba;

		const unsigned char* at(int x, int y) const { return rgba.data() + ((size_t)y * (size_t)width + (size_t)x) * 4; }
	};
	Pixels readPng(const std::string& path);

	// The object's rectangle on screen, in view units.
	mrect bounds(vessaui::Object* object);
	// Pixels of the picture inside the view rectangle within a small distance of a colour.
	int pixelsLike(driver::GameDriver& game, const vessa::Image& picture, const mrect& view, int r, int g, int b);
	// Inner lies inside outer, with a tolerance of slack view units.
	bool inside(const mrect& inner, const mrect& outer, float slack = 0.5f);
	bool overlap(const mrect& a, const mrect& b);
	// The object (the level map's scroll area after a page turn) keeps its x for ten frames in a row,
	// within 240 frames.
	bool waitUntilStill(driver::GameDriver& game, vessaui::Object* object);

	// Where the label's text is drawn, in view units: its lines as the renderer lays them out with the
	// label's (auto-scaled) font, formatting and rectangle. Empty for an empty text.
	mrect textBounds(vessaui::Label* label);
	// Body text: 16 pixels to the em at 1280 x 720, in the 1024-unit-high layout.
	constexpr float bodyEm = 16.0f * 1024.0f / 720.0f;
	// The em of the label's text as drawn, in layout units: its (auto-scaled) font's height over its face's
	// ascender-to-descender span per em (read from the font file), times every scale above the object.
	// 0 when the font is unknown.
	float drawnEm(vessaui::Object* object, vessaui::LabelBase* text);

	// The text stands inside the label's rectangle and no word is cut over two lines.
	bool textFits(vessaui::Label* label, std::string* why = nullptr);

	// Live sparkles the dataset's particle objects draw, by object name: only those of shown objects,
	// a particle object's own system and a space object's space.
	std::map<std::string, int> drawnSparkles(driver::GameDriver& game, const std::string& dataset);

	// The first start through the first-run screen: the name typed over the offered one, then OK and
	// the first level's scene.
	bool firstStart(driver::GameDriver& game, const std::string& name = "Mira");
	// A profile file planted before the start: one profile with these extra lines in its section
	// ("LevelsUnlocked:bertin_restaurant_1\tbertin_restaurant_2"), the volumes of the selection.
	void plantProfile(driver::GameDriver& game, const std::string& name, const std::vector<std::string>& lines);
	// That profile planted, the game started and on its title screen.
	bool startAtTitle(driver::GameDriver& game, const std::string& name, const std::vector<std::string>& lines = {});
} // namespace look
