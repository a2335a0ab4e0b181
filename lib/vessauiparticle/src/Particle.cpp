/*
 * Steps and draws every space of the system loaded by Base, reporting expiry from update.
 */
#include "vessauiparticle/Particle.h"

#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"
#include "vessauiparticle/vessauiparticle.h"

namespace vessauiparticle
{
	Particle::Particle(const dstr& name) : Base(name)
	{
		this->debugColor = vessa::Color(0xBF, 0x7F, 0xFF, 0x20);
	}

	void Particle::update(float timeDelta)
	{
		if (this->system != nullptr)
		{
			this->system->enabled = this->isDerivedEnabled();
			// Sampled before the step, so the event marks the change and is not repeated while the
			// system stays expired.
			bool wasExpired = this->isExpired();
			this->system->update(timeDelta);
			if (!wasExpired && this->isExpired())
			{
				this->triggerEvent(ParticleSystemExpired);
			}
		}
		Base::update(timeDelta);
	}

	void Particle::_draw()
	{
		if (this->system == nullptr)
		{
			return;
		}
		this->system->visible = (this->visible && this->color.a > 0 && (this->parent == nullptr || this->parent->isDerivedVisible()));
		// The particle origin sits at the centre of the rectangle; drawing happens in the pivot's frame.
		mvec2 offset(this->rect.w * 0.5f - this->pivot.x, this->rect.h * 0.5f - this->pivot.y);
		vessa::Color color = this->getDerivedColor();
		// The derived color may be fully transparent although the object's own alpha, tested
		// above, is not.
		if (!this->system->visible || color.a == 0)
		{
			return;
		}
		for (vessaparticle::Space* space : this->system->spaces)
		{
			// For a 200 by 100 rectangle with its pivot at (50, 50), the offset is (50, 0).
			space->draw(offset, color);
		}
	}

	vessaui::Object* Particle::createInstance(const dstr& name)
	{
		return new Particle(name);
	}
} // namespace vessauiparticle
