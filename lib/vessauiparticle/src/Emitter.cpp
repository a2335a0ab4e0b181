/*
 * Ties a UI object to one emitter inside the particle system that a Space object refers to. Each
 * update resolves the two names in order, first the Space object and then the emitter, and a fresh
 * emitter binding records the emitter's values together with this object's place and angle at that
 * moment. Each draw then recomputes the emitter from those recorded values and the object's
 * current transform. Both pointers are borrowed, and the Space object's emitterObjects list
 * mirrors the spaceObject pointer, so the two must change together.
 */
#include "vessauiparticle/Emitter.h"

#include <cmath>

#include "dorvik/Log.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/System.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessauiparticle/Space.h"
#include "vessauiparticle/System.h"
#include "vessauiparticle/vessauiparticle.h"

namespace vessauiparticle
{
	using Type = vessaui::PropertyDescription::Type;

	namespace
	{
		const float degreesToRadians = 3.14159265358979f / 180.0f;

		mvec3 rotated(const mvec3& value, float degrees)
		{
			float c = std::cos(degrees * degreesToRadians);
			float s = std::sin(degrees * degreesToRadians);
			return mvec3(value.x * c - value.y * s, value.x * s + value.y * c, value.z);
		}

		// A Space object scaled to nothing on an axis gives no ratio there: that axis keeps its size.
		float ratio(float own, float space, float fallback)
		{
			// Dividing by zero gives infinity, or NaN for 0 / 0, and both fail the finite test.
			// For example, 0.5 over 0.25 gives 2, while 0.5 over 0 gives the fallback.
			float result = own / space;
			return (std::isfinite(result) ? result : fallback);
		}
	} // namespace

	Emitter::Emitter(const dstr& name) : vessaui::Object(name)
	{
		this->debugColor = vessa::Color(0xBF, 0xFF, 0x7F, 0x20);
	}

	// Both pointers start null, so the copy is on no Space object's list until its own update
	// binds it by name.
	Emitter::Emitter(const Emitter& other)
	    : vessaui::Object(other), spaceObjectName(other.spaceObjectName), emitterName(other.emitterName), bindPoint(other.bindPoint),
	      bindAngle(other.bindAngle), capturedPosition(other.capturedPosition), capturedDirectionMin(other.capturedDirectionMin),
	      capturedDirectionMax(other.capturedDirectionMax), capturedSizeMin(other.capturedSizeMin), capturedSizeMax(other.capturedSizeMax)
	{
	}

	Emitter::~Emitter()
	{
		if (this->spaceObject != nullptr)
		{
			this->spaceObject->emitterObjects.removeAll(this);
			this->spaceObject = nullptr;
		}
	}

	void Emitter::notifyEvent(const dstr& type, vessaui::EventArgs* args)
	{
		vessaui::Object::notifyEvent(type, args);
		if (type == vessaui::Event::EnabledChanged && this->emitter != nullptr)
		{
			// Passes the change on at once instead of leaving it to the next update.
			this->emitter->enabled = this->isDerivedEnabled();
		}
	}

	darray<vessaui::PropertyDescription> Emitter::getPropertyDescriptions() const
	{
		static const darray<vessaui::PropertyDescription> all =
		    vessaui::Object::getPropertyDescriptions() + darray<vessaui::PropertyDescription>{
		                                                     vessaui::PropertyDescription("space_object", Type::String),
		                                                     vessaui::PropertyDescription("emitter", Type::String),
		                                                 };
		return all;
	}

	dstr Emitter::getProperty(const dstr& name)
	{
		if (name == "space_object")
		{
			return this->spaceObjectName;
		}
		if (name == "emitter")
		{
			return this->emitterName;
		}
		return vessaui::Object::getProperty(name);
	}

	bool Emitter::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "space_object")
		{
			this->spaceObjectName = value;
			return true;
		}
		if (name == "emitter")
		{
			this->emitterName = value;
			return true;
		}
		return vessaui::Object::setProperty(name, value);
	}

	void Emitter::update(float timeDelta)
	{
		// The order matters: _bindEmitter reaches the particle system through spaceObject. The
		// names are only stored by setProperty, so a changed name takes effect here.
		this->_bindSpaceObject();
		this->_bindEmitter();
		if (this->emitter != nullptr)
		{
			this->emitter->enabled = this->isDerivedEnabled();
		}
		vessaui::Object::update(timeDelta);
	}

	void Emitter::_bindSpaceObject()
	{
		// Drops the binding when this object has left its dataset or when the bound object's name
		// no longer equals the wanted one, whichever of the two names changed.
		if (this->dataset == nullptr || this->spaceObject == nullptr || this->spaceObject->getName() != this->spaceObjectName)
		{
			if (this->spaceObject != nullptr)
			{
				this->spaceObject->emitterObjects.removeAll(this);
				this->spaceObject = nullptr;
			}
			// Leaving the Space object also lets go of the emitter: it belongs to that object's system.
			this->emitter = nullptr;
		}
		if (this->dataset == nullptr || this->spaceObject != nullptr || this->spaceObjectName == "")
		{
			return;
		}
		vessaui::Object* found =
		    (this->dataset->hasObject(this->spaceObjectName) ? this->dataset->getObject(this->spaceObjectName) : nullptr);
		// The cast of a null pointer is null, so a missing object and one of another class share
		// the branch below.
		Space* spaceObject = dynamic_cast<Space*>(found);
		if (spaceObject == nullptr)
		{
			dlog::warnf(logTag, "Emitter '%s': referenced object '%s' not a subclass of Space!", this->name.c_str(),
			            this->spaceObjectName.c_str());
			// With the names cleared, the next update returns early, so the warning appears once
			// and not on every update.
			this->spaceObjectName = "";
			this->emitterName = "";
			return;
		}
		this->spaceObject = spaceObject;
		spaceObject->emitterObjects.add(this);
	}

	void Emitter::_bindEmitter()
	{
		if (this->spaceObject == nullptr)
		{
			this->emitter = nullptr;
			return;
		}
		// Compares by name on each update, so a new emitterName leads to a new lookup and capture,
		// while an unchanged one keeps the captured values.
		if (this->emitter != nullptr && this->emitter->name == this->emitterName)
		{
			return;
		}
		this->emitter = nullptr;
		System* systemObject = this->spaceObject->systemObject;
		// A Space object that has no System object yet, or one with nothing loaded, is no error:
		// the names are kept and the next update tries again.
		if (this->emitterName == "" || systemObject == nullptr || systemObject->getSystem() == nullptr)
		{
			return;
		}
		this->emitter = systemObject->getSystem()->getEmitter(this->emitterName);
		if (this->emitter == nullptr)
		{
			dlog::warnf(logTag, "Emitter '%s': cannot find emitter '%s' in Space '%s'!", this->name.c_str(), this->emitterName.c_str(),
			            this->spaceObject->getName().c_str());
			this->spaceObjectName = "";
			this->emitterName = "";
			return;
		}
		// Capturing has to come first, because _apply overwrites the direction and size ranges
		// that _capture reads.
		this->_capture();
		this->_apply();
	}

	void Emitter::_capture()
	{
		this->bindPoint = this->_pointInSpaceObject();
		this->emitter->position = mvec3(this->bindPoint.x, this->bindPoint.y, 0.0f);
		// An object without a width or height leaves the emitter's own dimension on that axis.
		if (this->rect.w > 0.0f)
		{
			this->emitter->dimensions.x = this->rect.w;
		}
		if (this->rect.h > 0.0f)
		{
			this->emitter->dimensions.y = this->rect.h;
		}
		this->bindAngle = this->getDerivedAngle();
		this->capturedPosition = this->emitter->position;
		this->capturedDirectionMin = this->emitter->direction.min;
		this->capturedDirectionMax = this->emitter->direction.max;
		this->capturedSizeMin = this->emitter->size.min;
		this->capturedSizeMax = this->emitter->size.max;
	}

	void Emitter::_apply()
	{
		mvec2 point = this->_pointInSpaceObject();
		mvec2 half(this->spaceObject->getWidth() * 0.5f, this->spaceObject->getHeight() * 0.5f);
		// A Space object scaled to nothing has no local position to give: the emitter stays where it was.
		if (std::isfinite(point.x) && std::isfinite(point.y))
		{
			// Moves from the Space object's local coordinates to ones measured from its centre.
			// Just after binding, with a point at x = 120 in a Space object 200 wide, this is 120
			// + 120 - 120 - 100 = 20.
			this->emitter->position = mvec3(this->capturedPosition.x + point.x - this->bindPoint.x - half.x,
			                                this->capturedPosition.y + point.y - this->bindPoint.y - half.y, this->capturedPosition.z);
		}
		// The turn since binding, with the sign reversed: bound at 30 degrees and now at 75, the
		// directions turn by -45. Starting from the captured ranges rather than the current ones
		// keeps repeated draws from adding up.
		float turn = this->bindAngle - this->getDerivedAngle();
		this->emitter->direction.min = rotated(this->capturedDirectionMin, turn);
		this->emitter->direction.max = rotated(this->capturedDirectionMax, turn);
		mvec2 own = this->getDerivedScale();
		mvec2 space = this->spaceObject->getDerivedScale();
		// Size follows this object's scale relative to the Space object's: a scale of 3 inside a
		// Space object scaled by 2 makes particles 1.5 times their captured size.
		mvec2 scale(ratio(own.x, space.x, 1.0f), ratio(own.y, space.y, 1.0f));
		this->emitter->size.min = mvec2(this->capturedSizeMin.x * scale.x, this->capturedSizeMin.y * scale.y);
		this->emitter->size.max = mvec2(this->capturedSizeMax.x * scale.x, this->capturedSizeMax.y * scale.y);
	}

	mvec2 Emitter::_pointInSpaceObject() const
	{
		return this->spaceObject->transformToLocalSpace(this->getDerivedPoint(this->pivot));
	}

	void Emitter::_draw()
	{
		if (this->spaceObject != nullptr && this->emitter != nullptr)
		{
			// The draw pass serves only to refresh the emitter; _apply dereferences both pointers,
			// hence the test.
			this->_apply();
		}
	}

	vessaui::Object* Emitter::createInstance(const dstr& name)
	{
		return new Emitter(name);
	}
} // namespace vessauiparticle
