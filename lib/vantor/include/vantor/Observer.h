#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace vessaui
{
	class Object;
}

namespace vantor
{
	class IObservable;

	// Mirrors one observable into one UI object, once per frame (the model never tells the UI).
	// The games' observers derive from it: their constructor makes or finds the UI object.
	class Observer
	{
	public:
		// Not owned; outlives the observer.
		IObservable* observed = nullptr;
		// Set by the subclass's constructor; owned only through createdObjects.
		vessaui::Object* object = nullptr;
		// Cleared: the set deletes the observer at the end of the pass that finds it so.
		bool alive = true;
		// Each update first hands the UI object's size to the observable.
		bool useObjectSize = true;
		// UI objects this observer made, each registered in a dataset; destroyed with it.
		darray<vessaui::Object*> createdObjects;

		explicit Observer(IObservable* observed);
		Observer(const Observer&) = delete;
		Observer& operator=(const Observer&) = delete;
		virtual ~Observer();

		// Copies visibility, enablement, rectangle, scale, pivot, z order, angle and colour onto the
		// UI object. Only awake, enabled and z order are compared first; "Resized" goes every time.
		virtual void update();

		// A UI object name no other object of the process has.
		dstr _generateName() const;
	};
} // namespace vantor
