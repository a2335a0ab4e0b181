/*
 * Places a frame evenly around a tile, even when it is the larger, and does nothing if either is
 * null.
 */
#include "Menu/SelectionFrame.h"

#include "vessaui/Object.h"

namespace Menu
{
	void frameTile(vessaui::Object* frame, vessaui::Object* tile)
	{
		if (frame == nullptr || tile == nullptr)
		{
			return;
		}
		mrect area = tile->getRect();
		frame->setPosition(area.x + (area.w - frame->getWidth()) * 0.5f, area.y + (area.h - frame->getHeight()) * 0.5f);
		frame->setVisible(true);
	}
} // namespace Menu
