#pragma once

#include "dorvik/String.h"

namespace vessaui
{
	class ImageBox;
	class Object;
} // namespace vessaui

namespace kelda::detail
{
	// The box's try-setter that also takes a plain name of the box's own dataset as the current image
	// (the box stores the full name): an unchanged name is not looked up again. True when it changed.
	bool trySetImage(vessaui::ImageBox* box, const dstr& name);
	// Removes the object from its parent and destroys it with its subtree.
	void destroyObject(vessaui::Object* object);
} // namespace kelda::detail
