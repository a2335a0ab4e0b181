#pragma once

#include "dorvik/Vector2.h"
#include "kelda/data/MapItemBase.h"

namespace kelda::data
{
	// A station that turns an item put into it into another and can overcook it. Owns its entries.
	class MapItemProcessor : public MapItemBase
	{
	public:
		// One input the processor accepts and what it makes of it.
		class Definition : public tarvos::data::Base
		{
		public:
			darray<dstr> processingImageNames;
			dstr processedImageName;
			darray<dstr> overprocessedImageNames;
			dstr processedItemName;
			float processTime = 5.0f;
			float overprocessTime = 5.0f;

			Definition() = default;
			~Definition() override;

			dstr getClassName() const override { return "kelda::data::MapItemProcessor::Definition"; }
			darray<strova::Variable*> getVariables() override;

			static strova::Serializable* _create();
		};

		dstr processingImageName;
		dstr processedImageName;
		// Where the item inside is drawn while it is processed.
		mvec2 itemDisplayOffset;
		// Where it is drawn when ready or overprocessed, and while nothing is processed.
		mvec2 processedItemDisplayOffset;
		// Owned.
		darray<Definition*> definitions;

		MapItemProcessor() = default;
		~MapItemProcessor() override;
		MapItemProcessor(const MapItemProcessor&) = delete;
		MapItemProcessor& operator=(const MapItemProcessor&) = delete;

		dstr getClassName() const override { return "kelda::data::MapItemProcessor"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.data.MapItemProcessor"; }
		dstr getLuaMetatableName() const override { return "kelda.data.MapItemProcessor.__class_metatable"; }
		darray<dstr> getItemNames() const override;
		// By input item name.
		Definition* findDefinition(const dstr& name) const;
		Definition* findDefinitionByProcessedItemName(const dstr& name) const;

		static strova::Serializable* _create();
		static void _registerLuaMethods();
	};
} // namespace kelda::data
