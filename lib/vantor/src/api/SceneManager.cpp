/*
 * Lets Lua scripts query and drive the scene manager: its scenes, datasets, overlays, dialogs and
 * playlists. Field reads go through property rows that have no writers, and named calls go through
 * method rows that work on the receiver. Show and hide calls for overlays share one template that
 * looks the overlay up by name and hands it back to the script. Dialog calls first turn script
 * objects into contexts, and playlist registration builds a playlist group from Lua tables before
 * the manager gets it.
 */
#include "vantor/SceneManager.h"

#include <iterator>
#include <vector>

#include "api/vantor.h"
#include "bindra/Class.h"
#include "bindra/Rows.h"
#include "bindra/State.h"
#include "bindra_vessaui/api.h"
#include "sonra/MultiPlaylist.h"
#include "sonra/Playlist.h"
#include "vantor/menu/Dialog.h"
#include "vantor/menu/Overlay.h"
#include "vantor/scene/Base.h"
#include "vessaui/Dataset.h"

// The Lua class "vantor.SceneManager". Every property is read-only.
namespace vantor::api
{
	namespace
	{
		using M = bindra::Method<SceneManager>;
		using C = bindra::Call<M>;

		// The member pointer is a template argument, so each flag gets its own plain function that
		// fits a property row.
		template <bool SceneManager::*field> void readFlag(C& c)
		{
			c.pushBool(c.receiver()->*field);
		}

		// Tells onOverlay in which visibility the operation may run; visibility is read at the
		// time of the call.
		enum class When
		{
			Always,
			Hidden,
			Shown,
		};

		// Runs operation on the named overlay, or only while it is hidden or shown.
		template <auto operation, When when = When::Always> void onOverlay(C& c)
		{
			menu::Overlay* overlay = c.receiver()->findOverlay(c.string(1));
			// Always short-circuits, so visibility is not asked for. Hidden makes the right side
			// false and needs isVisible() to be false; Shown needs it to be true. So
			// instantShowOverlay on a visible overlay skips the operation.
			if (when == When::Always || overlay->isVisible() == (when == When::Shown))
			{
				(overlay->*operation)();
			}
			// Pushed even when the operation was skipped, so the script gets the overlay in either
			// case.
			c.pushNative(overlay);
		}

		// A native object that is not a context gives null.
		Context* contextAt(C& c, int index)
		{
			void* object = bindra::detail::checkedObject(c.lua(), index, bindra::detail::ObjectKind::Native, "", 0);
			// The raw pointer stands for the bindra::Class base and must be cast back to exactly
			// that type. Only then can dynamic_cast look for a Context, since it cannot start from
			// a void pointer.
			return (object != nullptr ? dynamic_cast<Context*>(static_cast<bindra::Class*>(object)) : nullptr);
		}

		constexpr bindra::PropertyRow<M> properties[] = {
		    {"running", &readFlag<&SceneManager::running>, nullptr},
		    {"active", &readFlag<&SceneManager::active>, nullptr},
		    {"finished", &readFlag<&SceneManager::finished>, nullptr},
		    {"use_async_loading", &readFlag<&SceneManager::useAsyncLoading>, nullptr},
		    {"time_delta", [](C& c) { c.pushNumber(c.receiver()->timeDelta); }, nullptr},
		    {"time", [](C& c) { c.pushNumber(c.receiver()->time); }, nullptr},
		    {"frame_count", [](C& c) { c.pushNumber(c.receiver()->frameCount); }, nullptr},
		    {"datasets",
		     [](C& c)
		     {
			     // This helper writes to the Lua stack directly, past the call object, so pushed()
			     // has to follow to account for the result.
			     bindra::pushWeakObjectArray(c.lua(), c.receiver()->getDatasets(), vessaui::api::datasetClass);
			     c.pushed();
		     },
		     nullptr},
		    {"overlays", [](C& c) { c.pushNatives(c.receiver()->getOverlays()); }, nullptr},
		    {"dialogs", [](C& c) { c.pushNatives(c.receiver()->getDialogs()); }, nullptr},
		    {"scene", [](C& c) { c.pushNative(c.receiver()->getScene()); }, nullptr},
		    {"next_scene", [](C& c) { c.pushNative(c.receiver()->getNextScene()); }, nullptr},
		    {"active_overlay", [](C& c) { c.pushNative(c.receiver()->getActiveOverlay()); }, nullptr},
		};

		// One playlist of the sounds; an entry of the marks whose key is a number (or a numeric string) and
		// whose value is true marks the sound at the same visiting position.
		sonra::MultiPlaylist* makePlaylistGroup(C& c)
		{
			lua_State* state = c.lua();
			// Slot 1 is the playlist name, slot 2 the table of sounds and slot 3 the optional
			// table of marks.
			const darray<dstr> sounds = bindra::getStringArray(state, 2);
			// Starts with one false per sound, so a missing or short marks table leaves the
			// remaining sounds unmarked.
			std::vector<bool> onlyOnce(sounds.size(), false);
			if (c.isTableAt(3))
			{
				// Counts visited entries and not key values. Marks of {true, false, true}, visited
				// in index order, mark sounds 0 and 2; an entry that fails the test below still
				// uses up its position.
				int position = 0;
				// A nil key starts the walk; after that lua_next takes the previous key from the
				// top of the stack.
				lua_pushnil(state);
				while (lua_next(state, 3) != 0)
				{
					// Only looks at the key's type and never converts the key in place, because
					// turning a number key into a string would confuse the next lua_next.
					bool numberKey =
					    (lua_type(state, -2) == LUA_TNUMBER || (lua_type(state, -2) == LUA_TSTRING && lua_isnumber(state, -2)));
					// The bound on position drops marks beyond the last sound: with two sounds, a
					// third true entry is ignored.
					if (numberKey && lua_type(state, -1) == LUA_TBOOLEAN && lua_toboolean(state, -1) != 0 &&
					    position < (int)onlyOnce.size())
					{
						onlyOnce[position] = true;
					}
					++position;
					// Removes the value but leaves the key, which the next lua_next needs.
					lua_pop(state, 1);
				}
			}
			// Held by a raw pointer while it is filled, so the catch block deletes it if adding a
			// sound throws, then passes the error on.
			auto* playlist = new sonra::Playlist();
			try
			{
				for (int i = 0; i < sounds.size(); ++i)
				{
					playlist->addSound(sounds[i], onlyOnce[(size_t)i]);
				}
			}
			catch (...)
			{
				delete playlist;
				throw;
			}
			auto* group = new sonra::MultiPlaylist();
			// The playlist joins the group only once all its sounds are in, so the group is not
			// handed a half-filled one.
			group->registerPlaylist(playlist);
			return group;
		}

		constexpr bindra::Row<M> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup},
		    // The base kind's own refuses writes only for classes with a superclass table; this class is
		    // declared straight on the base kind, so it refuses them itself.
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, properties); }, bindra::RowLookup},
		    {"__tostring", "", nullptr, [](C& c) { c.pushString("<" + c.receiver()->getLuaClassName() + ">"); }},
		};

		// Where a third column allows fewer arguments, the row supplies the default:
		// activateDataset with a name alone passes false, tryPlayPlaylist passes true, and
		// stopPlaylists without arguments passes 0.25.
		constexpr bindra::Row<M> methods[] = {
		    {"hasNextScene", "", nullptr, [](C& c) { c.pushBool(c.receiver()->getNextScene() != nullptr); }},
		    {"hasActiveOverlay", "", nullptr, [](C& c) { c.pushBool(c.receiver()->getActiveOverlay() != nullptr); }},
		    {"isSceneLoading", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isSceneLoading()); }},
		    {"finish", "", nullptr, [](C& c) { c.receiver()->finish(); }},
		    {"trySceneRefresh", "", nullptr, [](C& c) { c.pushBool(c.receiver()->trySceneRefresh()); }},
		    {"blockInput", "", nullptr, [](C& c) { c.receiver()->blockInput(); }},
		    {"registerDataset", "w", nullptr,
		     [](C& c) { c.receiver()->registerDataset(c.weak<vessaui::Dataset>(1, vessaui::api::datasetClass)); }},
		    {"findDataset", "s", nullptr, [](C& c) { c.pushWeak(c.receiver()->findDataset(c.string(1)), vessaui::api::datasetClass); }},
		    {"findOverlay", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findOverlay(c.string(1))); }},
		    {"findDialog", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findDialog(c.string(1))); }},
		    {"switchScene", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->switchScene(c.string(1))); }},
		    {"switchPreviousScene", "", nullptr, [](C& c) { c.receiver()->switchPreviousScene(); }},
		    {"restartScene", "", nullptr, [](C& c) { c.receiver()->restartScene(); }},
		    {"activateDataset", "sb", "12", [](C& c) { c.receiver()->activateDataset(c.string(1), c.flag(2, false)); }},
		    {"deactivateDataset", "s", nullptr, [](C& c) { c.receiver()->deactivateDataset(c.string(1)); }},
		    {"registerPlaylist", "stt", "23",
		     [](C& c)
		     {
			     const dstr name = c.string(1);
			     // The group is built completely before the manager is called, so an error while
			     // reading the tables registers nothing.
			     c.receiver()->registerPlaylist(name, makePlaylistGroup(c));
		     }},
		    {"tryPlayPlaylist", "sb", "12", [](C& c) { c.receiver()->tryPlayPlaylist(c.string(1), c.flag(2, true)); }},
		    {"stopPlaylists", "n", "01", [](C& c) { c.receiver()->stopPlaylists((float)c.number(1, 0.25)); }},
		    {"pausePlaylists", "n", "01", [](C& c) { c.receiver()->pausePlaylists((float)c.number(1, 0.25)); }},
		    {"enablePlaylists", "", nullptr, [](C& c) { c.receiver()->enablePlaylists(); }},
		    {"disablePlaylists", "", nullptr, [](C& c) { c.receiver()->disablePlaylists(); }},
		    {"stopAudio", "", nullptr, [](C& c) { c.receiver()->stopAudio(); }},
		    {"showOverlay", "s", nullptr, &onOverlay<&menu::Overlay::show>},
		    {"instantShowOverlay", "s", nullptr, &onOverlay<&menu::Overlay::instantShow, When::Hidden>},
		    {"hideOverlay", "s", nullptr, &onOverlay<&menu::Overlay::hide>},
		    {"instantHideOverlay", "s", nullptr, &onOverlay<&menu::Overlay::instantHide, When::Shown>},
		    {"showDialog", "scc?s", nullptr,
		     [](C& c)
		     {
			     const dstr name = c.string(1);
			     // Caller and owner come from the two "c" arguments; a native object that is no
			     // Context reaches showDialog as null.
			     Context* caller = contextAt(c, 2);
			     Context* owner = contextAt(c, 3);
			     const dstr inputStateName = c.string(5);
			     menu::Dialog* dialog = nullptr;
			     // Argument 4 is declared as "?" because it may be a table of strings or a single
			     // string. Its type picks the showDialog overload: {"a", "b"} goes in as an array,
			     // "a" as one string.
			     if (c.isTableAt(4))
			     {
				     dialog = c.receiver()->showDialog(name, caller, owner, bindra::getStringArray(c.lua(), 4), inputStateName);
			     }
			     else
			     {
				     dialog = c.receiver()->showDialog(name, caller, owner, c.string(4), inputStateName);
			     }
			     c.pushNative(dialog);
		     }},
		};
		// Ties the count to the table, so adding or dropping a method fails the build until this
		// number is changed too.
		static_assert(std::size(methods) == 27);
	} // namespace

	void registerSceneManagerClass()
	{
		// Declared directly on the base class; the rows are added while the class is open, and
		// endTable closes it.
		bindra::declareClass(sceneManagerClass, "bindra.Class", "");
		bindra::registerRows<M, metaRows, std::size(metaRows), &sceneManagerClass>();
		bindra::registerRows<M, methods, std::size(methods), &sceneManagerClass>();
		bindra::endTable();
	}
} // namespace vantor::api
