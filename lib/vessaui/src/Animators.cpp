/*
 * Connects single float values to properties of an Object through pairs of get and set functions,
 * one pair per property. The pairs keep no state: get reads the current value from the object, and
 * set passes the new one to the object's own setter, so any side effect of that setter happens on
 * each step. Position, scale, size, angle and pivot pass through as floats, while colour channels
 * and z order are whole numbers and lose the fraction on the way in.
 */
#include "vessaui/Animators.h"

#include "vessaui/Object.h"

namespace vessaui::Animators
{
	namespace
	{
		// A colour channel takes the integer part of the value.
		unsigned char channel(float value)
		{
			// The step through int keeps values outside 0 to 255 defined, and they wrap: 300.0
			// becomes 44 and -1.0 becomes 255. A direct cast from float would be undefined there.
			return (unsigned char)(int)value;
		}
	} // namespace

	float MoverXBinding::get(Object* object)
	{
		return object->getX();
	}
	void MoverXBinding::set(Object* object, float value)
	{
		object->setX(value);
	}

	float MoverYBinding::get(Object* object)
	{
		return object->getY();
	}
	void MoverYBinding::set(Object* object, float value)
	{
		object->setY(value);
	}

	float ScalerXBinding::get(Object* object)
	{
		return object->getScaleX();
	}
	void ScalerXBinding::set(Object* object, float value)
	{
		object->setScaleX(value);
	}

	float ScalerYBinding::get(Object* object)
	{
		return object->getScaleY();
	}
	void ScalerYBinding::set(Object* object, float value)
	{
		object->setScaleY(value);
	}

	// Through the size setters, so that children follow their anchors and "Resized" is sent.
	float ResizerXBinding::get(Object* object)
	{
		return object->getWidth();
	}
	void ResizerXBinding::set(Object* object, float value)
	{
		object->setWidth(value);
	}

	float ResizerYBinding::get(Object* object)
	{
		return object->getHeight();
	}
	void ResizerYBinding::set(Object* object, float value)
	{
		object->setHeight(value);
	}

	float RotatorBinding::get(Object* object)
	{
		return object->getAngle();
	}
	void RotatorBinding::set(Object* object, float value)
	{
		object->setAngle(value);
	}

	float PivotMoverXBinding::get(Object* object)
	{
		return object->getPivotX();
	}
	void PivotMoverXBinding::set(Object* object, float value)
	{
		object->setPivotX(value);
	}

	float PivotMoverYBinding::get(Object* object)
	{
		return object->getPivotY();
	}
	void PivotMoverYBinding::set(Object* object, float value)
	{
		object->setPivotY(value);
	}

	float AlphaChangerBinding::get(Object* object)
	{
		// The fraction dropped by set does not come back: after setting 127.8 this reads 127.0.
		// Adding 0.4 to the value read each time would therefore never move it.
		return (float)object->getAlpha();
	}
	void AlphaChangerBinding::set(Object* object, float value)
	{
		object->setAlpha(channel(value));
	}

	float RedChangerBinding::get(Object* object)
	{
		return (float)object->getRed();
	}
	void RedChangerBinding::set(Object* object, float value)
	{
		object->setRed(channel(value));
	}

	float GreenChangerBinding::get(Object* object)
	{
		return (float)object->getGreen();
	}
	void GreenChangerBinding::set(Object* object, float value)
	{
		object->setGreen(channel(value));
	}

	float BlueChangerBinding::get(Object* object)
	{
		return (float)object->getBlue();
	}
	void BlueChangerBinding::set(Object* object, float value)
	{
		object->setBlue(channel(value));
	}

	// Through setZOrder, which re-sorts the parent's children only on a change.
	float ZOrderChangerBinding::get(Object* object)
	{
		return (float)object->getZOrder();
	}
	void ZOrderChangerBinding::set(Object* object, float value)
	{
		// The cast cuts towards zero, so 2.9 gives 2 and -0.5 gives 0.
		object->setZOrder((int)value);
	}
} // namespace vessaui::Animators
