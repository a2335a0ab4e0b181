#include "vessa/InputDelegate.h"

namespace vessa
{
	InputDelegate::~InputDelegate() {}
} // namespace vessa
