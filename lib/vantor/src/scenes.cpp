/*
 * Sets each lifecycle flag before the context's own step, so that step already sees it.
 */
#include "vantor/scene/Base.h"

namespace vantor::scene
{
	Base::Base(const dstr& name) : Context(name) {}

	void Base::playPlaylist() {}

	void Base::setup()
	{
		running = true;
		Context::setup();
	}

	void Base::finish()
	{
		finished = true;
		Context::finish();
	}
} // namespace vantor::scene
