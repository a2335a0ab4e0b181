/*
 * Shows one space of a loaded particle system as a UI object. The System object and the space are
 * held by name, and update() turns the names into pointers in a fixed order: system object, space,
 * then the attached Emitter objects, because each lookup needs the one before. The space is then
 * advanced, and _draw() uses the pointer that the last update left. The link to the System object
 * is kept on both sides, so whichever object goes first must clear the other's pointer.
 */
#include "vessauiparticle/Space.h"

#include "Resize.h"
#include "dorvik/Log.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessauiparticle/Emitter.h"
#include "vessauiparticle/System.h"
#include "vessauiparticle/vessauiparticle.h"

namespace vessauiparticle
{
	using Type = vessaui::PropertyDescription::Type;

	Space::Space(const dstr& name) : vessaui::Object(name)
	{
		this->debugColor = vessa::Color(0xFF, 0x7F, 0xFF, 0x20);
	}

	// Copies the names but no links: the copy is not in the system object's spaceObjects and has
	// to bind itself in its own update().
	Space::Space(const Space& other) : vessaui::Object(other), systemObjectName(other.systemObjectName), spaceName(other.spaceName) {}

	Space::~Space()
	{
		if (this->systemObject != nullptr)
		{
			this->systemObject->spaceObjects.removeAll(this);
			this->systemObject = nullptr;
		}
		for (Emitter* emitterObject : this->emitterObjects)
		{
			emitterObject->spaceObject = nullptr;
			emitterObject->emitter = nullptr;
		}
		this->emitterObjects.clear();
	}

	void Space::notifyEvent(const dstr& type, vessaui::EventArgs* args)
	{
		vessaui::Object::notifyEvent(type, args);
		if (type == vessaui::Event::Resized && this->space != nullptr)
		{
			// _bindSpace does not scale, so a resize reaches the emitters only if it arrives while
			// a space is bound.
			detail::resizeEmitters(this->space->emitters, this->rect.w, this->rect.h);
		}
	}

	darray<vessaui::PropertyDescription> Space::getPropertyDescriptions() const
	{
		static const darray<vessaui::PropertyDescription> all =
		    vessaui::Object::getPropertyDescriptions() + darray<vessaui::PropertyDescription>{
		                                                     vessaui::PropertyDescription("system_object", Type::String),
		                                                     vessaui::PropertyDescription("space", Type::String),
		                                                 };
		return all;
	}

	dstr Space::getProperty(const dstr& name)
	{
		if (name == "system_object")
		{
			return this->systemObjectName;
		}
		if (name == "space")
		{
			return this->spaceName;
		}
		return vessaui::Object::getProperty(name);
	}

	bool Space::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "system_object")
		{
			this->systemObjectName = value;
			return true;
		}
		if (name == "space")
		{
			this->spaceName = value;
			return true;
		}
		return vessaui::Object::setProperty(name, value);
	}

	void Space::update(float timeDelta)
	{
		this->_bindSystemObject();
		this->_bindSpace();
		// Walks a copy, so that _bindEmitter may take its object out of emitterObjects during the
		// loop.
		for (Emitter* emitterObject : darray<Emitter*>(this->emitterObjects))
		{
			emitterObject->_bindEmitter();
		}
		if (this->space != nullptr)
		{
			this->space->enabled = this->isDerivedEnabled();
			this->space->_advance(timeDelta);
		}
		vessaui::Object::update(timeDelta);
	}

	void Space::_bindSystemObject()
	{
		if (this->dataset == nullptr)
		{
			this->_leaveSystemObject();
			return;
		}
		// Comparing the names on every update also catches a System object that was renamed after
		// the binding.
		if (this->systemObject != nullptr && this->systemObject->getName() == this->systemObjectName)
		{
			return;
		}
		this->_leaveSystemObject();
		if (this->systemObjectName == "")
		{
			return;
		}
		vessaui::Object* found =
		    (this->dataset->hasObject(this->systemObjectName) ? this->dataset->getObject(this->systemObjectName) : nullptr);
		System* systemObject = dynamic_cast<System*>(found);
		if (systemObject == nullptr)
		{
			dlog::warnf(logTag, "Space '%s': referenced object '%s' not a subclass of System!", this->name.c_str(),
			            this->systemObjectName.c_str());
			// With the name empty the next update returns early, so the warning comes once and not
			// every frame.
			this->systemObjectName = "";
			this->spaceName = "";
			return;
		}
		this->systemObject = systemObject;
		systemObject->spaceObjects.add(this);
	}

	void Space::_bindSpace()
	{
		if (this->systemObject == nullptr)
		{
			this->space = nullptr;
			return;
		}
		// This reads through the pointer, so space must be null before its particle system is
		// deleted; System::_unbindSpaceObjects sees to that.
		if (this->space != nullptr && this->space->name == this->spaceName)
		{
			return;
		}
		this->space = nullptr;
		vessaparticle::System* system = this->systemObject->getSystem();
		// A system that is not loaded yet gives no warning: the name stays and is tried again on
		// the next update.
		if (this->spaceName == "" || system == nullptr)
		{
			return;
		}
		this->space = system->getSpace(this->spaceName);
		if (this->space == nullptr)
		{
			dlog::warnf(logTag, "Space '%s': cannot find space '%s' in System '%s'!", this->name.c_str(), this->spaceName.c_str(),
			            this->systemObject->getName().c_str());
			this->spaceName = "";
		}
	}

	// The emitter objects stay attached to this Space object and lose just their emitters, so
	// update() can bind them in the new system.
	void Space::_leaveSystemObject()
	{
		if (this->systemObject == nullptr)
		{
			return;
		}
		this->systemObject->spaceObjects.removeAll(this);
		this->systemObject = nullptr;
		this->space = nullptr;
		// Their emitters belong to the system left behind, which may be deleted without telling them.
		for (Emitter* emitterObject : this->emitterObjects)
		{
			emitterObject->emitter = nullptr;
		}
	}

	void Space::_draw()
	{
		if (this->space == nullptr)
		{
			return;
		}
		this->space->visible = (this->visible && this->color.a > 0);
		// The particle origin sits at the centre of the rectangle; drawing happens in the pivot's frame.
		mvec2 offset(this->rect.w * 0.5f - this->pivot.x, this->rect.h * 0.5f - this->pivot.y);
		// A 200 x 200 rectangle with its pivot at (100, 100) gives the offset (0, 0); with the
		// pivot at (0, 0) it gives (100, 100).
		this->space->draw(offset, this->getDerivedColor());
	}

	vessaui::Object* Space::createInstance(const dstr& name)
	{
		return new Space(name);
	}
} // namespace vessauiparticle
