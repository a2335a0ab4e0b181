#pragma once

#include "Menu/Bound.h"
#include "dorvik/Array.h"
#include "kelda/menu/game/Finish.h"

namespace sonra
{
	class Player;
}

namespace Menu::Game
{
	// The level's results: the score counted up along a bar with the star marks, the stars lit as they
	// are passed, then the task, the earned currency and the found mouse; OK leaves, replay plays again.
	class Finish : public Bound<kelda::menu::game::Finish>
	{
	public:
		// Seconds the count-up takes for a full bar.
		static constexpr float countDuration = 3.0f;

		darray<float> starPositions;
		darray<int> starScores;
		// Since the count-up started.
		float countingTime = 0.0f;
		bool specialLevel = false;

		explicit Finish(vantor::Context* owner);
		~Finish() override;

		vessaui::Object* createDataset() override;
		bool refresh() override;
		void show() override;

		// The bar's fraction for a score.
		// The picture of a product that an upgrade boost makes available; empty when the boost is unknown.
		static dstr productImageName(const dstr& boostName);
		static float barFraction(const darray<float>& positions, const darray<int>& scores, int score);

	protected:
		// Null when the sound is missing.
		sonra::Player* countingPlayer = nullptr;

		void _registerButtons() override;
		void _updateMenus() override;
		bool _onOkClicked();
		bool _onReplayClicked();
		void _countScore(int score, float fraction, int stars);
		void _afterCount(float fraction);
		void _play(const dstr& sound);
		void _startCounting();
		// True when it was playing.
		bool _stopCounting();
		// The products unlocked in this level pop in one after another under the tasks.
		void _showNewProducts(const darray<dstr>& boostNames);
		// The emitters stop; the particles in flight live on.
		void _stopParticles(const dstr& name);
	};
} // namespace Menu::Game
