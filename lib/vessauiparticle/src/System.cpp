/*
 * Holds the particle system that Space objects attach to and raises an event when it expires.
 * Before that system is destroyed or reset, _unbindSpaceObjects clears the pointers that Space and
 * Emitter objects hold into it. Their names remain, so they are looked up again on the next
 * update.
 */
#include "vessauiparticle/System.h"

#include "vessauiparticle/Emitter.h"
#include "vessauiparticle/Space.h"
#include "vessauiparticle/vessauiparticle.h"

namespace vessauiparticle
{
	System::System(const dstr& name) : Base(name) {}

	System::System(const System& other) : Base(other) {}

	System::~System()
	{
		// spaceObjects is already gone when Base's destructor runs, so the unbinding has to happen
		// here.
		this->_unbindSpaceObjects();
	}

	void System::update(float timeDelta)
	{
		if (this->system != nullptr)
		{
			bool now = this->isExpired();
			// The event marks the change from false to true; a system that stays expired raises no
			// second one.
			if (!this->expired && now)
			{
				this->triggerEvent(ParticleSystemExpired);
			}
			this->expired = now;
		}
		else
		{
			this->expired = true;
		}
		Base::update(timeDelta);
	}

	void System::_destroySystem()
	{
		this->_unbindSpaceObjects();
		Base::_destroySystem();
		this->expired = true;
	}

	void System::_resetSystem()
	{
		this->_unbindSpaceObjects();
		Base::_resetSystem();
		this->expired = false;
	}

	void System::_loadSystem()
	{
		Base::_loadSystem();
		this->expired = (this->system == nullptr);
	}

	void System::_unbindSpaceObjects()
	{
		for (Space* spaceObject : this->spaceObjects)
		{
			spaceObject->space = nullptr;
			for (Emitter* emitterObject : spaceObject->emitterObjects)
			{
				emitterObject->emitter = nullptr;
			}
			spaceObject->systemObject = nullptr;
		}
		this->spaceObjects.clear();
	}

	vessaui::Object* System::createInstance(const dstr& name)
	{
		return new System(name);
	}
} // namespace vessauiparticle
