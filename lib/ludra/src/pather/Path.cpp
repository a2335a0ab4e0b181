/*
 * Holds the result of a path search, a start, a target and the positions in walking order, and
 * measures its length.
 */
#include "ludra/pather/Path.h"

#include <cmath>

#include "Numbers.h"
#include "strova/Variable.h"

namespace ludra::pather
{
	// Takes over the position objects behind the pointers: the destructor deletes them, so the
	// caller must not.
	Path::Path(const Position2& start, const Position2& target, const darray<Position2*>& positions)
	    : start(start), target(target), positions(positions)
	{
	}

	Path::~Path()
	{
		for (Position2* position : this->positions)
		{
			delete position;
		}
	}

	// Adds up the straight lines between neighbouring positions: (0,0), (3,4), (3,10) gives 5 + 6
	// = 11. Fewer than two positions give 0.
	float Path::getDistance() const
	{
		float result = 0.0f;
		for (int i = 1; i < this->positions.size(); ++i)
		{
			float dx = (float)detail::wrapSub(this->positions[i]->x, this->positions[i - 1]->x);
			float dy = (float)detail::wrapSub(this->positions[i]->y, this->positions[i - 1]->y);
			result += std::sqrt(dx * dx + dy * dy);
		}
		return result;
	}

	// Adds up the steps per axis, without sign, so that moving back does not cancel moving forth.
	// The same three positions give (3,10).
	Position2 Path::getDistanceCoordinates() const
	{
		Position2 result;
		for (int i = 1; i < this->positions.size(); ++i)
		{
			result.x = detail::wrapAdd(result.x, detail::wrapAbs(detail::wrapSub(this->positions[i]->x, this->positions[i - 1]->x)));
			result.y = detail::wrapAdd(result.y, detail::wrapAbs(detail::wrapSub(this->positions[i]->y, this->positions[i - 1]->y)));
		}
		return result;
	}

	dstr Path::getClassName() const
	{
		return "ludra::pather::Path";
	}

	darray<strova::Variable*> Path::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_VARIABLE(start));
		variables.add(STROVA_VARIABLE(target));
		variables.add(STROVA_OWNED(positions));
		return variables;
	}
} // namespace ludra::pather
