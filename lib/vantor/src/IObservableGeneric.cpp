#include "vantor/IObservableGeneric.h"

#include "bindra/Marshal.h"

namespace vantor
{
	dstr IObservableGeneric::getLuaClassName() const
	{
		return "vantor.IObservable";
	}

	dstr IObservableGeneric::getLuaMetatableName() const
	{
		return "vantor.IObservable.__class_metatable";
	}

	// Cut as the script layer cuts numbers, so both see the same centre.
	float IObservableGeneric::getCenterX() const
	{
		return (float)bindra::toInt((double)(this->getWidth() * 0.5f));
	}

	float IObservableGeneric::getCenterY() const
	{
		return (float)bindra::toInt((double)(this->getHeight() * 0.5f));
	}
} // namespace vantor
