/*
 * Shows queued achievements one at a time: _update() leaves at once while the queue is empty or
 * the banner is still moving, or else takes the first id, fills in text and icon and starts both
 * slides.
 */
#include "Menu/Overlay/AchievementUnlocked.h"

#include "System/Achievements.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

namespace Menu::Overlay
{
	AchievementUnlocked::AchievementUnlocked() : vantor::menu::Overlay("menu/overlay/achievement_unlocked")
	{
		always_modal = false;
		visible_on_setup = true;
	}

	AchievementUnlocked::~AchievementUnlocked() = default;

	void AchievementUnlocked::_update()
	{
		// A copy: the removal below counts only once the list is stored back.
		darray<dstr> pending = System::pendingAchievements();
		if (pending.size() == 0)
		{
			return;
		}
		vessaui::Object* image = getObject("image");
		// The next banner waits until both slides of the last one have ended.
		if (image->isAnimated() || image->isWaitingAnimation())
		{
			return;
		}
		dstr id = pending.removeFirst();
		System::pendingAchievements() = pending;
		dataset->getObject<vessaui::LabelBase>("label_description")
		    ->setTextKey("{%f} texts.AchievementUnlocked texts.AchievementName_" + id);
		// The achievement's own picture, as the achievements screen shows it once earned.
		dataset->getObject<vessaui::ImageBox>("icon")->setImageByName("gui.achievements/" + id + "_on");
		// The banner slides down from its own height above zero by the label's height and, after a
		// delay, back: heights of 100 and 60 take y from -100 to -40 and then to -100 again.
		float offset = -image->getHeight();
		float amplitude = getObject("label_description")->getHeight();
		image->animateY(offset, amplitude, 4.0f, vessaui::Animator::AnimationFunction::Sine, 0.0f, 0.25f, 0.0f);
		image->animateY(offset, amplitude, 4.0f, vessaui::Animator::AnimationFunction::Sine, 0.25f, 0.25f, 4.0f);
	}
} // namespace Menu::Overlay
