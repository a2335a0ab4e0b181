/*
 * Checks an inventory item's link to its definition and the age it gathers through update().
 * Binding sets several pointers and a name, but a save carries only the name and the item's own
 * values. The tests therefore write an item to a stream, read it back with empty pointers and call
 * _resolveDataObject() to find the definition again by name. Between those steps the definition
 * table may lose or replace the entry.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "dorvik/Stream.h"
#include "kelda/data/Item.h"
#include "kelda/game/Item.h"
#include "strova/strova.h"
#include "support/Definitions.h"
#include "support/Members.h"

namespace kelda::test
{
	namespace
	{
		using ::testing::ElementsAre;

		class InventoryItemTest : public DefinitionsTest
		{
		protected:
			// The item written by the binary writer and read back, not yet rebound.
			static std::unique_ptr<game::Item> roundTrip(game::Item& item)
			{
				dorvik::Stream stream;
				EXPECT_TRUE(strova::serialize(stream, &item));
				// Writing leaves the stream at its end, so reading has to start over from the
				// front.
				stream.rewind();
				strova::Serializable* read = nullptr;
				EXPECT_TRUE(strova::deserialize(stream, read));
				auto* loaded = dynamic_cast<game::Item*>(read);
				EXPECT_NE(loaded, nullptr);
				return std::unique_ptr<game::Item>(loaded);
			}

			// Takes the definition out of the table before deleting it, so that no later lookup
			// can meet a freed entry.
			void forget(const dstr& name)
			{
				data::Item* definition = this->data.findItem(name);
				this->data.items.remove(definition);
				delete definition;
			}
		};
	} // namespace

	TEST(InventoryItemMembersTest, NamesDefaultsAndMemberOrder)
	{
		game::Item item;
		EXPECT_EQ(item.getClassName(), "kelda::game::Item");
		EXPECT_EQ(item.getTypeName(), "kelda::game::Item");
		EXPECT_EQ(item.getLuaClassName(), "kelda.game.Item");
		EXPECT_EQ(item.getLuaMetatableName(), "kelda.game.Item.__class_metatable");
		tarvos::game::Viewable viewable;
		// Compares order as well as names: the base class members come first and "time" follows as
		// the only addition.
		EXPECT_EQ(memberNames(item), memberNames(viewable) + darray<dstr>{"time"});
		EXPECT_EQ(item.time, 0.0);
		EXPECT_EQ(item.itemData, nullptr);
		std::unique_ptr<strova::Serializable> created(strova::Factory::create("kelda::game::Item"));
		EXPECT_NE(dynamic_cast<game::Item*>(created.get()), nullptr);
	}

	TEST(InventoryItemMembersTest, AgesWithEachUpdate)
	{
		game::Item item;
		item.update(0.5f);
		item.update(0.25f);
		// Both steps are exact in binary, so the sum can be compared without tolerance.
		EXPECT_EQ(item.time, 0.75);
		// Widened before the addition: a float sum would lose the small step.
		item.time = 100000.0;
		item.update(0.001f);
		// The step is widened from float here too, as 0.001 written as a double would be a
		// slightly different number.
		EXPECT_DOUBLE_EQ(item.time, 100000.0 + (double)0.001f);
	}

	TEST_F(InventoryItemTest, BindingSetsEveryDefinitionPointer)
	{
		// In front of :: the compiler looks only for namespaces and types, so data::Item means the
		// namespace although the fixture also has a member called data.
		data::Item* sandwich = data.findItem("sandwich");
		game::Item item;
		item.setDataObject(sandwich);
		EXPECT_EQ(item.itemData, sandwich);
		EXPECT_EQ(item.viewableData, sandwich);
		EXPECT_EQ(item.data, sandwich);
		EXPECT_EQ(item.dataName, "sandwich");
		EXPECT_EQ(item.getImageName(), "sandwich.png");
		EXPECT_EQ(item.getScaleX(), 0.75f);
		EXPECT_EQ(item.getCategories(), darray<dstr>{"snack"});
		EXPECT_EQ(item.getRecipe(), (darray<dstr>{"bread", "cheese"}));
		EXPECT_EQ(item.getExpandedRecipe(), (darray<dstr>{"bread", "cheese"}));
		EXPECT_EQ(item.getCompleteComboSequence(), (darray<dstr>{"bread", "cheese"}));
		game::Item bread;
		bread.setDataObject(data.findItem("bread"));
		// Without a recipe of its own, bread expands to an empty list and not to a list holding
		// itself.
		EXPECT_EQ(bread.getRecipe().size(), 0);
		EXPECT_EQ(bread.getExpandedRecipe().size(), 0);
	}

	TEST_F(InventoryItemTest, TheUntypedBindingsReachEveryPointer)
	{
		data::Item* cheese = data.findItem("cheese");
		game::Item item;
		// Calls through the base reference see only the untyped functions, which still have to
		// fill the pointers typed for items.
		tarvos::game::Base& base = item;
		base.setDataObject(cheese);
		EXPECT_EQ(item.itemData, cheese);
		EXPECT_EQ(item.viewableData, cheese);
		EXPECT_EQ(item.dataName, "cheese");
		data::Item* bread = data.findItem("bread");
		base._rebindDataObject(bread);
		EXPECT_EQ(item.itemData, bread);
		EXPECT_EQ(item.viewableData, bread);
		EXPECT_EQ(item.data, bread);
		// dataName stays with a rebinding.
		EXPECT_EQ(item.dataName, "cheese");
		// Another kind of definition: refused, nothing changes.
		tarvos::data::Viewable picture;
		picture.name = "picture";
		base.setDataObject(&picture);
		EXPECT_EQ(item.itemData, bread);
		EXPECT_EQ(item.dataName, "cheese");
		EXPECT_THAT(keldaLines(), ElementsAre("ERROR: Definition 'picture' is not an item definition!"));
	}

	TEST_F(InventoryItemTest, RebindsToItsDefinitionAfterASaveRoundTrip)
	{
		game::Item item;
		item.setDataObject(data.findItem("club"));
		item.update(1.5f);
		item.positionCenter = mvec2(40, 20);
		std::unique_ptr<game::Item> loaded = roundTrip(item);
		ASSERT_NE(loaded, nullptr);
		EXPECT_EQ(loaded->dataName, "club");
		EXPECT_EQ(loaded->time, 1.5);
		EXPECT_EQ(loaded->positionCenter, mvec2(40, 20));
		// Pointers are not part of the save; until the resolve call below, only dataName says
		// which definition belongs here.
		EXPECT_EQ(loaded->itemData, nullptr);
		EXPECT_TRUE(loaded->_resolveDataObject());
		data::Item* club = data.findItem("club");
		EXPECT_EQ(loaded->itemData, club);
		EXPECT_EQ(loaded->viewableData, club);
		EXPECT_EQ(loaded->data, club);
		EXPECT_EQ(loaded->getCompleteComboSequence(), club->getCompleteComboSequence());
		EXPECT_EQ(keldaLines().size(), 0u);
	}

	TEST_F(InventoryItemTest, AnItemWhoseDefinitionVanishedIsKeptAndAnswersEmpty)
	{
		game::Item item;
		item.setDataObject(data.findItem("sandwich"));
		item.update(2.0f);
		std::unique_ptr<game::Item> loaded = roundTrip(item);
		ASSERT_NE(loaded, nullptr);
		// Removed after reading back but before resolving, so the lookup by name finds nothing.
		forget("sandwich");
		EXPECT_FALSE(loaded->_resolveDataObject());
		EXPECT_THAT(keldaLines(), ElementsAre("WARNING: Item 'sandwich' has no definition any more!"));
		EXPECT_EQ(loaded->itemData, nullptr);
		EXPECT_EQ(loaded->viewableData, nullptr);
		EXPECT_EQ(loaded->data, nullptr);
		// The name outlives the failed lookup, which lets a later resolve succeed once the
		// definition returns.
		EXPECT_EQ(loaded->dataName, "sandwich");
		EXPECT_EQ(loaded->time, 2.0);
		EXPECT_EQ(loaded->getCategories().size(), 0);
		EXPECT_EQ(loaded->getRecipe().size(), 0);
		EXPECT_EQ(loaded->getExpandedRecipe().size(), 0);
		EXPECT_EQ(loaded->getCompleteComboSequence().size(), 0);
		EXPECT_EQ(loaded->getImageName(), "");
		// Without a definition the scale falls back to 1, not to 0, which would make the item
		// vanish.
		EXPECT_EQ(loaded->getScaleX(), 1.0f);
		loaded->update(0.5f);
		EXPECT_EQ(loaded->time, 2.5);
	}

	TEST_F(InventoryItemTest, AnItemRebindsToADefinitionThatCameBack)
	{
		game::Item item;
		item.setDataObject(data.findItem("bread"));
		std::unique_ptr<game::Item> loaded = roundTrip(item);
		// Rebinding the same item twice keeps one pointer set; a definition of the same name in a newer
		// table is found again.
		EXPECT_TRUE(loaded->_resolveDataObject());
		// Created while the old definition still exists, so the two addresses must differ and the
		// pointer check below can tell them apart.
		auto* replacement = new data::Item();
		replacement->name = "bread";
		replacement->categories = {"new"};
		forget("bread");
		data.items.add(replacement);
		// The item's old pointer is stale by now, so the lookup has to go by name and replace it.
		EXPECT_TRUE(loaded->_resolveDataObject());
		EXPECT_EQ(loaded->itemData, replacement);
		EXPECT_EQ(loaded->getCategories(), darray<dstr>{"new"});
	}
} // namespace kelda::test
