/*
 * Exposes a player to Lua: four methods that start, stop or pause it, and a property table for its
 * state. Each method reads its arguments, takes the global manager's lock through ManagerLock and
 * calls the player, the lock ending with the body's scope. Properties go through __index and
 * __newindex, where only gain and pitch can be written. registerPlayerClass() puts methods and
 * metamethods into one class table.
 */
#include "sonra/Player.h"

#include <iterator>

#include "api/api.h"
#include "bindra/Rows.h"
#include "sonra/AudioManager.h"
#include "sonra/Buffer.h"
#include "sonra/sonra.h"

// The Lua class "sonra.Player". Its methods hold the manager lock around the player operation,
// which needs it, and release it also when the operation throws.
namespace sonra::api
{
	namespace
	{
		using C = bindra::Call<bindra::WeakMethod<Player>>;

		inline constexpr const char* playerText = "sonra.Player";

		// The global manager's lock for one call; none while no manager exists.
		class ManagerLock
		{
		public:
			// The mutex is remembered, not looked up again, so the destructor unlocks the one that
			// was locked even if the global manager pointer has changed meanwhile.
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
			// A copy would unlock the same mutex a second time.
			ManagerLock(const ManagerLock&) = delete;
			ManagerLock& operator=(const ManagerLock&) = delete;

		private:
			// Null when no manager existed at construction; the destructor then has nothing to
			// unlock.
			dorvik::Mutex* held;
		};

		// The digits in the third entry are the accepted argument counts. "012" lets play be
		// called with nothing, with a fade time, or with a fade time and the looping flag; looping
		// cannot be given without the fade time, as arguments go by position.
		constexpr bindra::Row<bindra::WeakMethod<Player>> methods[] = {
		    {"play", "nb", "012",
		     [](C& c)
		     {
			     const float fadeTime = (float)c.number(1, 0.0);
			     const bool looping = c.flag(2, false);
			     // Taken after the arguments are read, so the lock covers the player call alone.
			     ManagerLock lock;
			     c.receiver()->play(fadeTime, looping);
		     }},
		    {"playAsync", "nb", "012",
		     [](C& c)
		     {
			     const float fadeTime = (float)c.number(1, 0.0);
			     const bool looping = c.flag(2, false);
			     ManagerLock lock;
			     c.receiver()->playAsync(fadeTime, looping);
		     }},
		    {"stop", "n", "01",
		     [](C& c)
		     {
			     const float fadeTime = (float)c.number(1, 0.0);
			     ManagerLock lock;
			     c.receiver()->stop(fadeTime);
		     }},
		    {"pause", "n", "01",
		     [](C& c)
		     {
			     const float fadeTime = (float)c.number(1, 0.0);
			     ManagerLock lock;
			     c.receiver()->pause(fadeTime);
		     }},
		};

		// The sound and the category are pushed as weak objects, the rest as plain values that
		// hold the state at the time of the read.
		constexpr bindra::PropertyRow<bindra::WeakMethod<Player>> properties[] = {
		    {"gain", [](C& c) { c.pushNumber(c.receiver()->getGain()); }, &bindra::writeNumber<&Player::setGain>},
		    {"pitch", [](C& c) { c.pushNumber(c.receiver()->getPitch()); }, &bindra::writeNumber<&Player::setPitch>},
		    {"sound", [](C& c) { c.pushWeak(c.receiver()->getSound(), soundClass); }, nullptr},
		    {"name", [](C& c) { c.pushString(c.receiver()->getName()); }, nullptr},
		    {"filename", [](C& c) { c.pushString(c.receiver()->getFilename()); }, nullptr},
		    {"duration", [](C& c) { c.pushNumber(c.receiver()->getDuration()); }, nullptr},
		    {"size", [](C& c) { c.pushNumber(c.receiver()->getSize()); }, nullptr},
		    {"buffer_size", [](C& c) { c.pushNumber(c.receiver()->getBufferSize()); }, nullptr},
		    {"buffer_idle_time", [](C& c) { c.pushNumber(c.receiver()->getBuffer()->getIdleTime()); }, nullptr},
		    {"source_size", [](C& c) { c.pushNumber(c.receiver()->getSourceSize()); }, nullptr},
		    {"time_position", [](C& c) { c.pushNumber(c.receiver()->getTimePosition()); }, nullptr},
		    {"sample_position", [](C& c) { c.pushNumber(c.receiver()->getSamplePosition()); }, nullptr},
		    {"category", [](C& c) { c.pushWeak(c.receiver()->getCategory(), categoryClass); }, nullptr},
		    {"playing", [](C& c) { c.pushBool(c.receiver()->isPlaying()); }, nullptr},
		    {"async_play_queued", [](C& c) { c.pushBool(c.receiver()->isAsyncPlayQueued()); }, nullptr},
		    {"paused", [](C& c) { c.pushBool(c.receiver()->isPaused()); }, nullptr},
		    {"fading", [](C& c) { c.pushBool(c.receiver()->isFading()); }, nullptr},
		    {"fading_in", [](C& c) { c.pushBool(c.receiver()->isFadingIn()); }, nullptr},
		    {"fading_out", [](C& c) { c.pushBool(c.receiver()->isFadingOut()); }, nullptr},
		    {"looping", [](C& c) { c.pushBool(c.receiver()->isLooping()); }, nullptr},
		};

		constexpr bindra::Row<bindra::WeakMethod<Player>> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, properties); }, bindra::RowLookup},
		    {"__tostring", "", nullptr, [](C& c) { c.pushString(playerText); }},
		};
	} // namespace

	void registerPlayerClass()
	{
		// Has to come first, as it opens the table that both registrations fill until endTable()
		// closes it.
		bindra::declareWeakClass(playerClass, "bindra.WeakClass");
		bindra::registerRows<bindra::WeakMethod<Player>, metaRows, std::size(metaRows), &playerClass>();
		bindra::registerRows<bindra::WeakMethod<Player>, methods, std::size(methods), &playerClass>();
		bindra::endTable();
	}
} // namespace sonra::api
