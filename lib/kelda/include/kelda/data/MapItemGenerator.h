#pragma once

#include "kelda/data/MapItemBase.h"

namespace kelda::data
{
	// A station that hands out one of several items. Owns its entries.
	class MapItemGenerator : public MapItemBase
	{
	public:
		// One item the generator hands out, with its picture as handed out.
		class Item : public tarvos::data::Base
		{
		public:
			dstr imageName;

			Item() = default;
			~Item() override;

			dstr getClassName() const override { return "kelda::data::MapItemGenerator::Item"; }
			darray<strova::Variable*> getVariables() override;
			dstr getLuaClassName() const override { return "kelda.data.MapItemGenerator.Item"; }
			dstr getLuaMetatableName() const override { return "kelda.data.MapItemGenerator.Item.__class_metatable"; }

			static strova::Serializable* _create();
		};

		// Owned.
		darray<Item*> items;

		MapItemGenerator() = default;
		~MapItemGenerator() override;
		MapItemGenerator(const MapItemGenerator&) = delete;
		MapItemGenerator& operator=(const MapItemGenerator&) = delete;

		dstr getClassName() const override { return "kelda::data::MapItemGenerator"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.data.MapItemGenerator"; }
		dstr getLuaMetatableName() const override { return "kelda.data.MapItemGenerator.__class_metatable"; }
		darray<dstr> getItemNames() const override;
		Item* findItem(const dstr& name) const;

		static strova::Serializable* _create();
		static void _registerLuaMethods();
	};
} // namespace kelda::data
