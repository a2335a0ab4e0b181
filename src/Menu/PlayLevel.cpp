/*
 * Fills one reusable level panel from the level selected in the owning level map. refresh() looks
 * up that level, combines its thresholds with the profile's best score, stars and finds, places
 * the marks and ends with _showResume(), which switches between the best score and a game in
 * progress. The buttons pass their work back to the owner, so the owner's selectedLevelName must
 * be set before a refresh. levelNumberText, dialogX, dialogY and opensRight are also read there
 * and must be filled in first.
 */
#include "Menu/PlayLevel.h"

#include <algorithm>
#include <cmath>

#include "Menu/Levels.h"
#include "Menu/TaskIcons.h"
#include "dorvik/String.h"
#include "kelda/DataLookup.h"
#include "kelda/data/Level.h"
#include "kelda/kelda.h"
#include "kelda/menu/Levels.h"
#include "ludra/Profile.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"
#include "vessaui/ProgressBase.h"
#include "vessaui/TextImageButton.h"

namespace Menu
{
	// Turns a score into a fill from 0 to 1 by linear interpolation between neighbouring marks.
	// With thresholds 100, 200, 400 and best 150, the score lies halfway between the marks at
	// 0.333 and 0.667, so the value is 0.5. The thresholds must be in ascending order.
	ScoreBar computeScoreBar(const darray<int>& thresholds, int best)
	{
		ScoreBar bar;
		int count = thresholds.size();
		bar.positions.add(0.0f);
		if (count == 3)
		{
			bar.positions.add(0.3333333f);
			bar.positions.add(0.6666667f);
			bar.positions.add(1.0f);
		}
		else
		{
			for (int i = 1; i < count; ++i)
			{
				// With two thresholds this adds 0.5, and the 1.0 below completes the list; the
				// cast keeps the division from truncating to 0.
				bar.positions.add((float)i / count);
			}
			bar.positions.add(1.0f);
		}
		darray<int> scores;
		// The leading 0 pairs with the position 0.0, so scores[j] and positions[j] describe the
		// same mark.
		scores.add(0);
		scores.add(thresholds);
		// Stays full when no segment matches: best has reached the last threshold, or there are no
		// thresholds at all.
		bar.value = 1.0f;
		int segments = std::min(bar.positions.size(), scores.size()) - 1;
		for (int j = 0; j < segments; ++j)
		{
			// The range is half open, so a score equal to a threshold belongs to the segment above
			// it. Two equal thresholds form an empty range, which also keeps the division below
			// from having a zero divisor.
			if (scores[j] <= best && best < scores[j + 1])
			{
				bar.value = bar.positions[j] +
				            (float)(best - scores[j]) * (bar.positions[j + 1] - bar.positions[j]) / (float)(scores[j + 1] - scores[j]);
			}
		}
		// Overrides the interpolated value of the first segment: 50 points towards a first
		// threshold of 100 still show an empty bar.
		if (count > 0 && best < thresholds[0])
		{
			bar.value = 0.0f;
		}
		return bar;
	}

	namespace
	{
		// The bubble has three dashes and star images; a level with more thresholds shows the first three.
		const int shownMarks = 3;
	} // namespace

	PlayLevel::PlayLevel(vantor::Context* owner) : vantor::menu::Base(owner, "menu/play_level")
	{
		this->always_modal = true;
		this->visible_on_setup = false;
		this->use_show_animation = true;
		this->use_hide_animation = true;
		this->fade_object_name = "root";
		this->confirmButtonName = "button_play";
		this->cancelButtonName = "button_exit";
	}

	PlayLevel::~PlayLevel() = default;

	void PlayLevel::_registerButtons()
	{
		auto onClose = [this](vessaui::Object*)
		{
			this->close();
			return true;
		};
		this->_registerButton(this->getObject("button_exit"), onClose);
		this->_registerButton(this->getObject("button_background_exit"), onClose);
		this->_registerButton(this->getObject("button_play"),
		                      [this](vessaui::Object*)
		                      {
			                      this->play();
			                      return true;
		                      });
		this->_registerButton(this->getObject("button_start_over"),
		                      [this](vessaui::Object*)
		                      {
			                      this->startOver();
			                      return true;
		                      });
	}

	// Clears the map's selection after hiding, then refreshes the map so that it redraws without a
	// selected level.
	void PlayLevel::close()
	{
		this->hide();
		kelda::menu::Levels* levels = dynamic_cast<kelda::menu::Levels*>(this->owner);
		if (levels != nullptr)
		{
			levels->selectLevel("");
			levels->refresh();
		}
	}

	void PlayLevel::play()
	{
		kelda::menu::Levels* levels = dynamic_cast<kelda::menu::Levels*>(this->owner);
		if (levels != nullptr)
		{
			levels->playSelectedLevel(false);
		}
	}

	void PlayLevel::startOver()
	{
		// Needs the game's own Levels class here, unlike play(), which gets by with the
		// framework's.
		Levels* levels = dynamic_cast<Levels*>(this->owner);
		if (levels != nullptr)
		{
			levels->startSelectedLevelOver();
		}
	}

	dstr resumeTextKey(int score, double time)
	{
		// Negative, infinite and NaN times become 0, and the cap of 24 hours is applied before the
		// cast, since converting a double too large for int is undefined. A time of 75.9 gives 75
		// seconds, shown as "1:15"; minutes are not split into hours, so the cap reads "1440:00".
		const int seconds = (std::isfinite(time) && time > 0.0 ? (int)std::min(time, 24.0 * 3600.0) : 0);
		return "{%f} texts.LevelResume {" + dorvik::format("%d:%02d", seconds / 60, seconds % 60) + "} {" + dstr(score) + "}";
	}

	// Sets both states in full on each call, so nothing is left over from the level shown before.
	// Called at the end of refresh(), once the score text has been set.
	void PlayLevel::_showResume()
	{
		Levels* levels = dynamic_cast<Levels*>(this->owner);
		// An empty saved name means no game in progress and must not match an empty selection.
		const bool resumes = (levels != nullptr && levels->savedLevelName != "" && levels->savedLevelName == levels->selectedLevelName);
		// The panel is reused: a level without a game in progress shows its best score and Play alone.
		this->_setVisible("label_best_score", !resumes);
		this->_setVisible("value_score", !resumes);
		this->_setVisible("label_resume", resumes);
		this->_setVisible("button_start_over", resumes);
		auto* play = this->dataset->getObject<vessaui::TextImageButton>("button_play");
		vessaui::Object* startOver = this->getObject("button_start_over");
		const float middle = (this->getObject("background")->getWidth() - play->getWidth()) * 0.5f;
		// Mirrors Play around the centred position, opposite the start-over button. On a
		// background 600 wide with a Play button 200 wide, middle is 200; with start over at 320,
		// Play moves to 80. The position is computed from middle, not from Play's current X, so
		// repeated calls do not drift.
		play->setX(resumes ? middle - (startOver->getX() - middle) : middle);
		const dstr playKey = (resumes ? "texts.ButtonContinue" : "texts.LevelPlay");
		if (play->getTextKey() != playKey)
		{
			play->setTextKey(playKey);
		}
		if (resumes)
		{
			// levels cannot be null here, because resumes is true only with an owner of that type.
			this->dataset->getObject<vessaui::LabelBase>("label_resume")->setTextKey(resumeTextKey(levels->savedScore, levels->savedTime));
		}
	}

	// An object that is not an image box is left alone.
	void PlayLevel::_setImage(const dstr& name, const dstr& image)
	{
		vessaui::ImageBox* box = dynamic_cast<vessaui::ImageBox*>(this->getObject(name));
		if (box != nullptr)
		{
			box->trySetImageByName(image);
		}
	}

	void PlayLevel::_setVisible(const dstr& name, bool visible)
	{
		this->getObject(name)->setVisible(visible);
	}

	void PlayLevel::_setTextKey(const dstr& name, const dstr& key)
	{
		vessaui::LabelBase* label = this->dataset->getObject<vessaui::LabelBase>(name);
		if (label->getTextKey() != key)
		{
			label->setTextKey(key);
		}
	}

	// Each early exit returns the base class's result and leaves the panel's contents as they
	// were.
	bool PlayLevel::refresh()
	{
		bool result = vantor::menu::Base::refresh();
		this->clearPreselection();
		kelda::menu::Levels* levels = dynamic_cast<kelda::menu::Levels*>(this->owner);
		if (levels == nullptr || this->dataset == nullptr || kelda::dataLookup == nullptr)
		{
			return result;
		}
		dstr id = levels->selectedLevelName;
		if (id == "")
		{
			return result;
		}
		kelda::data::Level* level = kelda::dataLookup->findLevel(id);
		if (level == nullptr)
		{
			return result;
		}
		// The data manager's rule for its special levels: fewer than three thresholds.
		this->specialLevel = (level->scores.size() <= 2);
		darray<int> thresholds;
		for (int32_t threshold : level->scores)
		{
			thresholds.add((int)threshold);
		}
		// A level with no stored score counts as 0.
		int best = ludra::Profile::getIntMap("LevelsScores").tryGet(id, 0);
		ScoreBar bar = computeScoreBar(thresholds, best);
		// The panel is reused from level to level: a bonus level centres its task and has no mouse, a
		// regular level shows both side by side.
		vessaui::Object* tasks = this->getObject("container_tasks");
		vessaui::Object* task = this->getObject("container_task");
		task->setX(this->specialLevel ? tasks->getWidth() * 0.5f - task->getWidth() * 0.5f : 0.0f);
		this->_setVisible("container_mouse", !this->specialLevel);
		vessaui::LabelBase* number = this->dataset->getObject<vessaui::LabelBase>("label_level_num");
		dstr numberKey = (this->specialLevel ? "{%f} texts.BonusNum {" : "{%f} texts.LevelNum {") + this->levelNumberText + "}";
		if (number->getTextKey() != numberKey)
		{
			number->setTextKey(numberKey);
		}
		vessaui::Object* progress = this->getObject("progress_score");
		// One mark per threshold: its dash on the bar, its star and its score centred over the dash; the
		// marks a level has no threshold for are hidden (the panel is reused from level to level).
		for (int i = 0; i < shownMarks; ++i)
		{
			const bool shown = (i < thresholds.size());
			vessaui::Object* dash = this->getObject("image_score_dash_" + dstr(i));
			vessaui::Object* star = this->getObject("image_star_" + dstr(i));
			vessaui::Object* label = this->getObject("label_score_star_" + dstr(i));
			dash->setVisible(shown);
			star->setVisible(shown);
			label->setVisible(shown);
			if (!shown)
			{
				// The sparkle is part of the mark too, and the star loop further down does not
				// reach marks without a threshold.
				this->_setVisible("particle_star_sparkle_" + dstr(i), false);
				continue;
			}
			// positions[0] is the empty end of the bar, so threshold i sits at i + 1. On a bar 300
			// wide, the first of three marks is centred near 100, and a dash 10 wide starts near
			// 95.
			const float centre = bar.positions[i + 1] * progress->getWidth();
			dash->setX(centre - dash->getWidth() * 0.5f);
			star->setX(centre - star->getWidth() * 0.5f);
			this->getObject("particle_star_sparkle_" + dstr(i))->setX(star->getX());
			label->setX(centre - label->getWidth() * 0.5f);
			this->dataset->getObject<vessaui::LabelBase>("label_score_star_" + dstr(i))->setText(dstr(thresholds[i]));
		}
		this->dataset->getObject<vessaui::LabelBase>("label_task_title")->setTextKey("texts.LevelTitle_" + id);
		this->dataset->getObject<vessaui::LabelBase>("label_task_description")->setTextKey("texts.TaskDescription_" + id);
		this->getObject("dialog_play_level")->setX(this->dialogX + 200.0f);
		float toothY = this->dialogY - (this->specialLevel ? 74.0f : 52.0f);
		vessaui::Object* left = this->getObject("dialog_tooth_left");
		vessaui::Object* right = this->getObject("dialog_tooth_right");
		// Exactly one tooth shows: the left one when the bubble opens to the right, otherwise the
		// right one.
		left->setVisible(this->opensRight);
		right->setVisible(!this->opensRight);
		left->setY(toothY);
		right->setY(toothY);
		int stars = ludra::Profile::getIntMap("LevelsStars").tryGet(id, 0);
		// Stars fill from the left: with 2 stars, images 0 and 1 are lit and image 2 is off. Both
		// limits are needed, as a level may have fewer or more thresholds than the panel has star
		// images.
		for (int i = 0; i < thresholds.size() && i < shownMarks; ++i)
		{
			this->_setImage("image_star_" + dstr(i), (i < stars ? "gui.gui/star_score_on" : "gui.gui/star_score_off"));
			this->_setVisible("particle_star_sparkle_" + dstr(i), i < stars);
		}
		this->dataset->getObject<vessaui::LabelBase>("value_score")->setText(dstr(best));
		vessaui::ProgressBase* progressBar = dynamic_cast<vessaui::ProgressBase*>(progress);
		if (progressBar != nullptr)
		{
			progressBar->setProgress(bar.value);
		}
		// Without a profile both finds count as missing.
		bool taskDone = false;
		bool mouseFound = false;
		if (ludra::profile != nullptr)
		{
			taskDone = ludra::profile->getArray("LevelsTaskCompleted").has(id);
			mouseFound = ludra::profile->getArray("LevelsMouseFound").has(id);
		}
		// The task's icon is chosen even when the task is done; the next lines then show either it
		// or the checkmark with the diamond.
		this->_setImage("icon_task_kind", taskIconName(levelTaskKind(id)));
		this->_setVisible("icon_task_kind", !taskDone);
		this->_setVisible("icon_checkmark", taskDone);
		this->_setVisible("icon_diamond", taskDone);
		this->_setVisible("particle_diamond_sparkle", taskDone);
		this->_setVisible("icon_mouse_missing", !mouseFound);
		this->_setVisible("icon_mouse", mouseFound);
		// Won, a slot says so in the words the level said it with: the map's diamond and mouse beside a
		// level's button are these.
		this->_setTextKey("label_task", taskDone ? "texts.ScoreAnimationTask" : "texts.LevelTask");
		this->_setTextKey("label_mouse", mouseFound ? "texts.ScoreAnimationMouse" : "texts.LevelMouse");
		this->_showResume();
		return result;
	}
} // namespace Menu
