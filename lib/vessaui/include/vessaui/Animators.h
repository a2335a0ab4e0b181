#pragma once

#include "dorvik/String.h"
#include "vessaui/Animator.h"

namespace vessaui
{
	class Object;

	// The animator kinds that drive one value of their parent object. Each is a Kind over a binding
	// that names the class and reads and writes the value; the colour channels write only when the
	// byte changes. The kinds that need widgets (progress, tile scroll, frames) come with them.
	namespace Animators
	{
		template <class Binding> class Kind : public Animator
		{
		public:
			explicit Kind(const dstr& name) : Animator(name) {}

			Kind* clone() const override { return new Kind(*this); }
			dstr getClassName() const override { return Binding::className; }
			void update(float timeDelta) override { this->_updateAndWrite(timeDelta, Binding::colorChannel); }

			static Animator* createInstance(const dstr& name) { return new Kind(name); }

		protected:
			float _getObjectValue() override { return (this->parent != nullptr ? Binding::get(this->parent) : 0.0f); }
			void _setObjectValue(float value) override
			{
				if (this->parent != nullptr)
				{
					Binding::set(this->parent, value);
				}
			}
		};

#define VESSAUI_ANIMATOR_BINDING(kind, isColorChannel)                                                                                     \
	struct kind##Binding                                                                                                                   \
	{                                                                                                                                      \
		static constexpr const char* className = #kind;                                                                                    \
		static constexpr bool colorChannel = isColorChannel;                                                                               \
		static float get(Object* object);                                                                                                  \
		static void set(Object* object, float value);                                                                                      \
	};                                                                                                                                     \
	using kind = Kind<kind##Binding>

		VESSAUI_ANIMATOR_BINDING(MoverX, false);
		VESSAUI_ANIMATOR_BINDING(MoverY, false);
		VESSAUI_ANIMATOR_BINDING(ScalerX, false);
		VESSAUI_ANIMATOR_BINDING(ScalerY, false);
		VESSAUI_ANIMATOR_BINDING(ResizerX, false);
		VESSAUI_ANIMATOR_BINDING(ResizerY, false);
		VESSAUI_ANIMATOR_BINDING(Rotator, false);
		VESSAUI_ANIMATOR_BINDING(PivotMoverX, false);
		VESSAUI_ANIMATOR_BINDING(PivotMoverY, false);
		VESSAUI_ANIMATOR_BINDING(AlphaChanger, true);
		VESSAUI_ANIMATOR_BINDING(RedChanger, true);
		VESSAUI_ANIMATOR_BINDING(GreenChanger, true);
		VESSAUI_ANIMATOR_BINDING(BlueChanger, true);
		VESSAUI_ANIMATOR_BINDING(ZOrderChanger, false);

#undef VESSAUI_ANIMATOR_BINDING
	} // namespace Animators
} // namespace vessaui
