#pragma once

#include "dorvik/String.h"

namespace vessaui
{
	class ImageBox;
}

namespace tarvos::observer::detail
{
	// The box's try-setter that also takes a plain name of the box's own dataset as the current image,
	// which the box itself stores by its full name: a name that did not change is not looked up again.
	bool trySetImage(vessaui::ImageBox* box, const dstr& name);
} // namespace tarvos::observer::detail
