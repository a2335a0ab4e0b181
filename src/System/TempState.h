#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "kelda/TempState.h"

namespace System
{
	// The game's unsaved hand-overs between screens; each flag is cleared by whoever consumes it.
	class TempState : public kelda::TempState
	{
	public:
		// No profile existed after loading: the logos scene opens the first-profile menu.
		bool createFirstProfile = false;
		bool onlineLoginPending = true;
		bool returnFromCredits = false;
		// Set by scripts; the first level's start consumes it.
		bool pendingTutorial = false;
		dstr selectedLevelName;
		// Drained by the level map.
		darray<dstr> newlyUnlockedLevels;
		// Drained by the achievement banner.
		darray<dstr> unlockedAchievements;

		TempState() = default;
		~TempState() override;

		dstr getLuaClassName() const override { return "System.TempState"; }
		dstr getLuaMetatableName() const override { return "System.TempState.__class_metatable"; }

		// In the mobile GUI the map is drawn smaller about its corner, with its scroll offset enlarged.
		mvec2 getCursorMapPosition() override;

		// The class "System.TempState" with the property pending_tutorial; every other key goes to the superclass.
		static void registerLua();
	};
} // namespace System
