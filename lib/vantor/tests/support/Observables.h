/*
 * Provides test objects that own animators through raw pointers: a plain observable model, a
 * serializable holder and a game state. Tests fill the public fields directly or go through the
 * interface, and the destructors delete whatever the animator arrays still hold. The model can
 * also report its setter calls to a list that the test supplies, which makes the order of writes
 * checkable.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "ludra/GameState.h"
#include "strova/Serializable.h"
#include "vantor/IObservableAnimator.h"
#include "vantor/IObservableGeneric.h"

namespace support
{
	// A model object of plain fields that owns its animators; with a journal it notes every setter
	// call as "<setter> <value>".
	class Crate : public vantor::IObservableGeneric
	{
	public:
		dstr name = "crate";
		dstr id = "crate_1";
		bool visible = true;
		bool enabled = true;
		float x = 0.0f;
		float y = 0.0f;
		float width = 0.0f;
		float height = 0.0f;
		float scaleX = 1.0f;
		float scaleY = 1.0f;
		float pivotX = 0.0f;
		float pivotY = 0.0f;
		int zOrder = 0;
		float angle = 0.0f;
		unsigned char red = 255;
		unsigned char green = 255;
		unsigned char blue = 255;
		unsigned char alpha = 255;
		dstr imageName;
		// Holds owning pointers: an animator added here must come from new and must not be deleted
		// elsewhere while it is still in the array.
		darray<vantor::IObservableAnimator*> animators;
		// Not owned. While it is null nothing is noted; once set, the vector must outlive any
		// further setter calls.
		std::vector<std::string>* journal = nullptr;

		Crate() = default;
		// Sets only the id; name keeps its default "crate".
		explicit Crate(const dstr& id) : id(id) {}
		~Crate() override;

		dstr getName() const override { return this->name; }
		dstr getId() const override { return this->id; }
		void setId(const dstr& value) override { this->id = value; }
		bool isVisible() const override { return this->visible; }
		// Stores without a journal entry, as do setId and setEnabled; the other setters go through
		// note().
		void setVisible(bool value) override { this->visible = value; }
		bool isEnabled() const override { return this->enabled; }
		void setEnabled(bool value) override { this->enabled = value; }
		float getX() const override { return this->x; }
		void setX(float value) override { this->x = note("setX", value); }
		float getY() const override { return this->y; }
		void setY(float value) override { this->y = note("setY", value); }
		float getWidth() const override { return this->width; }
		void setWidth(float value) override { this->width = note("setWidth", value); }
		float getHeight() const override { return this->height; }
		void setHeight(float value) override { this->height = note("setHeight", value); }
		float getScaleX() const override { return this->scaleX; }
		void setScaleX(float value) override { this->scaleX = note("setScaleX", value); }
		float getScaleY() const override { return this->scaleY; }
		void setScaleY(float value) override { this->scaleY = note("setScaleY", value); }
		float getPivotX() const override { return this->pivotX; }
		void setPivotX(float value) override { this->pivotX = note("setPivotX", value); }
		float getPivotY() const override { return this->pivotY; }
		void setPivotY(float value) override { this->pivotY = note("setPivotY", value); }
		int getZOrder() const override { return this->zOrder; }
		void setZOrder(int value) override { this->zOrder = note("setZOrder", value); }
		float getAngle() const override { return this->angle; }
		void setAngle(float value) override { this->angle = note("setAngle", value); }
		unsigned char getRed() const override { return this->red; }
		void setRed(unsigned char value) override { this->red = note("setRed", value); }
		unsigned char getGreen() const override { return this->green; }
		void setGreen(unsigned char value) override { this->green = note("setGreen", value); }
		unsigned char getBlue() const override { return this->blue; }
		void setBlue(unsigned char value) override { this->blue = note("setBlue", value); }
		unsigned char getAlpha() const override { return this->alpha; }
		void setAlpha(unsigned char value) override { this->alpha = note("setAlpha", value); }
		// Hands out the live array, so a caller's additions and removals change what the
		// destructor deletes.
		darray<vantor::IObservableAnimator*>& getAnimators() override { return this->animators; }
		// Only the array is copied: its pointers are the same animators, still owned by this
		// object.
		darray<vantor::IObservableAnimator*> getAnimatorsCopy() const override { return this->animators; }
		dstr getImageName() const override { return this->imageName; }

	private:
		// Passes the value through unchanged so that a setter can note and assign in one
		// expression. The entry is written before the field changes, and also when the new value
		// equals the old one.
		template <class T> T note(const char* setter, T value)
		{
			if (this->journal != nullptr)
			{
				// The unary plus promotes unsigned char to int, so setRed(200) gives "setRed 200"
				// and not a character. Floats get the six decimals of std::to_string: setX(1.5f)
				// gives "setX 1.500000".
				this->journal->push_back(std::string(setter) + " " + std::to_string(+value));
			}
			return value;
		}
	};

	// A saved object that holds animators, as the games' saved model objects do.
	class AnimatorShelf : public strova::Serializable
	{
	public:
		darray<vantor::IObservableAnimator*> animators;

		AnimatorShelf() = default;
		// Copying is barred because two shelves with the same pointers would each delete them.
		AnimatorShelf(const AnimatorShelf&) = delete;
		AnimatorShelf& operator=(const AnimatorShelf&) = delete;
		~AnimatorShelf() override;

		dstr getClassName() const override { return "test::AnimatorShelf"; }
		darray<strova::Variable*> getVariables() override;
	};

	// A game state whose saved data holds a crate's animators mid-animation.
	class AnimatedKitchen : public ludra::GameState
	{
	public:
		int32_t level = 0;
		// Owned by this state; _swapData exchanges it together with level, so the animators move
		// with the data they belong to.
		darray<vantor::IObservableAnimator*> animators;

		~AnimatedKitchen() override;
		dstr getClassName() const override { return "test::AnimatedKitchen"; }
		darray<strova::Variable*> getVariables() override;
		void _swapData(ludra::GameState& other) override;

	protected:
		// Does nothing, so level and animators stay as the test or a swap left them.
		void _update() override {}
	};
} // namespace support
