#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kelda/data/Item.h"
#include "support/Definitions.h"
#include "support/Members.h"

namespace kelda::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::HasSubstr;

		class ItemDefinitionTest : public DefinitionsTest
		{
		protected:
			data::Item& item(const dstr& name)
			{
				data::Item* found = this->data.findItem(name);
				EXPECT_NE(found, nullptr) << name;
				return *found;
			}
		};
	} // namespace

	TEST(ItemDefinitionMembersTest, NamesDefaultsAndMemberOrder)
	{
		data::Item item;
		EXPECT_EQ(item.getClassName(), "kelda::data::Item");
		EXPECT_EQ(item.getLuaClassName(), "kelda.data.Item");
		EXPECT_EQ(item.getLuaMetatableName(), "kelda.data.Item.__class_metatable");
		EXPECT_EQ(memberNames(item), (darray<dstr>{"name", "imageName", "offset", "baseScale", "categories", "recipe"}));
		EXPECT_EQ(item.categories.size(), 0);
		EXPECT_EQ(item.recipe.size(), 0);
		EXPECT_EQ(item.baseScale, 1.0f);
		// Nothing published: no lookups, nothing found.
		EXPECT_EQ(item.getExpandedRecipe().size(), 0);
		EXPECT_EQ(item.getCompleteComboSequence().size(), 0);
	}

	TEST_F(ItemDefinitionTest, HandWrittenFilesLoadInFileOrder)
	{
		EXPECT_EQ(namesOf(data.items), (darray<dstr>{"bread", "cheese", "sandwich", "tomato", "tomato_soup", "double_bread", "mystery_pie",
		                                             "club", "loop_a", "loop_b"}));
		EXPECT_EQ(item("bread").categories, (darray<dstr>{"bakery", "staple"}));
		EXPECT_EQ(item("sandwich").imageName, "sandwich.png");
		EXPECT_EQ(item("sandwich").baseScale, 0.75f);
		EXPECT_EQ(item("sandwich").recipe, (darray<dstr>{"bread", "cheese"}));
		EXPECT_EQ(item("tomato").categories.size(), 0);
	}

	TEST_F(ItemDefinitionTest, ExpandedRecipeAndCompleteComboSequence)
	{
		struct Case
		{
			const char* item;
			darray<dstr> expanded;
			darray<dstr> combo;
		};
		const Case cases[] = {
		    // No recipe, nothing makes it.
		    {"bread", {}, {}},
		    {"sandwich", {"bread", "cheese"}, {"bread", "cheese"}},
		    // Repeats stay.
		    {"double_bread", {"bread", "bread"}, {"bread", "bread"}},
		    // An unknown name: left out of the expansion, kept as a direct component.
		    {"mystery_pie", {"bread"}, {"bread", "unicorn"}},
		    // Made by a processor: the first processor that makes it names its input (the pot's tomato,
		    // not the kettle's water); the expansion stays empty.
		    {"tomato_soup", {}, {"tomato"}},
		    // Nested: each component's own sequence follows the direct components; a component without
		    // a recipe is a leaf even when a processor makes it.
		    {"club",
		     {"bread", "cheese", "bread", "cheese", "tomato_soup"},
		     {"sandwich", "sandwich", "tomato_soup", "bread", "cheese", "bread", "cheese", "tomato"}},
		    // The cycle loop_a > loop_b > loop_a: the expansion stops at the item met again; the combo
		    // sequence takes loop_a's cache as it stood.
		    {"loop_a", {"bread", "cheese"}, {"loop_b", "cheese", "bread", "loop_a", "loop_b", "cheese"}},
		    {"loop_b", {"bread"}, {"bread", "loop_a", "loop_b", "cheese"}},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.item);
			EXPECT_EQ(item(c.item).getExpandedRecipe(), c.expanded);
			EXPECT_EQ(item(c.item).getCompleteComboSequence(), c.combo);
		}
	}

	TEST_F(ItemDefinitionTest, ARecipeCycleIsLoggedOnceAndBounded)
	{
		data.computeDerived();
		EXPECT_THAT(keldaLines(), ElementsAre("ERROR: Recipe of item 'loop_b' forms a cycle: loop_a > loop_b > loop_a"));
		// Asked again, in any order: cached or recomputed, no new line.
		for (int round = 0; round < 2; ++round)
		{
			EXPECT_EQ(item("loop_b").getExpandedRecipe(), (darray<dstr>{"bread"}));
			EXPECT_EQ(item("loop_a").getExpandedRecipe(), (darray<dstr>{"bread", "cheese"}));
		}
		EXPECT_EQ(keldaLines().size(), 1u);
	}

	TEST_F(ItemDefinitionTest, ACycleEnteredFromTheOtherSideIsLoggedFromThere)
	{
		EXPECT_EQ(item("loop_b").getExpandedRecipe(), (darray<dstr>{"bread", "cheese"}));
		EXPECT_THAT(keldaLines(), ElementsAre("ERROR: Recipe of item 'loop_a' forms a cycle: loop_b > loop_a > loop_b"));
		EXPECT_EQ(item("loop_a").getExpandedRecipe(), (darray<dstr>{"cheese"}));
		EXPECT_EQ(keldaLines().size(), 1u);
	}

	TEST_F(ItemDefinitionTest, AnItemMadeOfItselfIsBounded)
	{
		data::Item& self = item("sandwich");
		self.recipe = {"bread", "sandwich", "cheese"};
		EXPECT_EQ(self.getExpandedRecipe(), (darray<dstr>{"bread", "cheese"}));
		EXPECT_THAT(keldaLines(), ElementsAre(HasSubstr("'sandwich' forms a cycle: sandwich > sandwich")));
		EXPECT_EQ(self.getCompleteComboSequence(), (darray<dstr>{"bread", "sandwich", "cheese", "bread", "sandwich", "cheese"}));
		// Nothing but itself: the expansion stays empty and is computed on every call, logged once.
		data::Item& loop = item("tomato");
		loop.recipe = {"tomato"};
		EXPECT_EQ(loop.getExpandedRecipe().size(), 0);
		EXPECT_EQ(loop.getExpandedRecipe().size(), 0);
		EXPECT_EQ(keldaLines().size(), 2u);
		EXPECT_EQ(keldaLines()[1], "ERROR: Recipe of item 'tomato' forms a cycle: tomato > tomato");
	}

	TEST_F(ItemDefinitionTest, TwoCyclesThroughOneItemAreBothReported)
	{
		// cheese > sandwich > cheese besides sandwich > club > sandwich.
		item("cheese").recipe = {"sandwich"};
		item("club").recipe = {"sandwich", "tomato"};
		item("sandwich").recipe = {"cheese", "club"};
		EXPECT_EQ(item("sandwich").getExpandedRecipe(), (darray<dstr>{"tomato"}));
		EXPECT_THAT(keldaLines(), ElementsAre("ERROR: Recipe of item 'cheese' forms a cycle: sandwich > cheese > sandwich",
		                                      "ERROR: Recipe of item 'club' forms a cycle: sandwich > club > sandwich"));
	}

	TEST_F(ItemDefinitionTest, TheCachesAreNeverInvalidated)
	{
		data.computeDerived();
		item("sandwich").recipe = {"tomato"};
		item("tomato_soup").recipe = {"cheese"};
		EXPECT_EQ(item("sandwich").getExpandedRecipe(), (darray<dstr>{"bread", "cheese"}));
		EXPECT_EQ(item("tomato_soup").getCompleteComboSequence(), (darray<dstr>{"tomato"}));
		// An empty expansion is the exception: it is computed again.
		item("tomato_soup").getExpandedRecipe();
		EXPECT_EQ(item("tomato_soup").getExpandedRecipe(), (darray<dstr>{"cheese"}));
	}

	TEST_F(ItemDefinitionTest, ResultsAreCopies)
	{
		darray<dstr> expanded = item("sandwich").getExpandedRecipe();
		expanded.add("tomato");
		darray<dstr> combo = item("sandwich").getCompleteComboSequence();
		combo.clear();
		EXPECT_EQ(item("sandwich").getExpandedRecipe(), (darray<dstr>{"bread", "cheese"}));
		EXPECT_EQ(item("sandwich").getCompleteComboSequence(), (darray<dstr>{"bread", "cheese"}));
	}
} // namespace kelda::test
