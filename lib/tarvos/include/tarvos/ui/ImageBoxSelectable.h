#pragma once

#include "vessaui/ImageBox.h"

namespace vessaui
{
	class BaseImage;
}

namespace tarvos
{
	namespace game
	{
		class Interactable;
	}

	namespace ui
	{
		// An image box that draws an additive copy of its image over it while its interactable is hovered
		// (rising to full strength in 0.25 s) or busy (pulsing twice a second).
		class ImageBoxSelectable : public vessaui::ImageBox
		{
		public:
			// The strongest highlight; the application sets it once at start-up.
			static float highlightMaximum;

			// Not owned; null: no highlight.
			game::Interactable* target = nullptr;
			// Owned: the additive copy of the current image.
			vessaui::BaseImage* selectionImage = nullptr;
			float highlight = 0.0f;
			bool highlightRising = false;

			ImageBoxSelectable(const dstr& name, game::Interactable* target);
			ImageBoxSelectable(const ImageBoxSelectable& other);
			ImageBoxSelectable& operator=(const ImageBoxSelectable&) = delete;
			~ImageBoxSelectable() override;

			ImageBoxSelectable* clone() const override { return new ImageBoxSelectable(*this); }
			dstr getClassName() const override { return "tarvos.ui.ImageBoxSelectable"; }
			void update(float timeDelta) override;

			// Rebuilds the highlight copy from the current image; whoever sets a new image calls it.
			void _updateSelectionImage();
			// Drops the target and the highlight copy (the target is going away).
			void _dropTarget();

			// A copy drawn additively: an Image's blend mode, or each Image part of a composite; other
			// parts of a composite are left out. Null for null.
			static vessaui::BaseImage* _createSelectionImage(vessaui::BaseImage* image);
			static void _destroySelectionImage(vessaui::BaseImage* image);

		protected:
			void _draw() override;
		};
	} // namespace ui
} // namespace tarvos
