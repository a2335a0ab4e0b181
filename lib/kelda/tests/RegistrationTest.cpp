#include <gtest/gtest.h>

#include <memory>

#include "dorvik/Exception.h"
#include "strova/Factory.h"

namespace kelda::test
{
	TEST(RegistrationTest, EveryConcreteClassIsCreatedFromItsStoredName)
	{
		const char* const names[] = {
		    "kelda::data::Level",
		    "kelda::data::Level::CustomerSpawn",
		    "kelda::game::Upgradable",
		    "kelda::game::Upgradable::Level",
		    "kelda::game::Item",
		    "kelda::data::Upgradable",
		    "kelda::data::Upgradable::Level",
		    "kelda::data::Upgradable::Level::Object",
		    "kelda::data::MapItemGenerator",
		    "kelda::data::MapItemGenerator::Item",
		    "kelda::data::MapItemProcessor",
		    "kelda::data::MapItemProcessor::Definition",
		    "kelda::data::Customer",
		    "kelda::data::Customer::StateDisplay",
		    "kelda::data::Item",
		    "kelda::data::ItemSet",
		    "kelda::data::ItemSet::Interchangeable",
		    "kelda::data::ItemSet::Group",
		    "kelda::data::MapItem",
		    "kelda::data::Checkout",
		};
		for (const char* name : names)
		{
			std::unique_ptr<strova::Serializable> created(strova::Factory::create(name));
			ASSERT_NE(created, nullptr) << name;
			// The writer stores this name; the reader must find the creator under it again.
			EXPECT_EQ(created->getClassName(), name);
		}
	}

	TEST(RegistrationTest, AbstractBasesHaveNoCreator)
	{
		for (const char* name : {"kelda::data::MapItemBase", "kelda::data::ItemSet::UpgradeBoostBase"})
		{
			EXPECT_THROW(std::unique_ptr<strova::Serializable>(strova::Factory::create(name)), dorvik::_Exception) << name;
		}
	}
} // namespace kelda::test
