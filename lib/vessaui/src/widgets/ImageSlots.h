#pragma once

#include "dorvik/String.h"
#include "vessaui/BaseImage.h"
#include "vessaui/ImageBox.h"

namespace vessaui::detail
{
	// A widget's image slot keeps the image and the full name it answers for it.
	inline void storeImage(BaseImage* value, BaseImage*& image, dstr& imageName)
	{
		image = value;
		imageName = (value != nullptr ? value->getFullName() : dstr());
	}

	// The image a name stands for in the object's dataset; "" is no image.
	inline BaseImage* imageNamed(Object* object, const dstr& name)
	{
		return (name != "" ? _findObjectImage(object, name) : nullptr);
	}

	// The try-setters change nothing when the slot already holds that name; true when set ran.
	template <class Set> bool trySetByName(const dstr& current, const dstr& name, Set set)
	{
		if (current == name)
		{
			return false;
		}
		set(name);
		return true;
	}
} // namespace vessaui::detail
