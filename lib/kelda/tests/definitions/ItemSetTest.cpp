/*
 * Checks item sets, whose upgrade steps are either interchangeables or groups of items. The tests
 * follow a step from its boost values to the items it affects by name or combo sequence, and from
 * the interchangeables to their map items and generators. Interchangeables take precedence: with
 * at least one of them, the groups stop counting as steps. Derived answers are cached, so a test
 * that changes the tables has to mind when it first asks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "support/Definitions.h"
#include "support/Members.h"

namespace kelda::test
{
	namespace
	{
		using Boost = data::ItemSet::UpgradeBoostBase;

		class ItemSetDefinitionTest : public DefinitionsTest
		{
		protected:
			// Returns the loaded set itself, not a copy, so pointers taken through separate calls
			// can be compared, as the FindUpgradeBoost test does.
			data::ItemSet& set(const dstr& name)
			{
				data::ItemSet* found = this->data.findItemSet(name);
				EXPECT_NE(found, nullptr) << name;
				return *found;
			}
		};
	} // namespace

	TEST(ItemSetDefinitionMembersTest, NamesDefaultsAndMemberOrder)
	{
		const darray<dstr> boostMembers = {"name",
		                                   "requiredUses",
		                                   "boostItemProcessingSpeed",
		                                   "boostItemOverprocessingSpeed",
		                                   "boostBonusScore",
		                                   "boostCustomerWaitingSpeed"};
		data::ItemSet set;
		data::ItemSet::Interchangeable interchangeable;
		data::ItemSet::Group group;
		EXPECT_EQ(set.getClassName(), "kelda::data::ItemSet");
		EXPECT_EQ(set.getLuaClassName(), "kelda.data.ItemSet");
		EXPECT_EQ(memberNames(set), (darray<dstr>{"name", "interchangeables", "groups"}));
		EXPECT_EQ(interchangeable.getClassName(), "kelda::data::ItemSet::Interchangeable");
		EXPECT_EQ(interchangeable.getLuaClassName(), "tarvos.data.Base");
		EXPECT_EQ(memberNames(interchangeable), boostMembers);
		EXPECT_EQ(group.getClassName(), "kelda::data::ItemSet::Group");
		EXPECT_EQ(group.getLuaClassName(), "tarvos.data.Base");
		darray<dstr> groupMembers = boostMembers;
		groupMembers.add("imageName");
		groupMembers.add("itemNames");
		EXPECT_EQ(memberNames(group), groupMembers);
		EXPECT_EQ(group.requiredUses, 0);
		EXPECT_EQ(group.boostItemProcessingSpeed, 1.0f);
		EXPECT_EQ(group.boostItemOverprocessingSpeed, 1.0f);
		EXPECT_EQ(group.boostBonusScore, 0);
		EXPECT_EQ(group.boostCustomerWaitingSpeed, 1.0f);
		// The defaults are neutral, a factor of 1 or a score of 0, so an untouched step reports no
		// boost.
		EXPECT_EQ(group.getBoostTypes().size(), 0);
	}

	// A factor counts as a boost from a distance of about 0.0001 from 1, in either direction:
	// 1.00005 reports nothing, 1.0001 and 0.9999 report type 0. The bonus score has no tolerance,
	// and -1 counts as much as 3.
	TEST(ItemSetDefinitionMembersTest, BoostTypesAtTheTolerance)
	{
		struct Case
		{
			float processing;
			float overprocessing;
			int bonus;
			float waiting;
			darray<int> types;
		};
		const Case cases[] = {
		    {1.00005f, 1.0f, 0, 1.0f, {}},       {0.99995f, 0.99995f, 0, 1.00005f, {}},
		    {1.0001f, 1.0f, 0, 1.0f, {0}},       {0.9999f, 1.0f, 0, 1.0f, {0}},
		    {1.0f, 2.0f, 0, 1.0f, {1}},          {1.0f, 1.0f, 3, 1.0f, {2}},
		    {1.0f, 1.0f, -1, 1.0f, {2}},         {1.0f, 1.0f, 0, 0.5f, {3}},
		    {0.5f, 0.5f, 2, 0.5f, {0, 1, 2, 3}},
		};
		for (const Case& c : cases)
		{
			data::ItemSet::Interchangeable step;
			step.boostItemProcessingSpeed = c.processing;
			step.boostItemOverprocessingSpeed = c.overprocessing;
			step.boostBonusScore = c.bonus;
			step.boostCustomerWaitingSpeed = c.waiting;
			EXPECT_EQ(step.getBoostTypes(), c.types) << c.processing << " " << c.overprocessing << " " << c.bonus << " " << c.waiting;
		}
	}

	TEST(ItemSetDefinitionMembersTest, FindItemIndicesKeepsFirstPositionsOnce)
	{
		data::ItemSet::Group group;
		group.itemNames = {"A", "B", "C"};
		// The result follows the order asked: C gives 2, X is unknown and skipped, A gives 0, and
		// the second C adds nothing.
		EXPECT_EQ(group.findItemIndices({"C", "X", "A", "C"}), (darray<int>{2, 0}));
		EXPECT_EQ(group.findItemIndices({}), darray<int>());
		group.itemNames = {"A", "B", "A"};
		// A name held twice by the group answers with its first position, so A gives 0 and not 2.
		EXPECT_EQ(group.findItemIndices({"A", "B"}), (darray<int>{0, 1}));
	}

	TEST_F(ItemSetDefinitionTest, HandWrittenFilesLoadWithTheirSteps)
	{
		EXPECT_EQ(namesOf(data.itemSets), (darray<dstr>{"soups", "sandwiches", "mixed", "empty"}));
		const data::ItemSet& soups = set("soups");
		ASSERT_EQ(soups.interchangeables.size(), 3);
		EXPECT_EQ(soups.interchangeables[0]->requiredUses, 0);
		EXPECT_EQ(soups.interchangeables[1]->requiredUses, 10);
		EXPECT_EQ(soups.interchangeables[2]->requiredUses, 30);
		EXPECT_EQ(soups.interchangeables[0]->boostItemProcessingSpeed, 1.5f);
		EXPECT_EQ(soups.interchangeables[2]->boostCustomerWaitingSpeed, 0.8f);
		const data::ItemSet& sandwiches = set("sandwiches");
		ASSERT_EQ(sandwiches.groups.size(), 2);
		EXPECT_EQ(sandwiches.groups[0]->imageName, "basic.png");
		EXPECT_EQ(sandwiches.groups[0]->itemNames, (darray<dstr>{"bread", "cheese", "tomato"}));
		EXPECT_EQ(sandwiches.groups[1]->requiredUses, 12);
		// Each step non-neutral in one field.
		EXPECT_EQ(soups.interchangeables[0]->getBoostTypes(), (darray<int>{Boost::ItemProcessingSpeed}));
		EXPECT_EQ(soups.interchangeables[1]->getBoostTypes(), (darray<int>{Boost::BonusScore}));
		EXPECT_EQ(soups.interchangeables[2]->getBoostTypes(), (darray<int>{Boost::CustomerWaitingSpeed}));
		EXPECT_EQ(sandwiches.groups[0]->getBoostTypes(), (darray<int>{Boost::ItemOverprocessingSpeed}));
		EXPECT_EQ(sandwiches.groups[1]->getBoostTypes(), (darray<int>{Boost::BonusScore}));
	}

	TEST_F(ItemSetDefinitionTest, NamesAndSteps)
	{
		struct Case
		{
			const char* set;
			darray<dstr> interchangeableNames;
			darray<dstr> itemNames;
			darray<dstr> upgradeBoosts;
		};
		// In sandwiches, basic brings bread, cheese and tomato and deluxe brings sandwich and
		// tomato; tomato is listed once, at its first place. Interchangeables name their item,
		// while group steps go by the group's own name.
		const Case cases[] = {
		    {"soups", {"bread", "cheese", "tomato_soup"}, {"bread", "cheese", "tomato_soup"}, {"bread", "cheese", "tomato_soup"}},
		    {"sandwiches", {}, {"bread", "cheese", "tomato", "sandwich"}, {"basic", "deluxe"}},
		    // Interchangeables win over groups; names once, steps as many as there are.
		    {"mixed", {"tomato"}, {"tomato"}, {"tomato", "tomato"}},
		    {"empty", {}, {}, {}},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.set);
			EXPECT_EQ(set(c.set).getInterchangeableNames(), c.interchangeableNames);
			EXPECT_EQ(set(c.set).getItemNames(), c.itemNames);
			EXPECT_EQ(namesOf(set(c.set).getUpgradeBoosts()), c.upgradeBoosts);
		}
	}

	TEST_F(ItemSetDefinitionTest, FindUpgradeBoostTakesTheFirstStepOfThatName)
	{
		EXPECT_EQ(set("mixed").findUpgradeBoost("tomato"), set("mixed").interchangeables[0]);
		EXPECT_EQ(set("mixed").findUpgradeBoost("club"), nullptr);
		EXPECT_EQ(set("sandwiches").findUpgradeBoost("deluxe"), set("sandwiches").groups[1]);
		EXPECT_EQ(set("sandwiches").findUpgradeBoost("Deluxe"), nullptr);
		EXPECT_EQ(set("empty").findUpgradeBoost(""), nullptr);
	}

	TEST_F(ItemSetDefinitionTest, ItemsOfEachStep)
	{
		// All ten items, in table order. Each one is bread, cheese or tomato or has one of them in
		// its combo sequence, so the basic group affects them all.
		const darray<dstr> everything = {"bread",        "cheese",      "sandwich", "tomato", "tomato_soup",
		                                 "double_bread", "mystery_pie", "club",     "loop_a", "loop_b"};
		struct Case
		{
			const char* set;
			int step;
			darray<dstr> items;
		};
		// tomato_soup, step 2 of soups, affects itself and club, whose combo sequence contains it.
		// club also has cheese through its nested sandwich, so step 1 lists it as well.
		const Case cases[] = {
		    // By name or through the complete combo sequence, in item table order.
		    {"soups", 0, {"bread", "sandwich", "double_bread", "mystery_pie", "club", "loop_a", "loop_b"}},
		    {"soups", 1, {"cheese", "sandwich", "club", "loop_a", "loop_b"}},
		    {"soups", 2, {"tomato_soup", "club"}},
		    {"sandwiches", 0, everything},
		    {"sandwiches", 1, {"sandwich", "tomato", "tomato_soup", "club"}},
		    {"mixed", 0, {"tomato", "tomato_soup", "club"}},
		    {"mixed", 1, {"tomato", "tomato_soup", "club"}},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(dstr(c.set) + " " + dstr(c.step));
			Boost* step = set(c.set).getUpgradeBoosts()[c.step];
			EXPECT_EQ(namesOf(set(c.set).getUpgradeBoostItems(step)), c.items);
			// The map is keyed by the step's address: mixed has two steps called tomato, and both
			// need an entry of their own.
			EXPECT_EQ(namesOf(set(c.set).getUpgradeBoostItemMap()[step]), c.items);
		}
		EXPECT_EQ(set("soups").getUpgradeBoostItemMap().size(), 3u);
		EXPECT_EQ(set("empty").getUpgradeBoostItemMap().size(), 0u);
		// A step of another set, and a group where interchangeables count.
		EXPECT_EQ(set("soups").getUpgradeBoostItems(set("sandwiches").groups[0]).size(), 0);
		EXPECT_EQ(set("mixed").getUpgradeBoostItems(set("mixed").groups[0]).size(), 0);
	}

	TEST_F(ItemSetDefinitionTest, AGroupWithoutItemNamesAffectsNothing)
	{
		// A group's name is not taken as an item name: the first group is called club like an
		// item, yet lists no items and affects nothing. The second reaches tomato_soup and club
		// through tomato, though this set is not added to the data.
		data::ItemSet local;
		local.groups.add(new data::ItemSet::Group());
		local.groups[0]->name = "club";
		local.groups.add(new data::ItemSet::Group());
		local.groups[1]->name = "soup";
		local.groups[1]->itemNames = {"tomato"};
		EXPECT_EQ(local.getUpgradeBoostItems(local.groups[0]).size(), 0);
		EXPECT_EQ(namesOf(local.getUpgradeBoostItems(local.groups[1])), (darray<dstr>{"tomato", "tomato_soup", "club"}));
	}

	TEST_F(ItemSetDefinitionTest, MapItemsAndGeneratorsPerInterchangeable)
	{
		struct Case
		{
			const char* set;
			darray<dstr> mapItems;
			darray<dstr> generators;
		};
		// Answers line up with the interchangeables by position, with null where nothing was
		// found: in soups, bread and cheese have a map item and tomato_soup has none, while cheese
		// alone has a generator.
		const Case cases[] = {
		    {"soups", {"bread_crate", "cheese_shelf", "null"}, {"null", "deli_counter", "null"}},
		    // Groups are never looked at.
		    {"sandwiches", {}, {}},
		    {"mixed", {"null", "null"}, {"deli_counter", "deli_counter"}},
		    {"empty", {}, {}},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.set);
			EXPECT_EQ(namesOf(set(c.set).getMapItems()), c.mapItems);
			EXPECT_EQ(namesOf(set(c.set).getMapItemGenerators()), c.generators);
		}
	}

	TEST_F(ItemSetDefinitionTest, DerivedAnswersAreComputedOnce)
	{
		// Has to come before the insertion below, as it fills the caches.
		data.computeDerived();
		// A map item added afterwards is not seen: the caches describe the tables at the first call.
		auto* late = new data::MapItem();
		late->name = "soup_pot";
		late->itemName = "tomato_soup";
		// Placed at the front, so that a new search would give soup_pot where the cached answer
		// still has null.
		data.mapItems.insertAt(0, late);
		EXPECT_EQ(namesOf(set("soups").getMapItems()), (darray<dstr>{"bread_crate", "cheese_shelf", "null"}));
		EXPECT_EQ(namesOf(set("soups").getUpgradeBoostItems(set("soups").interchangeables[2])), (darray<dstr>{"tomato_soup", "club"}));
	}

	TEST_F(ItemSetDefinitionTest, InterchangeableAndGroupSearches)
	{
		const data::ItemSet& mixed = set("mixed");
		const data::ItemSet& sandwiches = set("sandwiches");
		EXPECT_EQ(mixed.findInterchangeablesByName("tomato").size(), 2);
		EXPECT_EQ(mixed.findInterchangeablesByName("Tomato").size(), 0);
		// The order of the set wins over the order asked: tomato_soup is asked first but comes
		// last, and unicorn matches nothing.
		EXPECT_EQ(set("soups").findInterchangeablesByNames({"tomato_soup", "bread", "unicorn"}),
		          (darray<data::ItemSet::Interchangeable*>{set("soups").interchangeables[0], set("soups").interchangeables[2]}));
		EXPECT_EQ(namesOf(sandwiches.findGroupsByItemName("tomato")), (darray<dstr>{"basic", "deluxe"}));
		EXPECT_EQ(namesOf(sandwiches.findGroupsByItemName("sandwich")), (darray<dstr>{"deluxe"}));
		EXPECT_EQ(namesOf(sandwiches.findGroupsByItemName("unicorn")), darray<dstr>());
		// One of the names is enough for a group to match, so the unknown unicorn does not rule
		// out deluxe.
		EXPECT_EQ(namesOf(sandwiches.findGroupsByItemNames({"sandwich", "unicorn"})), (darray<dstr>{"deluxe"}));
		EXPECT_EQ(namesOf(sandwiches.findGroupsByItemNames({"cheese", "sandwich"})), (darray<dstr>{"basic", "deluxe"}));
		struct Case
		{
			darray<dstr> names;
			darray<int> indices;
		};
		// The search goes group by group, following the order of the names within a group, and
		// drops an index already found. The first row gets 2 and 0 from basic and 1 from deluxe;
		// in the fourth, sandwich is at 0 in deluxe, but bread already gave 0.
		const Case cases[] = {
		    // basic: bread, cheese, tomato; deluxe: sandwich, tomato.
		    {{"tomato", "unicorn", "bread", "tomato"}, {2, 0, 1}},
		    {{"sandwich"}, {0}},
		    {{"tomato"}, {2, 1}},
		    {{"cheese", "sandwich", "bread"}, {1, 0}},
		    {{"unicorn"}, {}},
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(sandwiches.findGroupItemIndices(c.names), c.indices);
		}
		EXPECT_EQ(sandwiches.groups[0]->findItemIndices({"tomato", "unicorn", "bread", "tomato"}), (darray<int>{2, 0}));
	}

	// Finding nothing is an ordinary answer here: mixed gets no map items and unicorn names no
	// step, yet none of these calls writes a log line.
	TEST_F(ItemSetDefinitionTest, NothingHereLogs)
	{
		for (data::ItemSet* itemSet : data.itemSets)
		{
			itemSet->getMapItems();
			itemSet->getMapItemGenerators();
			itemSet->findUpgradeBoost("unicorn");
		}
		EXPECT_EQ(keldaLines().size(), 0u);
	}
} // namespace kelda::test
