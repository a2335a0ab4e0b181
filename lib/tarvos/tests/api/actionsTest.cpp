/*
 * Tests the two Lua functions with which a running action can hold up its script: startWaiting for
 * a time and waitWhile for a condition. Scripts are queued on the fixture's interpreter and run
 * with executeImmediately, and then the logged calls, the waiting time and the reports are
 * compared. Outside such a run both functions raise an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/ActionsFixture.h"
#include "support/LuaCases.h"

namespace tarvos::test
{
	namespace
	{
		// Adds nothing to the base and just gives these tests a suite name of their own.
		class ActionsModuleTest : public ActionsTest
		{
		};
	} // namespace

	TEST_F(ActionsModuleTest, OutsideARunBothFunctionsRaiseAndLog)
	{
		support::expectLuaCases(
		    bindra::L, {
		                   {"tarvos.actions.waitWhile(true)", "error: Cannot call 'waitWhile' outside of an Actions Interpreter!"},
		                   {"tarvos.actions.startWaiting(1)", "error: Cannot call 'startWaiting' outside of an Actions Interpreter!"},
		               });
		// The error must reach the log as well as the Lua caller, and exactly once.
		EXPECT_EQ(this->countLogged("ERROR: Cannot call 'waitWhile' outside of an Actions Interpreter!"), 1);
		EXPECT_EQ(this->countLogged("ERROR: Cannot call 'startWaiting' outside of an Actions Interpreter!"), 1);
	}

	TEST_F(ActionsModuleTest, ArgumentKindsAreChecked)
	{
		// There is no conversion between kinds: 1 does not count as true, and the string '2' is
		// refused as a number, unlike in a write to the waiting_time property.
		support::expectLuaCases(
		    bindra::L, {
		                   {"tarvos.actions.waitWhile(nil)", "error: Error calling waitWhile(bool), passed argument 1 as a nil"},
		                   {"tarvos.actions.waitWhile(1)", "error: Error calling waitWhile(bool), passed argument 1 as a number"},
		                   {"tarvos.actions.waitWhile()", "error: Cannot call waitWhile(bool)! 0 arguments"},
		                   {"tarvos.actions.waitWhile(true, true)", "error: Cannot call waitWhile(bool)! 2 arguments"},
		                   {"tarvos.actions.startWaiting('2')", "error: Error calling startWaiting(number), passed argument 1 as a string"},
		                   {"tarvos.actions.startWaiting(true)", "error: Error calling startWaiting"},
		               });
	}

	TEST_F(ActionsModuleTest, WaitsThatAreNotPositiveAndFalseHoldsDoNothing)
	{
		// If any of the three calls in the first action started a wait, the second would not run
		// in the same pass and "b" would be missing.
		this->queue(
		    {"log('a') tarvos.actions.startWaiting(0) tarvos.actions.startWaiting(-2) tarvos.actions.waitWhile(false)", "log('b')"});

		EXPECT_TRUE(this->interpreter->executeImmediately());

		EXPECT_EQ(this->calls(), "a,b");
		EXPECT_FLOAT_EQ(this->interpreter->waitingTime, 0.0f);
	}

	TEST_F(ActionsModuleTest, ALaterWaitOfTheSameActionReplacesTheEarlierOne)
	{
		this->queue({"tarvos.actions.startWaiting(5) tarvos.actions.startWaiting(2)", "log('b')"});

		EXPECT_TRUE(this->interpreter->executeImmediately());

		// Waits do not add up and the longer one does not win: 5 followed by 2 leaves 2, not 7 or
		// 5.
		EXPECT_FLOAT_EQ(this->interpreter->waitingTime, 2.0f);
	}

	TEST_F(ActionsModuleTest, AnArgumentErrorInsideAnActionIsReportedAndTheSequenceGoesOn)
	{
		this->queue({"tarvos.actions.waitWhile(nil)", "log('b')"});

		// The result is true although action 0 failed, because the error ends that action and not
		// the sequence.
		EXPECT_TRUE(this->interpreter->executeImmediately());

		EXPECT_EQ(this->calls(), "b");
		// Only lines containing this prefix are returned. The size is asserted because the next
		// check reads the first one.
		const darray<dstr> reports = this->tarvosLines("Interpreter Error (function 0):");
		ASSERT_EQ(reports.size(), 1);
		EXPECT_TRUE(reports[0].contains("Error calling waitWhile(bool), passed argument 1 as a nil")) << reports[0];
	}
} // namespace tarvos::test
