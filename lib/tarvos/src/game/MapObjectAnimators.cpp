#include <algorithm>

#include "tarvos/animator/OffsetZ.h"
#include "tarvos/animator/PositionCenterX.h"
#include "tarvos/animator/PositionCenterY.h"
#include "tarvos/game/MapObject.h"

// A map object's position animators, set up as the scene framework sets up its own.
namespace tarvos::game
{
	namespace
	{
		const float minimumSpeed = 0.000001f;

		// Never 0 or negative, so the timer stays finite; a NaN fails the comparison and becomes the minimum too.
		float positiveSpeed(float value)
		{
			return (value > minimumSpeed ? value : minimumSpeed);
		}

		template <class K>
		K* animate(MapObject* object, float offset, float amplitude, float speed, const MapObject::AnimationFunction& function,
		           float periodStart, float periodLength, float delay)
		{
			K* animator = new K();
			object->animators.add(animator);
			animator->setAnimationFunction(function);
			animator->setOffset(offset);
			animator->setAmplitude(amplitude);
			if (periodLength >= 0.0f)
			{
				animator->setSpeed(positiveSpeed(speed * periodLength));
				animator->setPeriods(periodStart + periodLength);
			}
			else
			{
				animator->setSpeed(positiveSpeed(speed));
				animator->setPeriods(-1.0f);
			}
			animator->setTimer(periodStart / animator->getSpeed());
			animator->setDelay(std::max(delay, 0.0f));
			return animator;
		}

		template <class K> void stop(MapObject* object)
		{
			int i = 0;
			while (i < object->animators.size())
			{
				if (dynamic_cast<K*>(object->animators[i]) != nullptr)
				{
					delete object->animators.removeAt(i);
				}
				else
				{
					++i;
				}
			}
		}
	} // namespace

	animator::PositionCenterX* MapObject::animatePositionCenterX(float offset, float amplitude, float speed,
	                                                             const AnimationFunction& function, float periodStart, float periodLength,
	                                                             float delay)
	{
		return animate<animator::PositionCenterX>(this, offset, amplitude, speed, function, periodStart, periodLength, delay);
	}

	animator::PositionCenterY* MapObject::animatePositionCenterY(float offset, float amplitude, float speed,
	                                                             const AnimationFunction& function, float periodStart, float periodLength,
	                                                             float delay)
	{
		return animate<animator::PositionCenterY>(this, offset, amplitude, speed, function, periodStart, periodLength, delay);
	}

	animator::OffsetZ* MapObject::animateOffsetZ(float offset, float amplitude, float speed, const AnimationFunction& function,
	                                             float periodStart, float periodLength, float delay)
	{
		return animate<animator::OffsetZ>(this, offset, amplitude, speed, function, periodStart, periodLength, delay);
	}

	void MapObject::animateStopPositionCenterX()
	{
		stop<animator::PositionCenterX>(this);
	}

	void MapObject::animateStopPositionCenterY()
	{
		stop<animator::PositionCenterY>(this);
	}

	void MapObject::animateStopOffsetZ()
	{
		stop<animator::OffsetZ>(this);
	}
} // namespace tarvos::game
