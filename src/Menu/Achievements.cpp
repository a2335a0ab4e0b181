/*
 * Runs the achievements screen: it lights the tiles, celebrates new ones and shows the details of
 * a tile that is clicked. Refresh lets the base class work first and then reads shown_ids to set
 * each tile's image, animation and particles. The profile keeps the ids already shown lit, while
 * seenBefore holds that list as it stood at the first refresh. Clicks switch between a general
 * description and the panel of one achievement. Object names and text keys are built from the
 * achievement id, so the ids, the dataset and the texts must agree.
 */
#include "Menu/Achievements.h"

#include "Menu/SelectionFrame.h"
#include "System/DataManager.h"
#include "ludra/Profile.h"
#include "trofel/Achievement.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"
#include "vessaui/ProgressBase.h"

namespace Menu
{
	namespace
	{
		// Without a data manager the list is empty and the screen has no achievement tiles to
		// handle.
		darray<dstr> achievementIds()
		{
			System::DataManager* data = System::getDataManager();
			return (data != nullptr ? data->achievementIds : darray<dstr>());
		}

		const dstr seenKey = "AchievementsSeen";

		// A missing manager or an unknown id counts as no progress, so such a tile stays locked
		// instead of failing.
		float progressOf(const dstr& id)
		{
			trofel::Manager* manager = trofel::getManager();
			trofel::Achievement* achievement = (manager != nullptr ? manager->getAchievement(id) : nullptr);
			return (achievement != nullptr ? achievement->progress : 0.0f);
		}
	} // namespace

	Achievements::Achievements(vantor::Context* owner) : Achievements(owner, achievementIds()) {}

	Achievements::Achievements(vantor::Context* owner, const darray<dstr>& identifiers)
	    : vantor::menu::Achievements(owner, "menu/achievements", identifiers)
	{
		this->cancelButtonName = "button_back";
	}

	Achievements::~Achievements() = default;

	bool Achievements::_isShown(const dstr& identifier)
	{
		// Progress runs up to 1, and only the full value lights a tile: 0.99 is still locked.
		return progressOf(identifier) >= 1.0f;
	}

	void Achievements::_registerButtons()
	{
		this->_registerButton(this->getObject("button_back"),
		                      [](vessaui::Object*)
		                      {
			                      // The transition is optional; the scene switch is requested
			                      // either way and the click counts as consumed.
			                      vantor::sceneManager->switchScene("Scene::Levels");
			                      if (vantor::transitionManager != nullptr)
			                      {
				                      vantor::transitionManager->activate(1, 4.0f, 4.0f, false);
			                      }
			                      return true;
		                      });
		this->_registerButton(this->getObject("button_clear"), [this](vessaui::Object* object) { return this->_onClearClicked(object); });
		for (const dstr& id : this->achievement_ids)
		{
			this->_registerButton(this->getObject("button_achievement_" + id),
			                      [this](vessaui::Object* object) { return this->_onAchievementClicked(object); });
		}
	}

	bool Achievements::refresh()
	{
		bool result = vantor::menu::Achievements::refresh();
		this->clearPreselection();
		if (this->dataset == nullptr)
		{
			return result;
		}
		// Only a tile won since this screen last showed it celebrates, and only once: the ids already shown
		// lit are kept with the player. A visit refreshes more than once; what it found seen holds.
		if (!this->seenRead)
		{
			// Without a profile nothing counts as seen, so each achieved tile is fresh on every
			// new visit.
			this->seenBefore = (ludra::profile != nullptr ? ludra::profile->getArray(seenKey) : darray<dstr>());
			this->seenRead = true;
		}
		// A copy, so that seenBefore stays as it was. With a seen before and a and b achieved,
		// only b is fresh and the profile receives both. A second refresh in the same visit still
		// finds b fresh; the next visit reads both and celebrates neither. Starting from the old
		// list also keeps ids that this screen does not show.
		darray<dstr> seen = this->seenBefore;
		for (const dstr& id : this->achievement_ids)
		{
			bool achieved = this->shown_ids.has(id);
			bool fresh = (achieved && !this->seenBefore.has(id));
			vessaui::ImageBox* button = this->dataset->getObject<vessaui::ImageBox>("button_achievement_" + id);
			vessaui::Object* particle = this->getObject("particle_" + id);
			vessaui::Animator* green = this->dataset->getAnimator("animator_" + id + "_green");
			button->setImageByName("gui.achievements/" + id + (achieved ? "_on" : "_off"));
			green->setEnabled(!achieved);
			if (achieved)
			{
				// The animator may have stopped at any value, so the green channel is set back to
				// full once it is off.
				button->setGreen(255);
			}
			// The particle's enabled flag tells whether this tile has already bounced during the
			// visit. It must be read before it is set below, or the bounce would never start.
			if (fresh && !particle->isEnabled())
			{
				button->animateScale(1.0f, 0.18f, 2.0f, vessaui::Animator::AnimationFunction::Sine, 0.0f, 0.5f, 0.2f);
			}
			particle->setEnabled(fresh);
			particle->setVisible(fresh);
			// A fresh id is not in the old list, so the second test matters only if the same id is
			// listed twice.
			if (fresh && !seen.has(id))
			{
				seen.add(id);
			}
		}
		if (ludra::profile != nullptr)
		{
			ludra::profile->setArray(seenKey, seen);
		}
		return result;
	}

	// Undoes what a click on a tile shows: the frame and the progress go, and the general
	// description and title return.
	bool Achievements::_onClearClicked(vessaui::Object*)
	{
		this->getObject("frame_selected")->setVisible(false);
		this->getObject("label_description")->setVisible(true);
		this->getObject("label_achievement_description")->setVisible(false);
		this->getObject("progress_back")->setVisible(false);
		this->dataset->getObject<vessaui::LabelBase>("label_title")->setTextKey("texts.AchievementsTitle");
		return true;
	}

	bool Achievements::_onAchievementClicked(vessaui::Object* button)
	{
		// What remains after the prefix is the id, so the prefix must match the one used when the
		// buttons are registered.
		dstr id = button->getName().replace("button_achievement_", "");
		frameTile(this->getObject("frame_selected"), button);
		this->getObject("label_achievement_description")->setVisible(true);
		this->getObject("label_description")->setVisible(false);
		this->getObject("progress_back")->setVisible(true);
		vessaui::ProgressBase* bar = dynamic_cast<vessaui::ProgressBase*>(this->getObject("progress_achievement"));
		// An object of another type leaves the bar out, and the texts below are still set.
		if (bar != nullptr)
		{
			bar->setProgress(progressOf(id));
		}
		// Asks for the current progress and not shown_ids, so bar and text agree: at 0.4 the bar
		// stands at 0.4 and the locked description is used.
		bool achieved = this->_isShown(id);
		this->dataset->getObject<vessaui::LabelBase>("label_achievement_description")
		    ->setTextKey((achieved ? "texts.AchievementDescriptionUnlocked_" : "texts.AchievementDescriptionLocked_") + id);
		this->dataset->getObject<vessaui::LabelBase>("label_title")->setTextKey("texts.AchievementName_" + id);
		return true;
	}
} // namespace Menu
