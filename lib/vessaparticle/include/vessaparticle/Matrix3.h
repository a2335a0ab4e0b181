#pragma once

#include "dorvik/Vector3.h"

namespace mivra
{
	// A 3x3 float matrix stored column by column; used for rotations about an axis.
	class Matrix3
	{
	public:
		float data[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

		// The right-handed rotation by angle degrees about axis (normalised unless its length is 0).
		void setRotation(const Vector3& axis, float angle);
		Vector3 operator*(const Vector3& vector) const;
	};
} // namespace mivra
