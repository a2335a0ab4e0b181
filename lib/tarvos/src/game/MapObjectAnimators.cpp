/*
 * Starts and stops animators that act on a map object's horizontal centre, vertical centre and z
 * offset. Each animate method passes its arguments on unchanged to the shared _animate template
 * and returns the animator that comes back. Its stop counterpart names the same animator type to
 * _animateStop, so the type alone links a start to its stop. The template argument therefore has
 * to match in both methods of a pair.
 */
#include "tarvos/animator/OffsetZ.h"
#include "tarvos/animator/PositionCenterX.h"
#include "tarvos/animator/PositionCenterY.h"
#include "tarvos/game/MapObject.h"

// A map object's position animators, built as the scene framework builds its own.
namespace tarvos::game
{
	animator::PositionCenterX* MapObject::animatePositionCenterX(float offset, float amplitude, float speed,
	                                                             const AnimationFunction& function, float periodStart, float periodLength,
	                                                             float delay)
	{
		return this->_animate<animator::PositionCenterX>(offset, amplitude, speed, function, periodStart, periodLength, delay);
	}

	animator::PositionCenterY* MapObject::animatePositionCenterY(float offset, float amplitude, float speed,
	                                                             const AnimationFunction& function, float periodStart, float periodLength,
	                                                             float delay)
	{
		return this->_animate<animator::PositionCenterY>(offset, amplitude, speed, function, periodStart, periodLength, delay);
	}

	animator::OffsetZ* MapObject::animateOffsetZ(float offset, float amplitude, float speed, const AnimationFunction& function,
	                                             float periodStart, float periodLength, float delay)
	{
		return this->_animate<animator::OffsetZ>(offset, amplitude, speed, function, periodStart, periodLength, delay);
	}

	// The stop methods take no animator pointer, so a caller need not keep the one returned by the
	// matching animate method.
	void MapObject::animateStopPositionCenterX()
	{
		this->_animateStop<animator::PositionCenterX>();
	}

	void MapObject::animateStopPositionCenterY()
	{
		this->_animateStop<animator::PositionCenterY>();
	}

	void MapObject::animateStopOffsetZ()
	{
		this->_animateStop<animator::OffsetZ>();
	}
} // namespace tarvos::game
