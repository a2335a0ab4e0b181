#include "sonra/AudioManager.h"

#include "api/Binding.h"
#include "api/api.h"
#include "sonra/Category.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"

// The Lua class "sonra.AudioManager". Rows marked "locked" hold the manager lock around the call
// (released also when it throws); the others call operations that take it themselves.
namespace sonra::api
{
	namespace
	{
		using C = Call<AudioManager>;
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
			(c.receiver()->*operation)(c.string(1), c.number(2, 0.0f), c.flag(3, false), c.number(4, 1.0f));
		}

		template <void (AudioManager::*operation)(const dstr&, float)> void stopByName(C& c)
		{
			const dstr name = c.string(1);
			Lock lock(&c.receiver()->getMutex());
			(c.receiver()->*operation)(name, c.number(2, 0.0f));
		}

		template <bool (AudioManager::*query)(const dstr&)> void askByName(C& c)
		{
			const dstr name = c.string(1);
			bool result = false;
			{
				Lock lock(&c.receiver()->getMutex());
				result = (c.receiver()->*query)(name);
			}
			c.pushBool(result);
		}

		constexpr MethodRow<AudioManager> methods[] = {
		    {"createCategory", "snn", -1,
		     [](C& c)
		     {
			     const BufferMode bufferMode = bufferModeOf(c, 2);
			     const SourceMode sourceMode = sourceModeOf(c, 3);
			     c.pushObject(c.receiver()->createCategory(c.string(1), bufferMode, sourceMode), categoryClass);
		     }},
		    {"getCategory", "s", -1,
		     [](C& c)
		     {
			     const dstr name = c.string(1);
			     Category* category = nullptr;
			     {
				     Lock lock(&c.receiver()->getMutex());
				     category = c.receiver()->getCategory(name);
			     }
			     c.pushObject(category, categoryClass);
		     }},
		    {"hasCategory", "s", -1, [](C& c) { c.pushBool(c.receiver()->hasCategory(c.string(1))); }},
		    {"createSound", "sss", 2,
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
			     c.pushObject(sound, soundClass);
		     }},
		    {"getSound", "s", -1,
		     [](C& c)
		     {
			     const dstr name = c.string(1);
			     Sound* sound = nullptr;
			     {
				     Lock lock(&c.receiver()->getMutex());
				     sound = c.receiver()->getSound(name);
			     }
			     c.pushObject(sound, soundClass);
		     }},
		    {"hasSound", "s", -1, [](C& c) { c.pushBool(c.receiver()->hasSound(c.string(1))); }},
		    {"destroySound", "l", -1,
		     [](C& c)
		     {
			     // Only a sound the manager holds: any other table is refused, its pointer never used.
			     const void* object = c.pointer(1);
			     AudioManager* audio = c.receiver();
			     {
				     Lock lock(&audio->getMutex());
				     for (const auto& entry : audio->getSounds())
				     {
					     if (entry.second == object)
					     {
						     audio->destroySound(entry.second);
						     return;
					     }
				     }
			     }
			     c.fail("Audio Manager: destroySound needs a sound of the manager!");
		     }},
		    {"destroySoundsWithPrefix", "s", -1,
		     [](C& c)
		     {
			     const dstr prefix = c.string(1);
			     Lock lock(&c.receiver()->getMutex());
			     c.receiver()->destroySoundsWithPrefix(prefix);
		     }},
		    {"createSoundsFromPath", "sss", 1,
		     [](C& c)
		     {
			     if (c.count() == 3)
			     {
				     c.receiver()->createSoundsFromPath(c.string(1), c.string(2), c.string(3));
			     }
			     else
			     {
				     c.receiver()->createSoundsFromPath(c.string(1), c.string(2, ""));
			     }
		     }},
		    {"createPlayer", "s", -1,
		     [](C& c)
		     {
			     const dstr name = c.string(1);
			     Player* player = nullptr;
			     {
				     Lock lock(&c.receiver()->getMutex());
				     player = c.receiver()->createPlayer(name);
			     }
			     c.pushObject(player, playerClass);
		     }},
		    {"destroyPlayer", "l", -1,
		     [](C& c)
		     {
			     // Only a player made by createPlayer: the manager's own players end by themselves.
			     const void* object = c.pointer(1);
			     AudioManager* audio = c.receiver();
			     Player* player = nullptr;
			     {
				     Lock lock(&audio->getMutex());
				     for (Player* candidate : audio->getPlayers())
				     {
					     if (candidate == object && !audio->getManagedPlayers().has(candidate))
					     {
						     player = candidate;
					     }
				     }
			     }
			     if (player == nullptr)
			     {
				     c.fail("Audio Manager: destroyPlayer needs a player made by createPlayer!");
			     }
			     audio->destroyPlayer(player);
		     }},
		    {"play", "snbn", 1, &playByName<&AudioManager::play>},
		    {"playAsync", "snbn", 1, &playByName<&AudioManager::playAsync>},
		    {"stop", "sn", 1, &stopByName<&AudioManager::stop>},
		    {"stopFirst", "sn", 1, &stopByName<&AudioManager::stopFirst>},
		    {"stopAll", "n", 0,
		     [](C& c)
		     {
			     Lock lock(&c.receiver()->getMutex());
			     c.receiver()->stopAll(c.number(1, 0.0f));
		     }},
		    {"stopCategory", "sn", 1, &stopByName<&AudioManager::stopCategory>},
		    {"isAnyPlaying", "s", -1, &askByName<&AudioManager::isAnyPlaying>},
		    {"isAnyFading", "s", -1, &askByName<&AudioManager::isAnyFading>},
		    {"isAnyFadingIn", "s", -1, &askByName<&AudioManager::isAnyFadingIn>},
		    {"isAnyFadingOut", "s", -1, &askByName<&AudioManager::isAnyFadingOut>},
		    {"clearMemory", "", -1,
		     [](C& c)
		     {
			     Lock lock(&c.receiver()->getMutex());
			     c.receiver()->clearMemory();
		     }},
		};

		// Plain fields are read without the lock; the global gain's accessors take it themselves.
		constexpr PropertyRow<AudioManager> properties[] = {
		    {"name", [](C& c) { c.pushString(c.receiver()->getName()); }, nullptr},
		    {"sampling_rate", [](C& c) { c.pushNumber(c.receiver()->getSamplingRate()); }, nullptr},
		    {"channels", [](C& c) { c.pushNumber(c.receiver()->getChannels()); }, nullptr},
		    {"bits_per_sample", [](C& c) { c.pushNumber(c.receiver()->getBitsPerSample()); }, nullptr},
		    {"enabled", [](C& c) { c.pushBool(c.receiver()->isEnabled()); }, nullptr},
		    {"suspended", [](C& c) { c.pushBool(c.receiver()->isSuspended()); }, nullptr},
		    {"idle_player_unload_time", [](C& c) { c.pushNumber(c.receiver()->getIdlePlayerUnloadTime()); },
		     [](AudioManager* self, float value) { self->setIdlePlayerUnloadTime(value); }},
		    {"global_gain", [](C& c) { c.pushNumber(c.receiver()->getGlobalGain()); },
		     [](AudioManager* self, float value) { self->setGlobalGain(value); }},
		};

		constexpr size_t propertyCount = sizeof(properties) / sizeof(properties[0]);
		constexpr int methodCount = (int)(sizeof(methods) / sizeof(methods[0]));
		static_assert(methodCount == 22);
	} // namespace

	void registerManagerClass()
	{
		using bindra::entry;
		bindra::declareWeakClass(managerClass, "bindra.WeakClass");
		bindra::registerMetaFunction(&entry<PropertyIndex<AudioManager, properties, propertyCount, &managerClass>>, "__index");
		bindra::registerMetaFunction(&entry<PropertyNewIndex<AudioManager, properties, propertyCount, &managerClass>>, "__newindex");
		bindra::registerMetaFunction(&entry<FixedText<AudioManager, &managerClass, &managerText>>, "__tostring");
		registerMethods<AudioManager, methods, &managerClass>(std::make_integer_sequence<int, methodCount>());
		bindra::endTable();
	}
} // namespace sonra::api
