#include "Menu/PanelColumn.h"

#include <cmath>

#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

namespace Menu::PanelColumn
{
	void fit(vessaui::Dataset& dataset, const std::vector<Row>& rows, float firstTop, float margin)
	{
		vessaui::Object* background = dataset.getObject("background");
		vessaui::Object* holder = background->getParent();
		const float top = background->getY();
		float bottom = top + firstTop;
		bool first = true;
		for (const Row& row : rows)
		{
			vessaui::Object* object = dataset.getObject(row.name);
			if (!object->isVisible())
			{
				continue;
			}
			float y = (first ? bottom : bottom + row.gap);
			object->setY(y);
			bottom = y + object->getHeight();
			first = false;
		}
		background->setHeight(bottom + margin - top);
		if (holder == nullptr)
		{
			return;
		}
		// Whole units: text and edges stay on the pixel grid they were laid out on.
		const float shift = std::round((holder->getHeight() - background->getHeight()) * 0.5f - top);
		for (vessaui::Object* child : holder->getChildObjects())
		{
			// A shade over the whole window stays where it is.
			if (child->getHeight() < holder->getHeight())
			{
				child->setY(child->getY() + shift);
			}
		}
	}
} // namespace Menu::PanelColumn
