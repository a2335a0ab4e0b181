/*
 * Builds a rotation matrix from an axis of any length and an angle in degrees, and applies it to
 * vectors. The nine floats are stored column by column.
 */
#include "vessaparticle/Matrix3.h"

#include <cmath>

namespace mivra
{
	void Matrix3::setRotation(const Vector3& axis, float angle)
	{
		double radians = (double)angle * 0.017453292519943295;
		float c = (float)std::cos(radians);
		float s = (float)std::sin(radians);
		float t = 1.0f - c;
		float x = axis.x;
		float y = axis.y;
		float z = axis.z;
		float length = (float)std::sqrt((double)(x * x + y * y + z * z));
		if (length != 0.0f)
		{
			x /= length;
			y /= length;
			z /= length;
		}
		// Columns of the axis-angle rotation (Rodrigues).
		data[0] = x * x * t + c;
		data[1] = x * y * t + z * s;
		data[2] = x * z * t - y * s;
		data[3] = x * y * t - z * s;
		data[4] = y * y * t + c;
		data[5] = y * z * t + x * s;
		data[6] = x * z * t + y * s;
		data[7] = y * z * t - x * s;
		data[8] = z * z * t + c;
	}

	// After a quarter turn about z, data[1] is 1 and data[3] is -1, so (1, 0, 0) becomes (0, 1,
	// 0).
	Vector3 Matrix3::operator*(const Vector3& v) const
	{
		return Vector3(data[0] * v.x + data[3] * v.y + data[6] * v.z, data[1] * v.x + data[4] * v.y + data[7] * v.z,
		               data[2] * v.x + data[5] * v.y + data[8] * v.z);
	}
} // namespace mivra
