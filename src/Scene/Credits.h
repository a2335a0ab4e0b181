#pragma once

#include "vantor/scene/Animation.h"

namespace vessaui
{
	class Label;
	class ScrollArea;
} // namespace vessaui

namespace Scene
{
	// The credits: one text scrolling up at 100 units a second, which the player may drag; then the title.
	class Credits : public vantor::scene::Animation
	{
	public:
		static const float scrollSpeed;
		// The duration while the player holds the text: no automatic end.
		static const float heldDuration;

		Credits();
		~Credits() override;

		vantor::scene::Base* recreate() override { return new Credits(); }
		vessaui::Object* createDataset() override;

	protected:
		void _updateInput() override;
		void _onAnimationEnd(bool skipped) override;

		// The height the text scrolls through: the text, a margin and the screen.
		float _scrollDistance() const;
		float _measureText(vessaui::Label* label) const;
	};
} // namespace Scene
