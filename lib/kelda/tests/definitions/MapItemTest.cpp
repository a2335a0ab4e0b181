/*
 * Checks map item definitions from two sides. Objects built on the spot show the class names,
 * member order and defaults, and the entries of the fixture's `data` show the values read from
 * files. The cases on loaded data dereference what the find calls return, so the names used here
 * have to exist in the test data. The last case clones loaded entries and checks that nested lists
 * come through with their values.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"
#include "support/Definitions.h"
#include "support/Members.h"

// The map item definitions: stock map items, generators and processors.
namespace kelda::test
{
	namespace
	{
		// Stands between the interactable members and a class's own members in three of the
		// expected lists below. The lists are compared whole, so the order here counts as much as
		// the names.
		const darray<dstr> baseMembers = {"workTime",         "cooldownTime",       "cooldownImageName",
		                                  "executeSoundName", "processedSoundName", "overprocessedSoundName"};

		// Adds nothing to DefinitionsTest, it only gives the cases on loaded data a suite name of
		// their own.
		class MapItemDefinitionTest : public DefinitionsTest
		{
		};
	} // namespace

	TEST(MapItemDefinitionMembersTest, NamesAndMemberListsPerClass)
	{
		struct Case
		{
			// Held through the common base, so that five different classes fit into one table.
			std::shared_ptr<strova::Serializable> definition;
			dstr className;
			dstr luaName;
			darray<dstr> members;
		};
		// The two nested classes differ in their Lua names: the generator's Item has one of its
		// own, while the processor's Definition answers with tarvos.data.Base. Neither lists the
		// interactable or base members.
		const Case cases[] = {
		    {std::make_shared<data::MapItem>(), "kelda::data::MapItem", "kelda.data.MapItem",
		     interactableMembers() + baseMembers +
		         darray<dstr>{"itemName", "maxStockCount", "emptyStockImageName", "processTime", "overprocessTime", "startProcessSoundName",
		                      "processingImageNames", "overprocessedImageNames"}},
		    {std::make_shared<data::MapItemGenerator>(), "kelda::data::MapItemGenerator", "kelda.data.MapItemGenerator",
		     interactableMembers() + baseMembers + darray<dstr>{"items"}},
		    {std::make_shared<data::MapItemProcessor>(), "kelda::data::MapItemProcessor", "kelda.data.MapItemProcessor",
		     interactableMembers() + baseMembers +
		         darray<dstr>{"processingImageName", "processedImageName", "itemDisplayOffset", "processedItemDisplayOffset",
		                      "definitions"}},
		    {std::make_shared<data::MapItemGenerator::Item>(),
		     "kelda::data::MapItemGenerator::Item",
		     "kelda.data.MapItemGenerator.Item",
		     {"name", "imageName"}},
		    {std::make_shared<data::MapItemProcessor::Definition>(),
		     "kelda::data::MapItemProcessor::Definition",
		     "tarvos.data.Base",
		     {"name", "processingImageNames", "processedImageName", "overprocessedImageNames", "processedItemName", "processTime",
		      "overprocessTime"}},
		};
		for (const Case& c : cases)
		{
			// The Lua names are reached through bindra::Class, not through Serializable, hence the
			// cast at run time. The assertion ends the test before a null result could be used.
			auto* lua = dynamic_cast<bindra::Class*>(c.definition.get());
			ASSERT_NE(lua, nullptr);
			EXPECT_EQ(c.definition->getClassName(), c.className);
			EXPECT_EQ(lua->getLuaClassName(), c.luaName);
			// The metatable name follows from the Lua name: kelda.data.MapItem gives
			// kelda.data.MapItem.__class_metatable.
			EXPECT_EQ(lua->getLuaMetatableName(), c.luaName + ".__class_metatable");
			// A member that is added, renamed or moved in one of these classes needs the same
			// change in the table above, at the same place in the list.
			EXPECT_EQ(memberNames(*c.definition), c.members) << c.className;
		}
	}

	TEST(MapItemDefinitionMembersTest, Defaults)
	{
		data::MapItem mapItem;
		EXPECT_EQ(mapItem.workTime, 0.5f);
		EXPECT_EQ(mapItem.cooldownTime, 0.0f);
		EXPECT_EQ(mapItem.maxStockCount, 0);
		EXPECT_EQ(mapItem.processTime, 0.0f);
		EXPECT_EQ(mapItem.overprocessTime, 0.0f);
		// A map item without an item name still answers with one entry, the empty string. A
		// generator or processor without entries answers with an empty list, so the size alone
		// does not tell whether a map item has an item.
		EXPECT_EQ(mapItem.getItemNames(), darray<dstr>{""});
		data::MapItemProcessor::Definition entry;
		// A processor entry starts with five for both times, unlike the map item above, which
		// starts with zero for both.
		EXPECT_EQ(entry.processTime, 5.0f);
		EXPECT_EQ(entry.overprocessTime, 5.0f);
		data::MapItemProcessor processor;
		EXPECT_EQ(processor.itemDisplayOffset, mvec2(0, 0));
		EXPECT_EQ(processor.getItemNames().size(), 0);
		// With no entries an empty name finds nothing, and the search gives null.
		EXPECT_EQ(processor.findDefinition(""), nullptr);
		data::MapItemGenerator generator;
		EXPECT_EQ(generator.getItemNames().size(), 0);
		EXPECT_EQ(generator.findItem(""), nullptr);
	}

	TEST_F(MapItemDefinitionTest, StockMapItemsFromTheirFiles)
	{
		// Compared as a sequence: another stock map item in the test data, or another order,
		// changes this expectation.
		EXPECT_EQ(namesOf(data.mapItems), (darray<dstr>{"bread_crate", "cheese_shelf", "stove"}));
		const data::MapItem& crate = *data.findMapItem("bread_crate");
		EXPECT_EQ(crate.imageName, "crate.png");
		EXPECT_EQ(crate.itemName, "bread");
		EXPECT_EQ(crate.maxStockCount, 0);
		EXPECT_EQ(crate.workTime, 0.5f);
		EXPECT_EQ(crate.processTime, 0.0f);
		// A stock map item offers exactly its one item name, here as a list of one.
		EXPECT_EQ(crate.getItemNames(), darray<dstr>{"bread"});
		const data::MapItem& shelf = *data.findMapItem("cheese_shelf");
		EXPECT_EQ(shelf.maxStockCount, 3);
		EXPECT_EQ(shelf.emptyStockImageName, "shelf_empty.png");
		const data::MapItem& stove = *data.findMapItem("stove");
		EXPECT_EQ(stove.size, ludra::Position2(80, 60));
		EXPECT_EQ(stove.activationSoundName, "knob");
		EXPECT_EQ(stove.workTime, 1.5f);
		EXPECT_EQ(stove.cooldownTime, 2.0f);
		EXPECT_EQ(stove.cooldownImageName, "stove_cool.png");
		EXPECT_EQ(stove.executeSoundName, "clank");
		EXPECT_EQ(stove.processedSoundName, "ding");
		EXPECT_EQ(stove.overprocessedSoundName, "smoke");
		EXPECT_EQ(stove.processTime, 4.0f);
		EXPECT_EQ(stove.overprocessTime, 6.0f);
		EXPECT_EQ(stove.startProcessSoundName, "sizzle");
		EXPECT_EQ(stove.processingImageNames, (darray<dstr>{"stove_1.png", "stove_2.png"}));
		EXPECT_EQ(stove.overprocessedImageNames, darray<dstr>{"stove_burnt.png"});
	}

	TEST_F(MapItemDefinitionTest, GeneratorEntriesInOrder)
	{
		ASSERT_EQ(data.mapItemGenerators.size(), 1);
		const data::MapItemGenerator& counter = *data.findMapItemGenerator("deli_counter");
		EXPECT_EQ(counter.workTime, 0.75f);
		EXPECT_EQ(counter.getItemNames(), (darray<dstr>{"cheese", "tomato"}));
		struct Case
		{
			// A null image marks a name that the search must not find.
			const char* name;
			const char* image;
		};
		// "Tomato" shows that the search respects case, and the empty name that a blank does not
		// match some entry by chance.
		const Case cases[] = {{"cheese", "cheese_slice.png"}, {"tomato", "tomato_half.png"}, {"Tomato", nullptr}, {"", nullptr}};
		for (const Case& c : cases)
		{
			const data::MapItemGenerator::Item* entry = counter.findItem(c.name);
			if (c.image == nullptr)
			{
				EXPECT_EQ(entry, nullptr) << c.name;
			}
			else
			{
				ASSERT_NE(entry, nullptr) << c.name;
				EXPECT_EQ(entry->imageName, c.image);
			}
		}
	}

	TEST_F(MapItemDefinitionTest, ProcessorEntriesAndTheirSearches)
	{
		// The expected order is not alphabetical, so sorting the processors by name would break
		// this check.
		EXPECT_EQ(namesOf(data.mapItemProcessors), (darray<dstr>{"pot", "kettle"}));
		const data::MapItemProcessor& pot = *data.findMapItemProcessor("pot");
		EXPECT_EQ(pot.processingImageName, "pot_busy.png");
		EXPECT_EQ(pot.processedImageName, "pot_done.png");
		EXPECT_EQ(pot.itemDisplayOffset, mvec2(3, -12));
		EXPECT_EQ(pot.processedItemDisplayOffset, mvec2(0, -20));
		ASSERT_EQ(pot.definitions.size(), 2);
		// References to the entries stored in the pot. Their addresses go into the table below, so
		// a search has to return the stored entry itself and not an equal copy.
		const data::MapItemProcessor::Definition& soup = *pot.definitions[0];
		const data::MapItemProcessor::Definition& sauce = *pot.definitions[1];
		EXPECT_EQ(soup.processingImageNames, (darray<dstr>{"soup_1.png", "soup_2.png"}));
		EXPECT_EQ(soup.processedImageName, "soup_done.png");
		EXPECT_EQ(soup.overprocessedImageNames, darray<dstr>{"soup_burnt.png"});
		// Absent from the file: the entry's own defaults.
		EXPECT_EQ(soup.processTime, 5.0f);
		EXPECT_EQ(soup.overprocessTime, 5.0f);
		// These two differ from the default of five, which shows that the values were read.
		EXPECT_EQ(sauce.processTime, 3.0f);
		EXPECT_EQ(sauce.overprocessTime, 4.0f);
		// Both entries accept tomato: the first answers, both processed items are listed.
		EXPECT_EQ(pot.getItemNames(), (darray<dstr>{"tomato_soup", "tomato_sauce"}));
		struct Case
		{
			const char* name;
			// The entry expected when the name is taken as an input, null for none.
			const data::MapItemProcessor::Definition* byInput;
			// The entry expected when the name is taken as the processed item, null for none.
			const data::MapItemProcessor::Definition* byProcessed;
		};
		// Inputs and processed names are searched apart: "tomato" finds the soup as an input but
		// nothing as a processed item, and "tomato_soup" the other way round.
		const Case cases[] = {
		    {"tomato", &soup, nullptr},   {"tomato_soup", nullptr, &soup}, {"tomato_sauce", nullptr, &sauce},
		    {"TOMATO", nullptr, nullptr}, {"", nullptr, nullptr},
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(pot.findDefinition(c.name), c.byInput) << c.name;
			EXPECT_EQ(pot.findDefinitionByProcessedItemName(c.name), c.byProcessed) << c.name;
		}
	}

	TEST_F(MapItemDefinitionTest, ACopyThroughTheBinaryFormKeepsTheEntries)
	{
		// The caller owns the clone, so it goes straight into a unique_ptr and is only viewed
		// through the cast pointer.
		std::unique_ptr<strova::Serializable> copy(data.findMapItemProcessor("pot")->clone());
		auto* pot = dynamic_cast<data::MapItemProcessor*>(copy.get());
		ASSERT_NE(pot, nullptr);
		EXPECT_EQ(pot->getItemNames(), (darray<dstr>{"tomato_soup", "tomato_sauce"}));
		EXPECT_EQ(pot->itemDisplayOffset, mvec2(3, -12));
		// The default would be five, so three proves that the values inside the nested entry were
		// copied and not just the number of entries.
		EXPECT_EQ(pot->definitions[1]->processTime, 3.0f);
		std::unique_ptr<strova::Serializable> generator(data.findMapItemGenerator("deli_counter")->clone());
		// Tomato is the generator's second entry, so the copy has to hold more than the first.
		EXPECT_EQ(dynamic_cast<data::MapItemGenerator*>(generator.get())->findItem("tomato")->imageName, "tomato_half.png");
	}
} // namespace kelda::test
