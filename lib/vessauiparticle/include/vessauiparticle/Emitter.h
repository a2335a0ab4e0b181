#pragma once

#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Vector3.h"
#include "vessaui/Object.h"

namespace vessaparticle
{
	class Emitter;
} // namespace vessaparticle

namespace vessauiparticle
{
	class Space;

	// Binds by name to a Space object ("space_object") and an emitter of its particle system
	// ("emitter"), and drives the emitter's position, dimensions, direction and particle size from its
	// own place, size, rotation and scale. It draws nothing itself.
	class Emitter : public vessaui::Object
	{
	public:
		friend class Space;
		friend class System;

		explicit Emitter(const dstr& name);
		// The names and captured values, no bindings.
		Emitter(const Emitter& other);
		// Leaves its Space object.
		~Emitter() override;

		Emitter* clone() const override { return new Emitter(*this); }
		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override;
		dstr getClassName() const override { return "vessauiparticle.Emitter"; }
		darray<vessaui::PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void update(float timeDelta) override;

		Space* getSpaceObject() const { return this->spaceObject; }
		vessaparticle::Emitter* getEmitter() const { return this->emitter; }
		dstr getSpaceObjectName() const { return this->spaceObjectName; }
		dstr getEmitterName() const { return this->emitterName; }
		mvec2 getBindPoint() const { return this->bindPoint; }
		float getBindAngle() const { return this->bindAngle; }
		mvec3 getCapturedPosition() const { return this->capturedPosition; }
		mvec3 getCapturedDirectionMin() const { return this->capturedDirectionMin; }
		mvec3 getCapturedDirectionMax() const { return this->capturedDirectionMax; }
		mvec2 getCapturedSizeMin() const { return this->capturedSizeMin; }
		mvec2 getCapturedSizeMax() const { return this->capturedSizeMax; }

		static vessaui::Object* createInstance(const dstr& name);

	protected:
		Space* spaceObject = nullptr;
		vessaparticle::Emitter* emitter = nullptr;
		dstr spaceObjectName;
		dstr emitterName;
		mvec2 bindPoint;
		float bindAngle = 0.0f;
		mvec3 capturedPosition;
		mvec3 capturedDirectionMin;
		mvec3 capturedDirectionMax;
		mvec2 capturedSizeMin;
		mvec2 capturedSizeMax;

		void _draw() override;
		void _bindSpaceObject();
		// Finds the emitter by name in the Space object's particle system and captures its values.
		void _bindEmitter();
		void _capture();
		// Places the emitter at this object's pivot and turns and scales its ranges.
		void _apply();
		// This object's pivot in the Space object's local space.
		mvec2 _pointInSpaceObject() const;
	};
} // namespace vessauiparticle
