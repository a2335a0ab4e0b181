#pragma once

#include "dorvik/Array.h"
#include "dorvik/Exception.h"
#include "dorvik/String.h"

namespace vessaui
{
	class Object;
}

namespace vantor
{
	class IObservable;
	class Observer;

	// An observer's update failed because a UI object was missing.
	class _ObserverException : public dorvik::_Exception
	{
	public:
		// The observed object's id and the full message of the exception that caused it.
		_ObserverException(const dstr& observedId, const dstr& causeMessage, const dstr& sourceFile, int line);
		dstr getType() const override { return "ObserverException"; }
	};

	// The observers of one context, updated once per frame in the context's display update. Its name
	// is unique among the live sets. Main thread only.
	class Observerset
	{
	public:
		// Throws when a live set holds the name already.
		Observerset(const dstr& name, vessaui::Object* root);
		Observerset(const Observerset&) = delete;
		Observerset& operator=(const Observerset&) = delete;
		// Deletes the observers in order.
		virtual ~Observerset();

		const dstr& getName() const { return this->name; }
		vessaui::Object* getRoot() const { return this->root; }
		const darray<Observer*>& getObservers() const { return this->observers; }

		// Takes the observer and updates it at once, under the pass's failure rule.
		void addObserver(Observer* observer);
		// Updates every observer in order, then deletes those no longer alive. A missing UI object
		// becomes _ObserverException; any failure stops the pass at that observer and leaves the dead
		// for a later pass. An observer's update must not add or remove observers of this set.
		void update();
		darray<Observer*> getObserversOf(IObservable* observed) const;
		// Removes them, then deletes them (and with them the UI objects they made).
		void removeObserversOf(IObservable* observed);

	protected:
		dstr name;
		vessaui::Object* root = nullptr;
		darray<Observer*> observers;

		void _updateObserver(Observer* observer);
	};
} // namespace vantor
