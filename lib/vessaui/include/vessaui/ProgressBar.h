#pragma once

#include "dorvik/Enumeration.h"
#include "dorvik/Rectangle.h"
#include "vessa/RenderState.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ProgressBase.h"

namespace vessaui
{
	// A value shown as a rectangle filled along a direction, the images stretched or cut; when
	// interactable, the mouse drags the value.
	class ProgressBar : public ImageBox, public ProgressBase
	{
	public:
		class Direction : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(Direction);

		public:
			static const Direction Down;
			static const Direction Left;
			static const Direction Right;
			static const Direction Up;
			// The opposite of a direction is Max minus it.
			static const Direction Max;
		};

		explicit ProgressBar(const dstr& name);
		// A drag in progress is not copied.
		ProgressBar(const ProgressBar& other);
		~ProgressBar() override = default;

		ProgressBar* clone() const override { return new ProgressBar(*this); }
		dstr getClassName() const override { return "ProgressBar"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void update(float timeDelta) override;
		Dataset* getDataset() const override { return this->dataset; }
		BaseImage* getImage() const override { return ImageBox::getImage(); }
		void setImage(BaseImage* value) override { ImageBox::setImage(value); }
		dstr getImageName() const override { return ImageBox::getImageName(); }
		void setImageByName(const dstr& name) override { ImageBox::setImageByName(name); }
		bool trySetImageByName(const dstr& name) override { return ImageBox::trySetImageByName(name); }

		bool isStretching() const { return this->stretching; }
		void setStretching(bool value) { this->stretching = value; }
		Direction getDirection() const { return this->direction; }
		void setDirection(const Direction& value) { this->direction = value; }
		bool isInteractable() const { return this->interactable; }
		void setInteractable(bool value) { this->interactable = value; }
		bool isPushed() const { return this->pushed; }

		// The part of the rectangle filled to the fraction in the direction.
		static mrect _makeFillRect(const mrect& rect, float fraction, const Direction& direction);

		static Object* createInstance(const dstr& name);

	protected:
		bool stretching = false;
		Direction direction = Direction::Right;
		bool interactable = false;
		bool pushed = false;

		darray<BaseImage*> _findUsedImages() override;
		void _draw() override;
		bool _mouseDown(const vessa::Key& keyCode) override;
		bool _mouseUp(const vessa::Key& keyCode) override;
		void _mouseCancel(const vessa::Key& keyCode) override;
		bool _mouseMove() override;

		void _drawFill(BaseImage* image, const mrect& rect, float fraction, const Direction& direction);
		void _updateProgressFromCursor();
	};

	// A value shown as a radial wipe around the centre, starting at the middle of an edge.
	class ProgressCircle : public ImageBox, public ProgressBase
	{
	public:
		class Direction : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(Direction);

		public:
			static const Direction Clockwise;
			static const Direction Clockwise90;
			static const Direction Clockwise180;
			static const Direction Clockwise270;
			static const Direction ClockwiseMax;
			static const Direction Counterclockwise;
			static const Direction Counterclockwise90;
			static const Direction Counterclockwise180;
			static const Direction Counterclockwise270;
			static const Direction CounterclockwiseMax;
		};

		explicit ProgressCircle(const dstr& name);
		ProgressCircle(const ProgressCircle& other) = default;
		~ProgressCircle() override = default;

		ProgressCircle* clone() const override { return new ProgressCircle(*this); }
		dstr getClassName() const override { return "ProgressCircle"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		Dataset* getDataset() const override { return this->dataset; }
		BaseImage* getImage() const override { return ImageBox::getImage(); }
		void setImage(BaseImage* value) override { ImageBox::setImage(value); }
		dstr getImageName() const override { return ImageBox::getImageName(); }
		void setImageByName(const dstr& name) override { ImageBox::setImageByName(name); }
		bool trySetImageByName(const dstr& name) override { return ImageBox::trySetImageByName(name); }

		Direction getDirection() const { return this->direction; }
		void setDirection(const Direction& value) { this->direction = value; }

		// The same start, turning the other way.
		static Direction _mirror(const Direction& direction);
		// Triangles (centre, start, corner...) covering the fraction of the rectangle, as texture
		// coordinates of the unit square mapped onto the rectangle.
		static darray<vessa::TexturedVertex> _makeSectorVertices(const mrect& rect, const Direction& direction, float fraction);

		static Object* createInstance(const dstr& name);

	protected:
		Direction direction = Direction::Clockwise;

		darray<BaseImage*> _findUsedImages() override;
		void _draw() override;
	};
} // namespace vessaui
