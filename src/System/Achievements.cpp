/*
 * Decides when achievements are evaluated and passes the completed ones on for display. A check
 * refreshes the delegate's profile values, lets the manager update its records, saves if any moved
 * and fills the pending list. The delegate is only borrowed here, so its owner must reset the
 * pointer before deleting it.
 */
#include "System/Achievements.h"

#include <cmath>

#include "System/AchievementDelegate.h"
#include "System/TempState.h"
#include "ludra/Profile.h"
#include "ludra/ludra.h"
#include "tarvos/GameState.h"
#include "tarvos/tarvos.h"
#include "trofel/Achievement.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

namespace System
{
	namespace
	{
		AchievementDelegate* achievementDelegate = nullptr;
		// Re-evaluated every few seconds of play.
		const float achievementPeriod = 5.0f;
		const char* const itemAchievements[] = {"egg_timer", "viola_flowers", "mixer", "tea_box", "jam", "jar_mint", "scale"};
	} // namespace

	AchievementDelegate* getAchievementDelegate()
	{
		return achievementDelegate;
	}

	void setAchievementDelegate(AchievementDelegate* delegate)
	{
		achievementDelegate = delegate;
	}

	darray<dstr>& pendingAchievements()
	{
		System::TempState* state = dynamic_cast<System::TempState*>(vantor::tempState);
		if (state != nullptr)
		{
			return state->unlockedAchievements;
		}
		static darray<dstr> pending;
		return pending;
	}

	// With a period of 5, a frame of 0.05 ending at 10.02 compares 4.97 with 0.02 and is true; the
	// next compares 0.02 with 0.07 and is false. Frames must be shorter than the period.
	bool passedMultipleOf(float time, float timeDelta, float period)
	{
		return (std::fmod(time - timeDelta, period) > std::fmod(time, period));
	}

	darray<dstr> completedAchievementIds(const darray<trofel::Achievement*>& records)
	{
		darray<dstr> result;
		for (trofel::Achievement* record : records)
		{
			if (record != nullptr && record->progress >= 1.0f)
			{
				result.add(record->id);
			}
		}
		return result;
	}

	void checkAchievements(bool all)
	{
		trofel::Manager* manager = trofel::getManager();
		if (manager == nullptr || !manager->isLoaded() || ludra::profile == nullptr)
		{
			return;
		}
		if (!all)
		{
			vantor::SceneManager* scenes = vantor::sceneManager;
			// A level whose interpreter is set does not count as being played.
			bool playing = (tarvos::gameState != nullptr && tarvos::gameState->running && tarvos::gameState->interpreter == nullptr);
			if (!playing || scenes == nullptr || scenes->getSceneName() != "Scene::Game" ||
			    !passedMultipleOf(scenes->time, scenes->timeDelta, achievementPeriod))
			{
				return;
			}
		}
		AchievementDelegate* delegate = getAchievementDelegate();
		if (delegate != nullptr)
		{
			// Must come before the updates, which would otherwise measure old level results.
			delegate->refreshProfileValues();
		}
		darray<trofel::Achievement*> moved;
		if (all)
		{
			moved = manager->updateAllAchievements();
		}
		else
		{
			for (const char* id : itemAchievements)
			{
				trofel::Achievement* record = manager->updateAchievement(id);
				if (record != nullptr)
				{
					moved.add(record);
				}
			}
		}
		if (moved.size() == 0)
		{
			// Leaves before the save, so a check without changes writes nothing.
			return;
		}
		manager->save();
		pendingAchievements() = completedAchievementIds(moved);
	}
} // namespace System
