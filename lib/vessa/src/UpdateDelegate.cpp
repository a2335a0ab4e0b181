/*
 * Supplies the fallback frame callbacks: the update only logs and returns false, which ends the
 * window's main loop, while presenting shows the frame if a render system exists.
 */
#include "vessa/UpdateDelegate.h"

#include "dorvik/Log.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

namespace vessa
{
	UpdateDelegate::~UpdateDelegate() {}

	bool UpdateDelegate::onUpdate(float timeDelta)
	{
		(void)timeDelta;
		dlog::debug(logTag, "Event onUpdate() was not implemented.");
		return false;
	}

	void UpdateDelegate::onPresent()
	{
		if (renderSystem != nullptr)
		{
			renderSystem->presentFrame();
		}
	}
} // namespace vessa
