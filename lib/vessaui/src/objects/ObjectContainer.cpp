/*
 * A plain grouping Object that, when resized while tied to a scroll area, brings the scroll
 * position back into range.
 */
#include "vessaui/ObjectContainer.h"

#include "dorvik/Util.h"
#include "vessaui/Event.h"
#include "vessaui/ScrollArea.h"

namespace vessaui
{
	Container::Container(const dstr& name) : Object(name)
	{
		this->debugColor = vessa::Color(255, 0, 0, 32);
	}

	Container::Container(const Container& other) : Object(other) {}

	void Container::notifyEvent(const dstr& type, EventArgs* args)
	{
		(void)args;
		if (type == Event::Resized && this->scrollArea != nullptr)
		{
			// Setting the offset again clamps it into the new size.
			this->scrollArea->setScrollOffset((float)dorvik::roundInt(-this->scrollArea->getX()),
			                                  (float)dorvik::roundInt(-this->scrollArea->getY()));
			// Comes after the offset is settled. The area's position is the negated offset: x of
			// -120.4 is set again as 120.
			this->scrollArea->_updateOobChildren();
		}
	}

	Object* Container::createInstance(const dstr& name)
	{
		return new Container(name);
	}
} // namespace vessaui
