#pragma once

#include <utility>

#include "dorvik/String.h"
#include "kelda/menu/Levels.h"

namespace vessaui
{
	class EventArgs;
	class Object;
	class ScrollArea;
} // namespace vessaui

namespace Menu
{
	class PlayLevel;

	// Clamps a scroll offset into [0, content - parent]; a content narrower than its parent has nothing to
	// scroll, so the range is just 0.
	float clampScroll(float offset, float contentWidth, float parentWidth);

	// The map's pages, each as wide as the design's screen, stand side by side in the scroll area.
	struct MapPages
	{
		// A stretch of the content across the map, from left to right.
		struct Span
		{
			float left = 0.0f;
			float right = 0.0f;
		};

		float pageWidth = 0.0f;
		float contentWidth = 0.0f;
		float parentWidth = 0.0f;
		// The regions' name plates: no page's edge cuts one.
		darray<Span> plates;

		// Space kept between a page's edge and a name plate it leaves out or starts with.
		static constexpr float plateGap = 16.0f;

		// The offset that shows the page centred in the window, kept in the scroll range; a plate its right
		// edge would cut ends the page before it, one its left edge would cut starts the page.
		float offsetOf(int page) const;
		// The offset of the next page in the direction (+1 right, -1 left) from where the map stands; the
		// offset itself when no page is left that way.
		float turn(float offset, int direction) const;
	};

	// The map's pieces that stand or go together at the window's edge: a level's button with its number,
	// stars and marks, a region's house with its name plate, a trail. Wider than a page, the window shows a
	// strip of each neighbour page; there a piece is shown whole or not at all.
	class MapElements
	{
	public:
		// The parts' extent across the scroll area, taken now (the map never moves its pieces); a particle
		// system goes with its piece but its emitter's box does not widen it.
		void add(const darray<vessaui::Object*>& parts, vessaui::Object* area);
		void clear() { this->elements.clear(); }
		// Each piece wholly inside the window's stretch of the content at its own alpha, any other at 0:
		// not drawn and not clickable, its own visibility left as the screen set it.
		void show(float left, float width);

	private:
		struct Element
		{
			darray<std::pair<vessaui::Object*, unsigned char>> parts;
			float left = 0.0f;
			float right = 0.0f;
		};

		darray<Element> elements;
	};

	// Whether any file of the current slot's save set is there, readable or not: the level map decides
	// what becomes of it (offered, or kept aside with the player told).
	bool hasSaveFiles();

	// The level map's buttons: stars and marks per level, the scroll area with its arrows, the
	// celebration of newly unlocked levels, and the level start menu beside the clicked level.
	class Levels : public kelda::menu::Levels
	{
	public:
		explicit Levels(vantor::Context* owner);
		~Levels() override;

		PlayLevel* playLevelMenu = nullptr;
		dstr highlightedButtonImage;
		dstr highlightedLevel;
		int scrollDirection = 0;
		// The offset an arrow's page turn glides to; negative while no turn runs.
		float pageTarget = -1.0f;
		// The level whose game in progress the profile's save holds; "" when there is none.
		dstr savedLevelName;
		// Where that game stands: its score and its level time in seconds.
		int savedScore = 0;
		double savedTime = 0.0;

		static constexpr float scrollSpeed = 2500.0f;
		MapElements wholeElements;

		vessaui::Object* createDataset() override;
		void setup() override;
		void playSelectedLevel(bool directToGame) override;
		// The saved game of the selected level discarded, the level played from its start.
		void startSelectedLevelOver();
		void onInputModeChanged(const vessa::InputMode& mode) override;
		void _updateDisplay();
		void _scrollBy(float delta);
		vessaui::ScrollArea* getScrollArea() const;
		MapPages getPages() const;

	protected:
		void _createMenus() override;
		void _registerButtons() override;
		void _updateInput() override;
		void _update() override;
		dstr _getLevelButtonName(const dstr& levelName) override { return "button_" + levelName; }

		bool _onLevelClicked(vessaui::Object* button);
		void _switchTo(const dstr& sceneName);
		void _showStars(const dstr& id, const dstr& onImage);
		void _updateArrowVisibility();
		void _onArrowLeftDown(vessaui::EventArgs* args);
		void _onArrowRightDown(vessaui::EventArgs* args);
		void _turnPage(int direction);
		// At set-up: which level the save holds; a save that cannot be resumed is kept aside and the player
		// told once, and its level is offered from its start.
		void _findSavedLevel();
		// The save taken into the live game state for the selected level; false leaves the state clear.
		bool _resumeSavedLevel();
	};
} // namespace Menu
