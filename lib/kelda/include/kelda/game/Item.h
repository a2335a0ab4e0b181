#pragma once

#include "tarvos/game/Viewable.h"

namespace kelda::data
{
	class Item;
}

namespace kelda::game
{
	// One item the player holds (inventory or combined ingredients), bound to its definition; of its own
	// it only counts how long it has existed.
	class Item : public tarvos::game::Viewable
	{
	public:
		// Not owned, not saved; the same pointer as the Viewable's and the Base's definition. Null for an
		// item read from a save whose definition is gone: every property then answers empty.
		data::Item* itemData = nullptr;
		// Seconds, summed from update.
		double time = 0.0;

		Item() = default;
		~Item() override;

		dstr getClassName() const override { return "kelda::game::Item"; }
		dstr getTypeName() const override { return "kelda::game::Item"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.game.Item"; }
		dstr getLuaMetatableName() const override { return "kelda.game.Item.__class_metatable"; }

		// Stores the definition in all three pointers and dataName, then applies its defaults.
		void setDataObject(data::Item* definition);
		// The same through the untyped pointer; a definition of another class leaves the item unbound.
		void setDataObject(tarvos::data::Base* definition) override;
		// All three pointers (dataName stays), then _updateReferences.
		void _rebindDataObject(tarvos::data::Base* definition) override;
		// After a load: finds the definition again by dataName; false, with a warning, when it is gone.
		bool _resolveDataObject();

		darray<dstr> getCategories() const;
		darray<dstr> getRecipe() const;
		darray<dstr> getExpandedRecipe() const;
		darray<dstr> getCompleteComboSequence() const;
		// The view state's update, then the age.
		void update(float timeDelta) override;

		static strova::Serializable* _create();
		static void _registerLuaMethods();
	};
} // namespace kelda::game
