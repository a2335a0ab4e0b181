/*
 * Runs the game inside the test process through a driver and checks start-up, first-frame loading,
 * instance locking, fatal script errors and teardown. Evidence comes from the log, from files in
 * the driver's folders and from the libraries' global state, read directly once start() has filled
 * it. Changes to scripts or the manifest are written before start(), because the start-up scripts
 * run there. A started game is then stepped, inspected and ended through the quit overlay, with an
 * exit code of 0 expected. Two tests also launch the real program as a second process beside the
 * running game.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Shell/Application.h"
#include "System/Volumes.h"
#include "bindra/State.h"
#include "dorvik/Mutex.h"
#include "dorvik/Util.h"
#include "kelda/game/Checkout.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"
#include "sonra/AudioManager.h"
#include "sonra/Category.h"
#include "sonra/sonra.h"
#include "support/GameDriver.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Dialog.h"
#include "vantor/menu/Overlay.h"
#include "vantor/vantor.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/vessaui.h"

namespace
{
	// Each text is found in the log after the one before it.
	void expectInOrder(const driver::GameDriver& game, const std::vector<std::string>& texts)
	{
		// Where the next search begins. After a hit at 4 it becomes 5, so one log line cannot
		// satisfy two neighbouring texts.
		int at = 0;
		for (const std::string& text : texts)
		{
			int found = game.findLogLine(text, at);
			EXPECT_GE(found, 0) << "\"" << text << "\" missing or out of order";
			// A missing text leaves the position alone, so the remaining texts are still searched
			// from the last hit and get their own results.
			if (found >= 0)
			{
				at = found + 1;
			}
		}
	}
} // namespace

TEST(ShellTest, TheWindowsQuitRequestShowsTheQuitOverlayAndYesEndsTheRunInOrder)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	// The script is played step by step: the quit request brings up the overlay, and the click on
	// its yes button lets finish() see the run end.
	ASSERT_TRUE(driver::play(game, {driver::frames(2), driver::quit(), driver::overlay("menu/overlay/quit", 120),
	                                driver::click("menu/overlay/quit", "button_yes", 120)}));
	EXPECT_EQ(0, game.finish(600));
	expectInOrder(game, {"[bindra] Initializing Bindra", "[ludra] Initializing Ludra", "[vantor] Initializing VANTOR",
	                     "[trofel] Initializing TroFeL.", "[vessa] Initializing VESSA", "[vessapix] Initializing VessaPIX",
	                     "[vessaparticle] Initializing VessaParticle", "[lettra] Initializing Lettra", "[lettrattf] Initializing LettraTTF",
	                     "[vessaui] Initializing VessaUI", "[vessauiparticle] Initializing VessaUIParticle", "[sonra] Initializing SONRA",
	                     "[tarvos] Initializing TARVOS", "[kelda] Initializing KELDA", "[bindra] Executing: data/lib/tasks.lua"});
	// Teardown is the reverse of start-up with one exception: VANTOR came up third and also goes
	// down third, before SONRA instead of after TroFeL.
	expectInOrder(game,
	              {"[kelda] Destroying KELDA.", "[tarvos] Destroying TARVOS.", "[vantor] Destroying VANTOR.", "[sonra] Destroying SONRA.",
	               "[vessauiparticle] destroying VessaUIParticle.", "[vessaui] Destroying VessaUI.", "[lettrattf] Destroying LettraTTF",
	               "[lettra] Destroying Lettra.", "[vessaparticle] Destroying VessaParticle.", "[vessapix] Destroying VessaPIX.",
	               "[vessa] Destroying VESSA.", "[trofel] Destroying TroFeL.", "[ludra] Destroying Ludra.", "[bindra] Destroying Bindra."});
}

TEST(ShellTest, TheFirstFrameLoadsTheDataAfterTwoPreLoadingFrames)
{
	driver::GameDriver game;
	// The counter is static and may already hold a value, so the check uses the difference: a
	// reading of 2 here would require 4 after start().
	int framesBefore = System::startupPreLoadingFrames;
	ASSERT_TRUE(game.start());
	// The start-up drew the pre-loading overlay twice and registered the fonts; the data waits for the first frame.
	EXPECT_EQ(framesBefore + 2, System::startupPreLoadingFrames);
	ASSERT_NE(nullptr, lettra::renderer);
	EXPECT_TRUE(lettra::renderer->hasFont("default"));
	EXPECT_TRUE(lettra::renderer->hasFont("script"));
	// -1 means no such line. These two checks must stay ahead of step(1), after which the same
	// texts are expected to be present.
	EXPECT_EQ(-1, game.findLogLine("[trofel] Achievements loaded successfully."));
	EXPECT_EQ(-1, game.findLogLine("Parsing dataset file: data/graphics/gui.dts"));
	ASSERT_TRUE(game.step(1));
	expectInOrder(game, {"[data] Loading: data/database/items.svx", "[trofel] Achievements loaded successfully.",
	                     "Parsing dataset file: data/gui/texts.dts", "Parsing dataset file: data/graphics/gui.dts"});
	ASSERT_NE(nullptr, sonra::manager);
	EXPECT_TRUE(sonra::manager->hasSound("cha-ching"));
	EXPECT_TRUE(sonra::manager->hasSound("kiss_the_cook"));
	EXPECT_EQ(1, (int)vantor::sceneManager->getPlaylists().count("title"));
	EXPECT_EQ(1, (int)vantor::sceneManager->getPlaylists().count("finish"));
	// The gui dataset's callback ran: the order bubble's halves exist.
	vessaui::Dataset* gui = vessaui::getDatasetByName("gui");
	ASSERT_NE(nullptr, gui);
	EXPECT_TRUE(gui->hasImage("gui/order_cloud_left"));
	EXPECT_TRUE(gui->hasImage("gui/order_cloud_right"));
	game.requestQuit();
	ASSERT_TRUE(game.click("menu/overlay/quit", "button_yes", 300));
	EXPECT_EQ(0, game.finish(600));
	// The log is finalised: the segments are joined into "log.txt".
	EXPECT_FALSE(std::filesystem::exists(game.userFolder() + "/log.txt.dlog"));
	// Read after finish(), when the log has been joined. Bindra is the last library to go down, so
	// its line shows that the joined file reaches the end of the run.
	EXPECT_NE(std::string::npos, game.userFile("log.txt").find("[bindra] Destroying Bindra."));
}

TEST(ShellTest, ASecondInstanceWarnsAndEndsWithZeroWhileTheFirstRuns)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.step(2));
	// A snapshot for later: the live log may grow while the second instance runs, so only its
	// first firstLog.size() characters are compared.
	std::string firstLog = game.log();
	ASSERT_NE(std::string::npos, firstLog.find("[ludra] Initializing Ludra"));
	// The real program, started beside the running one on the same per-user folder, from another login
	// session (another runtime folder): the folder decides.
	std::string otherSession = game.runtimeFolder() + "/other-session";
	std::filesystem::create_directories(otherSession);
	std::string output = game.runtimeFolder() + "/second.txt";
	// The program is started by a relative path, hence the cd, and && prevents a start from the
	// wrong folder. The quotes keep paths with spaces whole, and 2>&1 comes after the file
	// redirection so that both streams land in the file.
	std::string command = "cd '" + game.runFolder() + "' && XDG_RUNTIME_DIR='" + otherSession + "' ./olvena > '" + output + "' 2>&1";
	// Blocks until the second instance has ended. The first one stays alive meanwhile but draws no
	// frames, as nothing steps it.
	int status = std::system(command.c_str());
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
	std::ifstream stream(output);
	std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
	EXPECT_NE(std::string::npos, text.find("Cannot launch 'olvena', already running!")) << text;
	// The first one is untouched: its live log was not moved aside, and it still ends normally.
	EXPECT_EQ(game.log().substr(0, firstLog.size()), firstLog);
	EXPECT_FALSE(std::filesystem::exists(game.userFolder() + "/log.txt.previous"));
	EXPECT_TRUE(game.step(2));
	game.requestQuit();
	ASSERT_TRUE(game.click("menu/overlay/quit", "button_yes", 300));
	EXPECT_EQ(0, game.finish(600));
}

TEST(ShellTest, ACopyOnAnotherPerUserFolderRunsWhateverLockOthersHoldInTheTempFolder)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.step(2));
	// Another user's game, which kept its lock in the shared temp folder when it had no runtime folder.
	std::string sharedLock = dorvik::format("/tmp/olvena-%08x.lock", dorvik::crc32("olvena", 6)).c_str();
	int stranger = ::open(sharedLock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
	ASSERT_GE(stranger, 0);
	// LOCK_NB makes the call return at once if another process already has the lock. The file is
	// then locked by someone else anyway, so the test goes on; the flag only decides who removes
	// the file.
	bool strangerHolds = (::flock(stranger, LOCK_EX | LOCK_NB) == 0);
	// Everything set up before the fork: the child only changes folder and starts the program.
	std::string otherHome = game.runtimeFolder() + "/other-home";
	std::filesystem::create_directories(otherHome);
	// This list becomes the copy's entire environment. XDG_RUNTIME_DIR is left out on purpose, so
	// the copy has no runtime folder, and the offscreen and dummy drivers spare it a display and a
	// sound device.
	std::vector<std::string> environment = {"XDG_DATA_HOME=" + otherHome, "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
	                                        "LIBGL_ALWAYS_SOFTWARE=1", "HOME=" + otherHome};
	for (const char* name : {"PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "LD_LIBRARY_PATH"})
	{
		// Unset variables are skipped, since building a string from a null pointer is undefined.
		if (std::getenv(name) != nullptr)
		{
			environment.push_back(std::string(name) + "=" + std::getenv(name));
		}
	}
	// These pointers refer to the strings inside environment, so that vector must not change until
	// execve has used them. execve also needs the closing null entry.
	std::vector<char*> envp;
	for (std::string& entry : environment)
	{
		envp.push_back(entry.data());
	}
	envp.push_back(nullptr);
	std::string folder = game.runFolder();
	int out[2];
	// Close-on-exec drops the original pipe ends in the started program, while the dup2 copies on
	// 1 and 2 survive. Once the parent has closed its write end too, the copy's exit shows up as
	// end of file.
	ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
	pid_t copy = ::fork();
	ASSERT_GE(copy, 0);
	// fork copies only the calling thread, so a lock held by another thread would stay locked in
	// here. The child therefore allocates nothing, and if chdir or execve fails it leaves through
	// _exit, which skips the test process's exit handlers.
	if (copy == 0)
	{
		::dup2(out[1], 1);
		::dup2(out[1], 2);
		if (::chdir(folder.c_str()) == 0)
		{
			// A writable array, because argv takes char* and a string literal does not convert to
			// that.
			char program[] = "./olvena";
			char* argv[] = {program, nullptr};
			::execve(program, argv, envp.data());
		}
		::_exit(127);
	}
	::close(out[1]);
	// It runs: its start-up reaches the game-system base, which comes after the lock.
	std::string text;
	bool started = false;
	while (!started)
	{
		struct pollfd ready = {out[0], POLLIN, 0};
		// Waits up to 120 seconds for output. The limit starts anew with each chunk, so it bounds
		// silence and not the whole start-up; a timeout or an error ends the loop with started
		// still false.
		if (::poll(&ready, 1, 120 * 1000) != 1)
		{
			break;
		}
		char bytes[4096];
		ssize_t count = ::read(out[0], bytes, sizeof(bytes));
		if (count <= 0)
		{
			break;
		}
		// read adds no terminator, so the count is passed along. The search covers the gathered
		// text because the marker may arrive split over two reads.
		text.append(bytes, (size_t)count);
		started = (text.find("[ludra] Initializing Ludra") != std::string::npos);
	}
	::kill(copy, SIGKILL);
	::waitpid(copy, nullptr, 0);
	::close(out[0]);
	// The file is removed only if this test held the lock; otherwise it belongs to another
	// process. Unlinking before the close keeps the lock held until the name is gone.
	if (strangerHolds)
	{
		::unlink(sharedLock.c_str());
	}
	::close(stranger);
	EXPECT_TRUE(started) << text;
	EXPECT_EQ(std::string::npos, text.find("already running")) << text;
	// The lock file lies below the copy's own XDG_DATA_HOME, which is why neither the first game
	// nor the holder in the temp folder stands in its way.
	EXPECT_TRUE(std::filesystem::exists(otherHome + "/Korvanta Games/Olvena Kitchen/instance.lock"));
	EXPECT_TRUE(game.step(2));
	EXPECT_EQ(0, game.quitThroughOverlay(600));
}

TEST(ShellTest, AScriptErrorInTheStartUpScriptsTakesTheFatalPathWithExitCodeOne)
{
	driver::GameDriver game;
	{
		// Append mode keeps the script's own content ahead of the error. The enclosing block
		// closes the stream, so the text is on disk before start() reads it.
		std::ofstream broken(game.runFolder() + "/data/lib/tasks.lua", std::ios::app);
		broken << "\nerror('the start-up script broke')\n";
	}
	// The start runs in a child process, which must exit with 1 and print a matching error text;
	// (.|\n)* lets the match span lines. The game in this process never starts, so there is
	// nothing to quit, and the checks below read what the child wrote.
	EXPECT_EXIT(game.start(), ::testing::ExitedWithCode(1), "Olvena Kitchen: ERROR!(.|\n)*the start-up script broke");
	EXPECT_NE(std::string::npos, game.log().find("the start-up script broke")) << game.log();
	// The fatal path finalises the log before it ends the process.
	EXPECT_NE(std::string::npos, game.userFile("log.txt").find("the start-up script broke"));
}

TEST(ShellTest, TheStartUpSetsTheFrameworksClassWideSettingsAndNoLowDefinitionTexturesOnADesktop)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	EXPECT_FLOAT_EQ(0.5f, tarvos::ui::ImageBoxSelectable::highlightMaximum);
	EXPECT_EQ("game.objects/shadow", tarvos::observer::MapObject::shadowImageName);
	EXPECT_FLOAT_EQ(0.0f, tarvos::observer::MapObject::shadowOffset.x);
	EXPECT_FLOAT_EQ(-18.0f, tarvos::observer::MapObject::shadowOffset.y);
	EXPECT_EQ("gui.gui/progress_unlock", tarvos::observer::MapObject::progressImageName);
	EXPECT_EQ("gui.gui/progress_task_back_ci", tarvos::observer::MapObject::progressBackgroundImageName);
	EXPECT_FLOAT_EQ(0.6f, tarvos::game::MapObject::directionSpeedFactors[ludra::Direction::Up]);
	EXPECT_FLOAT_EQ(0.6f, tarvos::game::MapObject::directionSpeedFactors[ludra::Direction::Down]);
	// The normal GUI never prefers the low-definition files.
	for (const dstr& extension : vessa::getTextureExtensions())
	{
		// Tests the beginning of the extension: \".ld.png\" would fail here, while \".png\"
		// passes.
		EXPECT_FALSE(extension.startsWith(".ld")) << extension.c_str();
	}
	ASSERT_TRUE(game.step(2));
	EXPECT_EQ(0, game.quitThroughOverlay(600));
}

TEST(ShellTest, TheDataLoadingRegistersTheMenusInOrderSetsTheCheckoutSoundAndRunsTheLibraryInManifestOrder)
{
	driver::GameDriver game;
	{
		// Two more library files, listed against their alphabetical order; each notes what it saw.
		std::ofstream(game.runFolder() + "/data/lib/zeta.lua") << "shell_order = (shell_order or '') .. 'zeta ' .. type(tasks) .. ' '\n"
		                                                       << "shell_checkout = kelda.game.Checkout.checkout_sound_name\n";
		// zeta adds \"zeta table \" if tasks already exists as a table, then alpha adds \"alpha\",
		// giving \"zeta table alpha\". In alphabetical order the result would be \"alphazeta table
		// \". The temporary streams close at the end of their statements, before start().
		std::ofstream(game.runFolder() + "/data/lib/alpha.lua") << "shell_order = (shell_order or '') .. 'alpha'\n";
		std::ofstream(game.runFolder() + "/data/lib/manifest.cfg", std::ios::app) << "zeta.lua\nalpha.lua\n";
	}
	ASSERT_TRUE(game.start());
	std::vector<std::string> overlays;
	// No frame has been stepped yet, so the menus, the sound name and the library scripts checked
	// here are the work of start() alone.
	for (vantor::menu::Overlay* overlay : vantor::sceneManager->getOverlays())
	{
		overlays.push_back(overlay->getName().c_str());
	}
	// Comparing whole vectors checks order and completeness, so an additional overlay fails too.
	// The outer parentheses keep the macro from splitting the list at its commas.
	EXPECT_EQ((std::vector<std::string>{"menu/overlay/achievement_unlocked", "menu/overlay/network", "menu/overlay/quit",
	                                    "menu/overlay/lua_console", "menu/overlay/lua_error"}),
	          overlays);
	std::vector<std::string> dialogs;
	for (vantor::menu::Dialog* dialog : vantor::sceneManager->getDialogs())
	{
		dialogs.push_back(dialog->getName().c_str());
	}
	EXPECT_EQ((std::vector<std::string>{"menu/dialog/buy_upgradable", "menu/dialog/difficulty_hard_warning", "menu/dialog/ok",
	                                    "menu/dialog/use_new_product", "menu/dialog/yes_no"}),
	          dialogs);
	EXPECT_EQ("cha-ching", kelda::game::Checkout::checkoutSoundName);
	auto global = [](const char* name)
	{
		lua_getglobal(bindra::L, name);
		const char* text = lua_tostring(bindra::L, -1);
		// The text is copied before the pop, since Lua may free a string that is no longer on the
		// stack. A nil global gives \"nil\"; other values without a text form give \"?\".
		std::string value = (text != nullptr ? text : (lua_isnil(bindra::L, -1) ? "nil" : "?"));
		lua_pop(bindra::L, 1);
		return value;
	};
	// The manifest's order, after the game's own library; the Lua side saw the sound name before.
	EXPECT_EQ("zeta table alpha", global("shell_order"));
	// zeta.lua copied the name while it ran, so this shows that it was set before the library
	// scripts, which the check on the C++ side alone would not.
	EXPECT_EQ("cha-ching", global("shell_checkout"));
	expectInOrder(game, {"[bindra] Executing: data/lib/tasks.lua", "[bindra] Executing: data/lib/zeta.lua",
	                     "[bindra] Executing: data/lib/alpha.lua"});
	ASSERT_TRUE(game.step(2));
	EXPECT_EQ(0, game.quitThroughOverlay(600));
}

TEST(ShellTest, TheVolumesApplyBeforeTheFirstProfileAndFollowTheActiveOne)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	// The first frame's loading made the categories and applied the volumes; no profile exists yet.
	ASSERT_TRUE(game.step(1));
	ASSERT_EQ(nullptr, ludra::profile);
	ASSERT_NE(nullptr, sonra::manager);
	sonra::Category* music = nullptr;
	sonra::Category* sound = nullptr;
	{
		// The lock covers just the two lookups and is released at the end of the block, before the
		// profile is created and the volumes are applied again.
		dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
		music = sonra::manager->getCategory("music");
		sound = sonra::manager->getCategory("sound");
	}
	ASSERT_NE(nullptr, music);
	ASSERT_NE(nullptr, sound);
	// With no active profile these are the gains that apply, and they differ from the values set
	// below, so a change is visible.
	EXPECT_FLOAT_EQ(0.4f, music->getGain());
	EXPECT_FLOAT_EQ(0.7f, sound->getGain());
	ASSERT_TRUE(ludra::ProfileManager::createProfile("Mira"));
	ASSERT_TRUE(ludra::ProfileManager::activateProfile("Mira"));
	// Volumes are stored as text and reach the categories through applyVolumes(). The \"0\" must
	// count as a real setting: treating it as absent would leave the sound at 0.7.
	ludra::profile->set("MusicVolume", "0.250000");
	ludra::profile->set("SoundVolume", "0");
	System::applyVolumes();
	EXPECT_FLOAT_EQ(0.25f, music->getGain());
	EXPECT_FLOAT_EQ(0.0f, sound->getGain());
	EXPECT_EQ(0, game.quitThroughOverlay(600));
}
