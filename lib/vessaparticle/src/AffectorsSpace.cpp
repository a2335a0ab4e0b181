/*
 * Moves particles that are inside a sphere: Attractor pulls them toward the centre, ForceField
 * pushes them along a direction and Revolutor turns them about an axis. Each update() measures the
 * distance to _center(), returns early outside the radius, and otherwise adds a step to the
 * movement its caller passed in, leaving the particle's position itself alone. Text properties go
 * through the class first, then Space, then Affector. ForceField can also draw its direction as a
 * line and three circles, using vertex arrays shared by its instances.
 */
#include <cmath>

#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaparticle/Affectors.h"
#include "vessaparticle/Matrix3.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/Util.h"

// The affectors that act inside a sphere.
namespace vessaparticle::Affectors
{
	using Type = PropertyDescription::Type;

	namespace
	{
		float lengthOf(const mvec3& v)
		{
			return (float)std::sqrt((double)(v.x * v.x + v.y * v.y + v.z * v.z));
		}

		// Every Revolutor computes in this one matrix (main thread only).
		mivra::Matrix3 revolutorMatrix;

		// ForceField's debug geometry: three circles of 91 vertices and one line.
		constexpr int circleVertices = 91;
		// draw() rewrites the positions before it renders, so one set of arrays serves every
		// ForceField; the colours are set apart from that, in initDrawing().
		vessa::ColoredVertex circleX[circleVertices];
		vessa::ColoredVertex circleY[circleVertices];
		vessa::ColoredVertex circleZ[circleVertices];
		vessa::ColoredVertex line[2];

		void drawStrip(const vessa::ColoredVertex* vertices, int count)
		{
			vessa::renderSystem->render(vessa::RenderOperation::LineStrip, vertices, count);
		}
	} // namespace

	// Space

	Space::Space(const dstr& name) : Affector(name) {}

	darray<PropertyDescription> Space::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Affector::getPropertyDescriptions();
			descriptions.add(PropertyDescription("position", Type::Mvec3));
			descriptions.add(PropertyDescription("radius", Type::Float));
		}
		return descriptions;
	}

	dstr Space::getProperty(const dstr& name)
	{
		if (name == "position")
		{
			return mivra::vector3ToString(this->position);
		}
		if (name == "radius")
		{
			return dorvik::format("%f", this->radius);
		}
		return Affector::getProperty(name);
	}

	bool Space::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "position")
		{
			this->position = stringToVector3(value);
			return true;
		}
		if (name == "radius")
		{
			this->radius = value.toFloat();
			return true;
		}
		return Affector::setProperty(name, value);
	}

	// A sphere that belongs to a space moves with it; without one the position is taken as
	// absolute.
	mvec3 Space::_center() const
	{
		return (this->space != nullptr ? this->position + this->space->position : this->position);
	}

	// Attractor

	Attractor::Attractor(const dstr& name) : Space(name) {}

	Affector* Attractor::createInstance(const dstr& name)
	{
		return new Attractor(name);
	}

	darray<PropertyDescription> Attractor::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Space::getPropertyDescriptions();
			descriptions.add(PropertyDescription("force", Type::Float));
			descriptions.add(PropertyDescription("exponent", Type::Float));
		}
		return descriptions;
	}

	void Attractor::update(Particle* particle, float timeDelta, mvec3& movement)
	{
		// Points from the particle to the centre, so a positive force attracts and a negative one
		// repels.
		this->offset = this->_center() - particle->position;
		this->squaredDistance = this->offset.x * this->offset.x + this->offset.y * this->offset.y + this->offset.z * this->offset.z;
		// Besides particles outside the sphere this leaves out those within about 0.14 of the
		// centre (the root of 0.02), where a small step already flips the direction of the pull.
		// It also keeps a zero radius out of the division below.
		if (this->radius <= 0.0f || this->squaredDistance <= 0.02f || this->squaredDistance > this->radius * this->radius)
		{
			return;
		}
		// Falls from nearly 1 close to the centre to 0 at the surface: radius 10 and distance 5
		// give 0.5, which an exponent of 2 turns into 0.25.
		this->factor = (this->radius - (float)std::sqrt((double)this->squaredDistance)) / this->radius;
		if (this->exponent != 1.0f)
		{
			if (this->exponent == 2.0f)
			{
				this->factor = this->factor * this->factor;
			}
			else
			{
				this->factor = (float)std::pow((double)this->factor, (double)this->exponent);
			}
		}
		// A negative exponent is infinite at the surface: no pull rather than an infinite one.
		if (!std::isfinite(this->factor))
		{
			return;
		}
		float k = this->_randomFactor();
		float length = lengthOf(this->offset);
		// Unit length leaves the strength to force and factor; the raw offset would add its own
		// distance to it.
		mvec3 unit = (length != 0.0f ? this->offset * (1.0f / length) : this->offset);
		movement = movement + unit * (this->force * k * this->factor * timeDelta);
	}

	dstr Attractor::getProperty(const dstr& name)
	{
		if (name == "force")
		{
			return dorvik::format("%f", this->force);
		}
		if (name == "exponent")
		{
			return dorvik::format("%f", this->exponent);
		}
		return Space::getProperty(name);
	}

	bool Attractor::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "force")
		{
			this->force = value.toFloat();
			return true;
		}
		if (name == "exponent")
		{
			this->exponent = value.toFloat();
			return true;
		}
		return Space::setProperty(name, value);
	}

	// ForceField

	ForceField::ForceField(const dstr& name) : Space(name) {}

	Affector* ForceField::createInstance(const dstr& name)
	{
		return new ForceField(name);
	}

	// Has to run before the first draw(), which writes positions but no colours.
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
		// 1 at the centre, 0 at the surface. It goes into the movement twice, so the push falls
		// off with the square: halfway out the factor is 0.5 and a quarter of the direction is
		// applied.
		this->factor = (this->radius - (float)std::sqrt((double)this->squaredDistance)) / this->radius;
		if (!std::isfinite(this->factor))
		{
			return;
		}
		float k = this->_randomFactor();
		// The direction is not normalised: its length is the strength of the push.
		movement = movement + this->direction * (this->factor * k * this->factor * timeDelta);
	}

	void ForceField::draw()
	{
		if (vessa::renderSystem == nullptr)
		{
			return;
		}
		mvec3 c = this->_center();
		// The circles show the strength, which is the length of the direction, and not the radius
		// of the sphere.
		float rho = lengthOf(this->direction);
		for (int i = 0; i < circleVertices; ++i)
		{
			// About 4 degrees per step, so vertex 90 lands at roughly 360 and closes the circle;
			// that takes 91 vertices for 90 segments.
			double a = (double)i * 0.069777;
			float s = (float)std::sin(a);
			float co = (float)std::cos(a);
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

	// Revolutor

	Revolutor::Revolutor(const dstr& name) : Space(name) {}

	Affector* Revolutor::createInstance(const dstr& name)
	{
		return new Revolutor(name);
	}

	darray<PropertyDescription> Revolutor::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Space::getPropertyDescriptions();
			descriptions.add(PropertyDescription("axis", Type::Mvec3));
			descriptions.add(PropertyDescription("evolution_speed", Type::Float));
			descriptions.add(PropertyDescription("clockwise", Type::Bool));
		}
		return descriptions;
	}

	void Revolutor::update(Particle* particle, float timeDelta, mvec3& movement)
	{
		this->center = this->_center();
		this->offset = particle->position - this->center;
		this->squaredDistance = this->offset.x * this->offset.x + this->offset.y * this->offset.y + this->offset.z * this->offset.z;
		// The negated less-than also sends a NaN distance away. A radius of 0 leaves here too,
		// which protects the division below.
		if (!(this->squaredDistance < this->radius * this->radius))
		{
			return;
		}
		float k = this->_randomFactor();
		// The turn is fastest at the centre and fades to nothing at the surface. At half the
		// radius, with a random factor of 1, a speed of 0.5, clockwise at 360 and a time step of
		// 0.1, it is 0.5 * 0.5 * 360 * 0.1 = 9.
		float angle = (1.0f - (float)std::sqrt((double)this->squaredDistance) / this->radius) * k * this->evolutionSpeed * this->clockwise *
		              timeDelta;
		revolutorMatrix.setRotation(this->axis, angle);
		// The rotated offset plus the centre is the target position; subtracting the present one
		// leaves the step to add.
		movement = movement + (revolutorMatrix * this->offset) + this->center - particle->position;
	}

	dstr Revolutor::getProperty(const dstr& name)
	{
		if (name == "axis")
		{
			return mivra::vector3ToString(this->axis);
		}
		if (name == "evolution_speed")
		{
			return dorvik::format("%f", this->evolutionSpeed);
		}
		if (name == "clockwise")
		{
			return (this->clockwise < 0.0f ? "1" : "0");
		}
		return Space::getProperty(name);
	}

	bool Revolutor::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "axis")
		{
			this->axis = stringToVector3(value);
			return true;
		}
		if (name == "evolution_speed")
		{
			this->evolutionSpeed = value.toFloat();
			return true;
		}
		if (name == "clockwise")
		{
			// Kept as the signed factor that update() multiplies into the angle, so getProperty()
			// reads the flag back from the sign.
			this->clockwise = (value.toBool() ? -360.0f : 360.0f);
			return true;
		}
		return Space::setProperty(name, value);
	}
} // namespace vessaparticle::Affectors
