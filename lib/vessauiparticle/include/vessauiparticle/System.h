#pragma once

#include "dorvik/Array.h"
#include "vessauiparticle/Base.h"

namespace vessauiparticle
{
	class Space;

	// Holds a particle system for Space objects to simulate and draw by name; neither simulates nor
	// draws it itself, only reports when it has expired.
	class System : public Base
	{
	public:
		friend class Space;

		explicit System(const dstr& name);
		// No bound Space objects.
		System(const System& other);
		// Unbinds its Space objects first.
		~System() override;

		System* clone() const override { return new System(*this); }
		dstr getClassName() const override { return "vessauiparticle.System"; }
		void update(float timeDelta) override;

		bool isExpiredFlag() const { return this->expired; }
		const darray<Space*>& getSpaceObjects() const { return this->spaceObjects; }

		static vessaui::Object* createInstance(const dstr& name);

		void _destroySystem() override;
		void _resetSystem() override;
		void _loadSystem() override;

	protected:
		bool expired = false;
		// Exactly the Space objects bound to this object, each once; not owned.
		darray<Space*> spaceObjects;

		// Every bound Space object lets go of its space and its Emitter objects of their emitters.
		void _unbindSpaceObjects();
	};
} // namespace vessauiparticle
