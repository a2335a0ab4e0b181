#pragma once

#include "dorvik/String.h"
#include "vantor/Observer.h"
#include "vessa/Color.h"
#include "vessaui/ProgressBar.h"

namespace vessaui
{
	class Container;
	class ImageBox;
	class Label;
	class Object;
} // namespace vessaui

namespace kelda
{
	namespace game
	{
		class MapItem;
	}

	namespace observer
	{
		// The stock count of a stock station (icon and number) while the level runs, and a gauge whose
		// hand shows processing and overprocessing while the station cooks.
		class MapItem : public vantor::Observer
		{
		public:
			// Class-wide presentation values; the application sets them once at start-up.
			static dstr countIconImageName;
			static dstr countFontName;
			static vessa::Color countTextColor;
			static float countOffsetY;
			// Empty: no gauge at all.
			static dstr gaugeImageName;
			// Empty: the face never changes.
			static dstr gaugeIdealImageName;
			static dstr gaugeHandImageName;
			// Not empty: the gauge's own progress shows the value instead of the hand.
			static dstr gaugeProgressImageName;
			static vessaui::ProgressCircle::Direction gaugeDirection;
			static float gaugeStartValue;
			static float gaugeProcessedValue;
			static float gaugeOverprocessedValue;

			// Not owned.
			game::MapItem* mapItem = nullptr;
			// Destroyed with the observer.
			vessaui::Container* root = nullptr;
			vessaui::ImageBox* countIcon = nullptr;
			vessaui::Label* countLabel = nullptr;
			// Only while the station is processing.
			vessaui::ProgressCircle* gauge = nullptr;
			vessaui::ImageBox* gaugeHand = nullptr;

			MapItem(game::MapItem* mapItem, vessaui::Object* parent);
			~MapItem() override;

			void update() override;
			// True when the gauge was created or removed.
			bool _updateGauge();
		};
	} // namespace observer
} // namespace kelda
