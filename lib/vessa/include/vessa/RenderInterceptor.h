#pragma once

#include "dorvik/Rectangle.h"
#include "vessa/Color.h"
#include "vessa/RenderState.h"

namespace vessa
{
	// An optional object that sees the public draw calls first; a draw it answers with true is consumed.
	class RenderInterceptor
	{
	public:
		virtual ~RenderInterceptor();

		// Told before every public clear.
		virtual void clear();
		// Told at every frame flush and before a texture is destroyed.
		virtual void flush();
		virtual bool render(const RenderOperation& operation, const ColoredTexturedVertex* vertices, int count);
		virtual bool render(const RenderOperation& operation, const ColoredVertex* vertices, int count);
		virtual bool render(const RenderOperation& operation, const TexturedVertex* vertices, int count, const Color& color);
		virtual bool render(const RenderOperation& operation, const PlainVertex* vertices, int count, const Color& color);
		virtual bool drawRect(const mrect& rect, const Color& color);
		virtual bool drawFilledRect(const mrect& rect, const Color& color);
	};
} // namespace vessa
