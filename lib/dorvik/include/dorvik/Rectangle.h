#pragma once

#include <type_traits>

#include "dorvik/Vector2.h"

namespace mivra
{
	// An axis-aligned float rectangle: (x, y) is the top-left corner; w and h may be negative.
	class Rectangle
	{
	public:
		float x = 0.0f;
		float y = 0.0f;
		float w = 0.0f;
		float h = 0.0f;

		constexpr Rectangle() = default;
		constexpr Rectangle(float x, float y, float w, float h) : x(x), y(y), w(w), h(h) {}
		constexpr Rectangle(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), w(size.x), h(size.y) {}
		constexpr Rectangle(float x, float y, const Vector2& size) : x(x), y(y), w(size.x), h(size.y) {}
		constexpr Rectangle(const Vector2& position, float w, float h) : x(position.x), y(position.y), w(w), h(h) {}

		constexpr void set(float x, float y, float w, float h) { *this = Rectangle(x, y, w, h); }
		constexpr void set(const Vector2& position, const Vector2& size) { *this = Rectangle(position, size); }
		constexpr void set(float x, float y, const Vector2& size) { *this = Rectangle(x, y, size); }
		constexpr void set(const Vector2& position, float w, float h) { *this = Rectangle(position, w, h); }

		constexpr Vector2 getPosition() const { return Vector2(x, y); }
		constexpr Vector2 getTopLeft() const { return Vector2(x, y); }
		constexpr void setPosition(const Vector2& position) { setPosition(position.x, position.y); }
		constexpr void setPosition(float x, float y)
		{
			this->x = x;
			this->y = y;
		}
		constexpr Vector2 getSize() const { return Vector2(w, h); }
		constexpr void setSize(const Vector2& size) { setSize(size.x, size.y); }
		constexpr void setSize(float w, float h)
		{
			this->w = w;
			this->h = h;
		}
		constexpr Vector2 getCenter() const { return Vector2(centerX(), centerY()); }
		constexpr float getAspect() const { return w / h; }
		constexpr Vector2 getTopRight() const { return Vector2(x + w, y); }
		constexpr Vector2 getBottomLeft() const { return Vector2(x, y + h); }
		constexpr Vector2 getBottomRight() const { return Vector2(x + w, y + h); }

		constexpr float left() const { return x; }
		constexpr float top() const { return y; }
		constexpr float right() const { return x + w; }
		constexpr float bottom() const { return y + h; }
		constexpr float centerX() const { return x + w * 0.5f; }
		constexpr float centerY() const { return y + h * 0.5f; }

		// Moving keeps the size; scaling keeps the position.
		constexpr Rectangle operator+(const Vector2& v) const { return Rectangle(x + v.x, y + v.y, w, h); }
		constexpr Rectangle operator-(const Vector2& v) const { return Rectangle(x - v.x, y - v.y, w, h); }
		constexpr Rectangle operator*(float f) const { return Rectangle(x, y, w * f, h * f); }
		constexpr Rectangle operator*(const Vector2& v) const { return Rectangle(x, y, w * v.x, h * v.y); }
		// Plain division here, unlike the reciprocal of Vector2::operator/.
		constexpr Rectangle operator/(float f) const { return Rectangle(x, y, w / f, h / f); }
		constexpr Rectangle operator/(const Vector2& v) const { return Rectangle(x, y, w / v.x, h / v.y); }

		constexpr bool operator==(const Rectangle& other) const { return x == other.x && y == other.y && w == other.w && h == other.h; }
		constexpr bool operator!=(const Rectangle& other) const { return !(*this == other); }

		// Cuts this rectangle to other. The size is not clamped: a rectangle that does not overlap
		// other ends with a zero or negative width or height, which callers test themselves.
		constexpr void clip(const Rectangle& other)
		{
			float dx = x - other.x;
			if (dx < 0.0f)
			{
				w += dx;
				x = other.x;
			}
			float dy = y - other.y;
			if (dy < 0.0f)
			{
				h += dy;
				y = other.y;
			}
			float ex = (x + w) - (other.x + other.w);
			if (ex > 0.0f)
			{
				w -= ex;
			}
			float ey = (y + h) - (other.y + other.h);
			if (ey > 0.0f)
			{
				h -= ey;
			}
		}
		constexpr Rectangle clipped(const Rectangle& other) const
		{
			Rectangle result = *this;
			result.clip(other);
			return result;
		}

		// Open areas: rectangles that only share an edge do not intersect.
		constexpr bool intersects(const Rectangle& other) const
		{
			return other.x < x + w && x < other.x + other.w && other.y < y + h && y < other.y + other.h;
		}
		// Edges included: a rectangle contains itself.
		constexpr bool contains(const Rectangle& other) const
		{
			return other.x >= x && x + w >= other.x + other.w && other.y >= y && y + h >= other.y + other.h;
		}
		// Half-open: the left and top edges are inside, the right and bottom edges are not.
		constexpr bool isPointInside(const Vector2& point) const
		{
			return point.x >= x && point.y >= y && point.x < x + w && point.y < y + h;
		}
	};

	static_assert(sizeof(Rectangle) == 16 && std::is_standard_layout_v<Rectangle> && std::is_trivially_copyable_v<Rectangle>);

	// x, y, w, h as for Vector2, with four parts: "1.000000,2.000000,3.000000,4.000000".
	dorvik::String rectangleToString(const Rectangle& rectangle, char separator = ',');
	bool parseRectangle(const dorvik::String& text, Rectangle& rectangle, char separator = ',');
} // namespace mivra

using mrect = mivra::Rectangle;
