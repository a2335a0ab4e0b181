/*
 * Lets animators drive a progress widget, the scroll of a tiled image and the numbered images of
 * an ImageBox. The bindings cast the plain Object to the widget they need on every get and set; an
 * object of the wrong class is logged, reads as 0 and is not written. FrameAnimation writes to its
 * parent itself: the base Animator advances the time, then the value becomes an image name.
 */
#include <cmath>

#include "dorvik/Log.h"
#include "vessaui/Animators.h"
#include "vessaui/Event.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ProgressBase.h"
#include "vessaui/TileImage.h"
#include "vessaui/vessaui.h"

// The animator kinds that drive widgets: progress, tile scroll and frames.
namespace vessaui::Animators
{
	namespace
	{
		const char* nameOf(Object* object)
		{
			return (object != nullptr ? object->getName().c_str() : "NULL");
		}

		ProgressBase* progressOf(Object* object)
		{
			// A dynamic_cast of a null pointer is null, so a null object takes the logged path as
			// well.
			ProgressBase* result = dynamic_cast<ProgressBase*>(object);
			if (result == nullptr)
			{
				dlog::errorf(logTag, "Animators::ProgressChanger: parent object '%s' not a subclass of Objects::ProgressBase!",
				             nameOf(object));
			}
			return result;
		}

		TileImage* tileImageOf(Object* object, const char* kind)
		{
			ImageBox* box = dynamic_cast<ImageBox*>(object);
			if (box == nullptr)
			{
				dlog::errorf(logTag, "Animators::%s: parent object '%s' not a subclass of Objects::ImageBox!", kind, nameOf(object));
				return nullptr;
			}
			// A box without an image gives a null pointer, which the cast passes on, so it is
			// logged like an image of the wrong class.
			TileImage* image = dynamic_cast<TileImage*>(box->getImage());
			if (image == nullptr)
			{
				dlog::errorf(logTag, "Animators::%s: Image '%s' in ImageBox '%s' not a subclass of TileImage!", kind,
				             box->getImageName().c_str(), box->getName().c_str());
			}
			return image;
		}
	} // namespace

	float ProgressChangerBinding::get(Object* object)
	{
		ProgressBase* progress = progressOf(object);
		return (progress != nullptr ? progress->getProgress() : 0.0f);
	}
	void ProgressChangerBinding::set(Object* object, float value)
	{
		ProgressBase* progress = progressOf(object);
		if (progress != nullptr)
		{
			progress->setProgress(value);
		}
	}

	float TileScrollerXBinding::get(Object* object)
	{
		TileImage* image = tileImageOf(object, "TileScrollerX");
		return (image != nullptr ? image->getScroll().x : 0.0f);
	}
	void TileScrollerXBinding::set(Object* object, float value)
	{
		TileImage* image = tileImageOf(object, "TileScrollerX");
		if (image != nullptr)
		{
			// The other axis is written back unchanged, so an X and a Y scroller can drive one
			// image together.
			image->setScroll(mvec2(value, image->getScroll().y));
		}
	}

	float TileScrollerYBinding::get(Object* object)
	{
		TileImage* image = tileImageOf(object, "TileScrollerY");
		return (image != nullptr ? image->getScroll().y : 0.0f);
	}
	void TileScrollerYBinding::set(Object* object, float value)
	{
		TileImage* image = tileImageOf(object, "TileScrollerY");
		if (image != nullptr)
		{
			image->setScroll(mvec2(image->getScroll().x, value));
		}
	}

	darray<PropertyDescription> FrameAnimation::getPropertyDescriptions() const
	{
		using Type = PropertyDescription::Type;
		// Built on the first call and shared from then on; the base animator's descriptions come
		// first.
		static const darray<PropertyDescription> all =
		    Animator::getPropertyDescriptions() + darray<PropertyDescription>{PropertyDescription("base_name", Type::String),
		                                                                      PropertyDescription("first_frame", Type::Int),
		                                                                      PropertyDescription("frame_count", Type::Int)};
		return all;
	}

	bool FrameAnimation::isAnimated() const
	{
		return (Animator::isAnimated() && this->baseName != "" && this->frameCount > 0);
	}

	void FrameAnimation::notifyEvent(const dstr& type, EventArgs* args)
	{
		if (type == Event::AttachedToObject)
		{
			this->value = (float)this->firstFrame;
			// With the delay set aside, the update below shows an image at once instead of after
			// the delay. The delay is restored before the base handles the event, which thus meets
			// the real value.
			float savedDelay = this->delay;
			this->delay = 0.0f;
			if (this->awake)
			{
				this->update(0.0f);
			}
			this->delay = savedDelay;
		}
		Animator::notifyEvent(type, args);
	}

	dstr FrameAnimation::getProperty(const dstr& name)
	{
		if (name == "base_name")
		{
			return this->baseName;
		}
		if (name == "first_frame")
		{
			return dstr(this->firstFrame);
		}
		if (name == "frame_count")
		{
			return dstr(this->frameCount);
		}
		return Animator::getProperty(name);
	}

	bool FrameAnimation::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "base_name")
		{
			this->baseName = value;
		}
		else if (name == "first_frame")
		{
			this->firstFrame = (int)value;
		}
		else if (name == "frame_count")
		{
			this->frameCount = (int)value;
		}
		else if (name == "inherit_value")
		{
			dlog::warn(logTag, "Animators::FrameAnimation does not support 'inherit_value'!");
		}
		else
		{
			return Animator::setProperty(name, value);
		}
		return true;
	}

	void FrameAnimation::update(float timeDelta)
	{
		if (this->baseName == "")
		{
			return;
		}
		float delayBefore = this->delay;
		// Taken before the base update, which may end the delay or expire the animator. The step
		// that does either still sets an image; a step that is idle before and after is skipped,
		// so an expired animator leaves the box alone.
		bool animatedBefore = this->isAnimated();
		Animator::update(timeDelta);
		if (!animatedBefore && !this->isAnimated() && !(delayBefore > 0.0f && this->delay <= 0.0f))
		{
			return;
		}
		ImageBox* box = dynamic_cast<ImageBox*>(this->parent);
		if (box == nullptr)
		{
			dlog::error(logTag, "Animators::FrameAnimation: parent object not a subclass of Objects::ImageBox!");
			return;
		}
		this->value = this->_calculateValue();
		// The fraction is cut off and a negative value counts as 0. With first_frame 3 and
		// frame_count 4, a value of 2.9 gives index 2 and image number 5; a value of 7 is past the
		// last index 3 and gives number 6, or 3 with resetOnExpire.
		int index = std::max((int)this->value, 0);
		int last = this->frameCount - 1;
		if (this->isExpired() || index > last)
		{
			index = (this->resetOnExpire ? 0 : last);
		}
		box->trySetImageByName(this->baseName + dstr(this->firstFrame + index));
	}
} // namespace vessaui::Animators
