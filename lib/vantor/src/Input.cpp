#include "vantor/Input.h"

namespace vantor
{
	void Input::registerKey(const vessa::Key& key)
	{
		if (!keys.has(key))
		{
			keys.add(key);
		}
	}

	bool Input::isKeyPressed(const vessa::Key& key) const
	{
		return pressed.tryGet(key, false);
	}

	bool Input::isKeyTriggered(const vessa::Key& key) const
	{
		return triggered.tryGet(key, false);
	}

	void Input::onKeyDown(const vessa::Key& key)
	{
		down[key] = true;
		wentDown.add(key);
	}

	void Input::onKeyUp(const vessa::Key& key)
	{
		down[key] = false;
	}

	void Input::update()
	{
		triggered.clear();
		for (const vessa::Key& key : keys)
		{
			triggered[key] = wentDown.has(key);
			pressed[key] = down.tryGet(key, false) || triggered[key];
		}
		wentDown.clear();
	}

	void Input::resetInput()
	{
		wentDown.clear();
	}

	void Input::resetState()
	{
		pressed.clear();
		triggered.clear();
		down.clear();
	}
} // namespace vantor
