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

	void Input::onMouseUp(const vessa::Key& /*key*/)
	{
		mouseWentUp = true;
	}

	void Input::update()
	{
		triggered.clear();
		pressed.clear();
		for (const vessa::Key& key : wentDown)
		{
			triggered[key] = true;
		}
		for (auto& pair : down)
		{
			pressed[pair.first] = pair.second || triggered.tryGet(pair.first, false);
		}
		mouseReleased = mouseWentUp;
		mouseWentUp = false;
		wentDown.clear();
	}

	void Input::resetInput()
	{
		wentDown.clear();
		mouseWentUp = false;
	}

	void Input::resetState()
	{
		pressed.clear();
		triggered.clear();
		down.clear();
		mouseReleased = false;
	}
} // namespace vantor
