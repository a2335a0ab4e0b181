#pragma once

namespace vessaui
{
	class Object;
}

namespace Menu
{
	// Shows a frame around the chosen tile of a grid: the frame is a sibling of the tiles, drawn before
	// them, and is centred on the tile.
	void frameTile(vessaui::Object* frame, vessaui::Object* tile);
} // namespace Menu
