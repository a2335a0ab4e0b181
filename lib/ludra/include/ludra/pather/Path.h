#pragma once

#include "dorvik/Array.h"
#include "ludra/Position2.h"
#include "strova/Serializable.h"

namespace ludra::pather
{
	// A route found in a path graph: the positions after the start up to and including the target.
	class Path : public strova::Serializable
	{
	public:
		Position2 start;
		Position2 target;
		// Owned.
		darray<Position2*> positions;

		Path() = default;
		// Takes ownership of the positions.
		Path(const Position2& start, const Position2& target, const darray<Position2*>& positions);
		~Path() override;
		Path(const Path&) = delete;
		Path& operator=(const Path&) = delete;

		// Along the positions only: the step from the start to the first position is not counted.
		float getDistance() const;
		// Sums of |dx| and of |dy| between consecutive positions.
		Position2 getDistanceCoordinates() const;

		dstr getClassName() const override;
		darray<strova::Variable*> getVariables() override;
	};
} // namespace ludra::pather
