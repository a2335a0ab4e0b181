/*
 * Turns rectangles into vertices, six for each new quad: top left, top right, bottom left, then
 * top right, bottom left, bottom right. Textured quads are always appended, while plain bars may
 * grow the previous quad instead, which relies on that exact vertex order.
 */
#include "lettra/RenderText.h"

#include "lettra/Font.h"

namespace lettra
{
	void RenderSequence::addRenderRectangle(const RenderRectangle& rect)
	{
		const mrect& d = rect.dest;
		const mrect& s = rect.src;
		vessa::TexturedVertex v;
		auto put = [&](float x, float y, float u, float tv)
		{
			v.x = x;
			v.y = y;
			v.z = 0.0f;
			v.u = u;
			v.v = tv;
			this->vertices.push_back(v);
		};
		put(d.x, d.y, s.x, s.y);
		put(d.right(), d.y, s.right(), s.y);
		put(d.x, d.bottom(), s.x, s.bottom());
		put(d.right(), d.y, s.right(), s.y);
		put(d.x, d.bottom(), s.x, s.bottom());
		put(d.right(), d.bottom(), s.right(), s.bottom());
	}

	void RenderLiningSequence::addRectangle(const mrect& rect)
	{
		int size = this->vertices.size();
		// Exact comparisons on purpose: pieces of one bar share the same computed top and bottom.
		if (size >= 6 && this->vertices[size - 1].y == rect.bottom() && this->vertices[size - 3].y == rect.y)
		{
			float right = rect.right();
			this->vertices[size - 5].x = right;
			this->vertices[size - 3].x = right;
			this->vertices[size - 1].x = right;
			return;
		}
		vessa::PlainVertex v;
		auto put = [&](float x, float y)
		{
			v.x = x;
			v.y = y;
			v.z = 0.0f;
			this->vertices.push_back(v);
		};
		put(rect.x, rect.y);
		put(rect.right(), rect.y);
		put(rect.x, rect.bottom());
		put(rect.right(), rect.y);
		put(rect.x, rect.bottom());
		put(rect.right(), rect.bottom());
	}
} // namespace lettra
