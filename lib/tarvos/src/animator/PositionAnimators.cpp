/*
 * Connects float animation values to a map object's position and height. Each getter and setter
 * gets the object through mapObjectOf, then reads one component or writes it as a whole number. If
 * the observable is null or of another kind, an error is logged, the getter gives 0 and the setter
 * changes nothing.
 */
#include "Numbers.h"
#include "dorvik/Log.h"
#include "strova/Factory.h"
#include "tarvos/animator/OffsetZ.h"
#include "tarvos/animator/PositionCenterX.h"
#include "tarvos/animator/PositionCenterY.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"
#include "vantor/IObservable.h"

// The three animators of a map object's ground position and height, which the generic observable
// properties do not reach.
namespace tarvos::animator
{
	namespace
	{
		const strova::Registration<PositionCenterX> registerPositionCenterX("tarvos::animator::PositionCenterX");
		const strova::Registration<PositionCenterY> registerPositionCenterY("tarvos::animator::PositionCenterY");
		const strova::Registration<OffsetZ> registerOffsetZ("tarvos::animator::OffsetZ");

		game::MapObject* mapObjectOf(vantor::IObservable* observable)
		{
			// The cast of a null observable is null as well, so both cases reach the error branch,
			// and getId() needs its own null check there.
			auto* object = dynamic_cast<game::MapObject*>(observable);
			if (object == nullptr)
			{
				const dstr name = (observable != nullptr ? observable->getId() : dstr());
				dlog::errorf(logTag, "Cannot cast IObservable '%s' to tarvos::game::MapObject!", name.c_str());
			}
			return object;
		}

		// The trip through int drops the fraction, so the position stays on whole numbers.
		float whole(float value)
		{
			return (float)detail::truncateToInt(value);
		}
	} // namespace

	float PositionCenterX::_getObjectValue()
	{
		game::MapObject* object = mapObjectOf(this->observable);
		return object != nullptr ? object->positionCenter.x : 0.0f;
	}

	void PositionCenterX::_setObjectValue(float value)
	{
		game::MapObject* object = mapObjectOf(this->observable);
		if (object != nullptr)
		{
			// Only x is replaced, but y is made whole too.
			object->positionCenter = mvec2(whole(value), whole(object->positionCenter.y));
		}
	}

	float PositionCenterY::_getObjectValue()
	{
		game::MapObject* object = mapObjectOf(this->observable);
		return object != nullptr ? object->positionCenter.y : 0.0f;
	}

	void PositionCenterY::_setObjectValue(float value)
	{
		game::MapObject* object = mapObjectOf(this->observable);
		if (object != nullptr)
		{
			// Keeping x lets both position animators run on one object without undoing each
			// other's axis.
			object->positionCenter = mvec2(whole(object->positionCenter.x), whole(value));
		}
	}

	float OffsetZ::_getObjectValue()
	{
		game::MapObject* object = mapObjectOf(this->observable);
		return object != nullptr ? (float)object->offsetZ : 0.0f;
	}

	void OffsetZ::_setObjectValue(float value)
	{
		game::MapObject* object = mapObjectOf(this->observable);
		if (object != nullptr)
		{
			// The offset is converted to int here and cast back to float by the getter.
			object->offsetZ = detail::truncateToInt(value);
		}
	}
} // namespace tarvos::animator
