#pragma once

#include <cstdint>

#include "vessa/Key.h"

namespace vessa
{
	// Receives key presses and typed characters. Every default logs that it was not implemented.
	class KeyboardDelegate
	{
	public:
		virtual ~KeyboardDelegate();
		virtual void onKeyDown(const Key& keyCode);
		virtual void onKeyUp(const Key& keyCode);
		// One Unicode code point; control characters, DEL and private-use codes never arrive.
		virtual void onChar(uint32_t charCode);
	};
} // namespace vessa
