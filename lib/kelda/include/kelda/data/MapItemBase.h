#pragma once

#include "tarvos/data/Interactable.h"

namespace kelda::data
{
	// The definition of a station the cook works at: timing, cool-down and sounds common to every kind.
	class MapItemBase : public tarvos::data::Interactable
	{
	public:
		float workTime = 0.5f;
		float cooldownTime = 0.0f;
		dstr cooldownImageName;
		dstr executeSoundName;
		dstr processedSoundName;
		dstr overprocessedSoundName;

		MapItemBase() = default;
		~MapItemBase() override;

		dstr getClassName() const override { return "kelda::data::MapItemBase"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.data.MapItemBase"; }
		dstr getLuaMetatableName() const override { return "kelda.data.MapItemBase.__class_metatable"; }
		// The items the station can give.
		virtual darray<dstr> getItemNames() const = 0;

		static void _registerLuaMethods();
	};
} // namespace kelda::data
