/*
 * Creates particles at a set rate inside a chosen shape and draws the living ones as textured
 * quads. update() advances the timers for start delay, loops and emission, then calls
 * _createParticle(), which places a particle with _shapeOffset(), rolls its other values from the
 * ranges and hands it to the space. draw() writes six vertices per visible particle into a kept
 * buffer and renders them in one call. The particle list links the two: new particles join at its
 * end and dead ones leave from its front. Settings arrive as text through setProperty() and a
 * table of setters.
 */
#include "vessaparticle/Emitter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "dorvik/Log.h"
#include "dorvik/PropertyTable.h"
#include "dorvik/Util.h"
#include "vessa/RenderSystem.h"
#include "vessa/Texture.h"
#include "vessa/vessa.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/vessaparticle.h"

namespace vessaparticle
{
	using Kind = PropertyDescription::Type;

	const Emitter::Type Emitter::Type::Point("Point");
	const Emitter::Type Emitter::Type::Box("Box");
	const Emitter::Type Emitter::Type::HollowBox("HollowBox");
	const Emitter::Type Emitter::Type::Sphere("Sphere");
	const Emitter::Type Emitter::Type::HollowSphere("HollowSphere");
	const Emitter::Type Emitter::Type::Cylinder("Cylinder");
	const Emitter::Type Emitter::Type::HollowCylinder("HollowCylinder");
	const Emitter::Type Emitter::Type::Circle("Circle");
	const Emitter::Type Emitter::Type::HollowCircle("HollowCircle");

	namespace
	{
		constexpr float twoPi = 6.2831855f;
		constexpr float pi = 3.1415927f;
		constexpr double degreesPerRadian = 57.29577951308232;
		constexpr double degreesToRadians = 0.017453292519943295;
		// The texture coordinates of each group of six vertices.
		const float quadUs[6] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
		// One u and v pair per vertex, in the order _writeQuad() emits the corners: c0, c1, c2,
		// c1, c2, c3. That method writes no texture coordinates, so the two orders must stay in
		// step.
		const float quadVs[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
		// The draw buffer starts with room for this many quads and grows to the limit only when
		// that many particles are drawn: a file's huge limit costs nothing until it is used.
		constexpr int initialQuads = 256;

		float sinf64(float x)
		{
			return (float)std::sin((double)x);
		}
		float cosf64(float x)
		{
			return (float)std::cos((double)x);
		}

		// One u drives every component, so a vector lies on the straight line between min and max:
		// (0, 10) to (4, 20) with u = 0.25 gives (1, 12.5).
		template <class T> T lerpRange(const Range<T>& range, float u)
		{
			return range.min + (range.max - range.min) * u;
		}

		// min;max (empty parts kept), or one value for both; both ends parse before either is set.
		template <class T, class F> void setRange(Range<T>& range, const dstr& value, F parse)
		{
			// With a single part, index 0 and index -1 are the same element; "1;2;3" gives 1 and
			// 3.
			darray<dstr> parts = value.split(';');
			T min = parse(parts[0]);
			T max = parse(parts[-1]);
			range.min = min;
			range.max = max;
		}

		// Takes the whole periods out of timer, counting them. A frame holds a few, taken one by one; a
		// stall's long step would take ages that way (and never end past 2^24 periods, where taking one
		// no longer changes a float), so many go at once. The count stops at the largest int.
		void countLoops(float& timer, float period, int& loops)
		{
			constexpr double fewPeriods = 16.0;
			const double whole = std::floor((double)timer / (double)period);
			// A timer of 45 with a period of 2 holds 22 periods: the timer becomes 1, loops rises
			// by 22 and the loop below finds nothing left.
			if (whole > fewPeriods)
			{
				timer = (float)std::fmod((double)timer, (double)period);
				const double counted = (double)loops + whole;
				loops = (counted >= (double)INT_MAX ? INT_MAX : (int)counted);
			}
			while (timer >= period && loops < INT_MAX)
			{
				timer -= period;
				++loops;
			}
		}

		float parseFloat(const dstr& text)
		{
			return text.toFloat();
		}

		// Every name the table handles answers true, also for a value it refuses with this warning.
		bool warnUnknownValue(const Emitter* self, const char* property, const dstr& value)
		{
			dlog::warnf(logTag, "Value '%s' does not exist for property '%s' in '%s'!", value.c_str(), property, self->name.c_str());
			return true;
		}

		template <class E> struct ModeWord
		{
			const char* word;
			const E* mode;
		};

		// Pointers instead of copies: an address is valid before the mode it points to has been
		// constructed, whatever the order of static initialisation. The first entry is also what
		// "default" means in setMode().
		const ModeWord<vessa::BlendMode> blendModeWords[] = {
		    {"alpha", &vessa::BlendMode::Alpha},
		    {"add", &vessa::BlendMode::Add},
		    {"subtract", &vessa::BlendMode::Subtract},
		    {"overwrite", &vessa::BlendMode::Overwrite},
		};

		const ModeWord<vessa::ColorMode> colorModeWords[] = {
		    {"multiply", &vessa::ColorMode::Multiply},
		    {"alpha_map", &vessa::ColorMode::AlphaMap},
		    {"lerp", &vessa::ColorMode::Lerp},
		};

		// One word of the list sets the mode; "default" stands for the first word, with a warning.
		template <class E, size_t N>
		bool setMode(Emitter* self, const char* property, const dstr& value, const ModeWord<E> (&words)[N], E& mode)
		{
			if (value == "default")
			{
				dlog::warnf(logTag, "'%s=default' is deprecated. Use '%s=%s' instead.", property, property, words[0].word);
				mode = *words[0].mode;
				return true;
			}
			for (const ModeWord<E>& word : words)
			{
				if (value == word.word)
				{
					mode = *word.mode;
					return true;
				}
			}
			return warnUnknownValue(self, property, value);
		}

		bool setType(Emitter* self, const dstr& value)
		{
			for (const auto& [number, name] : Emitter::Type::getValues())
			{
				if (name == value)
				{
					self->type = Emitter::Type(number);
					return true;
				}
			}
			return warnUnknownValue(self, "type", value);
		}

		// A negative limit would size the draw buffer below zero: it counts as 0 (never emits).
		bool setLimit(Emitter* self, const dstr& value)
		{
			int limit = std::max(value.toInt(), 0);
			// Only a changed limit rebuilds, since that throws the buffer away and allocates it
			// again.
			if (limit != self->limit)
			{
				self->limit = limit;
				self->_rebuildVertices();
			}
			return true;
		}

		// Runs the setter and answers true, which lets a table row be a single expression.
		template <class F> bool store(Emitter* self, F setter)
		{
			setter(self);
			return true;
		}

		// The emitter's own properties; it reads none back. "name" and the rest go to the space object.
		const dorvik::PropertyTable<Emitter>& properties()
		{
			// Built on first use. Every row needs a setter, because setProperty() calls it without
			// a check.
			static const dorvik::PropertyTable<Emitter> table = {
			    {"type", nullptr, &setType},
			    {"blend_mode", nullptr,
			     [](Emitter* self, const dstr& value) { return setMode(self, "blend_mode", value, blendModeWords, self->blendMode); }},
			    {"color_mode", nullptr,
			     [](Emitter* self, const dstr& value) { return setMode(self, "color_mode", value, colorModeWords, self->colorMode); }},
			    {"dimensions", nullptr,
			     [](Emitter* self, const dstr& value) { return store(self, [&](Emitter* e) { e->dimensions = stringToVector3(value); }); }},
			    {"color_mode_factor", nullptr,
			     [](Emitter* self, const dstr& value) { return store(self, [&](Emitter* e) { e->colorModeFactor = value.toFloat(); }); }},
			    {"emission_rate", nullptr,
			     [](Emitter* self, const dstr& value) { return store(self, [&](Emitter* e) { e->emissionRate = value.toFloat(); }); }},
			    {"duration", nullptr,
			     [](Emitter* self, const dstr& value) { return store(self, [&](Emitter* e) { e->duration = value.toFloat(); }); }},
			    {"delay", nullptr,
			     [](Emitter* self, const dstr& value) { return store(self, [&](Emitter* e) { e->delay = value.toFloat(); }); }},
			    {"loop_delay", nullptr,
			     [](Emitter* self, const dstr& value) { return store(self, [&](Emitter* e) { e->loopDelay = value.toFloat(); }); }},
			    {"loops", nullptr, [](Emitter* self, const dstr& value) { return store(self, [&](Emitter* e) { e->loops = value.toInt(); }); }},
			    {"limit", nullptr, &setLimit},
			    {"reverse_rendering", nullptr,
			     [](Emitter* self, const dstr& value) { return store(self, [&](Emitter* e) { e->reverseRendering = value.toBool(); }); }},
			    {"angle_aligned", nullptr,
			     [](Emitter* self, const dstr& value) { return store(self, [&](Emitter* e) { e->angleAligned = value.toBool(); }); }},
			    {"life", nullptr,
			     [](Emitter* self, const dstr& value) { return store(self, [&](Emitter* e) { setRange(e->life, value, parseFloat); }); }},
			    {"direction", nullptr,
			     [](Emitter* self, const dstr& value)
			     { return store(self, [&](Emitter* e) { setRange(e->direction, value, stringToVector3); }); }},
			    {"size", nullptr,
			     [](Emitter* self, const dstr& value) { return store(self, [&](Emitter* e) { setRange(e->size, value, stringToVector2); }); }},
			    {"scale", nullptr,
			     [](Emitter* self, const dstr& value) { return store(self, [&](Emitter* e) { setRange(e->scale, value, parseFloat); }); }},
			    {"angle", nullptr,
			     [](Emitter* self, const dstr& value) { return store(self, [&](Emitter* e) { setRange(e->angle, value, parseFloat); }); }},
			};
			return table;
		}
	} // namespace

	Emitter::Emitter(const dstr& name) : SpaceObject(name, "Emitter")
	{
		this->_rebuildVertices();
	}

	// Copies settings, timers and counters by hand, so a member added to the class must be added
	// here or the copy gets its default. The particle list is not in the list, which leaves
	// aliveCount to be recounted by the copy's next update(), and the vertices are rebuilt.
	Emitter::Emitter(const Emitter& other)
	    : SpaceObject(other), emissionTimer(other.emissionTimer), loopTimer(other.loopTimer), totalTimer(other.totalTimer),
	      running(other.running), type(other.type), dimensions(other.dimensions), blendMode(other.blendMode), colorMode(other.colorMode),
	      colorModeFactor(other.colorModeFactor), emissionRate(other.emissionRate), duration(other.duration), delay(other.delay),
	      loopDelay(other.loopDelay), loops(other.loops), currentLoop(other.currentLoop), aliveCount(other.aliveCount), limit(other.limit),
	      angleAligned(other.angleAligned), reverseRendering(other.reverseRendering), life(other.life), direction(other.direction),
	      size(other.size), scale(other.scale), angle(other.angle)
	{
		this->_rebuildVertices();
	}

	Emitter::~Emitter() = default;

	darray<PropertyDescription> Emitter::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = SpaceObject::getPropertyDescriptions();
			descriptions.add(PropertyDescription("type", Kind::Enum));
			descriptions.add(PropertyDescription("dimensions", Kind::Mvec3));
			descriptions.add(PropertyDescription("blend_mode", Kind::Enum));
			descriptions.add(PropertyDescription("color_mode", Kind::Enum));
			descriptions.add(PropertyDescription("color_mode_factor", Kind::Float));
			descriptions.add(PropertyDescription("emission_rate", Kind::Float));
			descriptions.add(PropertyDescription("duration", Kind::Float));
			descriptions.add(PropertyDescription("delay", Kind::Float));
			descriptions.add(PropertyDescription("loop_delay", Kind::Float));
			descriptions.add(PropertyDescription("loops", Kind::Int));
			descriptions.add(PropertyDescription("limit", Kind::Int));
			descriptions.add(PropertyDescription("reverse_rendering", Kind::Bool));
			descriptions.add(PropertyDescription("life", Kind::RangeFloat));
			descriptions.add(PropertyDescription("direction", Kind::RangeMvec3));
			descriptions.add(PropertyDescription("size", Kind::RangeMvec2));
			descriptions.add(PropertyDescription("scale", Kind::RangeFloat));
			descriptions.add(PropertyDescription("angle", Kind::RangeFloat));
			descriptions.add(PropertyDescription("angle_aligned", Kind::Bool));
		}
		return descriptions;
	}

	bool Emitter::setProperty(const dstr& name, const dstr& value)
	{
		const dorvik::PropertyRow<Emitter>* row = properties().find(name);
		if (row == nullptr)
		{
			return SpaceObject::setProperty(name, value);
		}
		return row->set(this, value);
	}

	void Emitter::_rebuildVertices()
	{
		// clear() alone keeps the capacity; shrink_to_fit() asks for the memory back.
		this->vertices.clear();
		this->vertices.shrink_to_fit();
		// A limit of 1000 gives 256 quads here, or 1536 vertices, and _growVertices() adds more
		// once drawing needs them.
		int quads = std::min(this->limit, initialQuads);
		this->vertices.resize((size_t)quads * 6);
		for (size_t i = 0; i < this->vertices.size(); ++i)
		{
			vessa::ColoredTexturedVertex& vertex = this->vertices[i];
			// The texture coordinates written here stay: drawing overwrites only positions and
			// colours.
			vertex.color = 0xFFFFFFFF;
			vertex.u = quadUs[i % 6];
			vertex.v = quadVs[i % 6];
		}
	}

	// Starts the emitter over, delay and loops included. The pointers are dropped, but no particle
	// is deleted here. inLoopDelay can stay as it is, because a running emitter sets it again in
	// update() before reading it.
	void Emitter::reset()
	{
		this->emissionTimer = 0.0f;
		this->loopTimer = 0.0f;
		this->totalTimer = 0.0f;
		this->currentLoop = 0;
		this->running = true;
		this->aliveCount = 0;
		this->particles.clear();
	}

	void Emitter::update(float timeDelta)
	{
		int expired = 0;
		// Takes dead particles from the front only. One that dies behind a longer-lived one stays
		// in the list until it reaches the front, so later code checks isAlive() again. The
		// pointers must still be valid here.
		while (expired < this->particles.size() && !this->particles[expired]->isAlive())
		{
			++expired;
		}
		if (expired > 0)
		{
			this->particles.erase(this->particles.begin(), this->particles.begin() + expired);
		}
		// Counted anew each time, because dead particles may remain further back and only living
		// ones use up the limit.
		this->aliveCount = 0;
		for (Particle* particle : this->particles)
		{
			if (particle->isAlive())
			{
				++this->aliveCount;
			}
		}
		// A disabled emitter still tidies and counts its list, but its timers stand still.
		if (!this->enabled)
		{
			return;
		}
		this->totalTimer += timeDelta;
		this->loopTimer += timeDelta;
		if (this->delay > 0.0f)
		{
			// The delay applies once after the start or a reset(), since loops do not wind
			// totalTimer back.
			if (this->delay >= this->totalTimer)
			{
				return;
			}
			// The delay ends within this step. The loop starts at that moment and only the rest of
			// the step emits: a delay of 1 with the total going from 0.9 to 1.1 leaves loopTimer
			// and timeDelta at 0.1.
			if (this->delay > this->totalTimer - timeDelta)
			{
				this->loopTimer -= this->delay;
				timeDelta = std::min(timeDelta, this->loopTimer);
			}
		}
		if (this->running)
		{
			this->inLoopDelay = false;
			// A duration of 0 or less means one endless loop: currentLoop does not rise, however
			// long the emitter runs.
			if (this->duration > 0.0f && this->loopTimer >= this->duration)
			{
				if (this->loopDelay > 0.0f)
				{
					float period = this->duration + this->loopDelay;
					countLoops(this->loopTimer, period, this->currentLoop);
					// With a duration of 2 and a loop delay of 1, a loopTimer of 2.5 is in the
					// pause; at 3.1 one loop is counted and 0.1 of the next has run.
					this->inLoopDelay = (this->loopTimer >= this->duration);
				}
				else
				{
					countLoops(this->loopTimer, this->duration, this->currentLoop);
				}
			}
			// With loops at 0 or less the emitter repeats without end.
			if (this->loops > 0 && this->currentLoop >= this->loops)
			{
				this->running = false;
			}
		}
		if (!this->running || this->inLoopDelay)
		{
			return;
		}
		// Reached only while emitting, so pauses build up no backlog.
		this->emissionTimer += timeDelta;
		if (this->emissionRate <= 0.0f)
		{
			return;
		}
		this->emissionInterval = 1.0f / this->emissionRate;
		// Whole particles due so far: rate 10 and timer 0.35 give 3. The largest int caps it
		// because converting a bigger double is undefined, and NaN becomes 0.
		double quota = std::trunc((double)(this->emissionRate * this->emissionTimer));
		this->emissionQuota = (quota >= (double)INT_MAX ? INT_MAX : quota > 0.0 ? (int)quota : 0);
		this->emissionCount = 0;
		if (this->aliveCount < this->limit && this->emissionTimer >= this->emissionInterval)
		{
			// The smallest of what is due, what the limit leaves free and what one update may
			// make. Rounding can leave a quota of 0 here; then the loop does not run and its
			// division by the quota is not reached.
			int count = std::min({this->emissionQuota, this->limit - this->aliveCount, maxEmissionPerUpdate});
			this->aliveCount += count;
			for (int i = 0; i < count; ++i)
			{
				// Spreads the births evenly over the step: three due in 0.3 get shares of 0, 0.1
				// and 0.2.
				this->_createParticle((float)i * timeDelta / (float)this->emissionQuota);
			}
			this->emissionCount = count;
			// Pays only for what was made, and the fraction stays for the next update: 0.35 less
			// three intervals of 0.1 leaves 0.05.
			this->emissionTimer -= (float)count * this->emissionInterval;
			// What one update may not make is dropped, not carried into the frames after a stall.
			if (count == maxEmissionPerUpdate && this->emissionQuota > count)
			{
				this->emissionTimer = 0.0f;
			}
		}
		if (this->aliveCount >= this->limit)
		{
			// Time spent at the limit earns nothing; otherwise a burst would follow as soon as
			// places came free.
			this->emissionTimer = 0.0f;
		}
	}

	// Gives a random point relative to the emitter's position. The dimensions are full extents, so
	// a shape reaches at most half of them to either side. Point has no branch and falls through
	// to the zero vector.
	mvec3 Emitter::_shapeOffset()
	{
		const mvec3& d = this->dimensions;
		if (this->type == Type::Box)
		{
			// Separate statements fix the order of the random draws, which constructor arguments
			// would leave unspecified.
			float x = d.x * (randomUnit() - 0.5f);
			float y = d.y * (randomUnit() - 0.5f);
			float z = d.z * (randomUnit() - 0.5f);
			return mvec3(x, y, z);
		}
		if (this->type == Type::HollowBox)
		{
			// Each coordinate on +D/2 or -D/2: the eight corners of the box.
			float k = (float)(int)(2.0f * randomUnit());
			float x = d.x * 0.5f - k * d.x;
			k = (float)(int)(2.0f * randomUnit());
			float y = d.y * 0.5f - k * d.y;
			k = (float)(int)(2.0f * randomUnit());
			float z = d.z * 0.5f - k * d.z;
			return mvec3(x, y, z);
		}
		if (this->type == Type::Sphere)
		{
			// phi spans a full circle and theta half of one, which together cover every direction.
			// rho moves the point between centre and surface; HollowSphere has no such factor and
			// stays on the surface.
			this->rho = randomUnit();
			this->phi = twoPi * randomUnit();
			this->theta = pi * randomUnit();
			this->sinPhi = sinf64(this->phi);
			return mvec3(d.x * 0.5f * this->rho * cosf64(this->phi), d.y * 0.5f * this->rho * this->sinPhi * sinf64(this->theta),
			             d.z * 0.5f * this->rho * this->sinPhi * cosf64(this->theta));
		}
		if (this->type == Type::HollowSphere)
		{
			this->phi = dorvik::randomFloat(twoPi);
			this->theta = dorvik::randomFloat(pi);
			this->sinPhi = sinf64(this->phi);
			return mvec3(d.x * 0.5f * cosf64(this->phi), d.y * 0.5f * this->sinPhi * sinf64(this->theta),
			             d.z * 0.5f * this->sinPhi * cosf64(this->theta));
		}
		if (this->type == Type::Cylinder)
		{
			this->rho = dorvik::randomFloat(1.0f);
			this->phi = dorvik::randomFloat(twoPi);
			// The cylinder stands along y, with its round section in x and z.
			float y = d.y * (randomUnit() - 0.5f);
			return mvec3(d.x * 0.5f * this->rho * cosf64(this->phi), y, d.z * 0.5f * this->rho * sinf64(this->phi));
		}
		if (this->type == Type::HollowCylinder)
		{
			this->phi = dorvik::randomFloat(twoPi);
			float y = d.y * (randomUnit() - 0.5f);
			return mvec3(d.x * 0.5f * cosf64(this->phi), y, d.z * 0.5f * sinf64(this->phi));
		}
		if (this->type == Type::Circle)
		{
			this->rho = dorvik::randomFloat(1.0f);
			this->phi = dorvik::randomFloat(twoPi);
			// The circle lies in the xy plane, at a fixed z of half the depth.
			return mvec3(d.x * 0.5f * this->rho * cosf64(this->phi), d.y * 0.5f * this->rho * sinf64(this->phi), d.z * 0.5f);
		}
		if (this->type == Type::HollowCircle)
		{
			this->phi = dorvik::randomFloat(twoPi);
			return mvec3(d.x * 0.5f * cosf64(this->phi), d.y * 0.5f * sinf64(this->phi), d.z * 0.5f);
		}
		return mvec3();
	}

	void Emitter::_createParticle(float timeShare)
	{
		if (this->space == nullptr)
		{
			return; // particles live in a space; an unregistered emitter has nowhere to put them
		}
		this->newPosition = this->_shapeOffset() + this->position + this->space->position;
		Particle* particle = new Particle();
		// _addNewParticle() is passed only the time share, so the particle has to be stored in the
		// space before that call.
		this->space->newParticle = particle;
		// A single-valued range uses up no random number. The others draw one each, so life, size,
		// scale and the rest vary independently.
		particle->life = (this->life.isSingle() ? this->life.min : lerpRange(this->life, randomUnit()));
		particle->position = this->newPosition;
		particle->direction = (this->direction.isSingle() ? this->direction.min : lerpRange(this->direction, randomUnit()));
		particle->size = (this->size.isSingle() ? this->size.min : lerpRange(this->size, randomUnit()));
		particle->scale = (this->scale.isSingle() ? this->scale.min : lerpRange(this->scale, randomUnit()));
		particle->angle = (this->angle.isSingle() ? this->angle.min : lerpRange(this->angle, randomUnit()));
		this->particles.add(particle);
		mvec3 displacement = this->space->_addNewParticle(timeShare);
		// Adds the heading of the first movement to the rolled angle, in degrees. y is negated:
		// (3, -3) gives atan2(3, 3), which is 45. A zero movement has no heading and is skipped.
		if (this->angleAligned && displacement != mvec3())
		{
			particle->angle += (float)(std::atan2(-(double)displacement.y, (double)displacement.x) * degreesPerRadian);
		}
	}

	void Emitter::draw(const mvec2& offset)
	{
		this->_draw(offset, nullptr);
	}

	void Emitter::draw(const mvec2& offset, const vessa::Color& color)
	{
		if (color.a == 0)
		{
			return;
		}
		this->_draw(offset, &color);
	}

	void Emitter::_draw(const mvec2& offset, const vessa::Color* color)
	{
		// Without a texture there is no size to draw with and nothing to draw.
		if (this->texture == nullptr || vessa::renderSystem == nullptr)
		{
			return;
		}
		// A load that waited for the loader threads can return before the pixels were uploaded;
		// the second call uploads them.
		if (!this->texture->load() || !this->texture->isLoaded())
		{
			this->texture->load();
		}
		mvec2 textureSize((float)this->texture->getWidth(), (float)this->texture->getHeight());
		int count = this->particles.size();
		// Sized once per draw for every particle it may draw: growing by a quad at a time copies the
		// whole buffer per quad wherever the allocator cannot grow a block in place.
		const int most = std::min(count, this->limit);
		if ((size_t)most * 6 > this->vertices.size())
		{
			this->_growVertices(most);
		}
		int quads = 0;
		for (int k = 0; k < count && quads < this->limit; ++k)
		{
			// Reversed, the newest particle comes first: of five, k = 0 takes index 4. Later quads
			// are drawn over earlier ones, so this decides which particles end up on top.
			Particle* particle = this->particles[this->reverseRendering ? count - 1 - k : k];
			// Skipped particles take no quad, so the buffer fills without gaps and its first quads
			// * 6 vertices are the ones to render.
			if (!particle->isAlive() || particle->color.a == 0)
			{
				continue;
			}
			if (this->space != nullptr)
			{
				this->space->newParticle = particle;
			}
			vessa::Color shade = (color != nullptr ? particle->color * *color : particle->color);
			// The index stays in range because quads is below both count and limit here, and the
			// buffer holds at least the smaller of the two.
			this->_writeQuad(&this->vertices[(size_t)quads * 6], *particle, offset, textureSize,
			                 vessa::renderSystem->getNativeColorUInt(shade));
			++quads;
		}
		if (quads == 0)
		{
			return;
		}
		vessa::renderSystem->setTexture(this->texture);
		vessa::renderSystem->setBlendMode(this->blendMode);
		vessa::renderSystem->setColorMode(this->colorMode, this->colorModeFactor);
		vessa::renderSystem->render(vessa::RenderOperation::TriangleList, this->vertices.data(), quads * 6);
	}

	void Emitter::_growVertices(int quads)
	{
		// The vector's capacity grows geometrically and is kept, so a steady count reuses it every frame.
		size_t old = this->vertices.size();
		this->vertices.resize((size_t)quads * 6);
		// Only the new vertices need values. old is a multiple of 6, so i % 6 starts on the first
		// corner of a quad.
		for (size_t i = old; i < this->vertices.size(); ++i)
		{
			vessa::ColoredTexturedVertex& vertex = this->vertices[i];
			vertex.color = 0xFFFFFFFF;
			vertex.u = quadUs[i % 6];
			vertex.v = quadVs[i % 6];
		}
	}

	void Emitter::_writeQuad(vessa::ColoredTexturedVertex* out, const Particle& particle, const mvec2& offset, const mvec2& textureSize,
	                         uint32_t nativeColor) const
	{
		// size is a multiple of the texture's size: 1 with a texture 64 wide and a scale of 0.5
		// gives a half width of 16.
		float halfWidth = particle.size.x * textureSize.x * particle.scale * 0.5f;
		float halfHeight = particle.size.y * textureSize.y * particle.scale * 0.5f;
		float centerX = particle.position.x + offset.x;
		float centerY = particle.position.y + offset.y;
		// Corners c0 (-w, -h), c1 (w, -h), c2 (-w, h), c3 (w, h) about the centre; turned by the angle
		// about (0, 0, -1): (x, y) becomes (x cos a + y sin a, -x sin a + y cos a). The four products
		// give every corner, each sum rounded as the rotation matrix's own.
		float xs[4] = {-halfWidth, halfWidth, -halfWidth, halfWidth};
		float ys[4] = {-halfHeight, -halfHeight, halfHeight, halfHeight};
		// An angle of 0 skips the trigonometry and keeps the corners exact.
		if (particle.angle != 0.0f)
		{
			double radians = (double)particle.angle * degreesToRadians;
			float c = (float)std::cos(radians);
			float s = (float)std::sin(radians);
			float cw = c * halfWidth;
			float sh = s * halfHeight;
			float sw = s * halfWidth;
			float ch = c * halfHeight;
			// With half sizes of 2 and 1 and an angle of 90, c0 moves from (-2, -1) to about (-1,
			// 2).
			xs[0] = -cw - sh;
			ys[0] = sw - ch;
			xs[1] = cw - sh;
			ys[1] = -sw - ch;
			xs[2] = -cw + sh;
			ys[2] = sw + ch;
			xs[3] = cw + sh;
			ys[3] = -sw + ch;
		}
		// Two triangles: c0, c1, c2, then c1, c2, c3.
		static const int order[6] = {0, 1, 2, 1, 2, 3};
		for (int i = 0; i < 6; ++i)
		{
			out[i].x = centerX + xs[order[i]];
			out[i].y = centerY + ys[order[i]];
			out[i].z = 0.0f;
			out[i].color = nativeColor;
		}
	}
} // namespace vessaparticle
