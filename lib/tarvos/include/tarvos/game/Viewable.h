#pragma once

#include "dorvik/Vector2.h"
#include "tarvos/game/Base.h"
#include "vantor/IObservableAnimator.h"
#include "vantor/IObservableGeneric.h"

namespace tarvos::data
{
	class Viewable;
}

namespace tarvos::game
{
	// The view state a map observer mirrors into UI objects: image, visibility, position (the bottom
	// centre of the shown box), size, scale, pivot, angle, colour and the property animators it owns.
	class Viewable : public Base, public vantor::IObservableGeneric
	{
	public:
		// Not owned; offset, base scale and image come from it. Without one the offset is (0, 0), the
		// base scale 1 and the image only the own one.
		data::Viewable* viewableData = nullptr;
		// Empty: the definition's image is shown.
		dstr imageName;
		bool visible = true;
		mvec2 positionCenter;
		mvec2 size;
		mvec2 scale{1.0f, 1.0f};
		mvec2 pivot;
		// Degrees.
		float angle = 0.0f;
		unsigned char red = 255;
		unsigned char green = 255;
		unsigned char blue = 255;
		unsigned char alpha = 255;
		// Owned.
		darray<vantor::IObservableAnimator*> animators;

		Viewable() = default;
		~Viewable() override;
		Viewable(const Viewable&) = delete;
		Viewable& operator=(const Viewable&) = delete;

		dstr getClassName() const override { return "tarvos::game::Viewable"; }
		dstr getTypeName() const override { return "tarvos::game::Viewable"; }
		darray<strova::Variable*> getVariables() override;
		// Runs the animators and deletes the expired ones.
		void update(float time) override;
		virtual float getBaseScale() const;

		dstr getLuaClassName() const override { return "tarvos.game.Viewable"; }
		dstr getLuaMetatableName() const override { return "tarvos.game.Viewable.__class_metatable"; }
		// dataName.
		dstr getName() const override;
		dstr getId() const override { return ""; }
		void setId(const dstr&) override {}
		bool isVisible() const override { return this->visible; }
		void setVisible(bool value) override { this->visible = value; }
		bool isEnabled() const override { return true; }
		void setEnabled(bool) override {}
		// The top-left corner of the shown box; moved through positionCenter only.
		float getX() const override;
		void setX(float) override {}
		float getY() const override;
		void setY(float) override {}
		float getWidth() const override { return this->size.x; }
		// The first width given to a thing of width 0 also puts the pivot at its middle.
		void setWidth(float value) override;
		float getHeight() const override { return this->size.y; }
		void setHeight(float value) override;
		float getScaleX() const override { return this->getBaseScale() * this->scale.x; }
		void setScaleX(float value) override { this->scale.x = value; }
		float getScaleY() const override { return this->getBaseScale() * this->scale.y; }
		void setScaleY(float value) override { this->scale.y = value; }
		float getPivotX() const override { return this->pivot.x; }
		void setPivotX(float value) override { this->pivot.x = value; }
		float getPivotY() const override { return this->pivot.y; }
		void setPivotY(float value) override { this->pivot.y = value; }
		int getZOrder() const override { return 0; }
		void setZOrder(int) override {}
		float getAngle() const override { return this->angle; }
		void setAngle(float value) override { this->angle = value; }
		unsigned char getRed() const override { return this->red; }
		void setRed(unsigned char value) override { this->red = value; }
		unsigned char getGreen() const override { return this->green; }
		void setGreen(unsigned char value) override { this->green = value; }
		unsigned char getBlue() const override { return this->blue; }
		void setBlue(unsigned char value) override { this->blue = value; }
		unsigned char getAlpha() const override { return this->alpha; }
		void setAlpha(unsigned char value) override { this->alpha = value; }
		darray<vantor::IObservableAnimator*>& getAnimators() override { return this->animators; }
		darray<vantor::IObservableAnimator*> getAnimatorsCopy() const override { return this->animators; }
		// imageName, else the definition's.
		dstr getImageName() const override;

		static void _registerLuaMethods();

	protected:
		mvec2 _getOffset() const;
	};
} // namespace tarvos::game
