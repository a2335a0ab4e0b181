/*
 * Pushes particles inside a sphere along one fixed direction, strongest at the center, and can
 * draw itself as three circles and a line. An update adds its step to movement and does not write
 * the particle. The drawing uses vertex arrays shared by all instances: initDrawing sets their
 * colors and draw rewrites just their positions, so initDrawing belongs before the first draw.
 * Center and radius come from the Space base.
 */
#include "vessaparticle/Affectors/ForceField.h"

#include <cmath>

#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Util.h"

namespace vessaparticle::Affectors
{
	using Type = PropertyDescription::Type;

	namespace
	{
		float lengthOf(const mvec3& v)
		{
			return (float)std::sqrt((double)(v.x * v.x + v.y * v.y + v.z * v.z));
		}

		// ForceField's debug geometry: three circles of 91 vertices and one line.
		constexpr int circleVertices = 91;
		vessa::ColoredVertex circleX[circleVertices];
		vessa::ColoredVertex circleY[circleVertices];
		vessa::ColoredVertex circleZ[circleVertices];
		vessa::ColoredVertex line[2];

		void drawStrip(const vessa::ColoredVertex* vertices, int count)
		{
			vessa::renderSystem->render(vessa::RenderOperation::LineStrip, vertices, count);
		}
	} // namespace

	ForceField::ForceField(const dstr& name) : Space(name) {}

	Affector* ForceField::createInstance(const dstr& name)
	{
		return new ForceField(name);
	}

	void ForceField::initDrawing()
	{
		uint32_t white = 0xFFFFFFFF;
		for (int i = 0; i < circleVertices; ++i)
		{
			circleX[i].color = white;
			circleY[i].color = white;
			circleZ[i].color = white;
		}
		line[0].color = white;
		line[1].color = white;
	}

	darray<PropertyDescription> ForceField::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Space::getPropertyDescriptions();
			descriptions.add(PropertyDescription("direction", Type::Mvec3));
		}
		return descriptions;
	}

	void ForceField::update(Particle* particle, float timeDelta, mvec3& movement)
	{
		mvec3 d = this->_center() - particle->position;
		this->squaredDistance = d.x * d.x + d.y * d.y + d.z * d.z;
		// A radius of 0 would divide 0 by 0 for a particle at the centre.
		if (this->radius <= 0.0f || this->squaredDistance > this->radius * this->radius)
		{
			return;
		}
		this->factor = (this->radius - (float)std::sqrt((double)this->squaredDistance)) / this->radius;
		if (!std::isfinite(this->factor))
		{
			return;
		}
		float k = this->_randomFactor();
		// The factor enters twice, so the push falls off with its square: radius 10 and distance 5
		// give 0.5 * 0.5 = 0.25 of the direction, before k and the time step.
		movement = movement + this->direction * (this->factor * k * this->factor * timeDelta);
	}

	void ForceField::draw()
	{
		if (vessa::renderSystem == nullptr)
		{
			return;
		}
		mvec3 c = this->_center();
		// The circles show the length of direction, not the radius of the field.
		float rho = lengthOf(this->direction);
		for (int i = 0; i < circleVertices; ++i)
		{
			// 90 steps of 0.069777 come to about 6.28, a full turn in radians, so the last of the
			// 91 vertices nearly meets the first.
			double a = (double)i * 0.069777;
			float s = (float)std::sin(a);
			float co = (float)std::cos(a);
			// circleX lies in the xy plane, circleY in yz and circleZ in xz.
			circleX[i].x = c.x + rho * s;
			circleX[i].y = c.y + rho * co;
			circleX[i].z = c.z;
			circleY[i].x = c.x;
			circleY[i].y = c.y + rho * co;
			circleY[i].z = c.z + rho * s;
			circleZ[i].x = c.x + rho * co;
			circleZ[i].y = c.y;
			circleZ[i].z = c.z + rho * s;
		}
		line[0].x = c.x;
		line[0].y = c.y;
		line[0].z = c.z;
		// The line ends at the center plus direction, at the distance rho, and so points the way
		// particles are pushed.
		line[1].x = c.x + this->direction.x;
		line[1].y = c.y + this->direction.y;
		line[1].z = c.z + this->direction.z;
		drawStrip(circleX, circleVertices);
		drawStrip(circleY, circleVertices);
		drawStrip(circleZ, circleVertices);
		drawStrip(line, 2);
	}

	dstr ForceField::getProperty(const dstr& name)
	{
		if (name == "direction")
		{
			return mivra::vector3ToString(this->direction);
		}
		return Space::getProperty(name);
	}

	bool ForceField::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "direction")
		{
			this->direction = stringToVector3(value);
			return true;
		}
		return Space::setProperty(name, value);
	}
} // namespace vessaparticle::Affectors
