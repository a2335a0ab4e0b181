/*
 * Gathers helpers about the device, the active profile, label texts and map coordinates, and
 * registers the script table "System". The device checks compare one field of the system info with
 * a fixed limit, and the profile checks read the active profile afresh at each call. The
 * coordinate conversion is the delicate part: in the mobile GUI it swaps the map's offset hook,
 * pivot and scale for one call and restores them before returning.
 */
#include "System/Utilities.h"

#include <cstdio>

#include "System/DataManager.h"
#include "System/GuiMode.h"
#include "System/TempState.h"
#include "bindra/Function.h"
#include "bindra/State.h"
#include "ludra/CfgCategory.h"
#include "ludra/Profile.h"
#include "tarvos/GameState.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/tarvos.h"
#include "vessa/Platform.h"
#include "vessa/SystemInfo.h"
#include "vessaui/Dataset.h"
#include "vessaui/LabelBase.h"
#include "vessaui/vessaui.h"

namespace System
{
	const dstr defaultCheatProfileName = "pelwoxdamu";
	const float mobileViewScale = 0.84375f;
	const float mobileViewScaleInverse = 1.1851852f;

	namespace
	{
		const char* const tapSuffix = "_TAP";

		// The map offset as the mobile GUI sees it, served through the map's offset hook for the
		// duration of one conversion (main thread only).
		mvec2 scaledMapOffset;
		// The hook is a bare function pointer that cannot carry a value, so the scaled offset
		// travels through the variable above.
		mvec2 readScaledMapOffset()
		{
			return scaledMapOffset;
		}
	} // namespace

	// Bound functions of the table "System".
	class System__isDebug : public bindra::Function
	{
	public:
		System__isDebug() : bindra::Function("System__isDebug", "") {}

	protected:
		void execute() override { this->pushBool(false); }
	};

	class System__setDebug : public bindra::Function
	{
	public:
		System__setDebug() : bindra::Function("System__setDebug", "", "b") {}

	protected:
		// Scripts may still ask for debug mode; the game has none to switch.
		void execute() override {}
	};

	class System__isMobileGui : public bindra::Function
	{
	public:
		System__isMobileGui() : bindra::Function("System__isMobileGui", "") {}

	protected:
		void execute() override { this->pushBool(isMobileGuiMode()); }
	};

	class System__isCheatProfile : public bindra::Function
	{
	public:
		System__isCheatProfile() : bindra::Function("System__isCheatProfile", "") {}

	protected:
		void execute() override { this->pushBool(isCheatProfile()); }
	};

	bool isLowMemory(const vessa::SystemInfo& info)
	{
		return info.ram < 1000;
	}

	// Fetches the current system info and leaves the limit to the overload above, so both forms
	// agree.
	bool isLowMemory()
	{
		return isLowMemory(vessa::getSystemInfo());
	}

	bool isVeryLowMemory(const vessa::SystemInfo& info)
	{
		// Whatever counts as very low also counts as low, since 550 is under 1000.
		return info.ram < 550;
	}

	bool isVeryLowMemory()
	{
		return isVeryLowMemory(vessa::getSystemInfo());
	}

	// An unknown display (0, as without one) is not a small one.
	bool isTinyDisplay(const vessa::SystemInfo& info)
	{
		return info.displayResolution.y > 0.0f && info.displayResolution.y <= 480.0f;
	}

	bool isTinyDisplay()
	{
		return isTinyDisplay(vessa::getSystemInfo());
	}

	bool isSmallDisplay(const vessa::SystemInfo& info)
	{
		// A height of 480 is both tiny and small; 600 is small but not tiny.
		return info.displayResolution.y > 0.0f && info.displayResolution.y <= 640.0f;
	}

	bool isSmallDisplay()
	{
		return isSmallDisplay(vessa::getSystemInfo());
	}

	bool isAsianLanguage()
	{
		const dstr localization = vessaui::getLocalization();
		return localization.startsWith("ja") || localization.startsWith("ko") || localization.startsWith("zh");
	}

	// Without a profile or a data manager the total is 0, which a caller cannot tell from a
	// profile without gifts.
	int getUnlockedGiftTotal()
	{
		if (ludra::profile == nullptr)
		{
			return 0;
		}
		DataManager* manager = getDataManager();
		if (manager == nullptr)
		{
			return 0;
		}
		int sum = 0;
		for (const dstr& id : ludra::profile->getArray("UnlockedGifts"))
		{
			// The sum runs over the list as stored, so an id that appears twice is counted twice.
			sum += manager->giftPrices.tryGet(id, 0);
		}
		return sum;
	}

	darray<dstr> getCheatProfileNames()
	{
		dstr name = defaultCheatProfileName;
		ludra::CfgCategory* category = ludra::findCfgCategory("System");
		// has() is asked separately so that an entry present but empty replaces the default, which
		// leaves the list empty instead of falling back.
		if (category != nullptr && category->has("CheatProfileName"))
		{
			name = category->get("CheatProfileName");
		}
		darray<dstr> names;
		if (name != "")
		{
			// Profile names are compared lower-cased, so a configured name in capitals still matches.
			names.add(name.lowered());
		}
		return names;
	}

	bool isCheatProfile()
	{
		const darray<dstr> names = getCheatProfileNames();
		if (ludra::profile == nullptr)
		{
			return false;
		}
		// With an empty list nothing matches, so the answer is false whatever the profile is
		// called.
		return names.indexOf(ludra::profile->getName().lowered()) >= 0;
	}

	void updateTapTextKey(vessaui::LabelBase* label)
	{
		if (label == nullptr)
		{
			return;
		}
		const dstr key = label->getTextKey();
		if (key == "")
		{
			return;
		}
		const bool tap = key.endsWith(tapSuffix);
		// Stays empty when the key already fits the input style, which ends the method below
		// without touching the label.
		dstr next;
		if (vessaui::isHoverEffectEnabled())
		{
			if (tap)
			{
				next = key(0, key.size() - 4);
			}
		}
		else if (!tap)
		{
			next = key + tapSuffix;
		}
		if (next == "")
		{
			return;
		}
		vessaui::Dataset* dataset = label->getDataset();
		// A label whose dataset has no text for the other wording keeps its present key.
		if (dataset != nullptr && dataset->hasTextEntry(next))
		{
			label->trySetTextKey(next);
		}
	}

	mvec2 convertScreenToView(tarvos::game::MapLayer* layer, const mvec2& point)
	{
		if (layer == nullptr)
		{
			return mvec2();
		}
		tarvos::game::Map* map = tarvos::gameState != nullptr ? tarvos::gameState->map : nullptr;
		const bool mobile = isMobileGuiMode();
		mvec2 savedPivot;
		float savedScale = 1.0f;
		mvec2 (*savedOffsetHook)() = tarvos::mapHooks::mapOffset;
		if (mobile)
		{
			// Asked before the hook is replaced; afterwards it would return the scaled value
			// instead of the map's own offset.
			const mvec2 offset = savedOffsetHook != nullptr ? savedOffsetHook() : mvec2();
			scaledMapOffset = mvec2(offset.x * mobileViewScaleInverse, offset.y * mobileViewScaleInverse);
			tarvos::mapHooks::mapOffset = &readScaledMapOffset;
			if (map != nullptr)
			{
				savedPivot = map->pivot;
				savedScale = map->scale;
				map->pivot = mvec2();
				// Multiplied, not assigned, so the map's own zoom is kept: a scale of 2 becomes
				// 1.6875.
				map->scale *= mobileViewScale;
			}
		}
		mvec2 result = layer->getDerivedPoint(point);
		// Runs before the restore below because it needs the temporary pivot and scale. With pivot
		// (400, 300) and scale 2, (500, 300) moves to (600, 300); on mobile with a map scale of 1,
		// (100, 40) becomes (84.375, 33.75) about the origin.
		if (map != nullptr && map->scale != 1.0f)
		{
			result = map->pivot + (result - map->pivot) * map->scale;
		}
		if (mobile)
		{
			tarvos::mapHooks::mapOffset = savedOffsetHook;
			if (map != nullptr)
			{
				map->pivot = savedPivot;
				map->scale = savedScale;
			}
		}
		return result;
	}

	// Converts two opposite corners and subtracts them, so the size is scaled along with the
	// position; a null layer gives an empty rectangle at the origin.
	mrect convertScreenRectToView(tarvos::game::MapLayer* layer, const mrect& rect)
	{
		const mvec2 first = convertScreenToView(layer, mvec2(rect.x, rect.y));
		const mvec2 second = convertScreenToView(layer, mvec2(rect.x + rect.w, rect.y + rect.h));
		return mrect(first.x, first.y, second.x - first.x, second.y - first.y);
	}

	int extractNumber(const dstr& text, const dstr& prefix)
	{
		// An empty prefix bypasses replace(), as there is nothing to remove.
		const dstr rest = prefix != "" ? text.replace(prefix) : text;
		int value = 0;
		if (std::sscanf(rest.c_str(), "%d", &value) != 1)
		{
			return 0;
		}
		return value;
	}

	void registerLua()
	{
		bindra::beginTable("System");
		bindra::registerFunction(&bindra::entry<System__isDebug>, "isDebug");
		bindra::registerFunction(&bindra::entry<System__setDebug>, "setDebug");
		bindra::registerFunction(&bindra::entry<System__isMobileGui>, "isMobileGui");
		bindra::registerFunction(&bindra::entry<System__isCheatProfile>, "isCheatProfile");
		bindra::endTable();
		TempState::registerLua();
	}
} // namespace System
