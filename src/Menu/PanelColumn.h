#pragma once

#include <vector>

#include "dorvik/String.h"

namespace vessaui
{
	class Dataset;
} // namespace vessaui

namespace Menu::PanelColumn
{
	// One row of a panel's column and the room above it (the first shown row keeps its own distance
	// from the panel's top).
	struct Row
	{
		dstr name;
		float gap = 0.0f;
	};

	// The shown rows stand one under another, the first firstTop below the top of the panel's
	// "background", so a hidden row leaves no hole; the background ends margin under the last one and
	// everything beside it moves with it to the middle of its parent's height. Safe to run again after
	// a row was shown or hidden.
	void fit(vessaui::Dataset& dataset, const std::vector<Row>& rows, float firstTop, float margin);
} // namespace Menu::PanelColumn
