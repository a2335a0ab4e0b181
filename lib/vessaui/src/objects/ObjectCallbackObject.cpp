/*
 * An Object whose updating and drawing can be supplied from outside through optional callbacks.
 */
#include "vessaui/ObjectCallbackObject.h"

namespace vessaui
{
	CallbackObject::CallbackObject(const dstr& name) : Object(name)
	{
		this->debugColor = vessa::Color(0, 0, 0, 0);
	}

	void CallbackObject::update(float timeDelta)
	{
		if (this->updateCallback != nullptr)
		{
			this->updateCallback(timeDelta);
		}
		// Runs after the callback, so the base update sees changes the callback made.
		Object::update(timeDelta);
	}

	void CallbackObject::_draw()
	{
		if (this->drawCallback != nullptr)
		{
			this->drawCallback(this);
		}
	}

	Object* CallbackObject::createInstance(const dstr& name)
	{
		return new CallbackObject(name);
	}
} // namespace vessaui
