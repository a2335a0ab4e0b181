/*
 * Holds the drawable state shared by viewables and turns it into screen placement and an image
 * name. Values set on the object combine with an optional definition, viewableData, which may be
 * null and then gives way to defaults. The object owns its animators, which update advances.
 */
#include "tarvos/game/Viewable.h"

#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/data/Viewable.h"

namespace tarvos::game
{
	namespace
	{
		strova::Registration<Viewable> registration("tarvos::game::Viewable");
	}

	// Deletes the animators it owns, so outside pointers to them end with this object.
	Viewable::~Viewable()
	{
		for (vantor::IObservableAnimator* animator : this->animators)
		{
			delete animator;
		}
		this->animators.clear();
	}

	darray<strova::Variable*> Viewable::getVariables()
	{
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_VARIABLE(imageName));
		variables.add(STROVA_VARIABLE(visible));
		variables.add(STROVA_VARIABLE(positionCenter));
		variables.add(STROVA_VARIABLE(size));
		variables.add(STROVA_VARIABLE(scale));
		variables.add(STROVA_VARIABLE(pivot));
		variables.add(STROVA_VARIABLE(angle));
		variables.add(STROVA_VARIABLE(red));
		variables.add(STROVA_VARIABLE(green));
		variables.add(STROVA_VARIABLE(blue));
		variables.add(STROVA_VARIABLE(alpha));
		// Listed as owned, unlike the plain values above, because the object deletes its animators
		// itself.
		variables.add(STROVA_OWNED(animators));
		return variables;
	}

	void Viewable::update(float time)
	{
		this->updateAnimators(time);
	}

	float Viewable::getBaseScale() const
	{
		return this->viewableData != nullptr ? this->viewableData->baseScale : 1.0f;
	}

	dstr Viewable::getName() const
	{
		return this->dataName;
	}

	mvec2 Viewable::_getOffset() const
	{
		return this->viewableData != nullptr ? this->viewableData->offset : mvec2();
	}

	float Viewable::getX() const
	{
		return this->_getOffset().x + this->positionCenter.x - this->getWidth() * 0.5f;
	}

	// The centre is the middle only horizontally; vertically it marks the bottom edge. With centre
	// (100, 80), width 40, height 60 and no offset, getX gives 80 and getY gives 20.
	float Viewable::getY() const
	{
		return this->_getOffset().y + this->positionCenter.y - this->getHeight();
	}

	void Viewable::setWidth(float value)
	{
		// Only a width set from zero centres the pivot. Going from 0 to 32 puts it at 16, and a
		// later change to 64 leaves it at 16.
		if (this->size.x == 0.0f)
		{
			this->pivot.x = value * 0.5f;
		}
		this->size.x = value;
	}

	void Viewable::setHeight(float value)
	{
		if (this->size.y == 0.0f)
		{
			this->pivot.y = value * 0.5f;
		}
		this->size.y = value;
	}

	dstr Viewable::getImageName() const
	{
		// A name set on the object wins over the definition's.
		if (!this->imageName.empty() || this->viewableData == nullptr)
		{
			return this->imageName;
		}
		return this->viewableData->imageName;
	}
} // namespace tarvos::game
