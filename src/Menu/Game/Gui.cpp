/*
 * Drives the panel shown during a level: score bar and stars, time hand, item tray, and the
 * flights of items and score coins. createDataset has _layoutMarks build the two arrays that map
 * scores to the bar, and setup remembers the inventory for later comparison. _updateMenus then
 * does the per-frame work in a fixed order: stars, new item flights, slot visibility, new coins,
 * clean-up. The flying objects are made on the fly and recognised again by name prefix, and
 * _cleanUp destroys them once they are transparent or expired.
 */
#include "Menu/Game/Gui.h"

#include <algorithm>
#include <cmath>

#include "System/Achievements.h"
#include "System/DataManager.h"
#include "System/GuiMode.h"
#include "System/ViewCoordinates.h"
#include "dorvik/Exception.h"
#include "kelda/GameState.h"
#include "kelda/data/Level.h"
#include "kelda/game/Item.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/kelda.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "tarvos/game/MapObject.h"
#include "vessa/vessa.h"
#include "vessaparticle/Emitter.h"
#include "vessaui/Animator.h"
#include "vessaui/Animators.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ImageButton.h"
#include "vessaui/Label.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/ProgressBase.h"
#include "vessaui/vessaui.h"
#include "vessauiparticle/Emitter.h"
#include "vessauiparticle/Space.h"
#include "vessauiparticle/System.h"

namespace Menu::Game
{
	namespace
	{
		using Function = vessaui::Animator::AnimationFunction;

		void playOnce(const dstr& sound)
		{
			if (sonra::manager != nullptr)
			{
				sonra::manager->play(sound, 0.0f, false, 1.0f);
			}
		}
	} // namespace

	Gui::Gui(vantor::Context* owner) : kelda::menu::game::Gui(owner, "menu/game/gui")
	{
		this->scale_object_name = "dummy";
		this->fade_object_name = "root";
		this->use_show_animation = true;
		this->use_hide_animation = true;
		this->cancelButtonName = "bottom_button_pause";
		this->scoreLabelName = "bottom_label_score";
		this->scoreProgressName = "bottom_progress_score";
		this->timeProgressName = "bottom_progress_circle_time";
	}

	Gui::~Gui() = default;

	dstr Gui::_getItemButtonName(int index)
	{
		return "bottom_button_item_" + dstr(index);
	}

	dstr Gui::_getItemBorderBoxName(int index)
	{
		return "bottom_border_image_item_" + dstr(index);
	}

	dstr Gui::_getIngredientBoxName(int index)
	{
		return "bottom_image_ingredient_" + dstr(index);
	}

	dstr Gui::_getScoreStarLabelName(int index)
	{
		return "bottom_label_score_star_" + dstr(index);
	}

	dstr Gui::_getScoreDashBoxName(int index)
	{
		return "bottom_image_score_dash_" + dstr(index);
	}

	// The part before the first dot names the dataset and the rest the image, so "gui.gui/star"
	// means image "gui/star" in dataset "gui". A name without a dot, an unknown dataset and an
	// exception from the lookup all count as a missing image.
	bool Gui::imageExists(const dstr& name)
	{
		int dot = name.indexOf('.');
		if (dot < 0)
		{
			return false;
		}
		try
		{
			vessaui::Dataset* dataset = vessaui::getDatasetByName(name.substr(0, dot));
			return (dataset != nullptr && dataset->hasImage(name.substr(dot + 1)));
		}
		catch (const dorvik::_Exception&)
		{
			return false;
		}
	}

	dstr Gui::_getItemImageName(kelda::game::Item* item)
	{
		// The picture the item shows now, not its definition's name.
		return item->getImageName();
	}

	dstr Gui::_getItemBorderImageName(kelda::game::Item* item)
	{
		return item->getImageName() + "_tarvos_border_image";
	}

	dstr Gui::_getItemHoverImageName(kelda::game::Item* item)
	{
		// Most pictures have no hover picture: the button then keeps the one it has.
		dstr name = item->getImageName() + "_hover";
		return (imageExists(name) ? name : dstr());
	}

	// Two slots take 224 units and each further slot adds 86, so a limit of 4 gives 2 * 86 + 224 =
	// 396.
	float Gui::trayWidth(int inventoryLimit)
	{
		return (float)((inventoryLimit - 2) * 86 + 224);
	}

	// Linear inside the segment that holds the score: with 0.45 at 1000 and 0.65 at 2000, a score
	// of 1500 gives 0.45 + 0.2 * 500 / 1000 = 0.55. A score outside every segment gives a full
	// bar, and the strict upper test keeps equal neighbours from dividing by zero.
	float Gui::barValue(const darray<float>& positions, const darray<int>& scores, int score)
	{
		float value = 1.0f;
		int segments = std::min(positions.size(), scores.size()) - 1;
		for (int k = 0; k < segments; ++k)
		{
			if (scores[k] <= score && score < scores[k + 1])
			{
				value = positions[k] + (positions[k + 1] - positions[k]) * (float)(score - scores[k]) / (float)(scores[k + 1] - scores[k]);
			}
		}
		return value;
	}

	// Stops at the first threshold not reached, so the list must be in ascending order. Meeting a
	// threshold exactly counts: 2000 against 1000, 2000, 3000 gives 2.
	int Gui::thresholdsReached(const darray<int>& thresholds, int score)
	{
		int count = 0;
		while (count < thresholds.size() && thresholds[count] <= score)
		{
			++count;
		}
		return count;
	}

	void Gui::setup()
	{
		kelda::menu::game::Gui::setup();
		kelda::GameState* state = kelda::currentGameState();
		if (state != nullptr)
		{
			// Starting from the current items keeps _updateMenus from taking items that were there
			// from the start for a change.
			this->inventoryItems = state->items;
		}
	}

	// The marks are laid out after the base call because they need the dataset's objects.
	vessaui::Object* Gui::createDataset()
	{
		vessaui::Object* root = kelda::menu::game::Gui::createDataset();
		this->_layoutMarks();
		return root;
	}

	void Gui::_layoutMarks()
	{
		kelda::GameState* state = kelda::currentGameState();
		if (state == nullptr || state->level == nullptr || this->dataset == nullptr)
		{
			return;
		}
		kelda::data::Level* level = state->level;
		this->specialLevel = System::DataManager::getSpecialLevels().has(level);
		if (this->specialLevel)
		{
			this->starPositions = darray<float>{0.0f, 0.85f, 1.0f};
		}
		else
		{
			this->starPositions = darray<float>{0.0f, 0.45f, 0.65f, 0.85f, 1.0f};
		}
		int maxScore = state->getMaxScore();
		this->starScores.clear();
		this->starScores.add(0);
		for (int32_t threshold : level->scores)
		{
			this->starScores.add(threshold);
		}
		// The maximum score closes the last segment. If it is no higher than the last threshold,
		// that segment is empty and barValue shows a full bar from that threshold on.
		this->starScores.add(maxScore);
		vessaui::Dataset* dataset = this->dataset;
		float barWidth = dataset->getObject("bottom_progress_score")->getWidth();
		// The dataset has a label and a dash per mark position; thresholds beyond them get none.
		int marks = std::min(level->scores.size(), this->starPositions.size() - 1);
		for (int n = 0; n < marks; ++n)
		{
			auto* label = dataset->getObject<vessaui::Label>(this->_getScoreStarLabelName(n));
			label->setVisible(true);
			label->setText(dstr(level->scores[n]));
			if (maxScore >= 1)
			{
				// Index n + 1, because position 0 stands for a score of 0 and has no dash.
				dataset->getObject(this->_getScoreDashBoxName(n))->setX(this->starPositions[n + 1] * barWidth);
			}
			// The parent follows its label, so a label that is fully transparent hides the whole
			// group around it.
			if (label->getParent() != nullptr)
			{
				label->getParent()->setVisible(label->isVisible() && label->getAlpha() > 0);
			}
		}
		darray<int> thresholds;
		for (int32_t threshold : level->scores)
		{
			thresholds.add(threshold);
		}
		// Only marks that exist get a star.
		this->starsReached = std::min(thresholdsReached(thresholds, state->score), this->starPositions.size() - 1);
		// Stars already earned when the panel is built get their sparkle straight away. As
		// starsReached counts them too, _updateStars shows no banner for them.
		for (int n = 0; n < std::min(this->starsReached, marks); ++n)
		{
			dataset->getObject("particle_star_sparkle_" + dstr(n))->setEnabled(true);
		}
	}

	// The order matters: _startItemFlights gives a slot its animators, and _updateTraySlots reads
	// them in the same frame to hide a slot whose flight is still waiting.
	void Gui::_updateMenus()
	{
		kelda::menu::game::Gui::_updateMenus();
		kelda::GameState* state = kelda::currentGameState();
		if (state == nullptr || this->dataset == nullptr)
		{
			return;
		}
		// Achievements are checked only on frames where the inventory differs from the remembered
		// copy.
		if (state->items != this->inventoryItems)
		{
			this->inventoryItems = state->items;
			System::checkAchievements(false);
		}
		if (state->level != nullptr)
		{
			this->_updateStars();
		}
		this->dataset->getObject("bottom_tray_image")->setWidth(trayWidth(state->inventoryLimit));
		this->_startItemFlights();
		this->_updateTraySlots(state->inventoryLimit);
		this->_launchScoreCoins();
		this->_cleanUp();
	}

	// Relies on _updateMenus having checked the state, the level and the dataset.
	void Gui::_updateStars()
	{
		kelda::GameState* state = kelda::currentGameState();
		kelda::data::Level* level = state->level;
		vessaui::Dataset* dataset = this->dataset;
		// A level without a time limit may hold NaN or 0; both become 0 and leave the hand at its
		// start. Otherwise 30 of 120 seconds give 90 degrees, set as -90.
		double limit = std::isnan((double)level->timeLimit) ? 0.0 : (double)level->timeLimit;
		double angle = (limit != 0.0 ? state->time / limit * 360.0 : 0.0);
		// Must come before the clamp, because std::clamp passes NaN through unchanged.
		if (std::isnan(angle))
		{
			angle = 0.0;
		}
		dataset->getObject("bottom_image_time_hand")->setAngle((float)-std::clamp(angle, 0.0, 360.0));
		darray<int> thresholds;
		for (int32_t threshold : level->scores)
		{
			thresholds.add(threshold);
		}
		// The star icons follow the score at once, while the banners below work through
		// starsReached one by one and may lag behind.
		int reached = thresholdsReached(thresholds, state->score);
		int icons = std::min(reached, this->starPositions.size() - 1);
		for (int h = 0; h < icons; ++h)
		{
			auto* star = dataset->getObject<vessaui::ImageBox>("bottom_image_score_star_" + dstr(h));
			// Comparing first avoids setting the same image again on every frame.
			if (star->getImageName() != "gui.gui/bottom_star_progress_on")
			{
				star->setImageByName("gui.gui/bottom_star_progress_on");
			}
		}
		if (state->getMaxScore() > 0)
		{
			auto* bar = dynamic_cast<vessaui::ProgressBase*>(dataset->getObject("bottom_progress_score"));
			if (bar != nullptr)
			{
				bar->setProgress(barValue(this->starPositions, this->starScores, state->score));
			}
		}
		vessaui::Object* banner = dataset->getObject("text_stars_reached");
		// One banner at a time; a second star waits for the first to leave.
		if (!banner->isAnimated() && !banner->isWaitingAnimation() && reached > this->starsReached &&
		    this->starsReached < this->starPositions.size() - 1)
		{
			// Raised by one even when several stars were reached together: going from 0 to 2 shows
			// the banner for 1 and, once that has left, the one for 2. The limit in the test keeps
			// the number within the marks.
			++this->starsReached;
			this->_showStarsReachedBanner();
		}
	}

	// Expects starsReached to be raised already, since it picks the pictures by that number and
	// the mark's particles by that number minus one.
	void Gui::_showStarsReachedBanner()
	{
		vessaui::Dataset* dataset = this->dataset;
		for (int i = 0; i < 2; ++i)
		{
			auto* emitter = dataset->getObject<vessauiparticle::Emitter>("particle_stars_reached_emitter_" + dstr(i));
			if (emitter->getEmitter() != nullptr)
			{
				emitter->getEmitter()->reset();
			}
			// Off until the first banner, or its sparks would fly as the level opens.
			emitter->setEnabled(true);
		}
		auto* text = dataset->getObject<vessaui::ImageBox>("text_stars_reached");
		auto* add = dataset->getObject<vessaui::ImageBox>("text_stars_reached_add");
		text->setImageByName(dorvik::format("gui.texts/text_%d_stars_reached", this->starsReached));
		add->setImageByName(dorvik::format("gui.texts/text_%d_stars_reached_glow_add", this->starsReached));
		float width = text->getWidth();
		vessaui::Object* parent = text->getParent();
		float parentX = (parent != nullptr ? parent->getX() : 0.0f);
		float parentWidth = (parent != nullptr ? parent->getWidth() : 0.0f);
		// For a parent at x 0 that is 1024 wide and a text 400 wide, h is 400 and f is 412. The
		// first move then runs from -400, out of sight on the left, to f - 80 = 332.
		float h = width + parentX;
		float f = (parentWidth - width) * 0.5f + 100.0f;
		for (vessaui::Object* object : {(vessaui::Object*)text, (vessaui::Object*)add})
		{
			object->setX(-h);
			object->animateX(-h, h + f - 80.0f, 4.0f, Function::Linear, 0.0f, 1.0f, 0.0f);
			// The delays follow from the speeds: a move at speed 4 takes a quarter of a second and
			// one at 0.5 takes two seconds, so the moves start at 0, 0.25 and 2.25.
			object->animateX(f - 80.0f, 160.0f, 0.5f, Function::Linear, 0.0f, 1.0f, 0.25f);
			object->animateX(f + 160.0f, h + f - 80.0f, 4.0f, Function::Linear, 0.0f, 1.0f, 2.25f);
		}
		add->animateAlpha(128.0f, 128.0f, 0.4f, Function::Sine, 0.0f, 2.5f, 0.0f);
		playOnce("level_gui_star_reached");
		// The mark's burst and glints wait switched off until its star is reached; a restarted level
		// reaches it again, so they start over.
		for (const char* prefix : {"particle_star_", "particle_star_sparkle_"})
		{
			auto* particles = dataset->getObject<vessauiparticle::Base>(prefix + dstr(this->starsReached - 1));
			particles->_resetSystem();
			particles->setEnabled(true);
		}
	}

	// Leaves a copy of the button's picture behind that rises and fades under a cross. The copy is
	// taken before the base call, while the button still shows the item. Without a dataset only
	// the animation is skipped.
	void Gui::deleteInventoryItem(int index)
	{
		vessaui::Dataset* dataset = this->dataset;
		if (dataset != nullptr)
		{
			auto* button = dataset->getObject<vessaui::ImageBox>(this->_getItemButtonName(index));
			vessaui::Object* parent = button->getParent();
			// The name prefix is what _cleanUp looks for, so the two must change together.
			auto* ghost = new vessaui::ImageBox(vessa::generateName("image_animation_item_"));
			ghost->setImage(button->getImage());
			ghost->setSize(button->getSize());
			ghost->setPosition(button->getDerivedPosition(parent));
			// The copy lies over the tray and must not catch clicks meant for the slots.
			ghost->setHitTest(vessaui::Object::HitTest::DisabledRecursive);
			dataset->getObject("bottom_container_items")->registerChild(ghost);
			auto* cross = new vessaui::ImageBox(vessa::generateName("image_animation_item_"));
			cross->setSize(button->getSize());
			// The cross is a child of the ghost, not of the tray container. _cleanUp looks only at
			// the container's direct children, so the cross's starting alpha of 0 does not get it
			// destroyed.
			ghost->registerChild(cross);
			cross->setImageByName("gui.gui/icon_item_delete");
			cross->setAlpha(0);
			cross->fadeAlpha(255, 4.0f);
			ghost->moveY(-80.0f, 1.3333333f);
			ghost->animateX(ghost->getX(), 5.0f, 1.3333333f, Function::Sine, 0.0f, 1.5f, 0.0f);
			// Ends at alpha 0, the sign by which _cleanUp knows that the ghost is finished.
			ghost->fadeAlphaQueue(4.0f, 0.5f);
		}
		kelda::menu::game::Gui::deleteInventoryItem(index);
	}

	void Gui::_startItemFlights()
	{
		kelda::TempState* temp = kelda::currentTempState();
		if (temp == nullptr || !temp->hasItemAnimations())
		{
			return;
		}
		// The combo pictures belong to another menu. They may be missing, so both pointers can
		// stay null and _startItemFlight tests them.
		vantor::Context* effects = (this->owner != nullptr ? this->owner->getMenu("menu/game/dynamic") : nullptr);
		vessaui::Object* combo0 = nullptr;
		vessaui::Object* combo1 = nullptr;
		if (effects != nullptr && effects->getDataset() != nullptr)
		{
			combo0 = effects->getDataset()->getObject("image_combo_0");
			combo1 = effects->getDataset()->getObject("image_combo_1");
		}
		// Collected into a separate list first, because the loop below removes entries from
		// itemAnimations. Records that have a target are left in place.
		darray<kelda::TempState::ItemAnimation> mine;
		for (const kelda::TempState::ItemAnimation& record : temp->itemAnimations)
		{
			if (record.target == nullptr)
			{
				mine.add(record);
			}
		}
		for (const kelda::TempState::ItemAnimation& record : mine)
		{
			// Taken out before the flight starts, so a record whose item has no slot is dropped
			// rather than tried again every frame.
			temp->itemAnimations.removeAll(record);
			this->_startItemFlight(record, combo0, combo1);
		}
	}

	void Gui::_startItemFlight(const kelda::TempState::ItemAnimation& record, vessaui::Object* combo0, vessaui::Object* combo1)
	{
		kelda::GameState* state = kelda::currentGameState();
		// The item's place in the inventory is also the number of its slot. An item no longer in
		// the inventory has nowhere to land.
		int index = (record.item != nullptr ? state->items.indexOf(record.item) : -1);
		if (index < 0)
		{
			return;
		}
		vessaui::Dataset* dataset = this->dataset;
		mvec2 start;
		float delay = 0.0f;
		if (record.source != nullptr)
		{
			tarvos::game::MapObject* source = record.source;
			mrect rect = System::convertScreenRectToView(source->mapLayer,
			                                             mrect(source->getX(), source->getY(), source->getWidth(), source->getHeight()));
			auto* processor = dynamic_cast<kelda::game::MapItemProcessor*>(source);
			if (processor != nullptr && processor->mapItemProcessorData != nullptr && combo0 != nullptr)
			{
				mvec2 point = System::convertScreenToView(
				    source->mapLayer, mvec2(source->getX(), source->getY()) + processor->mapItemProcessorData->processedItemDisplayOffset);
				// Puts the picture's bottom centre on the display point: for a point at 200, 300
				// and a picture 80 by 80, the start is 160, 220.
				start = mvec2(std::trunc(point.x - combo0->getWidth() * 0.5f), std::trunc(point.y - combo0->getHeight()));
			}
			else
			{
				start = mvec2(rect.x, rect.y);
			}
			playOnce("item_jump");
		}
		else
		{
			// No sound here: _updateTraySlots hides the slot while the delay runs and plays the
			// jump sound when it shows the slot again.
			delay = 0.35f;
			if (combo0 != nullptr && combo1 != nullptr)
			{
				mrect box = combo0->getBoundingRect();
				// Halfway between the two combo pictures' corners.
				start = (mvec2(box.x, box.y) + combo1->getDerivedPosition()) * 0.5f;
			}
		}
		vessaui::Object* slot = dataset->getObject("bottom_container_item_" + dstr(index));
		mvec2 current = slot->getPosition();
		// The slot's position is relative to its parent, so the start point has to be brought into
		// the same space.
		mvec2 local = (slot->getParent() != nullptr ? slot->getParent()->transformToLocalSpace(start) : start);
		// The second argument is the distance, not the end: from 300 with a slot at 40 it is -260,
		// so the slot finishes where it belongs.
		slot->animateX(local.x, current.x - local.x, 2.0f, Function::Linear, 0.0f, 1.0f, delay);
		slot->animateY(local.y, current.y - local.y, 2.0f, Function::Linear, 0.0f, 1.0f, delay);
		// Half a sine period leaves the base value and returns to it. Together with the slot's
		// straight move this makes an arc, and the border does the same from its own base of 0.
		dataset->getObject(this->_getItemButtonName(index))->animateY(3.0f, -200.0f, 2.0f, Function::Sine, 0.0f, 0.5f, delay);
		dataset->getObject(this->_getItemBorderBoxName(index))->animateY(0.0f, -200.0f, 2.0f, Function::Sine, 0.0f, 0.5f, delay);
		if (record.source != nullptr && System::isMobileGuiMode())
		{
			slot->setPivot(0.0f, 0.0f);
			// An item from the map starts smaller here and grows to full size in flight: 0.84375 +
			// 0.15625 = 1.
			slot->setScale(0.84375f, 0.84375f);
			slot->animateScale(0.84375f, 0.15625f, 2.0f, Function::Linear, 0.0f, 1.0f, 0.0f);
		}
	}

	// A slot is in one of three states: at rest without animators, hidden while its flight waits
	// for its delay, or visible and in flight.
	void Gui::_updateTraySlots(int inventoryLimit)
	{
		int slots = std::min(inventoryLimit, this->itemSlotCount);
		for (int i = 0; i < slots; ++i)
		{
			vessaui::Object* slot = this->dataset->getObject("bottom_container_item_" + dstr(i));
			const darray<vessaui::Animator*>& animators = slot->getDynamicAnimators();
			bool running = false;
			for (vessaui::Animator* animator : animators)
			{
				running = running || animator->isAnimated();
			}
			// Animators without a running one mean that the flight has not begun. Hiding the slot
			// keeps the item from showing in the tray before it has flown there.
			if (animators.size() > 0 && !running)
			{
				slot->setVisible(false);
				continue;
			}
			// Read before the slot is made visible, to tell the first frame of a flight from the
			// later ones.
			bool wasShown = (slot->isVisible() && slot->getAlpha() > 0);
			slot->setVisible(true);
			if (animators.size() == 0)
			{
				slot->setHitTest(vessaui::Object::HitTest::Enabled);
			}
			else
			{
				// A slot in flight takes no clicks; the branch above enables them again once its
				// animators are gone.
				slot->setHitTest(vessaui::Object::HitTest::DisabledRecursive);
				if (!wasShown)
				{
					playOnce("item_jump");
				}
			}
		}
	}

	void Gui::_launchScoreCoins()
	{
		// Worked on as a copy with the original cleared first, so each record launches one coin.
		darray<kelda::TempState::ScoreAnimation> records = this->scoreCoins;
		this->scoreCoins.clear();
		for (const kelda::TempState::ScoreAnimation& record : records)
		{
			this->_launchScoreCoin(record);
		}
	}

	// The container travels in a straight line to the score bar while the coin inside it hops,
	// which together gives the arc.
	void Gui::_launchScoreCoin(const kelda::TempState::ScoreAnimation& record)
	{
		vessaui::Dataset* dataset = this->dataset;
		mrect source = System::convertScreenRectToView(record.mapLayer, mrect(record.x, record.y, record.width, record.height));
		vessaui::Object* animations = dataset->getObject("container_animations");
		auto* container = new vessaui::Container(vessa::generateName("score_coin_container_"));
		container->setZOrder(10);
		animations->registerChild(container);
		auto* coin = new vessaui::ImageBox(vessa::generateName("score_coin_image_"));
		coin->setZOrder(10);
		container->registerChild(coin);
		coin->setImageByName("gui.gui/gui_animation_coin_0");
		mvec2 size = (coin->getImage() != nullptr ? coin->getImage()->getSrcSize() : mvec2());
		coin->setSize(size);
		coin->setPivot(size / 2.0f);
		container->setSize(size);
		// Kept 20 units inside the edges, so a coin near a side stays in view.
		float x = std::trunc((source.w - size.x) * 0.5f + source.x);
		// std::clamp needs its upper limit to be no lower than its lower one. The inner max
		// ensures that even for an area narrower than 40: a width of 30 gives 20 for both.
		x = std::clamp(x, 20.0f, std::max(20.0f, animations->getWidth() - 20.0f));
		float y = std::trunc(source.y + source.h - size.y - (float)record.mapSize.y);
		container->setPosition(x, y);
		mrect bar = dataset->getObject("bottom_progress_score")->getBoundingRect();
		// Centres the coin on the bar's left end. For a bar at 200, 700 with height 30 and a coin
		// 40 by 40, the target is 180, 695.
		mvec2 target(std::trunc(bar.x - 0.5f * size.x), std::trunc(0.5f * (bar.h - size.y) + bar.y));
		container->move(target, 1.0f);
		// Waits out the move and then drops the alpha to 0 practically at once, after which
		// _cleanUp destroys the container.
		container->fadeAlphaQueue(1000000.0f, 1.0f);
		// _startCoinSparkles gives the emitters the same animation, so a change here has to be
		// made there too.
		coin->animateY(0.0f, -300.0f, 1.0f, Function::Sine, 0.0f, 0.5f, 0.0f);
		auto* spin = new vessaui::Animators::FrameAnimation(vessa::generateName("score_coin_image_animator_"));
		spin->setAnimationFunction(Function::Saw);
		spin->setBaseName("gui.gui/gui_animation_coin_");
		spin->setFirstFrame(0);
		spin->setFrameCount(10);
		spin->setOffset(5.0f);
		spin->setAmplitude(5.0f);
		spin->setSpeed(4.0f);
		spin->setTimer(0.125f);
		spin->setPeriods(4.6f);
		spin->setResetOnExpire(true);
		coin->registerChild(spin);
		this->_startCoinSparkles(container, size);
	}

	void Gui::_startCoinSparkles(vessaui::Object* container, const mvec2& size)
	{
		vessaui::Dataset* dataset = this->dataset;
		// The particle system is kept apart from the coin's container. The container goes as soon
		// as the coin arrives, while sparkles already in the air need their system a little
		// longer.
		vessaui::Object* particles = dataset->getObject("container_particles");
		auto* system = new vessauiparticle::System(vessa::generateName("score_coin_particle_system_"));
		particles->registerChild(system);
		auto* space = new vessauiparticle::Space(vessa::generateName("score_coin_particle_space_"));
		system->registerChild(space);
		// The parts find each other by name, so every coin needs freshly generated names, or two
		// coins in flight could share a system.
		space->setProperty("system_object", system->getName());
		space->setProperty("space", "space0");
		auto* trail = new vessauiparticle::Emitter(vessa::generateName("score_coin_particle_emitter_"));
		container->registerChild(trail);
		trail->setProperty("space_object", space->getName());
		trail->setProperty("emitter", "emitter0");
		// A strip 20 wide in the middle of the coin and as high as it: for a width of 40 it covers
		// 10 to 30.
		trail->setRect(mrect(0.5f * size.x - 10.0f, 0.0f, 20.0f, size.y));
		vessauiparticle::Emitter* sparks = trail->clone();
		// The clone keeps the trail's space and strip. It needs a name of its own before it joins
		// the same container, and differs otherwise only in the emitter it uses.
		sparks->setName(vessa::generateName("score_coin_particle_emitter_"));
		container->registerChild(sparks);
		sparks->setProperty("emitter", "emitter1");
		// The sparkles follow the coin's arc.
		for (vessaui::Object* emitter : {(vessaui::Object*)trail, (vessaui::Object*)sparks})
		{
			emitter->animateY(0.0f, -300.0f, 1.0f, Function::Sine, 0.0f, 0.5f, 0.0f);
		}
		container->update(0.0f);
		particles->update(0.0f);
		system->setFilename("score_coin.particle");
		system->update(0.0f);
	}

	void Gui::_cleanUp()
	{
		vessaui::Dataset* dataset = this->dataset;
		vessaui::Object* animations = dataset->getObject("container_animations");
		for (vessaui::BaseObject* child : animations->getChildren())
		{
			auto* object = dynamic_cast<vessaui::Object*>(child);
			// The prefix test spares any other object in this container that happens to be
			// transparent.
			if (object != nullptr && object->getAlpha() == 0 && object->getName().startsWith("score_coin_container_"))
			{
				dataset->destroyObjects(object);
			}
		}
		// The coins' sparkle systems go once their last sparkle has faded; the star banner's system in
		// the same container is made once and restarted for every banner, so it stays.
		vessaui::Object* particles = dataset->getObject("container_particles");
		for (vessaui::BaseObject* child : particles->getChildren())
		{
			auto* system = dynamic_cast<vessauiparticle::Base*>(child);
			// A missing system counts as finished too, and testing it first means isExpired is
			// asked only when there is one.
			if (system != nullptr && system->getName().startsWith("score_coin_particle_system_") &&
			    (system->getSystem() == nullptr || system->isExpired()))
			{
				dataset->destroyObjects(system);
			}
		}
		vessaui::Object* container = dataset->getObject("bottom_container_items");
		for (vessaui::BaseObject* child : container->getChildren())
		{
			auto* object = dynamic_cast<vessaui::Object*>(child);
			// Only the ghosts go; the tray's own slots stay whatever their alpha.
			if (object != nullptr && object->getAlpha() == 0 && object->getName().startsWith("image_animation_item_"))
			{
				dataset->destroyObjects(object);
			}
		}
	}
} // namespace Menu::Game
