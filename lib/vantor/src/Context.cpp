#include "vantor/Context.h"

#include "vessaui/Dataset.h"

namespace vantor
{
	Context::Context(const dstr& name) : name(name) {}

	Context::~Context()
	{
		delete dataset;
	}

	void Context::onWindowSizeChanged(int /*width*/, int /*height*/, bool /*fullscreen*/) {}

	void Context::onFocusChanged(bool /*focused*/) {}

	void Context::onInputModeChanged(const vessa::InputMode& /*mode*/) {}
} // namespace vantor
