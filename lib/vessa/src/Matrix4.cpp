/*
 * Implements a 4x4 float matrix stored column by column, so element (row, col) is data[col * 4 +
 * row] and a translation sits in 12 to 14. The transform methods multiply their matrix on the
 * right, so with column vectors the transform added last acts first: after translate(10, 0, 0) and
 * scale(2, 2, 2), x = 1 becomes 12.
 */
#include "vessa/Matrix4.h"

#include <cmath>

namespace mivra
{
	Matrix4::Matrix4()
	{
		this->setIdentity();
	}

	Matrix4::Matrix4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8, float m9, float m10,
	                 float m11, float m12, float m13, float m14, float m15)
	    : data{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15}
	{
	}

	void Matrix4::setIdentity()
	{
		this->setZero();
		this->data[0] = this->data[5] = this->data[10] = this->data[15] = 1.0f;
	}

	void Matrix4::setZero()
	{
		for (float& value : this->data)
		{
			value = 0.0f;
		}
	}

	Matrix4 Matrix4::operator*(const Matrix4& other) const
	{
		// A separate result keeps both operands intact while they are read, so a matrix can be
		// multiplied by itself.
		Matrix4 result;
		for (int col = 0; col < 4; ++col)
		{
			for (int row = 0; row < 4; ++row)
			{
				float sum = 0.0f;
				for (int k = 0; k < 4; ++k)
				{
					sum += this->data[k * 4 + row] * other.data[col * 4 + k];
				}
				result.data[col * 4 + row] = sum;
			}
		}
		return result;
	}

	Matrix4& Matrix4::operator*=(const Matrix4& other)
	{
		*this = *this * other;
		return *this;
	}

	bool Matrix4::operator==(const Matrix4& other) const
	{
		for (int i = 0; i < 16; ++i)
		{
			// Exact comparison without tolerance; a matrix containing NaN is not even equal to
			// itself.
			if (this->data[i] != other.data[i])
			{
				return false;
			}
		}
		return true;
	}

	void Matrix4::translate(float x, float y, float z)
	{
		Matrix4 t;
		t.data[12] = x;
		t.data[13] = y;
		t.data[14] = z;
		*this *= t;
	}

	void Matrix4::scale(float x, float y, float z)
	{
		Matrix4 t;
		t.data[0] = x;
		t.data[5] = y;
		t.data[10] = z;
		*this *= t;
	}

	// The angle is in degrees and the axis may have any non-zero length. 90 degrees about z turns
	// the x axis onto the y axis.
	void Matrix4::rotate(float angle, float x, float y, float z)
	{
		float length = std::sqrt(x * x + y * y + z * z);
		if (length != 0.0f)
		{
			x /= length;
			y /= length;
			z /= length;
		}
		float radians = angle * 3.14159265358979f / 180.0f;
		float c = std::cos(radians);
		float s = std::sin(radians);
		float d = 1.0f - c;
		Matrix4 t(x * x * d + c, y * x * d + z * s, x * z * d - y * s, 0.0f, x * y * d - z * s, y * y * d + c, y * z * d + x * s, 0.0f,
		          x * z * d + y * s, y * z * d - x * s, z * z * d + c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
		*this *= t;
	}
} // namespace mivra
