/*
 * Supplies neutral defaults for an interceptor: clear() and flush() do nothing, and the draw calls
 * return false, which tells RenderSystem that the draw was not taken over and must go to the
 * device through its direct path.
 */
#include "vessa/RenderInterceptor.h"

namespace vessa
{
	RenderInterceptor::~RenderInterceptor() {}

	void RenderInterceptor::clear() {}

	void RenderInterceptor::flush() {}

	bool RenderInterceptor::render(const RenderOperation&, const ColoredTexturedVertex*, int)
	{
		return false;
	}

	bool RenderInterceptor::render(const RenderOperation&, const ColoredVertex*, int)
	{
		return false;
	}

	bool RenderInterceptor::render(const RenderOperation&, const TexturedVertex*, int, const Color&)
	{
		return false;
	}

	bool RenderInterceptor::render(const RenderOperation&, const PlainVertex*, int, const Color&)
	{
		return false;
	}

	bool RenderInterceptor::drawRect(const mrect&, const Color&)
	{
		return false;
	}

	bool RenderInterceptor::drawFilledRect(const mrect&, const Color&)
	{
		return false;
	}
} // namespace vessa
