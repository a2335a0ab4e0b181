#pragma once

#include "vantor/IObservableAnimator.h"

namespace tarvos::animator
{
	// Animates a map object's offsetZ, its height above the ground.
	class OffsetZ : public vantor::IObservableAnimator
	{
	protected:
		dstr _getSerializedClassName() const override { return "tarvos::animator::OffsetZ"; }
		dstr _getAnimatorClassName() const override { return "OffsetZ"; }
		float _getObjectValue() override;
		void _setObjectValue(float value) override;
	};
} // namespace tarvos::animator
