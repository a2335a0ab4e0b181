/*
 * Drives the scene manager through its Lua interface and checks each result against the native
 * object. The fixture starts a scene, registers two overlays and a dialog, and stores the manager
 * in the Lua global named manager. Tests then run scripts through run or expectCases and look at
 * the manager, at the log, or at the journal in which the overlays note their calls. Rows within
 * one expectCases call share the manager's state, so their order matters. The music tests use a
 * derived fixture that sets sdlAudio and follow playing, fading and shuffling.
 */
#include <gtest/gtest.h>

#include <string>

#include "dorvik/Random.h"
#include "sonra/MultiPlaylist.h"
#include "sonra/Player.h"
#include "sonra/Playlist.h"
#include "support/SceneLua.h"
#include "vantor/Input.h"
#include "vantor/menu/Dialog.h"
#include "vantor/menu/Overlay.h"
#include "vessaui/Dataset.h"
#include "vessaui/LabelBase.h"

namespace
{
	// An overlay that notes its showing and hiding and keeps its visibility itself.
	class NotedOverlay : public support::TestOverlay
	{
	public:
		using support::TestOverlay::TestOverlay;
		// None of these four overrides calls its base, so the visible flag flips at once and the
		// journal gets exactly one entry per call.
		void show() override
		{
			note("show");
			visible = true;
		}
		void hide() override
		{
			note("hide");
			visible = false;
		}
		void instantShow() override
		{
			note("instantShow");
			visible = true;
		}
		void instantHide() override
		{
			note("instantHide");
			visible = false;
		}
	};

	// The counter scene live, the global manager, two overlays and a dialog registered.
	class SceneManagerApiTest : public support::SceneLuaTest
	{
	protected:
		// The base SetUp must run first, since it creates the manager used here. Clearing the
		// journal comes last, so that tests comparing the whole journal see only their own calls
		// and nothing from start-up or registration.
		void SetUp() override
		{
			SceneLuaTest::SetUp();
			manager()->registerOverlay(new NotedOverlay("help", journal));
			manager()->registerOverlay(new NotedOverlay("pause", journal));
			manager()->registerDialog(new support::TestDialog("confirm", journal));
			ASSERT_EQ("", run("manager = vantor.sceneManager"));
			clearJournal();
		}
		static dstr datasetPath(const char* file) { return dstr("gui/") + file; }
		// The manager keeps playlist groups by name; this returns the first playlist inside the
		// named group, so the group must be registered and not empty.
		sonra::Playlist* playlist(const char* name) { return manager()->getPlaylists().at(name)->getPlaylists().front(); }
	};
} // namespace

TEST_F(SceneManagerApiTest, PropertiesReadTheManagerAndRefuseEveryWrite)
{
	// The order of registration decides the Lua index: shop becomes datasets[1] and wide
	// datasets[2].
	manager()->registerDataset(new vessaui::Dataset(datasetPath("shop.gui"), "shop"));
	manager()->registerDataset(new vessaui::Dataset(datasetPath("wide.gui"), "wide"));
	// Both sides are formatted to four decimals, so the comparison does not depend on how Lua
	// prints a number. The values stay current because no frame is run between reading them here
	// and the cases below.
	const dstr timeDelta = dorvik::format("%.4f", manager()->timeDelta);
	const dstr time = dorvik::format("%.4f", manager()->time);
	const dstr frameCount = dstr(manager()->frameCount);
	// A count of zero could not be told from a counter that never moved.
	ASSERT_NE("0", frameCount);
	// Unknown names and writes to existing properties give the same error. The last row passes the
	// scene as the self argument of a manager method, and an object of the wrong class is reported
	// as a null one.
	expectCases({
	    {"tostring(manager)", "<vantor.SceneManager>"},
	    {"manager.running", "true"},
	    {"manager.active", "true"},
	    {"manager.finished", "false"},
	    {"manager.use_async_loading", "false"},
	    {"string.format('%.4f', manager.time_delta)", timeDelta},
	    {"string.format('%.4f', manager.time)", time},
	    {"manager.frame_count", frameCount},
	    {"#manager.datasets", "2"},
	    {"manager.datasets[1].name", "shop"},
	    {"manager.datasets[2].name", "wide"},
	    {"#manager.overlays", "2"},
	    {"manager.overlays[2].name", "pause"},
	    {"#manager.dialogs", "1"},
	    {"manager.dialogs[1].name", "confirm"},
	    {"manager.scene.name", "counter"},
	    {"manager.scene.menus[1].root_name", "pantry"},
	    {"manager.next_scene", "nil"},
	    {"manager.active_overlay", "nil"},
	    {"type(manager.switchScene)", "function"},
	    {"manager.oven", "error: Cannot find property: vantor.SceneManager.oven"},
	    {"do manager.time_delta = 1 end", "error: Cannot find property: vantor.SceneManager.time_delta"},
	    {"do manager.running = false end", "error: Cannot find property: vantor.SceneManager.running"},
	    {"vantor.SceneManager.hasNextScene(scene)", "error: Method self-object is NULL!"},
	});
	// The refused write must not have reached the native flag.
	EXPECT_TRUE(manager()->running);
}

TEST_F(SceneManagerApiTest, AShownAlwaysModalOverlayIsTheActiveOne)
{
	// A plain Overlay is used instead of a NotedOverlay, so visibility is the framework's own and
	// not the test's flag. It is set up before it is made visible.
	auto* modal = new vantor::menu::Overlay("square");
	modal->always_modal = true;
	manager()->registerOverlay(modal);
	modal->setup();
	modal->setVisible(true);
	expectCases({
	    {"manager:hasActiveOverlay()", "true"},
	    {"manager.active_overlay.root_name", "square"},
	});
	// Hiding the overlay must clear both answers: the active overlay turns to nil and not to some
	// other registered overlay.
	modal->setVisible(false);
	expectCases({{"manager:hasActiveOverlay()", "false"}, {"manager.active_overlay", "nil"}});
}

TEST_F(SceneManagerApiTest, SwitchingFromLuaFollowsTheManagersRules)
{
	// The rows build on each other. An unregistered scene is refused and leaves no switch pending,
	// the first switch to counter is accepted, and the second is refused because one is already
	// pending. An absent argument and one of the wrong type give different errors.
	expectCases({
	    {"manager:hasNextScene()", "false"},
	    {"manager:isSceneLoading()", "false"},
	    {"manager:trySceneRefresh()", "true"},
	    {"manager:switchScene('cellar')", "false"},
	    {"manager:switchScene('counter')", "true"},
	    {"manager:hasNextScene()", "true"},
	    {"manager.next_scene.name", "counter"},
	    {"manager:switchScene('counter')", "false"},
	    {"manager:switchScene()", "error: Cannot call switchScene"},
	    {"manager:switchScene({})", "error: Error calling switchScene"},
	});
	// The message about cellar is looked up third from the end because two further lines are
	// expected in the log after it.
	EXPECT_EQ("ERROR: Cannot switch unregistered scene: cellar", vantorLines().at(vantorLines().size() - 3));
	EXPECT_NE(nullptr, manager()->getNextScene());
	// The switch accepted above is still pending, so the restart is turned down with a log line
	// while the Lua call itself raises no error.
	ASSERT_EQ("", run("manager:restartScene()"));
	EXPECT_TRUE(vantorLines().back().contains("Cannot restart scene, already switching"));
	// Set to true first, so that the false read afterwards can only come from blockInput.
	scene->inputAllowed = true;
	ASSERT_EQ("", run("manager:blockInput()"));
	EXPECT_FALSE(scene->inputAllowed);
	ASSERT_EQ("", run("manager:finish()"));
	EXPECT_TRUE(manager()->finished);
	expectCases({{"manager.finished", "true"}});
}

TEST_F(SceneManagerApiTest, OverlaysAndDialogsAreFoundShownAndHiddenByName)
{
	expectCases({
	    {"manager:findOverlay('pause').name", "pause"},
	    {"manager:findDialog('confirm').name", "confirm"},
	    {"manager:showOverlay('help').name", "help"},
	    {"manager:hideOverlay('pause').name", "pause"},
	    {"manager:findOverlay('cellar')", "error: cellar"},
	    {"manager:findDialog('help')", "error: help"},
	    {"manager:showOverlay('cellar')", "error: cellar"},
	});
	// Finding an overlay leaves no entry, nor does a call with an unknown name, so the two
	// successful calls are all the journal holds. Hiding pause is noted although it was not
	// visible: unlike the instant variants, hideOverlay passes the call on regardless.
	EXPECT_EQ((support::Journal{"help.show", "pause.hide"}), journal);
}

TEST_F(SceneManagerApiTest, InstantShowingAndHidingRunOnlyWhenTheVisibilityChanges)
{
	// The overlay is returned even when nothing changes. Both overlays start hidden, so hiding
	// help is skipped, as are the second show and the second hide of pause. Five valid calls thus
	// leave two entries.
	expectCases({
	    {"manager:instantShowOverlay('pause').name", "pause"},
	    {"manager:instantShowOverlay('pause').name", "pause"},
	    {"manager:instantHideOverlay('help').name", "help"},
	    {"manager:instantHideOverlay('pause').name", "pause"},
	    {"manager:instantHideOverlay('pause').name", "pause"},
	    {"manager:instantShowOverlay('cellar')", "error: cellar"},
	});
	EXPECT_EQ((support::Journal{"pause.instantShow", "pause.instantHide"}), journal);
}

TEST_F(SceneManagerApiTest, ADialogShowsOneTextForAStringAndOneTextPerEntryForATable)
{
	// A plain Dialog with two text labels, numbered 0 and 1, which is why a table of three texts
	// fails below on text_dialog_2.
	auto* question = new vantor::menu::Dialog("question", 2);
	manager()->registerDialog(question);
	question->setup();
	// Reads the label from the dialog's dataset at the time of the call, so it sees the text set
	// by the latest showDialog.
	auto label = [question](const char* name)
	{ return std::string(question->getDataset()->getObject<vessaui::LabelBase>(name)->getText()); };
	// The second label's text from before any showing; a single string must leave it alone.
	const std::string untouched = label("text_dialog_1");
	// The first context becomes the caller, the second the owner, and the last argument ends up as
	// the newest input state.
	expectCases({{"manager:showDialog('question', scene, tray, 'Bake?', 'oven').name", "question"}});
	EXPECT_EQ("Bake?", label("text_dialog_0"));
	EXPECT_EQ(untouched, label("text_dialog_1"));
	EXPECT_EQ(scene, question->getCaller());
	EXPECT_EQ(scene->tray(), question->owner);
	EXPECT_EQ("oven", vantor::input->getStates().back());
	// Scene and tray trade places here, so a binding that mixed up caller and owner would fail in
	// one of the two calls.
	expectCases({{"manager:showDialog('question', tray, scene, {'Burnt', 'Again?'}, 'retry').name", "question"}});
	EXPECT_EQ("Burnt", label("text_dialog_0"));
	EXPECT_EQ("Again?", label("text_dialog_1"));
	EXPECT_EQ(scene->tray(), question->getCaller());
	EXPECT_EQ("retry", vantor::input->getStates().back());
	// A native object that is no context stands for none; a number is shown as its text.
	expectCases({{"manager:showDialog('question', manager, manager, 5, 'count').name", "question"}});
	EXPECT_EQ("5", label("text_dialog_0"));
	EXPECT_EQ(nullptr, question->getCaller());
	EXPECT_EQ(nullptr, question->owner);
	// A nil context is an error, although a native object of another class is accepted as no
	// context. The state name at the end is required.
	expectCases({
	    {"manager:showDialog('cellar', scene, scene, 'x', 'y')", "error: cellar"},
	    {"manager:showDialog('question', nil, scene, 'x', 'y')", "error: Error calling showDialog"},
	    {"manager:showDialog('question', scene, scene, {'a', 'b', 'c'}, 'y')", "error: text_dialog_2"},
	    {"manager:showDialog('question', scene, scene, 'x')", "error: Cannot call showDialog"},
	});
}

TEST_F(SceneManagerApiTest, DatasetsAreRegisteredFoundActivatedAndDeactivatedByName)
{
	auto* shop = new vessaui::Dataset(datasetPath("shop.gui"), "shop");
	auto* pantry = new vessaui::Dataset(datasetPath("wide.gui"), "wide");
	// This one is left for the script to register, so it reaches Lua through a global and becomes
	// datasets[3] after the two registered natively.
	auto* loose = new vessaui::Dataset(datasetPath("square.gui"), "square");
	manager()->registerDataset(shop);
	manager()->registerDataset(pantry);
	setWeakGlobal("loose", loose, "vessaui.Dataset");
	// The select call counts return values: registerDataset returns none at all, not even nil.
	expectCases({
	    {"manager:findDataset('wide').name", "wide"},
	    {"manager:findDataset('cellar')", "error: cellar"},
	    {"select('#', manager:registerDataset(loose))", "0"},
	    {"manager.datasets[3].name", "square"},
	    {"manager:registerDataset(scene)", "error: Error calling registerDataset"},
	    {"manager:registerDataset()", "error: Cannot call registerDataset"},
	});
	struct Case
	{
		const char* call;
		vessaui::Dataset* dataset;
		bool loaded;
	};
	// The second argument decides whether the dataset is loaded as well as activated. Leaving it
	// out means the same as false.
	const Case cases[] = {
	    {"manager:activateDataset('shop')", shop, false},
	    {"manager:activateDataset('wide', false)", pantry, false},
	    {"manager:activateDataset('square', true)", loose, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.call);
		ASSERT_EQ("", run(c.call));
		EXPECT_EQ(c.loaded, c.dataset->isLoaded());
		// Active datasets are looked up by name, and activation must show there whether or not the
		// dataset was loaded.
		EXPECT_TRUE(manager()->getActiveDatasets().has(c.dataset->getName()));
	}
	// An explicit nil is not the same as leaving the argument out: it counts as an argument of the
	// wrong type.
	expectCases({{"manager:activateDataset('shop', nil)", "error: Error calling activateDataset"}});
	ASSERT_EQ("", run("manager:deactivateDataset('shop')"));
	EXPECT_FALSE(manager()->getActiveDatasets().has("shop"));
	// Unlike findDataset, which raises an error for an unknown name, activation only logs.
	ASSERT_EQ("", run("manager:activateDataset('cellar')")) << "a missing dataset only warns";
	EXPECT_EQ("WARNING: Dataset activation failed, could not find: cellar", vantorLines().back());
}

TEST_F(SceneManagerApiTest, ADatasetAContextOwnsOrTheManagerHoldsIsRefused)
{
	auto* shop = new vessaui::Dataset(datasetPath("shop.gui"), "shop");
	manager()->registerDataset(shop);
	setWeakGlobal("shop", shop, "vessaui.Dataset");
	// Ownership is checked in two ways: the first two datasets belong to contexts, the third is
	// already in the manager's list. The final count shows that no refused call added an entry.
	expectCases({
	    {"manager:registerDataset(scene.dataset)", "error: dataset 'counter' is owned by context 'counter'"},
	    {"manager:registerDataset(tray.dataset)", "error: dataset 'pantry' is owned by context 'pantry'"},
	    {"manager:registerDataset(shop)", "error: dataset 'shop' already registered"},
	    {"#manager.datasets", "1"},
	});
	// Each dataset still has one owner: the shut-down deletes each once.
}

TEST_F(SceneManagerApiTest, APlaylistGroupIsBuiltFromNamesWithOnlyOnceMarks)
{
	// Playlists are built from sounds the audio system already knows. The name oven is not added,
	// so the group that uses it fails below.
	for (const char* sound : {"theme", "waltz", "rain", "bells"})
	{
		audio->addSound(sound);
	}
	struct Case
	{
		const char* call;
		const char* names;
		const char* onlyOnce;
	};
	// In the third row 'yes' does not mark waltz, because only a real true does. In the fourth row
	// the string key '2' counts as a number and marks waltz, while bells has no entry and stays
	// unmarked.
	const Case cases[] = {
	    {"manager:registerPlaylist('music', {'theme', 'waltz', 'rain'})", "theme waltz rain ", ""},
	    {"manager:registerPlaylist('music', {'theme', 'waltz', 'rain'}, {false, true, true})", "theme waltz rain ", "waltz rain "},
	    {"manager:registerPlaylist('music', {'theme', 'waltz'}, {true, 'yes'})", "theme waltz ", "theme "},
	    // Entries count by visiting position; only numbered keys mark.
	    {"manager:registerPlaylist('music', {'theme', 'waltz', 'bells'}, {[1] = false, ['2'] = true})", "theme waltz bells ", "waltz "},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.call);
		ASSERT_EQ("", run(c.call));
		// The rows reuse the name music, so a size of one shows that a new group replaces the old
		// one.
		ASSERT_EQ(1u, manager()->getPlaylists().size());
		ASSERT_EQ(1, manager()->getPlaylists().at("music")->getPlaylists().size());
		std::string names;
		std::string onlyOnce;
		sonra::Playlist* list = playlist("music");
		// Players and player names run in parallel, so one index serves both lists.
		for (int i = 0; i < list->getPlayers().size(); ++i)
		{
			names += std::string(list->getPlayerNames()[i].c_str()) + " ";
		}
		// Only-once players are held as pointers without names, so each is first located in the
		// full player list and its index then picks the name.
		for (sonra::Player* player : list->getOnlyOncePlayers())
		{
			onlyOnce += std::string(list->getPlayerNames()[list->getPlayers().indexOf(player)].c_str()) + " ";
		}
		EXPECT_EQ(c.names, names);
		EXPECT_EQ(c.onlyOnce, onlyOnce);
	}
	expectCases({
	    {"manager:registerPlaylist('music', {'theme', 'oven'})", "error: oven"},
	    {"manager:registerPlaylist('music')", "error: Cannot call registerPlaylist"},
	    {"manager:registerPlaylist('music', 'theme')", "error: Error calling registerPlaylist"},
	});
	// Three is the size of the group from the last row above; the failed call named only two
	// sounds.
	EXPECT_EQ(3, playlist("music")->getPlayers().size()) << "a failed group leaves the registered one";
}

namespace
{
	class SceneManagerMusicTest : public SceneManagerApiTest
	{
	protected:
		// Set in the constructor because gtest builds the fixture before calling SetUp, so the
		// flag is in place when the inherited start-up runs.
		SceneManagerMusicTest() { sdlAudio = true; }
	};
} // namespace

TEST_F(SceneManagerMusicTest, PlayingShufflesUnlessToldNotToAndStoppingFadesAQuarterSecondByDefault)
{
	// Eight sounds have 40320 possible orders, so a shuffle is very unlikely to give back the
	// written one.
	const char* sounds[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
	for (const char* sound : sounds)
	{
		audio->addSound(sound);
	}
	ASSERT_EQ("", run("manager:registerPlaylist('music', {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'})"));
	// A copy taken before anything plays, as the reference for both order checks. The fixed seed
	// below makes the shuffle repeatable.
	const darray<dstr> written = playlist("music")->getPlayerNames();
	dorvik::srand(7);
	ASSERT_EQ("", run("manager:tryPlayPlaylist('music', false)"));
	EXPECT_TRUE(playlist("music")->isPlaying());
	EXPECT_EQ(written, playlist("music")->getPlayerNames()) << "not shuffled";
	// Without an argument the stop fades: the playlist no longer counts as playing while its
	// current player is still fading out.
	ASSERT_EQ("", run("manager:stopPlaylists()"));
	EXPECT_FALSE(playlist("music")->isPlaying());
	EXPECT_TRUE(playlist("music")->getCurrentPlayer()->isFadingOut()) << "a quarter second's fade";
	ASSERT_EQ("", run("manager:tryPlayPlaylist('music')"));
	EXPECT_TRUE(playlist("music")->isPlaying());
	EXPECT_NE(written, playlist("music")->getPlayerNames()) << "shuffled";
	// An explicit zero replaces the default fade, so the player is cut at once.
	ASSERT_EQ("", run("manager:pausePlaylists(0)"));
	EXPECT_FALSE(playlist("music")->isPlaying());
	EXPECT_FALSE(playlist("music")->getCurrentPlayer()->isFadingOut()) << "no fade";
	ASSERT_EQ("", run("manager:disablePlaylists()"));
	EXPECT_FALSE(playlist("music")->isEnabled());
	ASSERT_EQ("", run("manager:enablePlaylists()"));
	EXPECT_TRUE(playlist("music")->isEnabled());
	expectCases({
	    {"manager:tryPlayPlaylist()", "error: Cannot call tryPlayPlaylist"},
	    {"manager:stopPlaylists(1, 2)", "error: Cannot call stopPlaylists"},
	    {"manager:stopPlaylists('soon')", "error: Error calling stopPlaylists"},
	});
	// Started again so that stopAudio has a playing playlist to stop.
	ASSERT_EQ("", run("manager:tryPlayPlaylist('music', false)"));
	ASSERT_EQ("", run("manager:stopAudio()"));
	EXPECT_FALSE(playlist("music")->isPlaying());
}
