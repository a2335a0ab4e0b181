/*
 * Implements a button that keeps an on or off state, and an option button whose siblings under one
 * parent are switched off when it is turned on. ToggleButton holds a second set of four images;
 * while toggled is set, these stand in for the base class's images during update and _draw, so the
 * state logic of ImageButton serves both sets. A mouse release accepted by ImageButton flips the
 * state through turnOn or turnOff. OptionButton has its own pair of these: turnOn clears the
 * siblings, turnOff only logs.
 */
#include "vessaui/ToggleButton.h"

#include "ImageSlots.h"
#include "PropertyTable.h"
#include "dorvik/Log.h"
#include "vessaui/BaseImage.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	Object* ToggleButton::createInstance(const dstr& name)
	{
		return new ToggleButton(name);
	}

	darray<PropertyDescription> ToggleButton::getPropertyDescriptions() const
	{
		using Type = PropertyDescription::Type;
		static const darray<PropertyDescription> all =
		    ImageButton::getPropertyDescriptions() + darray<PropertyDescription>{
		                                                 PropertyDescription("toggled", Type::Bool),
		                                                 PropertyDescription("toggled_image", Type::String),
		                                                 PropertyDescription("toggled_hover_image", Type::String),
		                                                 PropertyDescription("toggled_pushed_image", Type::String),
		                                                 PropertyDescription("toggled_disabled_image", Type::String),
		                                             };
		return all;
	}

	dstr ToggleButton::getProperty(const dstr& name)
	{
		if (name == "toggled")
		{
			return detail::boolText(this->toggled);
		}
		if (name == "toggled_image")
		{
			return this->toggledImageName;
		}
		if (name == "toggled_hover_image")
		{
			return this->toggledHoverImageName;
		}
		if (name == "toggled_pushed_image")
		{
			return this->toggledPushedImageName;
		}
		if (name == "toggled_disabled_image")
		{
			return this->toggledDisabledImageName;
		}
		return ImageButton::getProperty(name);
	}

	bool ToggleButton::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "toggled")
		{
			// Writes the flag directly, without turnOn or turnOff, so no sibling is touched when
			// an OptionButton gets its state this way.
			this->toggled = detail::textBool(value);
		}
		else if (name == "toggled_image")
		{
			// The result of the try call is dropped: the property name was recognised, so true is
			// returned whether or not the image changed.
			this->trySetToggledImageByName(value);
		}
		else if (name == "toggled_hover_image")
		{
			this->trySetToggledHoverImageByName(value);
		}
		else if (name == "toggled_pushed_image")
		{
			this->trySetToggledPushedImageByName(value);
		}
		else if (name == "toggled_disabled_image")
		{
			this->trySetToggledDisabledImageByName(value);
		}
		else
		{
			return ImageButton::setProperty(name, value);
		}
		return true;
	}

	void ToggleButton::setToggledImage(BaseImage* value)
	{
		detail::storeImage(value, this->toggledImage, this->toggledImageName);
	}

	void ToggleButton::setToggledHoverImage(BaseImage* value)
	{
		detail::storeImage(value, this->toggledHoverImage, this->toggledHoverImageName);
	}

	void ToggleButton::setToggledPushedImage(BaseImage* value)
	{
		detail::storeImage(value, this->toggledPushedImage, this->toggledPushedImageName);
	}

	void ToggleButton::setToggledDisabledImage(BaseImage* value)
	{
		detail::storeImage(value, this->toggledDisabledImage, this->toggledDisabledImageName);
	}

	void ToggleButton::setToggledImageByName(const dstr& name)
	{
		this->setToggledImage(detail::imageNamed(this, name));
	}

	void ToggleButton::setToggledHoverImageByName(const dstr& name)
	{
		this->setToggledHoverImage(detail::imageNamed(this, name));
	}

	void ToggleButton::setToggledPushedImageByName(const dstr& name)
	{
		this->setToggledPushedImage(detail::imageNamed(this, name));
	}

	void ToggleButton::setToggledDisabledImageByName(const dstr& name)
	{
		this->setToggledDisabledImage(detail::imageNamed(this, name));
	}

	bool ToggleButton::trySetToggledImageByName(const dstr& name)
	{
		// The lambda leads back through setToggledImageByName, so a change made here stores
		// pointer and name by the same path as a direct call.
		return detail::trySetByName(this->toggledImageName, name, [this](const dstr& value) { this->setToggledImageByName(value); });
	}

	bool ToggleButton::trySetToggledHoverImageByName(const dstr& name)
	{
		return detail::trySetByName(this->toggledHoverImageName, name,
		                            [this](const dstr& value) { this->setToggledHoverImageByName(value); });
	}

	bool ToggleButton::trySetToggledPushedImageByName(const dstr& name)
	{
		return detail::trySetByName(this->toggledPushedImageName, name,
		                            [this](const dstr& value) { this->setToggledPushedImageByName(value); });
	}

	bool ToggleButton::trySetToggledDisabledImageByName(const dstr& name)
	{
		return detail::trySetByName(this->toggledDisabledImageName, name,
		                            [this](const dstr& value) { this->setToggledDisabledImageByName(value); });
	}

	darray<BaseImage*> ToggleButton::_findUsedImages()
	{
		darray<BaseImage*> result = ImageButton::_findUsedImages();
		// The toggled slots are added as they stand, with no test for null or for an image already
		// in the list.
		result.add(this->toggledImage);
		result.add(this->toggledPushedImage);
		result.add(this->toggledHoverImage);
		result.add(this->toggledDisabledImage);
		return result;
	}

	// Runs action with the toggled images in the base class's slots, then puts the originals back.
	// While toggled is set, action must not assign these four slots itself: what it writes is
	// overwritten by the restore. The flag is read once at the start, so a change of toggled
	// inside action does not upset the restore.
	template <class F> void ToggleButton::_withToggledImages(F action)
	{
		if (!this->toggled)
		{
			action();
			return;
		}
		BaseImage* saved[4] = {this->normalImage, this->hoverImage, this->pushedImage, this->disabledImage};
		// A toggled slot that is null is copied as null; there is no fallback to the untoggled
		// image here.
		this->normalImage = this->toggledImage;
		this->hoverImage = this->toggledHoverImage;
		this->pushedImage = this->toggledPushedImage;
		this->disabledImage = this->toggledDisabledImage;
		action();
		this->normalImage = saved[0];
		this->hoverImage = saved[1];
		this->pushedImage = saved[2];
		this->disabledImage = saved[3];
	}

	void ToggleButton::update(float timeDelta)
	{
		this->_withToggledImages([&] { ImageButton::update(timeDelta); });
	}

	void ToggleButton::_draw()
	{
		this->_withToggledImages([&] { ImageButton::_draw(); });
	}

	bool ToggleButton::_mouseUp(const vessa::Key& keyCode)
	{
		// The base class decides first whether the release counts; a refused one must leave the
		// state alone.
		if (!ImageButton::_mouseUp(keyCode))
		{
			return false;
		}
		if (this->toggled)
		{
			this->turnOff();
		}
		else
		{
			this->turnOn();
		}
		return true;
	}

	Object* OptionButton::createInstance(const dstr& name)
	{
		return new OptionButton(name);
	}

	dstr OptionButton::getProperty(const dstr& name)
	{
		if (name == "option_count")
		{
			// Counts the direct children of the parent, this button and OptionButton subclasses
			// included; without a parent the answer is 0.
			int count = 0;
			if (this->parent != nullptr)
			{
				for (Object* child : this->parent->getChildObjects())
				{
					if (dynamic_cast<OptionButton*>(child) != nullptr)
					{
						++count;
					}
				}
			}
			return dstr(count);
		}
		return ToggleButton::getProperty(name);
	}

	void OptionButton::turnOn()
	{
		if (this->parent != nullptr)
		{
			// The flags are cleared directly, since turnOff on an option only logs. With options
			// A, B and C and B on, A.turnOn() clears B and C and then sets A.
			for (Object* child : this->parent->getChildObjects())
			{
				OptionButton* option = dynamic_cast<OptionButton*>(child);
				if (option != nullptr && option != this)
				{
					option->toggled = false;
				}
			}
		}
		this->toggled = true;
	}

	void OptionButton::turnOff()
	{
		// toggled stays as it is: clearing it here could leave the group with no option on.
		// Turning on a sibling is the way to switch this one off.
		dlog::debugf(logTag, "Turning off option button '%s' manually is forbidden.", this->name.c_str());
	}
} // namespace vessaui
