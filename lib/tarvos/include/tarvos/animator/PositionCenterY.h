#pragma once

#include "vantor/IObservableAnimator.h"

namespace tarvos::animator
{
	// Animates the y of a map object's positionCenter; a write cuts both coordinates to whole numbers.
	class PositionCenterY : public vantor::IObservableAnimator
	{
	protected:
		dstr _getSerializedClassName() const override { return "tarvos::animator::PositionCenterY"; }
		dstr _getAnimatorClassName() const override { return "PositionCenterY"; }
		float _getObjectValue() override;
		void _setObjectValue(float value) override;
	};
} // namespace tarvos::animator
