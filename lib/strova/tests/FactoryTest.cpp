/*
 * Checks the strova class factory: a creator is registered under a class name, create() calls the
 * creator for the name it is given and returns a new object, and a name without a creator throws.
 */
#include <gtest/gtest.h>

#include "dorvik/Exception.h"
#include "strova/Factory.h"
#include "support/TestClasses.h"

namespace strova::test
{
	namespace
	{
		// First and Second answer with the same class name, because Second inherits
		// getClassName(), so only a dynamic_cast can tell which creator made an object.
		class First : public Serializable, public Tracked
		{
		public:
			dstr getClassName() const override { return "System::GameState"; }
		};

		class Second : public First
		{
		};
	} // namespace

	TEST(FactoryTest, CreatesRegisteredClasses)
	{
		Serializable* object = Factory::create("test::Point3");
		ASSERT_NE(object, nullptr);
		EXPECT_NE(dynamic_cast<Point3*>(object), nullptr);
		EXPECT_EQ(object->getClassName(), "test::Point3");
		Serializable* another = Factory::create("test::Point3");
		EXPECT_NE(another, object);
	}

	TEST(FactoryTest, RegistrationPrintsItsLineAndTheLaterCreatorWins)
	{
		::testing::internal::CaptureStdout();
		Factory::registerClass("System::GameState", []() -> Serializable* { return new First(); });
		Factory::registerClass("System::GameState", []() -> Serializable* { return new Second(); });
		EXPECT_EQ(::testing::internal::GetCapturedStdout(),
		          "[strova] Registering class: System::GameState\n[strova] Registering class: System::GameState\n");
		EXPECT_NE(dynamic_cast<Second*>(Factory::create("System::GameState")), nullptr);
		// Also when the earlier creator was the last one used.
		::testing::internal::CaptureStdout();
		// A factory that remembered its last lookup would still make a Second after this line.
		Factory::registerClass("System::GameState", []() -> Serializable* { return new First(); });
		EXPECT_EQ(dynamic_cast<Second*>(Factory::create("System::GameState")), nullptr);
		Factory::registerClass("System::GameState", []() -> Serializable* { return new Second(); });
		EXPECT_NE(dynamic_cast<Second*>(Factory::create("System::GameState")), nullptr);
		::testing::internal::GetCapturedStdout();
	}

	TEST(FactoryTest, UnknownNameThrowsTheNotRegisteredText)
	{
		try
		{
			Factory::create("Unknown::Class");
			FAIL() << "no exception";
		}
		catch (const dorvik::_Exception& e)
		{
			EXPECT_EQ(e.getType(), "Exception");
			// The whole text is compared, so the number in the brackets is pinned too, and a
			// change to it in the message breaks this test.
			EXPECT_EQ(e.getMessage(), "[Factory:34] Detected class not registered as a Serializable: 'Unknown::Class'");
		}
	}

	TEST(FactoryTest, NamesAreCaseSensitive)
	{
		EXPECT_THROW(Factory::create("test::point"), dorvik::_Exception);
		EXPECT_THROW(Factory::create(""), dorvik::_Exception);
	}
} // namespace strova::test
