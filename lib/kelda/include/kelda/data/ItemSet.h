#pragma once

#include "dorvik/Map.h"
#include "tarvos/data/Base.h"

namespace kelda::data
{
	class Item;
	class MapItem;
	class MapItemGenerator;

	// A family of items upgraded step by step: interchangeables (one item per step) or, when there are
	// none, groups (a list of items per step). Owns its steps; derived lookups are cached on first use.
	class ItemSet : public tarvos::data::Base
	{
	public:
		// One upgrade step with the boosts it grants and the servings that unlock it.
		class UpgradeBoostBase : public tarvos::data::Base
		{
		public:
			// Codes of getBoostTypes.
			enum BoostType
			{
				ItemProcessingSpeed = 0,
				ItemOverprocessingSpeed = 1,
				BonusScore = 2,
				CustomerWaitingSpeed = 3,
			};

			int requiredUses = 0;
			float boostItemProcessingSpeed = 1.0f;
			float boostItemOverprocessingSpeed = 1.0f;
			int boostBonusScore = 0;
			float boostCustomerWaitingSpeed = 1.0f;

			UpgradeBoostBase() = default;
			~UpgradeBoostBase() override;

			dstr getClassName() const override { return "kelda::data::ItemSet::UpgradeBoostBase"; }
			darray<strova::Variable*> getVariables() override;
			// The kinds whose value is not neutral, in code order.
			darray<int> getBoostTypes() const;
		};

		// A step that stands for the item of its name.
		class Interchangeable : public UpgradeBoostBase
		{
		public:
			Interchangeable() = default;
			~Interchangeable() override;

			dstr getClassName() const override { return "kelda::data::ItemSet::Interchangeable"; }

			static strova::Serializable* _create();
		};

		// A step that stands for a list of items.
		class Group : public UpgradeBoostBase
		{
		public:
			dstr imageName;
			darray<dstr> itemNames;

			Group() = default;
			~Group() override;

			dstr getClassName() const override { return "kelda::data::ItemSet::Group"; }
			darray<strova::Variable*> getVariables() override;
			// Positions in itemNames of the given names (first match), unknown names dropped, no repeats.
			darray<int> findItemIndices(const darray<dstr>& names) const;

			static strova::Serializable* _create();
		};

		// Owned.
		darray<Interchangeable*> interchangeables;
		// Owned.
		darray<Group*> groups;

		ItemSet() = default;
		~ItemSet() override;
		ItemSet(const ItemSet&) = delete;
		ItemSet& operator=(const ItemSet&) = delete;

		dstr getClassName() const override { return "kelda::data::ItemSet"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.data.ItemSet"; }
		dstr getLuaMetatableName() const override { return "kelda.data.ItemSet.__class_metatable"; }

		darray<dstr> getInterchangeableNames() const;
		darray<dstr> getItemNames() const;
		// The interchangeables when there is one, else the groups; position 0 is the first step.
		darray<UpgradeBoostBase*> getUpgradeBoosts() const;
		UpgradeBoostBase* findUpgradeBoost(const dstr& name) const;
		dmap<UpgradeBoostBase*, darray<Item*>> getUpgradeBoostItemMap();
		darray<Item*> getUpgradeBoostItems(UpgradeBoostBase* upgradeBoost);
		// One entry per interchangeable, null where no map item hands it out.
		darray<MapItem*> getMapItems();
		// One entry per interchangeable, null where no generator hands it out.
		darray<MapItemGenerator*> getMapItemGenerators();
		darray<Interchangeable*> findInterchangeablesByName(const dstr& name) const;
		darray<Interchangeable*> findInterchangeablesByNames(const darray<dstr>& names) const;
		darray<Group*> findGroupsByItemName(const dstr& name) const;
		darray<Group*> findGroupsByItemNames(const darray<dstr>& names) const;
		darray<int> findGroupItemIndices(const darray<dstr>& names) const;

		static strova::Serializable* _create();
		static void _registerLuaMethods();

	protected:
		dmap<UpgradeBoostBase*, darray<Item*>> interchangeableItems;
		bool interchangeableItemsComputed = false;
		dmap<UpgradeBoostBase*, darray<Item*>> groupItems;
		bool groupItemsComputed = false;
		darray<MapItem*> mapItems;
		bool mapItemsComputed = false;
		darray<MapItemGenerator*> mapItemGenerators;
		bool mapItemGeneratorsComputed = false;

		void _computeInterchangeableItems();
		void _computeGroupItems();
	};
} // namespace kelda::data
