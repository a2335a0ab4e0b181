#include <gtest/gtest.h>

#include <memory>

#include "dorvik/Exception.h"
#include "strova/Factory.h"
#include "support/ThrownMessage.h"
#include "tarvos/tarvos.h"

namespace tarvos::test
{
	namespace
	{
		game::MapObject* sentinel = reinterpret_cast<game::MapObject*>(0x1000);
		data::MapObject* lastDefinition = nullptr;

		game::MapObject* recordingFactory(data::MapObject* definition)
		{
			lastDefinition = definition;
			return sentinel;
		}

		game::MapObject* otherFactory(data::MapObject*)
		{
			return nullptr;
		}

		// Leaves the registry as the test found it.
		class FactoryRegistryTest : public ::testing::Test
		{
		protected:
			std::map<dstr, MapObjectFactory> saved = mapObjectFactories;

			void SetUp() override { mapObjectFactories.clear(); }
			void TearDown() override { mapObjectFactories = this->saved; }
		};
	} // namespace

	TEST(FrameworkStateTest, StartValues)
	{
		EXPECT_EQ(version, dversion(1, 0, 0, 0));
		EXPECT_EQ(version.toString(3), "1.0.0");
		EXPECT_EQ(logTag, "tarvos");
		EXPECT_EQ(errorOverlay, nullptr);
		EXPECT_EQ(consoleOverlay, nullptr);
		EXPECT_EQ(dataManager, nullptr);
		EXPECT_EQ(gameState, nullptr);
		EXPECT_EQ(tempState, nullptr);
		EXPECT_EQ(textureUsageTracker, nullptr);
		EXPECT_EQ(getScriptDumpPath(), "");
	}

	TEST(FrameworkStateTest, ScriptDumpPathIsACopy)
	{
		scriptDumpPath = "dump";
		dstr copy = getScriptDumpPath();
		scriptDumpPath = "";
		EXPECT_EQ(copy, "dump");
		EXPECT_EQ(getScriptDumpPath(), "");
	}

	TEST(FrameworkStateTest, SerialisableClassesCreateThemselvesByName)
	{
		for (const char* name : {"tarvos::data::Viewable", "tarvos::data::MapObject", "tarvos::data::Base", "tarvos::game::Animation",
		                         "tarvos::game::Viewable", "tarvos::game::Base", "tarvos::data::Interactable", "tarvos::Variable",
		                         "tarvos::game::ParticleAnimation", "tarvos::game::FrameAnimation", "tarvos::data::Animation",
		                         "tarvos::data::ParticleAnimation", "tarvos::data::FrameAnimation"})
		{
			std::unique_ptr<strova::Serializable> object(strova::Factory::create(name));
			ASSERT_NE(object, nullptr) << name;
			EXPECT_EQ(object->getClassName(), name);
		}
	}

	TEST_F(FactoryRegistryTest, CreateCallsTheFactoryOfTheExactTypeName)
	{
		registerMapObjectFactory("MapObject", &recordingFactory);
		auto* definition = reinterpret_cast<data::MapObject*>(0x2000);
		EXPECT_EQ(createMapObject("MapObject", definition), sentinel);
		EXPECT_EQ(lastDefinition, definition);
		EXPECT_EQ(createMapObject("mapobject", definition), nullptr);
		EXPECT_EQ(createMapObject("Interactable", definition), nullptr);
	}

	TEST_F(FactoryRegistryTest, SecondRegistrationThrowsAndKeepsTheFirstFactory)
	{
		registerMapObjectFactory("MapObject", &recordingFactory);
		std::string message = support::thrownMessage<dorvik::_Exception>([] { registerMapObjectFactory("MapObject", &otherFactory); });
		EXPECT_TRUE(message.starts_with("[tarvos.cpp:")) << message;
		EXPECT_TRUE(message.ends_with("] MapObject factor for 'MapObject' already existy!")) << message;
		EXPECT_EQ(createMapObject("MapObject", nullptr), sentinel);
	}

	TEST_F(FactoryRegistryTest, UnregisteringAnUnknownTypeThrowsAndChangesNothing)
	{
		registerMapObjectFactory("MapObject", &recordingFactory);
		std::string message = support::thrownMessage<dorvik::_Exception>([] { unregisterMapObjectFactory("Customer"); });
		EXPECT_TRUE(message.ends_with("] MapObject factor for 'Customer' doesn't exist!")) << message;
		EXPECT_EQ(mapObjectFactories.size(), 1u);

		unregisterMapObjectFactory("MapObject");
		EXPECT_EQ(createMapObject("MapObject", nullptr), nullptr);
		message = support::thrownMessage<dorvik::_Exception>([] { unregisterMapObjectFactory("MapObject"); });
		EXPECT_TRUE(message.ends_with("] MapObject factor for 'MapObject' doesn't exist!")) << message;
	}
} // namespace tarvos::test
