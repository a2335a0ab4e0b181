#include "sonra/Player.h"

#include "api/Binding.h"
#include "api/api.h"
#include "sonra/AudioManager.h"
#include "sonra/Buffer.h"
#include "sonra/sonra.h"

// The Lua class "sonra.Player". Its methods hold the manager lock around the player operation,
// which needs it, and release it also when the operation throws.
namespace sonra::api
{
	namespace
	{
		using C = Call<Player>;

		inline constexpr const char* playerText = "sonra.Player";

		// The global manager's lock for one call; none while no manager exists.
		class ManagerLock
		{
		public:
			ManagerLock() : held(manager != nullptr ? &manager->getMutex() : nullptr)
			{
				if (held != nullptr)
				{
					held->lock();
				}
			}
			~ManagerLock()
			{
				if (held != nullptr)
				{
					held->unlock();
				}
			}
			ManagerLock(const ManagerLock&) = delete;
			ManagerLock& operator=(const ManagerLock&) = delete;

		private:
			dorvik::Mutex* held;
		};

		constexpr MethodRow<Player> methods[] = {
		    {"play", "nb", 0,
		     [](C& c)
		     {
			     const float fadeTime = c.number(1, 0.0f);
			     const bool looping = c.flag(2, false);
			     ManagerLock lock;
			     c.receiver()->play(fadeTime, looping);
		     }},
		    {"playAsync", "nb", 0,
		     [](C& c)
		     {
			     const float fadeTime = c.number(1, 0.0f);
			     const bool looping = c.flag(2, false);
			     ManagerLock lock;
			     c.receiver()->playAsync(fadeTime, looping);
		     }},
		    {"stop", "n", 0,
		     [](C& c)
		     {
			     const float fadeTime = c.number(1, 0.0f);
			     ManagerLock lock;
			     c.receiver()->stop(fadeTime);
		     }},
		    {"pause", "n", 0,
		     [](C& c)
		     {
			     const float fadeTime = c.number(1, 0.0f);
			     ManagerLock lock;
			     c.receiver()->pause(fadeTime);
		     }},
		};
		constexpr int methodCount = (int)(sizeof(methods) / sizeof(methods[0]));

		constexpr PropertyRow<Player> properties[] = {
		    {"gain", [](C& c) { c.pushNumber(c.receiver()->getGain()); }, [](Player* self, float value) { self->setGain(value); }},
		    {"pitch", [](C& c) { c.pushNumber(c.receiver()->getPitch()); }, [](Player* self, float value) { self->setPitch(value); }},
		    {"sound", [](C& c) { c.pushObject(c.receiver()->getSound(), soundClass); }, nullptr},
		    {"name", [](C& c) { c.pushString(c.receiver()->getName()); }, nullptr},
		    {"filename", [](C& c) { c.pushString(c.receiver()->getFilename()); }, nullptr},
		    {"duration", [](C& c) { c.pushNumber(c.receiver()->getDuration()); }, nullptr},
		    {"size", [](C& c) { c.pushNumber(c.receiver()->getSize()); }, nullptr},
		    {"buffer_size", [](C& c) { c.pushNumber(c.receiver()->getBufferSize()); }, nullptr},
		    {"buffer_idle_time", [](C& c) { c.pushNumber(c.receiver()->getBuffer()->getIdleTime()); }, nullptr},
		    {"source_size", [](C& c) { c.pushNumber(c.receiver()->getSourceSize()); }, nullptr},
		    {"time_position", [](C& c) { c.pushNumber(c.receiver()->getTimePosition()); }, nullptr},
		    {"sample_position", [](C& c) { c.pushNumber(c.receiver()->getSamplePosition()); }, nullptr},
		    {"category", [](C& c) { c.pushObject(c.receiver()->getCategory(), categoryClass); }, nullptr},
		    {"playing", [](C& c) { c.pushBool(c.receiver()->isPlaying()); }, nullptr},
		    {"async_play_queued", [](C& c) { c.pushBool(c.receiver()->isAsyncPlayQueued()); }, nullptr},
		    {"paused", [](C& c) { c.pushBool(c.receiver()->isPaused()); }, nullptr},
		    {"fading", [](C& c) { c.pushBool(c.receiver()->isFading()); }, nullptr},
		    {"fading_in", [](C& c) { c.pushBool(c.receiver()->isFadingIn()); }, nullptr},
		    {"fading_out", [](C& c) { c.pushBool(c.receiver()->isFadingOut()); }, nullptr},
		    {"looping", [](C& c) { c.pushBool(c.receiver()->isLooping()); }, nullptr},
		};
		constexpr size_t propertyCount = sizeof(properties) / sizeof(properties[0]);
	} // namespace

	void registerPlayerClass()
	{
		using bindra::entry;
		bindra::declareWeakClass(playerClass, "bindra.WeakClass");
		bindra::registerMetaFunction(&entry<PropertyIndex<Player, properties, propertyCount, &playerClass>>, "__index");
		bindra::registerMetaFunction(&entry<PropertyNewIndex<Player, properties, propertyCount, &playerClass>>, "__newindex");
		bindra::registerMetaFunction(&entry<FixedText<Player, &playerClass, &playerText>>, "__tostring");
		registerMethods<Player, methods, &playerClass>(std::make_integer_sequence<int, methodCount>());
		bindra::endTable();
	}
} // namespace sonra::api
