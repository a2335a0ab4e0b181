#pragma once

#include "vantor/IObservableAnimator.h"

namespace tarvos::animator
{
	// Animates the x of a map object's positionCenter; a write cuts both coordinates to whole numbers.
	class PositionCenterX : public vantor::IObservableAnimator
	{
	protected:
		dstr _getSerializedClassName() const override { return "tarvos::animator::PositionCenterX"; }
		dstr _getAnimatorClassName() const override { return "PositionCenterX"; }
		float _getObjectValue() override;
		void _setObjectValue(float value) override;
	};
} // namespace tarvos::animator
