#pragma once

#include "dorvik/String.h"
#include "vantor/IObservable.h"

namespace vantor
{
	// The class the games' observable objects derive from: the script class "vantor.IObservable" and
	// the centre of the size; everything else is theirs.
	class IObservableGeneric : public IObservable
	{
	public:
		dstr getLuaClassName() const override;
		dstr getLuaMetatableName() const override;
		// Half the width (height) cut to a whole number toward zero.
		float getCenterX() const override;
		float getCenterY() const override;
	};
} // namespace vantor
