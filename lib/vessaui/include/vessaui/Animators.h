#pragma once

#include "dorvik/String.h"
#include "vessaui/Animator.h"

namespace vessaui
{
	class Object;

	// The animator kinds that drive one value of their parent object. Each is a Kind over a binding
	// that names the class and reads and writes the value; the colour channels write only when the
	// byte changes.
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
		// The progress of a ProgressBase parent, unclamped; another parent logs an error.
		VESSAUI_ANIMATOR_BINDING(ProgressChanger, false);
		// The scroll of the tile image an image box parent shows; another parent or image logs an error.
		VESSAUI_ANIMATOR_BINDING(TileScrollerX, false);
		VESSAUI_ANIMATOR_BINDING(TileScrollerY, false);

#undef VESSAUI_ANIMATOR_BINDING

		// Steps an image box parent through the images base name + number, from the first frame on.
		class FrameAnimation : public Animator
		{
		public:
			explicit FrameAnimation(const dstr& name) : Animator(name) {}

			FrameAnimation* clone() const override { return new FrameAnimation(*this); }
			dstr getClassName() const override { return "FrameAnimation"; }
			darray<PropertyDescription> getPropertyDescriptions() const override;
			// Shows the first image at once on attachment.
			void notifyEvent(const dstr& type, EventArgs* args) override;
			// Only with a base name and frames.
			bool isAnimated() const override;
			dstr getProperty(const dstr& name) override;
			bool setProperty(const dstr& name, const dstr& value) override;
			void update(float timeDelta) override;

			dstr getBaseName() const { return this->baseName; }
			void setBaseName(const dstr& value) { this->baseName = value; }
			int getFirstFrame() const { return this->firstFrame; }
			void setFirstFrame(int value) { this->firstFrame = value; }
			int getFrameCount() const { return this->frameCount; }
			void setFrameCount(int value) { this->frameCount = value; }

			static Animator* createInstance(const dstr& name) { return new FrameAnimation(name); }

		protected:
			dstr baseName;
			int firstFrame = 0;
			int frameCount = 0;

			float _getObjectValue() override { return 0.0f; }
			void _setObjectValue(float) override {}
		};
	} // namespace Animators
} // namespace vessaui
