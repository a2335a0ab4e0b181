#include "vantor/Observerset.h"

#include "dorvik/Log.h"
#include "dorvik/Map.h"
#include "vantor/IObservable.h"
#include "vantor/Observer.h"
#include "vantor/vantor.h"
#include "vessaui/Exception.h"

namespace vantor
{
	namespace
	{
		// Only keeps the names of the live sets unique; nothing looks a set up through it.
		dmap<dstr, Observerset*>& registry()
		{
			static dmap<dstr, Observerset*> sets;
			return sets;
		}
	} // namespace

	_ObserverException::_ObserverException(const dstr& observedId, const dstr& causeMessage, const dstr& sourceFile, int line)
	    : dorvik::_Exception(
	          dorvik::format("Observer of observed object '%s' encountered error: %s", observedId.c_str(), causeMessage.c_str()),
	          sourceFile, line)
	{
	}

	Observerset::Observerset(const dstr& name, vessaui::Object* root) : name(name), root(root)
	{
		dmap<dstr, Observerset*>& sets = registry();
		if (sets.hasKey(name))
		{
			DORVIK_THROW("Unable to register observerset '" + name + "', another observerset with the same name exists!");
		}
		sets[name] = this;
	}

	Observerset::~Observerset()
	{
		if (!registry().removeKey(this->name))
		{
			// Only a registry changed behind the sets' back gets here; a destructor cannot throw.
			dlog::error(logTag, "Unable to unregister observerset '" + this->name + "', observerset does not exist!");
		}
		for (Observer* observer : this->observers)
		{
			delete observer;
		}
		this->observers.clear();
	}

	void Observerset::addObserver(Observer* observer)
	{
		// Appended first: when its first update fails, the set still owns it.
		this->observers.add(observer);
		this->_updateObserver(observer);
	}

	void Observerset::update()
	{
		darray<Observer*> dead;
		// By index: an observer that breaks the rule and changes the list cannot make the loop read
		// freed memory.
		for (int i = 0; i < this->observers.size(); ++i)
		{
			Observer* observer = this->observers[i];
			this->_updateObserver(observer);
			if (!observer->alive)
			{
				dead.add(observer);
			}
		}
		if (dead.size() == 0)
		{
			return;
		}
		for (Observer* observer : dead)
		{
			this->observers.remove(observer);
		}
		for (Observer* observer : dead)
		{
			delete observer;
		}
	}

	darray<Observer*> Observerset::getObserversOf(IObservable* observed) const
	{
		darray<Observer*> result;
		for (Observer* observer : this->observers)
		{
			if (observer->observed == observed)
			{
				result.add(observer);
			}
		}
		return result;
	}

	void Observerset::removeObserversOf(IObservable* observed)
	{
		darray<Observer*> removed = this->getObserversOf(observed);
		if (removed.size() == 0)
		{
			return;
		}
		for (Observer* observer : removed)
		{
			this->observers.remove(observer);
		}
		for (Observer* observer : removed)
		{
			delete observer;
		}
	}

	void Observerset::_updateObserver(Observer* observer)
	{
		try
		{
			observer->update();
		}
		catch (const vessaui::_ObjectNotExistsException& e)
		{
			throw _ObserverException(observer->observed->getId(), e.getMessage(), __FILE__, __LINE__);
		}
	}
} // namespace vantor
