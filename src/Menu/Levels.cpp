/*
 * Runs the level map: it dresses each level's button from the profile, scrolls the map by page,
 * key, window edge or drag, and opens the start panel beside a clicked level. MapPages works out
 * where pages come to rest and MapElements hides pieces cut by the window's edge; both use offsets
 * from the map's left end, which is the scroll area's x with its sign turned. setup() looks for a
 * saved level first, since that can decide where the map opens. Input only sets scrollDirection or
 * pageTarget, and _update() does the moving. Playing a level either resumes the save or goes on to
 * the shop or the game.
 */
#include "Menu/Levels.h"

#include <algorithm>
#include <cmath>

#include "Menu/PlayLevel.h"
#include "System/CheatProfile.h"
#include "System/DataManager.h"
#include "System/Game.h"
#include "System/GuiMode.h"
#include "System/TempState.h"
#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Level.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "ludra/SaveManager.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ImageButton.h"
#include "vessaui/ScrollArea.h"
#include "vessaui/vessaui.h"

namespace Menu
{
	// Content 3000 wide in a parent of 1366 scrolls from 0 to 1634. Content narrower than its
	// parent stays at 0; the inner max also keeps the upper bound from falling below the lower
	// one, which std::clamp requires.
	float clampScroll(float offset, float contentWidth, float parentWidth)
	{
		return std::clamp(offset, 0.0f, std::max(0.0f, contentWidth - parentWidth));
	}

	// The resting offset of a page, centred in the window and then shifted so that no plate is cut
	// by an edge where that can be had. With pages of 1366 in a window of 1566 the margin is 100,
	// so page 1 starts at 1266 and shows 100 of each neighbour.
	float MapPages::offsetOf(int page) const
	{
		// A window narrower than a page shows its middle, a wider one a strip of each neighbour.
		const int margin = (int)((this->parentWidth - this->pageWidth) * 0.5f);
		// Page 0 would start at -margin in a wide window; the clamp holds it at 0, and the last
		// page at the end of the content.
		float offset = clampScroll((float)page * this->pageWidth - (float)margin, this->contentWidth, this->parentWidth);
		// Each move can bring another plate to an edge; one move per plate at most.
		for (int moves = 0; moves <= this->plates.size(); ++moves)
		{
			const float right = offset + this->parentWidth;
			const Span* cut = nullptr;
			bool atRight = false;
			for (const Span& plate : this->plates)
			{
				// Strict comparisons: a plate that just touches the edge is not cut. A cut at the
				// right edge wins at once, while one at the left is only noted and the search goes
				// on.
				if (plate.left < right && right < plate.right)
				{
					cut = &plate;
					atRight = true;
					break;
				}
				if (cut == nullptr && plate.left < offset && offset < plate.right)
				{
					cut = &plate;
				}
			}
			if (cut == nullptr)
			{
				break;
			}
			// Both cases line up on the plate's left side. Cut at the right, the window's right
			// edge goes plateGap before the plate, which leaves it out of view; cut at the left,
			// the window's left edge goes there, which brings its start into view.
			const float moved = (atRight ? cut->left - plateGap - this->parentWidth : cut->left - plateGap);
			offset = clampScroll(moved, this->contentWidth, this->parentWidth);
		}
		return offset;
	}

	// Finds the next resting offset in the given direction, or returns the offset it was given,
	// unchanged, when there is none. _update() relies on that exact value to tell whether an arrow
	// has a page to turn to.
	float MapPages::turn(float offset, int direction) const
	{
		// Half a unit of slack: an offset a float away from a page counts as that page.
		const float slack = 0.5f;
		// A part of a page counts as a page: 4000 / 1366 is 2.9, so 3. A page width of 0 gives no
		// pages instead of a division by zero.
		const int count = (this->pageWidth > 0.0f ? (int)std::ceil(this->contentWidth / this->pageWidth) : 0);
		if (direction > 0)
		{
			// Compares real resting offsets instead of dividing the offset by the page width,
			// because clamping and plates move pages off the even steps. With content 4098, a
			// window of 1566 and no plate cut, the pages rest at 0, 1266 and 2532; from 1266 the
			// first one beyond is 2532.
			for (int page = 0; page < count; ++page)
			{
				if (this->offsetOf(page) > offset + slack)
				{
					return this->offsetOf(page);
				}
			}
			// The last page stands within a margin of the end: no page is left to turn to.
			return offset;
		}
		// Searches from the last page down, so the first hit is the nearest page to the left.
		for (int page = count - 1; page >= 0; --page)
		{
			if (this->offsetOf(page) < offset - slack)
			{
				return this->offsetOf(page);
			}
		}
		return offset;
	}

	// Groups the pieces of one level so that they are shown or hidden together. The span covers
	// all parts except particles, which follow the group's alpha without widening it; a group made
	// of particles alone is not kept.
	void MapElements::add(const darray<vessaui::Object*>& parts, vessaui::Object* area)
	{
		Element element;
		bool any = false;
		for (vessaui::Object* part : parts)
		{
			// The alpha is taken as it stands now and is what show() restores, so parts must be
			// added before show() has set them to 0.
			element.parts.add({part, part->getAlpha()});
			if (part->getName().startsWith("particle_"))
			{
				continue;
			}
			const mrect rect = part->getBoundingRect(area);
			element.left = (any ? std::min(element.left, rect.x) : rect.x);
			element.right = (any ? std::max(element.right, rect.x + rect.w) : rect.x + rect.w);
			any = true;
		}
		if (any)
		{
			this->elements.add(element);
		}
	}

	void MapElements::show(float left, float width)
	{
		// Half a unit of slack: a piece flush with the window's edge is whole.
		const float slack = 0.5f;
		for (const Element& element : this->elements)
		{
			// With the window at 1000 to 2366, an element from 2300 to 2400 is hidden whole, while
			// one ending at 2366.4 still passes thanks to the slack.
			const bool whole = (element.left >= left - slack && element.right <= left + width + slack);
			for (const auto& [part, alpha] : element.parts)
			{
				part->setAlpha(whole ? alpha : 0);
			}
		}
	}

	namespace
	{
		System::TempState* gameTempState()
		{
			// Null when there is no temp state and also when it is of another type, so callers
			// check for it.
			return dynamic_cast<System::TempState*>(kelda::tempState);
		}

		// The names of a level's pieces on the map, each prefix followed by the level's id.
		const darray<dstr>& levelPartPrefixes()
		{
			static const darray<dstr> prefixes = {"button_",   "label_",           "star_0_",          "star_1_",
			                                      "star_2_",   "particle_star_0_", "particle_star_1_", "particle_star_2_",
			                                      "selector_", "checkmark_mouse_", "checkmark_task_",  "particle_unlocked_"};
			return prefixes;
		}

		// A level with at least three scores has stars and the mouse checkmark. The others use the
		// bonus button image and a selector; a null level counts among them.
		bool isRegular(kelda::data::Level* level)
		{
			return (level != nullptr && level->scores.size() >= 3);
		}

		bool readsTrue(const dstr& value)
		{
			// Everything but "", "0" and "false" in any case counts as true, so "1" and "yes" both
			// do.
			return (value != "" && value != "0" && value.lowered() != "false");
		}

		bool isMouseMode()
		{
			// No window counts as mouse mode.
			return (vessa::window == nullptr || vessa::window->getInputMode() == vessa::InputMode::Mouse);
		}

		// The current slot's main file, its backup and their companions.
		darray<dstr> saveFiles()
		{
			darray<dstr> files;
			if (ludra::saveManager == nullptr)
			{
				return files;
			}
			// Gives six names, the main file and its backup with two companions each, whether or
			// not they exist on disk.
			const dstr main = ludra::saveManager->_makeFilename();
			for (const dstr& name : {main, main + ".bkp"})
			{
				files.add(name);
				files.add(name + ".crc");
				files.add(name + ".x32");
			}
			return files;
		}

		// Each file of the set moved to its name + ".bad" (an older one there replaced): nothing of the
		// player's is lost, and the next autosave starts a new set.
		void keepSaveAside()
		{
			// The ".bad" names are not in saveFiles(), so hasSaveFiles() no longer finds a set
			// that was put aside.
			for (const dstr& file : saveFiles())
			{
				if (dorvik::File::exists(file))
				{
					dorvik::File::remove(file + ".bad");
					dorvik::File::move(file, file + ".bad");
				}
			}
		}

		void clearGameState()
		{
			if (kelda::GameState* state = kelda::currentGameState())
			{
				state->_clear();
			}
			if (kelda::TempState* temp = kelda::currentTempState())
			{
				temp->clear();
			}
		}
	} // namespace

	// One file of the set is enough, even a lone companion; whether the save can be read shows
	// only in _resumeSavedLevel().
	bool hasSaveFiles()
	{
		for (const dstr& file : saveFiles())
		{
			if (dorvik::File::exists(file))
			{
				return true;
			}
		}
		return false;
	}

	Levels::Levels(vantor::Context* owner) : kelda::menu::Levels(owner, "menu/levels")
	{
		this->cancelButtonName = "button_back";
		this->unlockAllLevels = System::isCheatProfile();
	}

	Levels::~Levels() = default;

	void Levels::_createMenus()
	{
		// Kept under its own pointer for _onLevelClicked() and also in menus, where
		// createDataset() reaches it with the rest.
		this->playLevelMenu = new PlayLevel(this);
		this->menus.add(this->playLevelMenu);
	}

	vessaui::ScrollArea* Levels::getScrollArea() const
	{
		return (this->dataset != nullptr ? this->dataset->getObject<vessaui::ScrollArea>("scroll_area") : nullptr);
	}

	// Measured afresh on each call, so a changed window width or plate counts at once. Without a
	// scroll area only the page width is set.
	MapPages Levels::getPages() const
	{
		MapPages pages;
		pages.pageWidth = (System::isMobileGuiMode() ? 1152.0f : 1366.0f);
		vessaui::ScrollArea* area = this->getScrollArea();
		if (area != nullptr)
		{
			pages.contentWidth = area->getWidth();
			// Without a parent the window is taken to be one page wide, which makes the margin 0.
			pages.parentWidth = (area->getParent() != nullptr ? area->getParent()->getWidth() : pages.pageWidth);
			// The plates are the scene's, on its scroll area that follows this one.
			vessaui::Dataset* scene = (this->owner != nullptr ? this->owner->getDataset() : nullptr);
			if (scene != nullptr && scene->hasObject("scroll_area"))
			{
				for (vessaui::Object* child : scene->getObject("scroll_area")->getChildObjects())
				{
					if (child->getName().startsWith("plate_"))
					{
						// Plates keep their x within the scene's scroll area, so they compare
						// directly with scroll offsets.
						pages.plates.add({child->getX(), child->getX() + child->getWidth()});
					}
				}
			}
		}
		return pages;
	}

	void Levels::_switchTo(const dstr& sceneName)
	{
		vantor::sceneManager->switchScene(sceneName);
		if (vantor::transitionManager != nullptr)
		{
			vantor::transitionManager->activate(1, 4.0f, 4.0f, false);
		}
	}

	void Levels::_registerButtons()
	{
		for (const dstr& id : this->allLevelNames)
		{
			// A region whose page of the map is still to come has levels but no buttons yet.
			if (!this->dataset->hasObject(_getLevelButtonName(id)))
			{
				continue;
			}
			vessaui::Object* button = this->getObject(_getLevelButtonName(id));
			this->_registerButton(button, [this](vessaui::Object* object) { return this->_onLevelClicked(object); });
		}
		const std::pair<const char*, const char*> switches[] = {{"button_back", "Scene::Title"},
		                                                        {"button_recipes", "Scene::Recipes"},
		                                                        {"button_achievements", "Scene::Achievements"},
		                                                        {"button_gifts", "Scene::Gifts"}};
		for (const auto& [button, scene] : switches)
		{
			// A named copy for the lambda to hold, as a structured binding cannot be captured
			// before C++20.
			dstr sceneName = scene;
			this->_registerButton(this->getObject(button),
			                      [this, sceneName](vessaui::Object*)
			                      {
				                      this->_switchTo(sceneName);
				                      return true;
			                      });
		}
		if (!System::isMobileGuiMode())
		{
			this->getObject("button_arrow_left")
			    ->registerEvent(vessaui::Event::MouseDown, new vessaui::MemberCallbackEvent<Levels>(this, &Levels::_onArrowLeftDown));
			this->getObject("button_arrow_right")
			    ->registerEvent(vessaui::Event::MouseDown, new vessaui::MemberCallbackEvent<Levels>(this, &Levels::_onArrowRightDown));
		}
	}

	void Levels::_onArrowLeftDown(vessaui::EventArgs*)
	{
		this->_turnPage(-1);
	}

	void Levels::_onArrowRightDown(vessaui::EventArgs*)
	{
		this->_turnPage(1);
	}

	void Levels::_turnPage(int direction)
	{
		vessaui::ScrollArea* area = this->getScrollArea();
		if (area == nullptr)
		{
			return;
		}
		// A press during a turn goes on from the page the turn is heading for.
		const float from = (this->pageTarget >= 0.0f ? this->pageTarget : -area->getX());
		// Only sets the goal; _update() moves the map there over the next frames. A negative
		// pageTarget means that no turn is under way. With no page left the goal is the starting
		// offset itself.
		this->pageTarget = this->getPages().turn(from, direction);
	}

	// The caller picks the image for earned stars, plain or selected. With 2 stars, star_0 and
	// star_1 get it and star_2 gets the off image.
	void Levels::_showStars(const dstr& id, const dstr& onImage)
	{
		int stars = this->levelStars.tryGet(id, 0);
		for (int i = 0; i < 3; ++i)
		{
			this->dataset->getObject<vessaui::ImageBox>("star_" + dstr(i) + "_" + id)
			    ->setImageByName(i < stars ? onImage : dstr("gui.gui/star_level_off"));
		}
	}

	vessaui::Object* Levels::createDataset()
	{
		vessaui::Object* result = kelda::menu::Levels::createDataset();
		if (this->dataset == nullptr || kelda::dataLookup == nullptr)
		{
			return result;
		}
		darray<dstr> taskCompleted;
		darray<dstr> mouseFound;
		if (ludra::profile != nullptr)
		{
			taskCompleted = ludra::profile->getArray("LevelsTaskCompleted");
			mouseFound = ludra::profile->getArray("LevelsMouseFound");
		}
		// The entries hold pointers to a dataset's objects and their alphas, so those of an
		// earlier dataset must go before new ones are added.
		this->wholeElements.clear();
		vessaui::ScrollArea* area = this->getScrollArea();
		for (kelda::data::Level* level : kelda::dataLookup->getLevels())
		{
			const dstr& id = level->name;
			if (!this->dataset->hasObject(_getLevelButtonName(id)))
			{
				continue;
			}
			vessaui::ImageBox* button = this->dataset->getObject<vessaui::ImageBox>(_getLevelButtonName(id));
			if (area != nullptr)
			{
				darray<vessaui::Object*> parts;
				for (const dstr& prefix : levelPartPrefixes())
				{
					// Not every level has every piece; a bonus level, for one, needs no stars.
					if (this->dataset->hasObject(prefix + id))
					{
						parts.add(this->getObject(prefix + id));
					}
				}
				this->wholeElements.add(parts, area);
			}
			bool solved = this->solvedLevels.has(id);
			if (isRegular(level))
			{
				this->getObject("checkmark_mouse_" + id)->setVisible(mouseFound.has(id));
				this->_showStars(id, "gui.gui/star_level_on");
				int stars = this->levelStars.tryGet(id, 0);
				for (int i = 0; i < 3; ++i)
				{
					this->getObject("particle_star_" + dstr(i) + "_" + id)->setEnabled(i < stars);
				}
				if (solved)
				{
					button->setImageByName("gui.gui/button_level_finished");
				}
			}
			else if (solved)
			{
				button->setImageByName("gui.gui/button_bonus_finished");
			}
			this->registerTouchArea(button);
			this->getObject("checkmark_task_" + id)->setVisible(taskCompleted.has(id));
		}
		this->_updateArrowVisibility();
		System::TempState* temp = gameTempState();
		if (temp != nullptr && temp->newlyUnlockedLevels.size() > 0)
		{
			// The list is only read here. setup() still takes its first entry to place the map and
			// empties it at the end.
			for (const dstr& id : temp->newlyUnlockedLevels)
			{
				if (!this->dataset->hasObject(_getLevelButtonName(id)))
				{
					continue;
				}
				vessaui::Object* particle = this->getObject("particle_unlocked_" + id);
				particle->setEnabled(true);
				particle->animateAngle(0.0f, -3.0f, 0.5f, vessaui::Animator::AnimationFunction::Sine, 0.0f, 10.0f);
				this->getObject(_getLevelButtonName(id))
				    ->animateAngle(0.0f, 3.0f, 0.5f, vessaui::Animator::AnimationFunction::Sine, 0.0f, 10.0f);
			}
			this->waitFor(1.5f);
			for (vantor::Context* menu : this->menus)
			{
				menu->waitFor(1.5f);
			}
		}
		if (ludra::profile != nullptr && readsTrue(ludra::profile->get("NewRecipesUnlocked")))
		{
			this->dataset->getAnimator("animator_recipes")->setEnabled(true);
		}
		return result;
	}

	void Levels::setup()
	{
		// Has to run first: a readable save puts its level into the temp state's
		// selectedLevelName, which is read below to place the map.
		this->_findSavedLevel();
		kelda::menu::Levels::setup();
		System::TempState* temp = gameTempState();
		vessaui::ScrollArea* area = this->getScrollArea();
		if (temp != nullptr && area != nullptr)
		{
			dstr level = temp->selectedLevelName;
			if (level != "" && temp->newlyUnlockedLevels.size() > 0)
			{
				// A newly unlocked level takes precedence over the selected one, but only if a
				// level was selected at all.
				level = temp->newlyUnlockedLevels[0];
			}
			if (level != "" && this->dataset->hasObject(_getLevelButtonName(level)))
			{
				mrect rect = this->getObject(_getLevelButtonName(level))->getBoundingRect(area);
				const MapPages pages = this->getPages();
				const int centreX = (int)(rect.x + rect.w * 0.5f);
				// The page is the one that holds the button's centre: a centre at 3000 with pages
				// of 1366 gives 3000 / 1366 = 2 in whole numbers.
				area->setScrollOffset(pages.offsetOf(centreX / (int)pages.pageWidth), rect.y + rect.h * 0.5f);
			}
		}
		// Comes after the scrolling, so that touch areas and cut pieces are judged by the position
		// the map opens at.
		this->_updateDisplay();
		if (temp != nullptr)
		{
			temp->newlyUnlockedLevels.clear();
		}
	}

	// Decides only whether the arrows are seen; whether they can be pressed is set in _update().
	void Levels::_updateArrowVisibility()
	{
		bool mouse = isMouseMode();
		this->getObject("button_arrow_left")->setVisible(mouse);
		this->getObject("button_arrow_right")->setVisible(mouse);
	}

	void Levels::onInputModeChanged(const vessa::InputMode& mode)
	{
		kelda::menu::Levels::onInputModeChanged(mode);
		// Ends a scroll begun by a key or the cursor in the previous mode.
		this->scrollDirection = 0;
		if (this->dataset != nullptr)
		{
			this->_updateArrowVisibility();
		}
	}

	void Levels::_updateInput()
	{
		kelda::menu::Levels::_updateInput();
		vessaui::ScrollArea* area = this->getScrollArea();
		// While the mouse button is held, the direction and the drag permission stay as they were.
		if (area == nullptr || (vantor::input != nullptr && vantor::input->isMousePressed()))
		{
			return;
		}
		this->scrollDirection = 0;
		if (!isMouseMode() && vessa::window != nullptr && vessa::window->getInputMode() == vessa::InputMode::Touch)
		{
			// Touch moves the map by dragging; edge scrolling is left out.
			area->setAllowDrag(true);
			return;
		}
		area->setAllowDrag(false);
		float cursorX = vessaui::getCursorPosition().x;
		float viewportWidth = vessaui::getViewport().w;
		bool right = (vantor::input != nullptr && vantor::input->isKeyPressed(vessa::Key::ArrowRight));
		bool left = (vantor::input != nullptr && vantor::input->isKeyPressed(vessa::Key::ArrowLeft));
		// In a viewport 1366 wide the strips are from 1346 up and below 20. Right and left
		// together add up to 0, so the map stands still.
		if (right || cursorX >= viewportWidth - 20.0f)
		{
			this->scrollDirection += 1;
		}
		if (left || cursorX < 20.0f)
		{
			this->scrollDirection -= 1;
		}
	}

	void Levels::_update()
	{
		kelda::menu::Levels::_update();
		// A modal menu stops the framework's update of this one, but the start panel opens beside its level
		// over a map left in sight: a star's burst held there would hang in mid-air as long as the panel is
		// open. The map goes on under it; input still goes to the panel alone.
		if (this->getModalMenu() != nullptr && this->dataset != nullptr && vantor::sceneManager != nullptr)
		{
			this->dataset->update(vantor::sceneManager->timeDelta);
		}
		vessaui::ScrollArea* area = this->getScrollArea();
		if (area == nullptr || area->getParent() == nullptr)
		{
			return;
		}
		if (area->isDragging())
		{
			// A drag already moves the map, so held keys or edges must not push it as well.
			this->scrollDirection = 0;
		}
		// Keys and the window's edges scroll as long as they are held; they take over from a page turn.
		if (this->scrollDirection != 0 || area->isDragging())
		{
			this->pageTarget = -1.0f;
		}
		if (this->scrollDirection != 0 && vantor::sceneManager != nullptr)
		{
			this->_scrollBy(this->scrollDirection * scrollSpeed * vantor::sceneManager->timeDelta);
		}
		if (this->pageTarget >= 0.0f && vantor::sceneManager != nullptr)
		{
			const float step = scrollSpeed * vantor::sceneManager->timeDelta;
			const float before = -area->getX();
			// Moves at most one step and never past the goal: with a step of 20, a goal of 1266
			// and the map at 1255, it moves 11 and lands exactly.
			this->_scrollBy(std::clamp(this->pageTarget - before, -step, step));
			const float after = -area->getX();
			// Arrived, or held at the scroll range's end.
			if (std::abs(this->pageTarget - after) < 0.5f || (after == before && step > 0.0f))
			{
				// The test for step > 0 matters in a frame without elapsed time: the map has not
				// moved then either, but the turn is not over.
				this->pageTarget = -1.0f;
			}
		}
		// An arrow is live while it has a page to turn to.
		const MapPages pages = this->getPages();
		const float offset = -area->getX();
		// An exact comparison is right here, because turn() hands back the same value when it
		// finds no page.
		this->getObject("button_arrow_left")->setEnabled(pages.turn(offset, -1) != offset);
		this->getObject("button_arrow_right")->setEnabled(pages.turn(offset, 1) != offset);
	}

	void Levels::_scrollBy(float delta)
	{
		vessaui::ScrollArea* area = this->getScrollArea();
		if (area == nullptr || area->getParent() == nullptr)
		{
			return;
		}
		float content = area->getWidth();
		float parent = area->getParent()->getWidth();
		// The area's x is the offset with its sign turned. With content 4098 and a parent of 1566,
		// an offset of 2500 moved by 100 stops at 2532, so x becomes -2532.
		area->setX(-clampScroll(-area->getX() + delta, content, parent));
		area->_updateOobChildren();
	}

	void Levels::_updateDisplay()
	{
		vessaui::ScrollArea* area = this->getScrollArea();
		if (area == nullptr || area->getParent() == nullptr)
		{
			return;
		}
		// The scroll area's x shifts its children onto the window; the window is its parent's width wide.
		this->cullTouchAreas(area->getX(), area->getParent()->getWidth());
		// The same window seen from the area: an x of -1266 means that its left edge is at 1266.
		this->wholeElements.show(-area->getX(), area->getParent()->getWidth());
	}

	bool Levels::_onLevelClicked(vessaui::Object* button)
	{
		dstr id = button->getName().replace("button_", "");
		this->selectLevel(id);
		System::TempState* temp = gameTempState();
		if (temp != nullptr)
		{
			temp->selectedLevelName = id;
		}
		// The old highlight is undone before the new one is made. If the same level is clicked
		// again, its plain image is back before the name is read below, so "_selected" is not
		// appended twice.
		if (this->highlightedLevel != "")
		{
			kelda::data::Level* previous = kelda::dataLookup->findLevel(this->highlightedLevel);
			if (!isRegular(previous))
			{
				dstr selector = "selector_" + this->highlightedLevel;
				if (this->dataset->hasObject(selector))
				{
					this->getObject(selector)->setVisible(false);
				}
			}
			else
			{
				this->dataset->getObject<vessaui::ImageBox>(_getLevelButtonName(this->highlightedLevel))
				    ->setImageByName(this->highlightedButtonImage);
				this->_showStars(this->highlightedLevel, "gui.gui/star_level_on");
			}
		}
		vessaui::ImageBox* image = dynamic_cast<vessaui::ImageBox*>(button);
		// Read before the suffix goes on, as this is the image the next click restores.
		this->highlightedButtonImage = (image != nullptr ? image->getImageName() : dstr(""));
		this->highlightedLevel = id;
		kelda::data::Level* level = kelda::dataLookup->findLevel(id);
		if (!isRegular(level))
		{
			this->getObject("selector_" + id)->setVisible(true);
		}
		else
		{
			if (image != nullptr)
			{
				image->setImageByName(this->highlightedButtonImage + "_selected");
			}
			this->_showStars(id, "gui.gui/star_level_selected");
		}
		System::DataManager* data = System::getDataManager();
		this->playLevelMenu->levelNumberText = dstr(data != nullptr ? data->levelNumbers.tryGet(id, 0) : 0);
		bool mobile = System::isMobileGuiMode();
		float s = (mobile ? 0.84375f : 1.0f);
		vessaui::ScrollArea* area = this->getScrollArea();
		float scrollOffset = (area != nullptr ? area->getScrollOffsetX() : 0.0f);
		float parentX = (button->getParent() != nullptr ? button->getParent()->getX() : 0.0f);
		// The button's place in the window: its own and its parent's x, scaled for the mobile
		// layout, less the scroll offset.
		float bx = (button->getX() * s + parentX * s) - scrollOffset;
		float d = this->playLevelMenu->getObject("dialog_play_level")->getWidth() + 120.0f + 132.0f;
		float rootWidth = this->getObject("root")->getWidth();
		// The panel opens to the right if it fits there. For a panel 500 wide d is 752; with a
		// root of 1366, a button at 500 ends at 1252 and opens right, while one at 900 would end
		// at 1652 and opens left, at 900 - 770 = 130.
		this->playLevelMenu->opensRight = (bx + d < rootWidth);
		this->playLevelMenu->dialogX = (this->playLevelMenu->opensRight ? bx : bx - (d + 18.0f));
		this->playLevelMenu->dialogY = button->getY() * s;
		this->playLevelMenu->show();
		return true;
	}

	// Loads the save into the current game state. On true the state stays loaded, and the caller
	// has to use it or clear it; on false it has been cleared, so nothing half read is left
	// behind.
	bool Levels::_resumeSavedLevel()
	{
		kelda::GameState* state = kelda::currentGameState();
		bool resumed = false;
		try
		{
			resumed = (state != nullptr && this->_resumeLevel());
		}
		catch (const dorvik::_Exception& e)
		{
			dorvik::Log::warn(System::logTag, "The saved level could not be read: " + e.getMessage());
		}
		// A true resumed implies a state, so it can be read here. A finished game, or a level this
		// map does not list, counts as no save.
		if (resumed && (state->finished || !this->allLevelNames.has(state->levelName)))
		{
			dorvik::Log::warnf(System::logTag, "The save holds no level to resume ('%s')!", state->levelName.c_str());
			resumed = false;
		}
		if (!resumed)
		{
			clearGameState();
		}
		return resumed;
	}

	// Loads the save just to learn its level, score and time, then clears the state again. An
	// empty savedLevelName means there is nothing to resume.
	void Levels::_findSavedLevel()
	{
		this->savedLevelName = "";
		if (ludra::saveManager == nullptr || ludra::profile == nullptr || !hasSaveFiles())
		{
			return;
		}
		if (!this->_resumeSavedLevel())
		{
			keepSaveAside();
			dorvik::Log::warn(System::logTag, "The saved level was kept aside, it starts again from its beginning.");
			if (vantor::sceneManager != nullptr)
			{
				vantor::sceneManager->showDialog("menu/dialog/ok", this, this, "texts.SavedLevelLost", "Menu:SavedLevelLost");
			}
			return;
		}
		kelda::GameState* state = kelda::currentGameState();
		this->savedLevelName = state->levelName;
		this->savedScore = state->score;
		this->savedTime = state->time;
		// The map opens on the saved level's page; the game is taken up again when it is played.
		if (System::TempState* temp = gameTempState())
		{
			temp->selectedLevelName = this->savedLevelName;
		}
		// The values above were copied out first. playSelectedLevel() loads the save again when
		// that level is played.
		clearGameState();
	}

	void Levels::startSelectedLevelOver()
	{
		// The test for "" is needed because both names are empty when nothing is selected and
		// nothing is saved.
		if (this->selectedLevelName != "" && this->selectedLevelName == this->savedLevelName)
		{
			// The save is the level's own autosave, not a player's file: starting over leaves nothing to keep.
			ludra::SaveManager::deleteGame();
			// With the name gone, playSelectedLevel() skips its resume branch and starts the level
			// anew.
			this->savedLevelName = "";
		}
		this->playSelectedLevel(false);
	}

	void Levels::playSelectedLevel(bool directToGame)
	{
		if (this->selectedLevelName != "" && this->selectedLevelName == this->savedLevelName)
		{
			kelda::GameState* state = kelda::currentGameState();
			// The save is read again and its level compared, as it may have changed since the map
			// opened. Without a state the first call returns false, so state is not read.
			if (this->_resumeSavedLevel() && state->levelName == this->selectedLevelName)
			{
				// The level goes on where the save left it, without the shop in between.
				vantor::sceneManager->activateDataset("game", false);
				vantor::sceneManager->switchScene("Scene::Game");
				if (vantor::transitionManager != nullptr)
				{
					vantor::transitionManager->activate(0, 2.0f, 2.0f, false);
				}
				return;
			}
			// Reached when the save could not be read or holds another level; the level then
			// starts from a cleared state.
			clearGameState();
		}
		if (!directToGame && (ludra::profile == nullptr || ludra::profile->getArray("LevelsUnlocked").size() < 2))
		{
			// With fewer than two levels unlocked, or no profile, the shop is passed over.
			directToGame = true;
		}
		if (this->selectedLevelName == "")
		{
			// With no level selected the base handles the call alone and no scene is switched
			// here.
			kelda::menu::Levels::playSelectedLevel(directToGame);
			return;
		}
		kelda::menu::Levels::playSelectedLevel(directToGame);
		vantor::sceneManager->activateDataset("game", false);
		vantor::sceneManager->switchScene(directToGame ? "Scene::Game" : "Scene::Shop");
		if (vantor::transitionManager != nullptr)
		{
			vantor::transitionManager->activate(0, 2.0f, 2.0f, false);
		}
	}
} // namespace Menu
