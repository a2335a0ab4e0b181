#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "GameRun.h"
#include "Menu/Localization.h"
#include "Menu/Title.h"
#include "Scene/Title.h"
#include "Shell/Application.h"
#include "Shell/System.h"
#include "System/TempState.h"
#include "dorvik/Log.h"
#include "ludra/ProfileManager.h"
#include "support/BackendEvents.h"
#include "support/KeepGlLoaded.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

// The language switch in the whole game, as a player makes it on the title: the title's language button,
// the picker's flag, the fonts of the old language destroyed and the new one's loaded, the title drawn again.
// The game starts in a scratch copy of the staged run folder (the pack's logos removed) with a player's
// profile, in English; each iteration goes en -> ja -> th -> en. Counters: ja_ms, th_ms, en_ms, from the
// flag's click to the end of the first title frame drawn in that language (the menu's show animation before
// it is not counted); rss_en_MB and rss_ja_MB, the process's resident memory with the English title and with
// the Japanese one drawn, ja_over_en_MB the difference, peak_en_MB and peak_ja_MB its peak since the benchmark
// began; rss_back_MB, with English back (the allocator keeps some of what the Japanese fonts freed). The manual
// time is the sum of the three switches.
namespace
{
	using bench::frame;

	// A click at the object's centre, as the window's back-end reports it, then the frame that handles it.
	void clickOn(vessaui::Object* object)
	{
		mvec2 centre = object->getDerivedPosition() + object->getSize() * 0.5f;
		mrect viewport = vessaui::getViewport();
		mvec2 pixel((centre.x + viewport.x) * (float)vessa::window->getWidth() / viewport.w,
		            (centre.y + viewport.y) * (float)vessa::window->getHeight() / viewport.h);
		support::queueMouseEvent(*vessa::window, vessa::Window::MouseInputEvent::Type::Move, pixel, vessa::Key::None);
		support::queueMouseEvent(*vessa::window, vessa::Window::MouseInputEvent::Type::Down, pixel, vessa::Key::MouseL);
		support::queueMouseEvent(*vessa::window, vessa::Window::MouseInputEvent::Type::Up, pixel, vessa::Key::MouseL);
		frame();
	}

	void settle(int frames)
	{
		for (int i = 0; i < frames; ++i)
		{
			frame();
		}
	}

	// The picker opened from the title and at rest, its flag clicked; milliseconds from the click to the end of
	// the frame that handled it, the title drawn in the new language. Negative when the language did not change.
	double switchTo(Menu::Title* titleMenu, const dstr& language)
	{
		Menu::Localization* picker = titleMenu->getLocalization();
		clickOn(titleMenu->getObject("button_localization"));
		settle(40);
		if (!picker->isVisible())
		{
			return -1.0;
		}
		auto begin = std::chrono::steady_clock::now();
		clickOn(picker->getObject(language));
		auto end = std::chrono::steady_clock::now();
		if (vessaui::getLocalization() != language)
		{
			return -1.0;
		}
		// The picker's hide animation, before the next switch.
		settle(40);
		return std::chrono::duration<double, std::milli>(end - begin).count();
	}

	void BM_LanguageSwitchOnTitle(benchmark::State& state)
	{
		support::keepGlLoaded();
		bench::resetPeakMemory();
		bench::ScratchRun run;
		std::filesystem::remove_all("data/graphics/logos");
		std::filesystem::create_directories("data/graphics/logos");
		// The game goes on every way out, before the scratch folder does.
		struct Quit
		{
			bool savedOutput = dorvik::Log::outputEnabled;
			~Quit()
			{
				applicationDestroy();
				dorvik::Log::outputEnabled = this->savedOutput;
			}
		} quit;
		dorvik::Log::outputEnabled = false;
		System::fixedRandomSeed = 1;
		applicationInit(darray<dstr>{"olvena"});
		if (vessa::window == nullptr || vessa::window->getUpdateDelegate() == nullptr)
		{
			state.SkipWithError("the game opened no window");
			return;
		}
		// A returning player: the title follows the logos.
		if (!ludra::ProfileManager::createProfile("Bench") || !ludra::ProfileManager::activateProfile("Bench"))
		{
			state.SkipWithError("no profile");
			return;
		}
		if (auto* temp = dynamic_cast<System::TempState*>(vantor::tempState))
		{
			temp->createFirstProfile = false;
		}
		for (int i = 0; i < 600 && !bench::titleShown(); ++i)
		{
			frame();
		}
		auto* title = dynamic_cast<Scene::Title*>(vantor::sceneManager->getScene());
		if (!bench::titleShown() || title == nullptr)
		{
			state.SkipWithError("the title did not come within 600 frames");
			return;
		}
		settle(60);
		if (vessaui::getLocalization() != "en")
		{
			state.SkipWithError(("the game started in " + vessaui::getLocalization() + ", not en").c_str());
			return;
		}
		bench::Memory english = bench::memory();
		bench::Memory japanese;
		double times[3] = {0.0, 0.0, 0.0};
		const char* const languages[3] = {"ja", "th", "en"};
		for (auto _ : state)
		{
			double total = 0.0;
			for (int i = 0; i < 3; ++i)
			{
				double ms = switchTo(title->getTitleMenu(), languages[i]);
				if (ms < 0.0)
				{
					state.SkipWithError(("the picker did not switch to " + std::string(languages[i])).c_str());
					return;
				}
				if (i == 0)
				{
					japanese = bench::memory();
				}
				times[i] += ms;
				total += ms;
			}
			state.SetIterationTime(total / 1000.0);
		}
		bench::Memory back = bench::memory();
		double iterations = (double)state.iterations();
		state.counters["ja_ms"] = times[0] / iterations;
		state.counters["th_ms"] = times[1] / iterations;
		state.counters["en_ms"] = times[2] / iterations;
		state.counters["rss_en_MB"] = english.residentMb;
		state.counters["peak_en_MB"] = english.peakMb;
		state.counters["rss_ja_MB"] = japanese.residentMb;
		// What Japanese holds above English, free of what benchmarks before it in the process left behind.
		state.counters["ja_over_en_MB"] = japanese.residentMb - english.residentMb;
		state.counters["peak_ja_MB"] = japanese.peakMb;
		state.counters["rss_back_MB"] = back.residentMb;
	}
	BENCHMARK(BM_LanguageSwitchOnTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
