#pragma once

#include "dorvik/Map.h"
#include "dorvik/Vector2.h"
#include "dorvik/Vector3.h"
#include "vessa/Color.h"
#include "vessaparticle/Affector.h"

// The affector kinds. Each registers its createInstance under its class name at start-up.
namespace vessaparticle::Affectors
{
	// Scale from start to end over the particle's life.
	class Scaler : public Affector
	{
	public:
		float startScale = 1.0f;
		float endScale = 0.0f;
		float ratio = 0.0f;

		explicit Scaler(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};

	// Size from start to end over the particle's life.
	class Resizer : public Affector
	{
	public:
		mvec2 startSize = mvec2(1.0f, 1.0f);
		mvec2 endSize = mvec2(0.0f, 0.0f);
		float ratio = 0.0f;

		explicit Resizer(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};

	// Colour from start to end over the particle's life.
	class ColorChanger : public Affector
	{
	public:
		vessa::Color startColor = vessa::Color::White;
		vessa::Color endColor = vessa::Color::Blank;
		float ratio = 0.0f;

		explicit ColorChanger(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};

	// Turns the particle's angle by degrees per second.
	class Rotator : public Affector
	{
	public:
		float rotationSpeed = 1.0f;

		explicit Rotator(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};

	// Accelerates: changes the particle's velocity by direction per second.
	class LinearForce : public Affector
	{
	public:
		mvec3 direction = mvec3(0.0f, -1.0f, 0.0f);

		explicit LinearForce(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};

	// An affector acting inside a sphere around position + the running space's position.
	class Space : public Affector
	{
	public:
		mvec3 position;
		float radius = 10.0f;

		explicit Space(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;

	protected:
		mvec3 _center() const;
	};

	// Pulls particles towards the centre, strongest there, nothing at the surface.
	class Attractor : public Space
	{
	public:
		float force = 1.0f;
		float exponent = 2.0f;
		mvec3 offset;
		float factor = 0.0f;
		float squaredDistance = 0.0f;

		explicit Attractor(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};

	// Pushes particles along a fixed direction inside the sphere, with a quadratic falloff.
	class ForceField : public Space
	{
	public:
		mvec3 direction = mvec3(0.0f, 0.0f, 1.0f);
		float factor = 0.0f;
		float squaredDistance = 0.0f;

		explicit ForceField(const dstr& name);
		static Affector* createInstance(const dstr& name);
		// Colours the shared debug geometry white; run once at start-up.
		static void initDrawing();

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		// Three circles of radius |direction| and a line along direction, as line strips.
		void draw() override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};

	// Turns particles around an axis through the centre, evolution_speed turns per second there.
	class Revolutor : public Space
	{
	public:
		mvec3 axis = mvec3(0.0f, 1.0f, 0.0f);
		float evolutionSpeed = 1.0f;
		// -360 for clockwise, +360 otherwise.
		float clockwise = -360.0f;
		mvec3 center;
		mvec3 offset;
		float squaredDistance = 0.0f;

		explicit Revolutor(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};

	// Hands every particle to a function of the caller's; keeps unknown properties as text.
	class CallbackAffector : public Affector
	{
	public:
		using Callback = void (*)(CallbackAffector* affector, Particle* particle, float timeDelta, mvec3& movement);

		dmap<dstr, dstr> properties;
		Callback callback = nullptr;

		explicit CallbackAffector(const dstr& name);
		static Affector* createInstance(const dstr& name);

		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};

	// Interpolates a particle value from a table of (life ratio, value) keys: "timings".
	template <class T> class Timed : public Affector
	{
	public:
		// Strictly ascending life ratios, and the value of each.
		darray<float> times;
		darray<T> values;
		float factor = 0.0f;
		int index = 0;
		int intervalCount = 1;

		Timed(const dstr& name, const T& start, const T& end);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;

	protected:
		// False when the table is empty; otherwise the value at the particle's life ratio.
		bool _value(const Particle* particle, T& result);
	};

	extern template class Timed<float>;
	extern template class Timed<mvec2>;
	extern template class Timed<vessa::Color>;

	class ScalerTimed : public Timed<float>
	{
	public:
		explicit ScalerTimed(const dstr& name);
		static Affector* createInstance(const dstr& name);
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
	};

	class ResizerTimed : public Timed<mvec2>
	{
	public:
		explicit ResizerTimed(const dstr& name);
		static Affector* createInstance(const dstr& name);
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
	};

	class ColorChangerTimed : public Timed<vessa::Color>
	{
	public:
		explicit ColorChangerTimed(const dstr& name);
		static Affector* createInstance(const dstr& name);
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
	};

	// The particle's life ratio: 1 when its life is 0 or less, else timer / life clamped to [0, 1].
	float lifeRatio(const Particle* particle);
	// c1 * r + c2 * (1 - r), each product and the sum saturating per channel.
	vessa::Color mixColors(const vessa::Color& end, const vessa::Color& start, float r);
} // namespace vessaparticle::Affectors
