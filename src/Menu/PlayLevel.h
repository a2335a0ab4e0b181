#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vantor/menu/Base.h"

namespace Menu
{
	// Where the score bar puts each threshold and how far it is filled.
	struct ScoreBar
	{
		// [0, then one mark per threshold, the last at 1.0].
		darray<float> positions;
		float value = 0.0f;
	};

	// A regular level's three thresholds sit at thirds; other counts are spread evenly, so a bonus level
	// with any number of thresholds still has a mark for each. Empty until the first threshold, full from
	// the last one.
	ScoreBar computeScoreBar(const darray<int>& thresholds, int best);

	// The start panel's line for a level with a game in progress: the level time reached (minutes and
	// seconds) and the score.
	dstr resumeTextKey(int score, double time);

	// The speech bubble beside a level button on the level map: the level's number, title, task, best
	// score on a bar with its star thresholds, and the play and close buttons.
	class PlayLevel : public vantor::menu::Base
	{
	public:
		explicit PlayLevel(vantor::Context* owner);
		~PlayLevel() override;

		// Filled in by the level map before it shows the menu.
		dstr levelNumberText;
		float dialogX = 0.0f;
		float dialogY = 0.0f;
		bool opensRight = true;
		bool specialLevel = false;

		bool refresh() override;
		void close();
		void play();
		// Discards the level's game in progress and plays it from its start.
		void startOver();

	protected:
		void _registerButtons() override;
		void _setImage(const dstr& name, const dstr& image);
		void _setVisible(const dstr& name, bool visible);
		void _setTextKey(const dstr& name, const dstr& key);
		// Resume and start over for the level whose game in progress the save holds.
		void _showResume();
	};
} // namespace Menu
