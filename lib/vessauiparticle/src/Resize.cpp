#include "Resize.h"

#include "vessaparticle/Emitter.h"

namespace vessauiparticle::detail
{
	namespace
	{
		// The first emitter's extent is the reference: with none (0 or less) the size itself is used.
		void resizeAxis(const darray<vessaparticle::Emitter*>& emitters, float size, float first, float mvec3::*axis)
		{
			if (size <= 0.0f)
			{
				return;
			}
			float factor = (first > 0.0f ? size / first : size);
			for (vessaparticle::Emitter* emitter : emitters)
			{
				float& value = emitter->dimensions.*axis;
				value = (first > 0.0f ? value * factor : factor);
			}
		}
	} // namespace

	void resizeEmitters(const darray<vessaparticle::Emitter*>& emitters, float w, float h)
	{
		if (emitters.size() == 0)
		{
			return;
		}
		mvec3 first = emitters[0]->dimensions;
		resizeAxis(emitters, w, first.x, &mvec3::x);
		resizeAxis(emitters, h, first.y, &mvec3::y);
	}
} // namespace vessauiparticle::detail
