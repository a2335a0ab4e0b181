#include "vessaui/ObjectContainer.h"

namespace vessaui
{
	Container::Container(const dstr& name) : Object(name)
	{
		this->debugColor = vessa::Color(255, 0, 0, 32);
	}

	Container::Container(const Container& other) : Object(other) {}

	void Container::notifyEvent(const dstr& type, EventArgs* args)
	{
		(void)type;
		(void)args;
		// Re-clamping the scroll area on "Resized" comes with the scroll area.
	}

	Object* Container::createInstance(const dstr& name)
	{
		return new Container(name);
	}
} // namespace vessaui
