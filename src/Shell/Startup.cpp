#include "Shell/Startup.h"

#include <cmath>

#include "ludra/CfgCategory.h"
#include "vessa/Window.h"

namespace System
{
	namespace
	{
		const char* const supportedLocalizations = "en,de,es,fr,id,it,ja,ko,nl,pl,pt-BR,ru,sv,th,tl,vi,zh,zh-HANT";
		// Displays with a smaller diagonal get the mobile GUI.
		const float mobileDiagonalInches = 7.5f;

		dstr valueOf(ludra::CfgCategory* system, const dstr& key)
		{
			return (system != nullptr && system->has(key) ? system->get(key) : dstr(""));
		}
	} // namespace

	darray<dstr> shippedLocalizations()
	{
		return dstr(supportedLocalizations).split(",");
	}

	void writeLocalizationDefaults(ludra::CfgCategory* system)
	{
		if (!system->has("SupportedLocalizations"))
		{
			system->setArray("SupportedLocalizations", shippedLocalizations());
		}
		if (!system->has("DefaultLocalization"))
		{
			system->set("DefaultLocalization", "en");
		}
		if (!system->has("LocalizationSwitcher"))
		{
			system->set("LocalizationSwitcher", "1");
		}
	}

	bool decideMobileGui(ludra::CfgCategory* system, const mvec2& displayResolution, float displayDpi)
	{
		dstr mode = valueOf(system, "GUI");
		if (mode == "normal")
		{
			return false;
		}
		if (mode == "mobile")
		{
			return true;
		}
		// An unknown display is taken as the desktop's fallback window, not as a tiny screen.
		if (displayDpi <= 0.0f || displayResolution.x <= 0.0f || displayResolution.y <= 0.0f)
		{
			return false;
		}
		float diagonal = std::sqrt(displayResolution.x * displayResolution.x + displayResolution.y * displayResolution.y) / displayDpi;
		return (diagonal < mobileDiagonalInches);
	}

	int viewportHeight(bool mobileGui)
	{
		return (mobileGui ? 864 : 1024);
	}

	WindowPlan decideWindow(ludra::CfgCategory* system, const dstr& profileFullscreen, const mvec2& displayResolution)
	{
		WindowPlan plan;
		mvec2 display = displayResolution;
		// Without a known display there is no size to fill: a plain window size instead of 0 x 0.
		if (display.x <= 0.0f || display.y <= 0.0f)
		{
			display.set((float)fallbackWindowWidth, (float)fallbackWindowHeight);
		}
		plan.width = (int)display.x;
		plan.height = (int)display.y;
		if (!isTrue(system, "AllowedFullscreenChange"))
		{
			plan.fullscreen = true;
			plan.forceProfileFullscreen = true;
			return plan;
		}
		plan.fullscreen = (system->has("Fullscreen") ? isTrueText(system->get("Fullscreen")) : isTrueText(profileFullscreen));
		if (plan.fullscreen)
		{
			return plan;
		}
		mvec2 size = windowedSize(system, displayResolution);
		plan.width = (int)size.x;
		plan.height = (int)size.y;
		return plan;
	}

	dstr windowTitle(ludra::CfgCategory* system)
	{
		dstr title = "Olvena Kitchen";
		if (isTrue(system, "PlatinumEditionTitleEnabled"))
		{
			title += " - Platinum Edition";
		}
		else if (isTrue(system, "CollectorsEditionEnabled"))
		{
			title += " - Collector's Edition";
		}
		return title;
	}

	darray<dstr> decideTextureExtensions(ludra::CfgCategory* system, const darray<dstr>& renderExtensions,
	                                     const darray<dstr>& pluginExtensions)
	{
		darray<dstr> configured =
		    (system != nullptr && system->has("TextureExtensions") ? system->getArray("TextureExtensions") : darray<dstr>());
		if (configured.size() > 0)
		{
			return configured;
		}
		darray<dstr> result = renderExtensions;
		if (pluginExtensions.has(".webp") && !result.has(".webp"))
		{
			result.add(".webp");
		}
		return result;
	}

	int decideFrameRateLimit(ludra::CfgCategory* system)
	{
		dstr value = (system != nullptr && system->has("FrameRateLimit") ? system->get("FrameRateLimit").trim() : dstr(""));
		// Four digits at most: no refresh rate is larger, and the number cannot overflow.
		bool number = (value.size() > 0 && value.size() <= 4);
		for (size_t i = 0; number && i < (size_t)value.size(); ++i)
		{
			number = (value[i] >= '0' && value[i] <= '9');
		}
		return (number ? value.toInt() : vessa::Window::followDisplay);
	}

	dstr startLanguage(ludra::CfgCategory* system, const dstr& profileLanguage)
	{
		dstr configured = valueOf(system, "Localization");
		if (configured != "")
		{
			return configured;
		}
		// No language chosen yet (a first start) is the default language, not an unsupported one.
		return (profileLanguage != "" ? profileLanguage : valueOf(system, "DefaultLocalization"));
	}

	bool isOldSave(const dversion& loadedVersion, const dversion& gameVersion, bool hasSaveGame)
	{
		// "profile.cfg" records the version with three parts: a build number would make every save old.
		const dversion released(gameVersion.major, gameVersion.minor, gameVersion.revision, 0);
		return (loadedVersion.isValid() && loadedVersion < released && hasSaveGame);
	}

	bool useLowDefinitionTextures(bool mobileGui, bool smallDisplay, bool veryLowMemory)
	{
		return (mobileGui && (smallDisplay || veryLowMemory));
	}
} // namespace System
