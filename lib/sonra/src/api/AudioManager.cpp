/*
 * Exposes the audio manager to Lua through a table of methods and a table of properties. A row
 * pairs a Lua name with a small body that converts the arguments, calls the manager and pushes a
 * result if there is one. Where a lookup needs the manager lock, the body reads its arguments
 * first, keeps the result in a local and pushes it once the lock is released. Sounds, players and
 * categories are handed out as weak objects, which the library goes on owning.
 * registerManagerClass() puts both tables into the Lua class.
 */
#include "sonra/AudioManager.h"

#include <iterator>

#include "api/api.h"
#include "bindra/Rows.h"
#include "sonra/Category.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"

// The Lua class "sonra.AudioManager". Rows marked "locked" hold the manager lock around the call
// (released also when it throws); the others call operations that take it themselves.
namespace sonra::api
{
	namespace
	{
		using C = bindra::Call<bindra::WeakMethod<AudioManager>>;
		using Lock = dorvik::Mutex::ScopeLock;

		inline constexpr const char* managerText = "<sonra.AudioManager>";

		BufferMode bufferModeOf(C& c, int index)
		{
			// A number such as 2.9 means its integer part; an undefined one throws.
			return BufferMode(bindra::toInt(lua_tonumber(c.lua(), index)));
		}

		SourceMode sourceModeOf(C& c, int index)
		{
			return SourceMode(bindra::toInt(lua_tonumber(c.lua(), index)));
		}

		// Plays by name with the defaults of absent arguments: no fade, once, full gain.
		template <void (AudioManager::*operation)(const dstr&, float, bool, float)> void playByName(C& c)
		{
			(c.receiver()->*operation)(c.string(1), (float)c.number(2, 0.0), c.flag(3, false), (float)c.number(4, 1.0));
		}

		template <void (AudioManager::*operation)(const dstr&, float)> void stopByName(C& c)
		{
			const dstr name = c.string(1);
			// The name is converted before the lock is taken, which keeps that step out of the
			// locked span. An absent fade time counts as 0.
			Lock lock(&c.receiver()->getMutex());
			(c.receiver()->*operation)(name, (float)c.number(2, 0.0));
		}

		template <bool (AudioManager::*query)(const dstr&)> void askByName(C& c)
		{
			const dstr name = c.string(1);
			bool result = false;
			{
				// The block ends the lock before the result is pushed, so Lua's stack is not
				// touched while other threads wait.
				Lock lock(&c.receiver()->getMutex());
				result = (c.receiver()->*query)(name);
			}
			c.pushBool(result);
		}

		// The third entry of a row lists the accepted argument counts as digits: "23" lets
		// createSound go without its prefix, "01" lets stopAll go without a fade time. It is
		// nullptr where the body reads every argument the signature names. Rows with several
		// counts need a default for each argument that may be absent.
		constexpr bindra::Row<bindra::WeakMethod<AudioManager>> methods[] = {
		    {"createCategory", "snn", nullptr,
		     [](C& c)
		     {
			     // Both modes are converted before the manager is called, so a number that cannot
			     // be converted throws before a category is made.
			     const BufferMode bufferMode = bufferModeOf(c, 2);
			     const SourceMode sourceMode = sourceModeOf(c, 3);
			     c.pushWeak(c.receiver()->createCategory(c.string(1), bufferMode, sourceMode), categoryClass);
		     }},
		    {"getCategory", "s", nullptr,
		     [](C& c)
		     {
			     const dstr name = c.string(1);
			     Category* category = nullptr;
			     {
				     Lock lock(&c.receiver()->getMutex());
				     category = c.receiver()->getCategory(name);
			     }
			     c.pushWeak(category, categoryClass);
		     }},
		    {"hasCategory", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->hasCategory(c.string(1))); }},
		    {"createSound", "sss", "23",
		     [](C& c)
		     {
			     const dstr filename = c.string(1);
			     const dstr categoryName = c.string(2);
			     const dstr prefix = c.string(3, "");
			     Sound* sound = nullptr;
			     {
				     Lock lock(&c.receiver()->getMutex());
				     sound = c.receiver()->createSound(filename, categoryName, prefix);
			     }
			     c.pushWeak(sound, soundClass);
		     }},
		    {"getSound", "s", nullptr,
		     [](C& c)
		     {
			     const dstr name = c.string(1);
			     Sound* sound = nullptr;
			     {
				     Lock lock(&c.receiver()->getMutex());
				     sound = c.receiver()->getSound(name);
			     }
			     c.pushWeak(sound, soundClass);
		     }},
		    {"hasSound", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->hasSound(c.string(1))); }},
		    {"destroySound", "l", nullptr,
		     [](C& c)
		     {
			     // Only a sound the manager holds: any other table is refused, its pointer never used.
			     const void* object = bindra::getCPointer(c.lua(), 1);
			     AudioManager* audio = c.receiver();
			     {
				     Lock lock(&audio->getMutex());
				     // The pointer passed on below is the manager's own typed entry; the one from
				     // Lua serves for comparison only.
				     for (const auto& entry : audio->getSounds())
				     {
					     if (entry.second == object)
					     {
						     audio->destroySound(entry.second);
						     // Leaves at once, since destroying the sound may change the container
						     // this loop walks.
						     return;
					     }
				     }
			     }
			     c.fail("Audio Manager: destroySound needs a sound of the manager!");
		     }},
		    {"destroySoundsWithPrefix", "s", nullptr,
		     [](C& c)
		     {
			     const dstr prefix = c.string(1);
			     Lock lock(&c.receiver()->getMutex());
			     c.receiver()->destroySoundsWithPrefix(prefix);
		     }},
		    {"createSoundsFromPath", "sss", "123",
		     [](C& c)
		     {
			     // The count picks the call. With one or two arguments the two-string form is
			     // used, and a missing second one becomes the empty string.
			     if (c.count() == 3)
			     {
				     c.receiver()->createSoundsFromPath(c.string(1), c.string(2), c.string(3));
			     }
			     else
			     {
				     c.receiver()->createSoundsFromPath(c.string(1), c.string(2, ""));
			     }
		     }},
		    {"createPlayer", "s", nullptr,
		     [](C& c)
		     {
			     const dstr name = c.string(1);
			     Player* player = nullptr;
			     {
				     Lock lock(&c.receiver()->getMutex());
				     player = c.receiver()->createPlayer(name);
			     }
			     c.pushWeak(player, playerClass);
		     }},
		    {"destroyPlayer", "l", nullptr,
		     [](C& c)
		     {
			     // Only a player made by createPlayer: the manager's own players end by themselves.
			     const void* object = bindra::getCPointer(c.lua(), 1);
			     AudioManager* audio = c.receiver();
			     Player* player = nullptr;
			     {
				     // Covers the search alone: destroyPlayer() is called further down, after this
				     // block has released the lock, because it takes the lock itself.
				     Lock lock(&audio->getMutex());
				     for (Player* candidate : audio->getPlayers())
				     {
					     // A managed player is skipped, so player stays null and the call fails
					     // below even though the address is known.
					     if (candidate == object && !audio->getManagedPlayers().has(candidate))
					     {
						     player = candidate;
					     }
				     }
			     }
			     if (player == nullptr)
			     {
				     // The call after this relies on fail() not returning, because player is null
				     // here.
				     c.fail("Audio Manager: destroyPlayer needs a player made by createPlayer!");
			     }
			     audio->destroyPlayer(player);
		     }},
		    {"play", "snbn", "1234", &playByName<&AudioManager::play>},
		    {"playAsync", "snbn", "1234", &playByName<&AudioManager::playAsync>},
		    {"stop", "sn", "12", &stopByName<&AudioManager::stop>},
		    {"stopFirst", "sn", "12", &stopByName<&AudioManager::stopFirst>},
		    {"stopAll", "n", "01",
		     [](C& c)
		     {
			     Lock lock(&c.receiver()->getMutex());
			     c.receiver()->stopAll((float)c.number(1, 0.0));
		     }},
		    {"stopCategory", "sn", "12", &stopByName<&AudioManager::stopCategory>},
		    {"isAnyPlaying", "s", nullptr, &askByName<&AudioManager::isAnyPlaying>},
		    {"isAnyFading", "s", nullptr, &askByName<&AudioManager::isAnyFading>},
		    {"isAnyFadingIn", "s", nullptr, &askByName<&AudioManager::isAnyFadingIn>},
		    {"isAnyFadingOut", "s", nullptr, &askByName<&AudioManager::isAnyFadingOut>},
		    {"clearMemory", "", nullptr,
		     [](C& c)
		     {
			     Lock lock(&c.receiver()->getMutex());
			     c.receiver()->clearMemory();
		     }},
		};

		// Plain fields are read without the lock; the global gain's accessors take it themselves.
		constexpr bindra::PropertyRow<bindra::WeakMethod<AudioManager>> properties[] = {
		    {"name", [](C& c) { c.pushString(c.receiver()->getName()); }, nullptr},
		    {"sampling_rate", [](C& c) { c.pushNumber(c.receiver()->getSamplingRate()); }, nullptr},
		    {"channels", [](C& c) { c.pushNumber(c.receiver()->getChannels()); }, nullptr},
		    {"bits_per_sample", [](C& c) { c.pushNumber(c.receiver()->getBitsPerSample()); }, nullptr},
		    {"enabled", [](C& c) { c.pushBool(c.receiver()->isEnabled()); }, nullptr},
		    {"suspended", [](C& c) { c.pushBool(c.receiver()->isSuspended()); }, nullptr},
		    {"idle_player_unload_time", [](C& c) { c.pushNumber(c.receiver()->getIdlePlayerUnloadTime()); },
		     &bindra::writeNumber<&AudioManager::setIdlePlayerUnloadTime>},
		    {"global_gain", [](C& c) { c.pushNumber(c.receiver()->getGlobalGain()); }, &bindra::writeNumber<&AudioManager::setGlobalGain>},
		};

		// The property table is reached only through the first two rows: __index reads and
		// __newindex writes. A property whose last entry is nullptr has no writer and is
		// read-only.
		constexpr bindra::Row<bindra::WeakMethod<AudioManager>> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, properties); }, bindra::RowLookup},
		    {"__tostring", "", nullptr, [](C& c) { c.pushString(managerText); }},
		};
		// Adding or removing a method has to be matched here, or the build stops.
		static_assert(std::size(methods) == 22);
	} // namespace

	// The order matters: declareWeakClass() opens the class table, both registrations fill it, and
	// endTable() closes it.
	void registerManagerClass()
	{
		bindra::declareWeakClass(managerClass, "bindra.WeakClass");
		bindra::registerRows<bindra::WeakMethod<AudioManager>, metaRows, std::size(metaRows), &managerClass>();
		bindra::registerRows<bindra::WeakMethod<AudioManager>, methods, std::size(methods), &managerClass>();
		bindra::endTable();
	}
} // namespace sonra::api
