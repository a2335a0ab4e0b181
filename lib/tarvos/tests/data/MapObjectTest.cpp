/*
 * Checks the definitions of map things from Base up to Interactable: defaults, class names,
 * serialised members, and loading from a single file or a folder of files. The loading tests share
 * a fixture with a temporary folder, a log capture and a data manager. Each writes its input below
 * "data" and loads it by the bare table name. The objects that arrive in the fixture's list belong
 * to the test and are deleted in TearDown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "strova/Variable.h"
#include "support/DataFiles.h"
#include "support/DataLoading.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tarvos/data/Interactable.h"

// The definitions of map things: Base, Viewable, MapObject and Interactable.
namespace tarvos::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::HasSubstr;

		// The caller owns the variables that getVariables hands out, so each is deleted once its
		// name has been copied.
		darray<dstr> memberNames(strova::Serializable& object)
		{
			darray<dstr> names;
			for (strova::Variable* member : object.getVariables())
			{
				names.add(member->name);
				delete member;
			}
			return names;
		}

		// The members that MapObject adds to those of Viewable, in serialised order. A member
		// added to or removed from the class has to be changed here too, and the change then also
		// reaches the expected list of Interactable.
		const darray<dstr> mapObjectMembers = {"imageBaseName",
		                                       "pose",
		                                       "expression",
		                                       "size",
		                                       "direction",
		                                       "moveSpeed",
		                                       "supportedDir8",
		                                       "offsetZ",
		                                       "idleAnimationEnabled",
		                                       "moveAnimationEnabled",
		                                       "idleFrameAnimationName",
		                                       "idleParticleAnimationName",
		                                       "moveFrameAnimationName",
		                                       "moveParticleAnimationName",
		                                       "useBorder",
		                                       "useShadow",
		                                       "awake"};

		// The first list is taken by value, so appending leaves the caller's list as it was. That
		// allows nested calls to build the list of a deeper class from the shared ones.
		darray<dstr> concatenated(darray<dstr> first, const darray<dstr>& second)
		{
			for (const dstr& name : second)
			{
				first.add(name);
			}
			return first;
		}

		// Members are built in the order of declaration, so the folder and the log capture exist
		// before the manager, and they outlive it on destruction.
		class MapDefinitionsLoadTest : public ::testing::Test
		{
		protected:
			support::TempDir folder;
			support::LogCapture log;
			OpenDataManager manager;
			darray<data::Interactable*> loaded;

			void TearDown() override
			{
				// GoogleTest calls TearDown after a failed ASSERT as well, so loaded definitions
				// are freed even when a test stops early.
				for (data::Interactable* definition : this->loaded)
				{
					delete definition;
				}
			}
		};
	} // namespace

	TEST(MapDefinitionsTest, Defaults)
	{
		// Interactable inherits the members of the other definitions, so one object is enough to
		// check the defaults of the whole chain.
		data::Interactable definition;
		EXPECT_EQ(definition.name, "");
		EXPECT_EQ(definition.imageName, "");
		EXPECT_EQ(definition.offset, mvec2(0, 0));
		EXPECT_EQ(definition.baseScale, 1.0f);
		EXPECT_EQ(definition.imageBaseName, "");
		EXPECT_EQ(definition.pose, "");
		EXPECT_EQ(definition.expression, "");
		EXPECT_EQ(definition.size, ludra::Position2(50, 50));
		EXPECT_EQ(definition.direction, ludra::Direction::None);
		EXPECT_EQ(definition.moveSpeed, 1.0f);
		EXPECT_FALSE(definition.supportedDir8);
		EXPECT_EQ(definition.offsetZ, 0);
		EXPECT_TRUE(definition.idleAnimationEnabled);
		EXPECT_TRUE(definition.moveAnimationEnabled);
		EXPECT_EQ(definition.idleFrameAnimationName, "");
		EXPECT_EQ(definition.idleParticleAnimationName, "");
		EXPECT_EQ(definition.moveFrameAnimationName, "");
		EXPECT_EQ(definition.moveParticleAnimationName, "");
		EXPECT_FALSE(definition.useBorder);
		EXPECT_FALSE(definition.useShadow);
		EXPECT_TRUE(definition.awake);
		EXPECT_EQ(definition.activationSoundName, "");
	}

	TEST(MapDefinitionsTest, NamesAndMemberListsPerClass)
	{
		struct Case
		{
			std::shared_ptr<data::Base> definition;
			dstr className;
			dstr luaName;
			darray<dstr> members;
		};
		// The lists grow along the class chain: 1 name for Base, 4 for Viewable, 4 + 17 = 21 for
		// MapObject and 22 for Interactable, which adds activationSoundName.
		const darray<dstr> viewable = {"name", "imageName", "offset", "baseScale"};
		const Case cases[] = {
		    {std::make_shared<data::Base>(), "tarvos::data::Base", "tarvos.data.Base", {"name"}},
		    {std::make_shared<data::Viewable>(), "tarvos::data::Viewable", "tarvos.data.Viewable", viewable},
		    {std::make_shared<data::MapObject>(), "tarvos::data::MapObject", "tarvos.data.MapObject",
		     concatenated(viewable, mapObjectMembers)},
		    {std::make_shared<data::Interactable>(), "tarvos::data::Interactable", "tarvos.data.Interactable",
		     concatenated(concatenated(viewable, mapObjectMembers), {"activationSoundName"})},
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(c.definition->getClassName(), c.className);
			EXPECT_EQ(c.definition->getLuaClassName(), c.luaName);
			EXPECT_EQ(c.definition->getLuaMetatableName(), c.luaName + ".__class_metatable");
			EXPECT_EQ(memberNames(*c.definition), c.members) << c.className;
		}
	}

	TEST_F(MapDefinitionsLoadTest, HandWrittenXmlArrayWithAMissingAndAnUnknownMember)
	{
		// The size is an object within the object, with x and y as its own members, whereas offset
		// is one text with two numbers. "colour" is no member of the class; pose and
		// idleAnimationEnabled are left out.
		const dstr door = "<Object name=\"tarvos::data::Interactable\">" + xmlMember("name", "81", "door") +
		                  xmlMember("imageName", "81", "door.png") + xmlMember("offset", "92", "5,-6") + xmlMember("baseScale", "21", "2") +
		                  xmlMember("imageBaseName", "81", "door_") + "<v name=\"size\" type=\"61\"><Object name=\"ludra::Position2\">" +
		                  xmlMember("x", "5", "30") + xmlMember("y", "5", "40") + "</Object></v>" + xmlMember("direction", "83", "2") +
		                  xmlMember("moveSpeed", "21", "1.5") + xmlMember("offsetZ", "5", "-3") + xmlMember("awake", "41", "false") +
		                  xmlMember("activationSoundName", "81", "creak") + xmlMember("colour", "81", "red") + "</Object>";
		// Carries nothing but a name and follows the door, so any value carried over from the
		// first object to the second would be noticed: its size must be 50 by 50, not 30 by 40.
		const dstr plain = "<Object name=\"tarvos::data::Interactable\">" + xmlMember("name", "81", "plain") + "</Object>";
		folder.write("data/interactables.svx", ludra::test::xmlArrayFile(door + plain));

		ASSERT_TRUE(manager._loadArrayOrFolder("interactables", loaded));
		// Has to stop the test on a mismatch, because both elements are indexed below.
		ASSERT_EQ(loaded.size(), 2);
		const data::Interactable& read = *loaded[0];
		EXPECT_EQ(read.name, "door");
		EXPECT_EQ(read.imageName, "door.png");
		EXPECT_EQ(read.offset, mvec2(5, -6));
		EXPECT_EQ(read.baseScale, 2.0f);
		EXPECT_EQ(read.imageBaseName, "door_");
		EXPECT_EQ(read.size, ludra::Position2(30, 40));
		EXPECT_EQ(read.direction, ludra::Direction::Down);
		EXPECT_EQ(read.moveSpeed, 1.5f);
		EXPECT_EQ(read.offsetZ, -3);
		EXPECT_FALSE(read.awake);
		EXPECT_EQ(read.activationSoundName, "creak");
		// Missing members keep their defaults.
		EXPECT_TRUE(read.idleAnimationEnabled);
		EXPECT_EQ(read.pose, "");
		EXPECT_EQ(loaded[1]->name, "plain");
		EXPECT_EQ(loaded[1]->size, ludra::Position2(50, 50));
		EXPECT_EQ(loaded[1]->baseScale, 1.0f);
		// An unknown member does not make the load fail but has to leave a trace. Any line logged
		// under "strova" that contains the member's name will do, so the wording of the message
		// can change freely.
		bool unknownReported = false;
		for (const dstr& line : log.lines("strova"))
		{
			unknownReported = unknownReported || line.contains("colour");
		}
		EXPECT_TRUE(unknownReported);
	}

	TEST_F(MapDefinitionsLoadTest, BinaryFilesOfAFolderWrittenByTheSerialiser)
	{
		// Two arrays of one element each, in separate files. The loader has to join them into a
		// single list, with the object of a.sv3 before that of b.sv3. The fractional offset 1.5
		// shows that the position is not rounded on the way.
		data::Interactable first;
		first.name = "stove";
		first.offset = mvec2(1.5f, 2);
		first.size = ludra::Position2(80, 60);
		first.direction = ludra::Direction::Left;
		first.useShadow = true;
		first.idleFrameAnimationName = "steam";
		first.activationSoundName = "click";
		data::Interactable second;
		second.name = "sink";
		folder.write("data/interactables/a.sv3", ludra::test::binaryArrayFile(&first));
		folder.write("data/interactables/b.sv3", ludra::test::binaryArrayFile(&second));

		ASSERT_TRUE(manager._loadArrayOrFolder("interactables", loaded));
		ASSERT_EQ(loaded.size(), 2);
		EXPECT_EQ(loaded[0]->name, "stove");
		EXPECT_EQ(loaded[0]->offset, mvec2(1.5f, 2));
		EXPECT_EQ(loaded[0]->size, ludra::Position2(80, 60));
		EXPECT_EQ(loaded[0]->direction, ludra::Direction::Left);
		EXPECT_TRUE(loaded[0]->useShadow);
		EXPECT_EQ(loaded[0]->idleFrameAnimationName, "steam");
		EXPECT_EQ(loaded[0]->activationSoundName, "click");
		// The second object sets just its name, which is enough to show that the second file was
		// read and came second.
		EXPECT_EQ(loaded[1]->name, "sink");
	}

	TEST_F(MapDefinitionsLoadTest, ADefinitionOfAnotherKindInTheTableIsRefused)
	{
		folder.write("data/interactables.svx",
		             ludra::test::xmlArrayFile("<Object name=\"tarvos::data::Viewable\">" + xmlMember("name", "81", "x") + "</Object>"));
		// A local list without cleanup is enough here: the load has to throw before it adds
		// anything, which the size check confirms. If it did add an object, nothing would free it.
		darray<data::Interactable*> none;
		// A Viewable has just four of the members an Interactable needs, so putting one into this
		// list would let later code read members that do not exist. The mismatch is an exception,
		// not a false result.
		EXPECT_THROW(manager._loadArrayOrFolder("interactables", none), dorvik::_Exception);
		EXPECT_EQ(none.size(), 0);
	}
} // namespace tarvos::test
