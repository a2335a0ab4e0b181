#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vantor/Observer.h"

namespace vessaui
{
	class Container;
	class ImageBox;
	class Object;
} // namespace vessaui

namespace tarvos::ui
{
	class ImageBoxSelectable;
}

namespace kelda
{
	namespace game
	{
		class MapItemProcessor;
	}

	namespace observer
	{
		// The item inside a processor: its processing frames, the processed picture with a blink just
		// before it is done and a dark outline once done, and flames while a burnt item fades out.
		class MapItemProcessor : public vantor::Observer
		{
		public:
			// Class-wide presentation values; the application sets them once at start-up.
			static darray<dstr> flameImageNames;
			static mvec2 flameOffset;

			// Not owned.
			game::MapItemProcessor* processor = nullptr;
			// Destroyed with the observer.
			vessaui::Container* root = nullptr;
			tarvos::ui::ImageBoxSelectable* itemBox = nullptr;
			// Only while the processor holds a processed item.
			vessaui::ImageBox* itemBorder = nullptr;
			vessaui::ImageBox* flame = nullptr;

			MapItemProcessor(game::MapItemProcessor* processor, vessaui::Object* parent);
			~MapItemProcessor() override;

			void update() override;
			// True when the outline was created or removed.
			bool _updateBorder();

		protected:
			// The view is hidden: transparent, without item or flame picture.
			void _hide();
		};
	} // namespace observer
} // namespace kelda
