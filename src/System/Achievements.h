#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace trofel
{
	class Achievement;
}

namespace System
{
	class AchievementDelegate;

	// Not owned: the achievements manager's delegate while the game runs, null otherwise.
	AchievementDelegate* getAchievementDelegate();
	void setAchievementDelegate(AchievementDelegate* delegate);

	// The ids waiting for their banner, oldest first: the game's temporary state's list, or a list of
	// its own without that state (tests of the banner alone).
	darray<dstr>& pendingAchievements();

	// Whether the clock passed a multiple of the period in the frame that ended at time.
	bool passedMultipleOf(float time, float timeDelta, float period);
	// The ids of the records that reached 1.0, in order.
	darray<dstr> completedAchievementIds(const darray<trofel::Achievement*>& records);
	// Evaluates the achievements: all of them, or (all false) the seven item achievements once every
	// 5 seconds of a running level. Saves what moved and hands the completed ones to the banner.
	void checkAchievements(bool all);
} // namespace System
