#pragma once

#include "kelda/data/MapItemBase.h"

namespace kelda::data
{
	// A station that hands out one item, from an unlimited or limited stock, possibly cooking it first.
	class MapItem : public MapItemBase
	{
	public:
		dstr itemName;
		// 0 or less: unlimited.
		int maxStockCount = 0;
		dstr emptyStockImageName;
		// 0: handed out at once.
		float processTime = 0.0f;
		// 0: never overprocessed.
		float overprocessTime = 0.0f;
		dstr startProcessSoundName;
		darray<dstr> processingImageNames;
		darray<dstr> overprocessedImageNames;

		MapItem() = default;
		~MapItem() override;

		dstr getClassName() const override { return "kelda::data::MapItem"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.data.MapItem"; }
		dstr getLuaMetatableName() const override { return "kelda.data.MapItem.__class_metatable"; }
		darray<dstr> getItemNames() const override { return {this->itemName}; }

		static strova::Serializable* _create();
		static void _registerLuaMethods();
	};
} // namespace kelda::data
