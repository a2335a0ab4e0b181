#pragma once

namespace mivra
{
	// A 4 x 4 float matrix in column order (elements 12, 13, 14 hold the translation), handed to
	// the render device unchanged.
	class Matrix4
	{
	public:
		float data[16];

		// The identity.
		Matrix4();
		Matrix4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8, float m9, float m10, float m11,
		        float m12, float m13, float m14, float m15);

		float& operator[](int index) { return this->data[index]; }
		float operator[](int index) const { return this->data[index]; }

		void setIdentity();
		void setZero();
		Matrix4 operator*(const Matrix4& other) const;
		Matrix4& operator*=(const Matrix4& other);
		bool operator==(const Matrix4& other) const;

		// Each replaces M by M * T.
		void translate(float x, float y, float z);
		void scale(float x, float y, float z);
		// Degrees about the axis, which is normalised unless its length is 0.
		void rotate(float angle, float x, float y, float z);
	};
} // namespace mivra
