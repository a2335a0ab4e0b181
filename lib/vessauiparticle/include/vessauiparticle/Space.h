#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vessaui/Object.h"

namespace vessaparticle
{
	class Space;
} // namespace vessaparticle

namespace vessauiparticle
{
	class Emitter;
	class System;

	// Binds by name to a System object ("system_object") and one space of its particle system
	// ("space"), simulates that space and draws it centred in its rectangle. Bindings follow the
	// names lazily, once per update, and own nothing.
	class Space : public vessaui::Object
	{
	public:
		friend class Emitter;
		friend class System;

		explicit Space(const dstr& name);
		// The names, no bindings.
		Space(const Space& other);
		// Leaves its System object and unbinds its Emitter objects.
		~Space() override;

		Space* clone() const override { return new Space(*this); }
		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override;
		dstr getClassName() const override { return "vessauiparticle.Space"; }
		darray<vessaui::PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		// Binds, then advances the space by its fixed-step rule, then the object's own update.
		void update(float timeDelta) override;

		System* getSystemObject() const { return this->systemObject; }
		const darray<Emitter*>& getEmitterObjects() const { return this->emitterObjects; }
		vessaparticle::Space* getSpace() const { return this->space; }
		dstr getSystemObjectName() const { return this->systemObjectName; }
		dstr getSpaceName() const { return this->spaceName; }

		static vessaui::Object* createInstance(const dstr& name);

	protected:
		System* systemObject = nullptr;
		darray<Emitter*> emitterObjects;
		vessaparticle::Space* space = nullptr;
		dstr systemObjectName;
		dstr spaceName;

		void _draw() override;
		void _bindSystemObject();
		void _bindSpace();
		// Off the System object's list; the Emitter objects drop their emitters, which belong to its system.
		void _leaveSystemObject();
	};
} // namespace vessauiparticle
