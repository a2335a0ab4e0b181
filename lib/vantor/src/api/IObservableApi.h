#pragma once

// The Lua classes of observables and their property animators. Each registration declares its class
// on bindra::L and closes the table; start-up calls them after "vantor.Input", in this order.
namespace vantor::api
{
	inline constexpr const char* observableClass = "vantor.IObservable";
	inline constexpr const char* observableAnimatorClass = "vantor.IObservableAnimator";

	void registerIObservableClass();
	void registerIObservableAnimatorClass();
} // namespace vantor::api
