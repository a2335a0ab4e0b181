/*
 * Brings the program up and takes it down again. applicationInit reads the configuration and hands
 * its System category to run, which creates the window, starts the libraries, sets up text and
 * textures, checks the save and loads data and fonts. The order carries dependencies: the window
 * plan needs the configuration, the profile and the display's size, and the audio library needs
 * the finished window. A dorvik or standard exception thrown on the way ends in fail, which
 * reports it and exits. applicationDestroy releases the libraries in the reverse order of their
 * start.
 */
#include "Shell/Application.h"

#include <ctime>
#include <exception>
#include <unistd.h>

#include "Shell/Data.h"
#include "Shell/Global.h"
#include "Shell/Startup.h"
#include "Shell/System.h"
#include "System/DeviceSize.h"
#include "System/Fonts.h"
#include "System/Game.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Random.h"
#include "lettra/Font.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/lettrattf.h"
#include "ludra/CfgCategory.h"
#include "ludra/FileManager.h"
#include "ludra/ProfileManager.h"
#include "ludra/SaveManager.h"
#include "ludra/ludra.h"
#include "sonra/Enumerations.h"
#include "sonra/sonra.h"
#include "tarvos/menu/overlay/LuaConsole.h"
#include "trofel/trofel.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/AsyncLoader.h"
#include "vessa/MessageBox.h"
#include "vessa/Platform.h"
#include "vessa/RenderSystem.h"
#include "vessa/SystemInfo.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaparticle/vessaparticle.h"
#include "vessapix/vessapix.h"
#include "vessaui/vessaui.h"
#include "vessauiparticle/vessauiparticle.h"

namespace
{
	// The fatal path: the global object's error box when it exists, else the log alone; exit code 1.
	[[noreturn]] void fail(const dorvik::_Exception& exception)
	{
		if (System::global != nullptr)
		{
			System::global->showError(exception);
		}
		else
		{
			// Before the global object exists (configuration, system facts) the player still gets the box.
			vessa::showMessageBox("Olvena Kitchen: ERROR!", "An error has occurred!\n\n" + exception.getMessage(),
			                      vessa::MessageBoxButton::Ok, vessa::MessageBoxStyle::Critical);
		}
		dorvik::Log::error(System::logTag, exception.getFullMessage());
		// _exit runs no destructors and no exit handlers, so the log has to be closed by hand
		// before it.
		dorvik::Log::finalize();
		_exit(1);
	}

	void startLibraries(ludra::CfgCategory* system)
	{
		vessapix::init();
		vessaparticle::init();
		lettra::init();
		lettrattf::init();
		vessaui::init();
		vessauiparticle::init();
		// Sound is on unless the configuration says otherwise: a missing key enables it, and a
		// present one must hold a true text.
		bool audio = (!system->has("AudioEnabled") || System::isTrueText(system->get("AudioEnabled")));
		// Reads the window's backend id, so this function may run only after the window was
		// created.
		sonra::init(vessa::window->getBackendId(), audio ? sonra::AudioSystemType::Default : sonra::AudioSystemType::Disabled, true, 0.01f,
		            "");
	}

	void configureTextAndTextures(ludra::CfgCategory* system, bool mobileGui)
	{
		vessa::setTextureExtensions(
		    System::decideTextureExtensions(system, vessa::getTextureExtensions(), vessapix::getTextureExtensions()));
		lettra::Font::defaultBorderMode = lettra::Font::BorderMode::PrerenderCircle;
		vessa::maxAsyncTextureUploadsPerFrame = 1;
		lettra::renderer->setGlobalOffsets(true);
		float border = (mobileGui ? 1.8f : 1.5f);
		lettra::renderer->setBorderThickness(border);
		// The shadow moves by the border's thickness in both directions, so the two grow together:
		// 1.8 with the mobile interface, 1.5 without.
		lettra::renderer->setShadowOffset(mvec2(border, border));
		vessaui::setDefaultTextureLoadMode(vessa::Texture::LoadMode::Async);
		vessaui::setTextureIdleUnloadTime(30.0f);
		if (System::useLowDefinitionTextures(mobileGui, System::isSmallDisplay(), System::isVeryLowMemory()))
		{
			// The two arrays belong together by position: the prefix .ld goes with the factor 2.
			vessaui::setTextureExtensionPrefixes(darray<dstr>{".ld"}, darray<float>{2.0f});
		}
	}

	void run(ludra::CfgCategory* system, bool mobileGui)
	{
		// The profile manager is used without a null test from here on, so this call has to come
		// first.
		System::init(mobileGui);
		// Asked before vessa::init, because the window plan needs the display's resolution before
		// a window exists.
		vessa::SystemInfo facts = vessa::getSystemInfo();
		dstr profileFullscreen = ludra::profileManager->getGlobal("Fullscreen");
		System::WindowPlan plan = System::decideWindow(system, profileFullscreen, facts.displayResolution);
		// The profile's value follows the mode the window gets, also when the configuration decided it:
		// the settings' switch then shows the real mode, and applying a setting does not flip the window.
		if (plan.forceProfileFullscreen || System::isTrueText(profileFullscreen) != plan.fullscreen)
		{
			// For example, a stored 1 with a plan for a window differs from it, and 0 is written.
			ludra::profileManager->setGlobal("Fullscreen", plan.fullscreen ? "1" : "0");
		}
		vessa::init(vessa::RenderSystemType::Default, vessa::WindowType::Default);
		vessa::renderSystem->create(vessa::RenderSystem::Options());
		vessa::Window::Options options;
		options.hotkeyFullscreen = true;
		if (!vessa::createWindow(plan.width, plan.height, plan.fullscreen, System::windowTitle(system), options))
		{
			// Lands in applicationInit's handler, so the player gets the error box and the program
			// ends with code 1.
			DORVIK_THROW("The window could not be created!");
		}
		vessa::window->setFrameRateLimit(System::decideFrameRateLimit(system));
		startLibraries(system);
		if (System::isTrue(system, "ForceTouch"))
		{
			// Mouse input is passed on as touch, which lets a desktop machine run the touch
			// handling.
			vessa::window->setInputModeTranslations(
			    dmap<vessa::InputMode, vessa::InputMode>{{vessa::InputMode::Mouse, vessa::InputMode::Touch}});
		}
		configureTextAndTextures(system, mobileGui);
		vessaui::setSupportedLocalizations(system->getArray("SupportedLocalizations"));
		vessaui::setDefaultLocalization(system->get("DefaultLocalization"));
		vessaui::setLocalization(System::startLanguage(system, ludra::profileManager->getGlobal("Language")));
		vessauiparticle::setDefaultPath("../../../graphics/particles");
		// The loaded version is compared with the running one, and an outdated saved game is
		// dropped here, before loadData runs.
		if (System::isOldSave(ludra::profileManager->getLoadedVersion(), ludra::gameVersion, ludra::SaveManager::hasGame()))
		{
			ludra::SaveManager::deleteGame();
		}
		// The viewport gets its height before the first frame below is drawn.
		System::global->updateViewport((float)System::viewportHeight(mobileGui));
		System::loadData();
		// The first of two frames drawn during the start; this one comes before the fonts are
		// loaded, the second after them.
		System::global->renderPreLoadingFrame();
		++System::startupPreLoadingFrames;
		// Connected after loadData, so until this point run has not routed updates, input or
		// system events to the game.
		vessa::window->setUpdateDelegate(System::global);
		vessa::window->setMouseDelegate(vantor::input);
		vessa::window->setKeyboardDelegate(vantor::input);
		vessa::window->setTouchDelegate(vantor::input);
		vessa::window->setSystemDelegate(vantor::sceneManager);
		System::requireFonts(System::loadFonts());
		System::global->renderPreLoadingFrame();
		++System::startupPreLoadingFrames;
	}
} // namespace

namespace System
{
	ludra::CfgCategory* readConfiguration()
	{
		ludra::readCfg("cfg");
		// The list and the category are created when the configuration does not supply them, so
		// callers can use the result without a null test.
		if (ludra::cfgCategories == nullptr)
		{
			ludra::cfgCategories = new ludra::CfgList();
		}
		ludra::CfgCategory* system = ludra::findCfgCategory("System");
		if (system == nullptr)
		{
			system = new ludra::CfgCategory("System", "");
			// Added to the list so that a later findCfgCategory finds this same category.
			ludra::cfgCategories->add(system);
		}
		return system;
	}

	// A negative value means the seed comes from the clock; 0 is already a fixed seed.
	long long fixedRandomSeed = -1;
	// Counts the frames run draws before the game loop; a start that gets through adds 2.
	int startupPreLoadingFrames = 0;

	void installSystemFactsProvider()
	{
		// The lambda asks for the facts at each call, so they are not frozen at the moment of
		// installation.
		ludra::setSystemFactsProvider(
		    []()
		    {
			    vessa::SystemInfo info = vessa::getSystemInfo();
			    ludra::SystemFacts facts;
			    facts.name = info.name;
			    facts.architecture = info.architecture;
			    facts.cpuCores = info.cpuCores;
			    facts.ram = info.ram;
			    facts.displayResolution = info.displayResolution;
			    facts.displayDpi = info.displayDpi;
			    facts.locale = info.locale;
			    return facts;
		    });
	}
} // namespace System

void applicationInit(const darray<dstr>& /*args*/)
{
	// Every step is guarded: a broken configuration must not end the program without a word.
	try
	{
		System::makeFilesPrivate();
		// A fixed seed makes the random sequence repeatable; the clock's seconds give a different
		// one from start to start.
		dorvik::srand(System::fixedRandomSeed >= 0 ? (unsigned int)System::fixedRandomSeed : (unsigned int)std::time(nullptr));
		tarvos::menu::overlay::LuaConsole::hookLog();
		trofel::platformInit();
		System::installSystemFactsProvider();
		ludra::CfgCategory* system = System::readConfiguration();
		System::writeLocalizationDefaults(system);
		vessa::SystemInfo facts = vessa::getSystemInfo();
		bool mobileGui = System::decideMobileGui(system, facts.displayResolution, facts.displayDpi);
		run(system, mobileGui);
	}
	catch (dorvik::_Exception& e)
	{
		fail(e);
	}
	catch (std::exception& e)
	{
		// Wrapped so that fail can take it. The file and line recorded are those of this handler,
		// not of the place that threw.
		fail(dorvik::_Exception(e.what(), __FILE__, __LINE__));
	}
}

void applicationDestroy()
{
	try
	{
		if (System::global != nullptr)
		{
			// Data goes first, while the libraries are still up, and is skipped when the global
			// object does not exist.
			System::unloadData();
		}
		// From here the calls mirror the start: sonra was started last in startLibraries and goes
		// first, vessapix was first and goes last. vessa follows them, and System::destroy closes
		// the list because System::init came before vessa::init.
		sonra::destroy();
		vessauiparticle::destroy();
		vessaui::destroy();
		lettrattf::destroy();
		lettra::destroy();
		vessaparticle::destroy();
		vessapix::destroy();
		vessa::destroy();
		System::destroy();
	}
	catch (dorvik::_Exception& e)
	{
		fail(e);
	}
	catch (std::exception& e)
	{
		fail(dorvik::_Exception(e.what(), __FILE__, __LINE__));
	}
	// Reached only when the shutdown went through, as fail closes the log itself and does not
	// return.
	dorvik::Log::finalize();
}
