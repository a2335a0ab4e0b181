/*
 * Moves an object by turning each request into a path and spending a time budget along it. The
 * move methods build the path and hand it to _setPath, which takes ownership and merges it with
 * the segment in progress; _advance then lets _step walk it. During a walk positionCenter changes
 * smoothly, while mapPosition stays at the last position reached until the next one is. The jump
 * arc in getY depends on that difference, and the remaining-way methods read the same path.
 */
#include <cmath>

#include "Numbers.h"
#include "dorvik/Log.h"
#include "ludra/pather/Path.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/game/FrameAnimation.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/game/ParticleAnimation.h"
#include "tarvos/tarvos.h"

// Walking and jumping along paths of whole map positions, turning, and the way still to go.
namespace tarvos::game
{
	namespace
	{
		// Gives -1, 0 or 1, which _step compares before and after a move to notice that a position
		// was reached or passed.
		int sign(float value)
		{
			return (value > 0.0f) - (value < 0.0f);
		}

		ludra::Direction directionOf(const mvec2& vector, bool eightDirections)
		{
			return eightDirections ? ludra::Direction::fromVector8(vector) : ludra::Direction::fromVector4(vector);
		}

		mvec2 toVector(const ludra::Position2& position)
		{
			return mvec2((float)position.x, (float)position.y);
		}

		// Builds a path with the target as its only position, so the object goes there in a
		// straight line without a path search. The caller owns the result.
		ludra::pather::Path* pathTo(const ludra::Position2& start, const ludra::Position2& target)
		{
			darray<ludra::Position2*> positions;
			positions.add(new ludra::Position2(target));
			return new ludra::pather::Path(start, target, positions);
		}
	} // namespace

	bool MapObject::isMoving() const
	{
		return this->path != nullptr && this->path->positions.size() > 0;
	}

	bool MapObject::isJumping() const
	{
		return this->isMoving() && this->jumpMaxHeight > 0;
	}

	// A positive forced speed replaces both the object's own factor and the one from its data
	// instead of being multiplied with them.
	float MapObject::_getSpeedFactor() const
	{
		if (this->forceMoveSpeed > 0.0f)
		{
			return this->forceMoveSpeed;
		}
		return this->moveSpeed * (this->mapObjectData != nullptr ? this->mapObjectData->moveSpeed : 1.0f);
	}

	// Directions without an entry in the table count with factor 1.
	float MapObject::getCurrentSpeed(const ludra::Direction& toward) const
	{
		return this->_getSpeedFactor() * baseMoveSpeed * directionSpeedFactors.tryGet(toward, 1.0f);
	}

	void MapObject::move(const ludra::Direction& toward, int distance, const ludra::Direction& finalDirection)
	{
		const ludra::Position2 start(this->positionCenter);
		this->jumpMaxHeight = 0;
		this->_setPath(pathTo(start, start + ludra::Position2(toward) * distance), finalDirection);
	}

	void MapObject::moveFor(const ludra::Position2& offset, const ludra::Direction& finalDirection)
	{
		const ludra::Position2 start(this->positionCenter);
		this->jumpMaxHeight = 0;
		this->_setPath(pathTo(start, start + offset), finalDirection);
	}

	void MapObject::movePath(const darray<ludra::Position2>& positions, const ludra::Direction& finalDirection)
	{
		// An empty list is ignored, and a walk in progress goes on.
		if (positions.size() == 0)
		{
			return;
		}
		darray<ludra::Position2*> copies;
		for (const ludra::Position2& position : positions)
		{
			// The path needs heap copies of its own, because _step deletes each position once it
			// is reached.
			copies.add(new ludra::Position2(position));
		}
		auto* newPath = new ludra::pather::Path(ludra::Position2(this->positionCenter), positions[-1], copies);
		this->jumpMaxHeight = 0;
		this->_setPath(newPath, finalDirection);
	}

	void MapObject::moveTo(const ludra::Position2& target, const ludra::Direction& finalDirection)
	{
		if (this->mapPosition == target)
		{
			return;
		}
		ludra::pather::Path* found = nullptr;
		if (this->holder != nullptr)
		{
			found = this->holder->findPath(this->mapPosition, target);
		}
		if (found == nullptr)
		{
			dlog::warnf(logTag, "Could not find path from '%s' to '%s'!", this->mapPosition.toString().c_str(), target.toString().c_str());
		}
		// A failed search still goes on to _setPath with null, which drops the current path and so
		// ends the walk.
		this->jumpMaxHeight = 0;
		this->_setPath(found, finalDirection);
	}

	void MapObject::clearPath()
	{
		delete this->path;
		this->path = nullptr;
		this->_updateAnimations();
	}

	// Takes ownership of newPath, which may be null, and deletes the path it replaces. The final
	// direction is stored now but applied by _step only when the last position is reached.
	void MapObject::_setPath(ludra::pather::Path* newPath, const ludra::Direction& finalDirection)
	{
		ludra::pather::Path* current = this->path;
		if (current != nullptr && current != newPath)
		{
			// The segment being walked is finished first, so the object never cuts across the map.
			if (newPath != nullptr && current->positions.size() > 0)
			{
				ludra::Position2* walkingTo = current->positions[0];
				// If the object is walking to (5, 3) and the new path begins at (7, 3), it becomes
				// (5, 3), (7, 3). A new path that already begins at (5, 3) is left as it is.
				if (newPath->positions.size() == 0 || !(*newPath->positions[0] == *walkingTo))
				{
					newPath->positions.insertAt(0, walkingTo);
					// The new path now holds this pointer, so it has to leave the old list before
					// the old path is deleted.
					current->positions.removeAt(0);
				}
			}
			delete current;
		}
		this->path = newPath;
		this->pathDirection = finalDirection;
		this->_updateAnimations();
		if (this->isMoving())
		{
			// Turns the object at once, without waiting for the next step.
			const mvec2 toward = (toVector(*this->path->positions[0]) - this->positionCenter).normalized();
			this->direction = directionOf(toward, this->mapObjectData != nullptr && this->mapObjectData->supportedDir8);
		}
	}

	void MapObject::_advance()
	{
		if (this->isMoving())
		{
			this->_step();
		}
	}

	void MapObject::_step()
	{
		const float factor = this->_getSpeedFactor();
		// Only the animations that belong to moving follow the walking speed; others keep their
		// own.
		if (this->frameAnimation != nullptr && this->frameAnimation->dataName == this->getCurrentMoveFrameAnimationName())
		{
			this->frameAnimation->speed = factor;
		}
		if (this->particleAnimation != nullptr && this->particleAnimation->dataName == this->getCurrentMoveParticleAnimationName())
		{
			this->particleAnimation->speed = factor;
		}
		const bool eightDirections = (this->mapObjectData != nullptr && this->mapObjectData->supportedDir8);
		// One call can pass several positions, as long as budget is left after each.
		while (this->isMoving() && this->timeBudget > 0.0f)
		{
			const ludra::Position2 reached = *this->path->positions[0];
			const mvec2 start = this->positionCenter;
			const mvec2 target = toVector(reached);
			const mvec2 difference = target - start;
			// Standing on the position already: no axis could change its sign, so it would never count
			// as reached and the path would never end.
			if (difference.x == 0.0f && difference.y == 0.0f)
			{
				this->mapPosition = reached;
				delete this->path->positions.removeAt(0);
				continue;
			}
			const mvec2 unit = difference.normalized();
			this->direction = directionOf(unit, eightDirections);
			const float speed = factor * baseMoveSpeed;
			const float directionFactor = directionSpeedFactors.tryGet(this->direction, 1.0f);
			const mvec2 walked = start + unit * (this->timeBudget * speed * directionFactor);
			this->positionCenter = walked;
			// Unchanged signs on both axes mean the position is still ahead. Going from x 10 to
			// 12, a walk of 3 ends at 13 and turns the sign from 1 to -1, so the position counts
			// as reached. Landing exactly on 12 gives 0 and counts too.
			if (sign(difference.x) == sign(target.x - walked.x) && sign(difference.y) == sign(target.y - walked.y))
			{
				break;
			}
			this->timeBudget -= difference.length() / speed;
			this->mapPosition = reached;
			// Snaps back to the exact position, so an overshoot does not carry into the next
			// segment.
			this->positionCenter = target;
			delete this->path->positions.removeAt(0);
		}
		// A negative remainder is not carried over into a later step.
		if (this->timeBudget < 0.0f)
		{
			this->timeBudget = 0.0f;
		}
		if (this->path != nullptr && this->path->positions.size() == 0)
		{
			delete this->path;
			this->path = nullptr;
			if (this->pathDirection != ludra::Direction::None)
			{
				this->direction = this->pathDirection;
				// Cleared after use, so the final direction is applied once per path.
				this->pathDirection = ludra::Direction::None;
			}
		}
	}

	// While jumping, lifts the object along half a sine wave over each segment. With a segment of
	// length 4, a walked length of 2 gives 90 degrees and the full jumpMaxHeight, and a length of
	// 1 gives 45 degrees and about 0.71 of it.
	float MapObject::getY() const
	{
		const float plain = Viewable::getY();
		if (!this->isJumping())
		{
			return plain;
		}
		const ludra::Position2 segment = *this->path->positions[0] - this->mapPosition;
		const float length = std::sqrt((float)segment.x * (float)segment.x + (float)segment.y * (float)segment.y);
		// A segment without length would otherwise lead to a division by zero below.
		if (length <= 0.0f)
		{
			return plain;
		}
		const float walked = (this->positionCenter - toVector(this->mapPosition)).length();
		const float degrees = 180.0f * walked / length;
		return plain - (float)(std::sin((double)degrees * M_PI / 180.0) * this->jumpMaxHeight);
	}

	// Takes the vertical difference from the z order, not from the centre, and drops the fraction
	// of the horizontal one, so less than 1 apart counts as level. A None or Neutral result is
	// returned but leaves the direction alone. The other object must not be null.
	ludra::Direction MapObject::turnToward(const MapObject* other)
	{
		const int dx = detail::truncateToInt(other->positionCenter.x - this->positionCenter.x);
		const int dy = other->getZOrder() - this->getZOrder();
		const ludra::Direction result =
		    directionOf(mvec2((float)dx, (float)dy), this->mapObjectData != nullptr && this->mapObjectData->supportedDir8);
		if (result != ludra::Direction::None && result != ludra::Direction::Neutral)
		{
			this->direction = result;
		}
		return result;
	}

	float MapObject::calcRemainingPathLength() const
	{
		if (!this->isMoving())
		{
			return 0.0f;
		}
		// The way to the next position is measured from the centre converted to a map position,
		// and the path adds its own distance.
		const mvec2 toFirst = toVector(*this->path->positions[0]) - toVector(ludra::Position2(this->positionCenter));
		return toFirst.length() + this->path->getDistance();
	}

	// Gives the way left per axis; absolute values keep the first part positive whichever way the
	// object walks.
	ludra::Position2 MapObject::calcRemainingPathDistance() const
	{
		if (!this->isMoving())
		{
			return ludra::Position2();
		}
		const ludra::Position2* first = this->path->positions[0];
		const ludra::Position2 toFirst(std::abs(first->x - detail::truncateToInt(this->positionCenter.x)),
		                               std::abs(first->y - detail::truncateToInt(this->positionCenter.y)));
		return toFirst + this->path->getDistanceCoordinates();
	}
} // namespace tarvos::game
