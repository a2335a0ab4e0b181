#pragma once

#include <vector>

#include "dorvik/Array.h"
#include "dorvik/Enumeration.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Vector3.h"
#include "vessa/Color.h"
#include "vessa/RenderState.h"
#include "vessaparticle/Matrix3.h"
#include "vessaparticle/SpaceObject.h"
#include "vessaparticle/Util.h"

namespace vessa
{
	class Texture;
} // namespace vessa

namespace vessaparticle
{
	class Particle;
	class Space;

	// Creates particles in its space at a steady rate inside a shape, for loops of a duration with
	// delays, and draws the live ones it created as one batch of rotated, coloured quads.
	class Emitter : public SpaceObject
	{
	public:
		class Type : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(Type);

		public:
			static const Type Point;
			static const Type Box;
			static const Type HollowBox;
			static const Type Sphere;
			static const Type HollowSphere;
			static const Type Cylinder;
			static const Type HollowCylinder;
			static const Type Circle;
			static const Type HollowCircle;
		};

		// The highest emission rate a system file may ask for (particles per second); a loader lowers others.
		static constexpr float maxEmissionRate = 1000000.0f;
		// The most particles one update creates: a tenth of a second at the highest rate. A long step
		// after a stall fills an emptied emitter over several frames instead of freezing one.
		static constexpr int maxEmissionPerUpdate = 100000;

		// Emission time not yet turned into particles.
		float emissionTimer = 0.0f;
		// Time within the current loop, counted from the end of the delay.
		float loopTimer = 0.0f;
		float totalTimer = 0.0f;
		// False once the configured loops are done.
		bool running = true;
		Type type = Type::Point;
		mvec3 dimensions = mvec3(1.0f, 1.0f, 1.0f);
		vessa::BlendMode blendMode = vessa::BlendMode::Alpha;
		vessa::ColorMode colorMode = vessa::ColorMode::Multiply;
		float colorModeFactor = 1.0f;
		// Particles per second.
		float emissionRate = 0.0f;
		// Seconds per loop; 0 or less is endless.
		float duration = -1.0f;
		float delay = 0.0f;
		float loopDelay = 0.0f;
		// 0 or less is endless.
		int loops = -1;
		int currentLoop = 0;
		int aliveCount = 0;
		// Most live particles at a time; never below 0.
		int limit = 10;
		bool angleAligned = false;
		bool reverseRendering = false;
		Range<float> life = {1.0f, 1.0f};
		Range<mvec3> direction = {mvec3(), mvec3()};
		Range<mvec2> size = {mvec2(1.0f, 1.0f), mvec2(1.0f, 1.0f)};
		Range<float> scale = {1.0f, 1.0f};
		Range<float> angle = {0.0f, 0.0f};
		// Not owned: an entry of the texture cache.
		vessa::Texture* texture = nullptr;
		Space* space = nullptr;
		// The particles this emitter created, in creation order; the space owns them.
		darray<Particle*> particles;
		// Six vertices per quad of the most a draw has needed (at most limit * 6); only positions and
		// colours change when drawing.
		std::vector<vessa::ColoredTexturedVertex> vertices;
		// Scratch of the particle being created and drawn.
		mvec3 newPosition;
		float rho = 0.0f;
		float phi = 0.0f;
		float theta = 0.0f;
		float sinPhi = 0.0f;
		float emissionInterval = 0.0f;
		int emissionQuota = 0;
		int emissionCount = 0;
		bool inLoopDelay = false;
		mivra::Matrix3 rotation;

		// An empty name becomes a generated "Emitter<n>".
		explicit Emitter(const dstr& name);
		// The configuration and timers; no texture, space or particles.
		Emitter(const Emitter& other);
		Emitter& operator=(const Emitter&) = delete;
		~Emitter() override;

		darray<PropertyDescription> getPropertyDescriptions() const override;
		bool setProperty(const dstr& name, const dstr& value);

		// Emission for one simulation step.
		void update(float timeDelta);
		void draw(const mvec2& offset);
		// Every particle colour multiplied by color; nothing when its alpha is 0.
		void draw(const mvec2& offset, const vessa::Color& color);
		// Not running and no particle left.
		bool isExpired() const { return !this->running && this->particles.size() == 0; }
		// Timers and loops from the start, no particles (the space deletes them).
		void reset();
		// The draw buffer for the current limit: no particles in it.
		void _rebuildVertices();

	protected:
		void _createParticle(float timeShare);
		mvec3 _shapeOffset();
		void _draw(const mvec2& offset, const vessa::Color* color);
		// Lengthens the draw buffer to exactly this many quads.
		void _growVertices(int quads);
		// The six vertices of a particle's two triangles.
		void _writeQuad(vessa::ColoredTexturedVertex* out, const Particle& particle, const mvec2& offset, const mvec2& textureSize,
		                uint32_t nativeColor) const;
	};
} // namespace vessaparticle
