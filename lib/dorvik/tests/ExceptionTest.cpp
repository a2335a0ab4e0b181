/*
 * Checks the text, type and stack trace of dorvik exceptions and their echo to the log. One table
 * of throwing lambdas feeds three tests: one reads type and message through the base class, the
 * other two repeat the throws with the debug flag on and off. The remaining tests make exceptions
 * or traces directly to look at the throw helper, copies, frame lines, the frame limit and use
 * from several threads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "dorvik/Exception.h"
#include "dorvik/Log.h"

using testing::HasSubstr;

namespace
{
	struct ExceptionCase
	{
		const char* label;
		std::function<void()> thrower;
		const char* type;
		const char* message;
	};

	void throwAll(const ExceptionCase& c)
	{
		c.thrower();
	}

	const std::vector<ExceptionCase>& exceptionCases()
	{
		// Built on the first call and then shared. The source is cut to its last path segment,
		// with either separator and with trailing ones ignored: src/unit// gives [unit:1]. The
		// percent row shows that text must be inserted as data, not used as a format. The
		// container rows pass no source file, because their types print dcontainer.
		static const std::vector<ExceptionCase> cases = {
		    {"plain", [] { throw dorvik::_Exception("boom", "/work/src/Thing.cpp", 12); }, "Exception", "[Thing.cpp:12] boom"},
		    {"backslash path", [] { throw dorvik::_Exception("x", "C:\\src\\unit.cpp", 3); }, "Exception", "[unit.cpp:3] x"},
		    {"trailing separators", [] { throw dorvik::_Exception("x", "src/unit//", 1); }, "Exception", "[unit:1] x"},
		    {"empty text", [] { throw dorvik::_Exception("", "a.cpp", 7); }, "Exception", "[a.cpp:7] "},
		    {"empty source file", [] { throw dorvik::_Exception("text", "", 5); }, "Exception", "[:5] text"},
		    {"percent in text", [] { throw dorvik::_Exception("100% %s", "a.cpp", 1); }, "Exception", "[a.cpp:1] 100% %s"},
		    {"index", [] { throw dorvik::_ContainerIndexException(-1, 215); }, "ContainerIndexException",
		     "[dcontainer:215] index '-1' out of range"},
		    {"empty", [] { throw dorvik::_ContainerEmptyException("min()", 301); }, "ContainerEmptyException",
		     "[dcontainer:301] 'min()' cannot be used on a container with size = 0"},
		    {"not found", [] { throw dorvik::_ContainerElementNotFoundException(17); }, "ContainerElementNotFoundException",
		     "[dcontainer:17] element not found in container "},
		    {"range", [] { throw dorvik::_ContainerRangeException(-2, 5, 99); }, "ContainerRangeException",
		     "[dcontainer:99] range 'at -2 for 5' out of range"},
		    {"not open", [] { throw dorvik::_FileNotOpenException("data/x.bin", "dsbase", 249); }, "FileNotOpenException",
		     "[dsbase:249] 'data/x.bin' is not open!"},
		    {"not writeable", [] { throw dorvik::_FileNotWriteableException("res/a.txt"); }, "FileNotWriteableException",
		     "[dresource:240] 'res/a.txt' is not writeable!"},
		    {"resource", [] { throw dorvik::_ResourceNotExistsException("Font", "Arial", "fonts", "lib/x/FontManager.cpp", 88); },
		     "ResourceNotExistsException", "[FontManager.cpp:88] 'Arial' 'Font' does not exist in 'fonts'"},
		    {"enum missing", [] { throw dorvik::_EnumerationValueNotExistsException(7, "denum", 33); },
		     "EnumerationValueNotExistsException", "[denum:33] enum value does not exist: 7"},
		    {"enum exists", [] { throw dorvik::_EnumerationValueAlreadyExistsException(3); }, "EnumerationValueAlreadyExistsException",
		     "[denum:58] enum value already exists: 3"},
		};
		return cases;
	}

	class ExceptionTest : public testing::Test
	{
	protected:
		// levelDebug is shared by the whole process, so it is saved here and put back even when an
		// assertion ends the test early.
		void SetUp() override { debugWas = dorvik::Log::levelDebug.load(); }
		void TearDown() override { dorvik::Log::levelDebug = debugWas; }

		bool debugWas = false;
	};
} // namespace

// External linkage, so dladdr finds them among the executable's exported symbols.
__attribute__((noinline)) dorvik::_Exception exceptionMadeInANamedFrame()
{
	// The trace must be taken while this function is on the stack, that is when the object is
	// constructed; the caller reads it only after the return.
	return dorvik::_Exception("named", "here.cpp", 1);
}

__attribute__((noinline)) std::string traceAtDepth(int depth)
{
	// A depth of n puts n + 1 frames of this function on the stack.
	if (depth > 0)
	{
		std::string result = traceAtDepth(depth - 1);
		asm volatile(""); // keeps the recursion from becoming a loop
		return result;
	}
	return dorvik::getStackTrace();
}

TEST_F(ExceptionTest, typeAndMessageReachTheBaseCatcher)
{
	for (const ExceptionCase& c : exceptionCases())
	{
		SCOPED_TRACE(c.label);
		bool caught = false;
		try
		{
			throwAll(c);
		}
		catch (const dorvik::_Exception& e)
		{
			caught = true;
			EXPECT_EQ(c.type, e.getType());
			EXPECT_EQ(c.message, e.getMessage());
		}
		// Without this flag a case that threw nothing would pass unnoticed.
		EXPECT_TRUE(caught);
	}
}

TEST_F(ExceptionTest, throwHelperUsesTheRealPosition)
{
	int line = 0;
	try
	{
		// The macro must stay on the line right after this one, or the expected number is off.
		line = __LINE__ + 1;
		DORVIK_THROW("went wrong");
	}
	catch (const dorvik::_Exception& e)
	{
		EXPECT_EQ("Exception", e.getType());
		EXPECT_EQ(dorvik::format("[ExceptionTest.cpp:%d] went wrong", line), e.getMessage());
	}
	EXPECT_NE(0, line);
}

TEST_F(ExceptionTest, copyKeepsMessageAndTraceAndSlicesToTheBase)
{
	dorvik::_ContainerIndexException original(4, 215);
	// Only the base part is copied, so the type name falls back to Exception, while message and
	// trace belong to the base and survive.
	dorvik::_Exception copy(original);
	EXPECT_EQ("Exception", copy.getType());
	EXPECT_EQ(original.getMessage(), copy.getMessage());
	EXPECT_EQ(original.getFullMessage(), copy.getFullMessage());
}

TEST_F(ExceptionTest, fullMessageIsMessageLineEndAndTrace)
{
	dorvik::_Exception e = exceptionMadeInANamedFrame();
	std::string full = e.getFullMessage();
	std::string head = "[here.cpp:1] named\n";
	// A fatal check, since the substr below throws when the text is shorter than head.
	ASSERT_EQ(head, full.substr(0, head.size()));
	std::string trace = full.substr(head.size());
	ASSERT_FALSE(trace.empty());
	ASSERT_EQ('\n', trace.back());
	EXPECT_THAT(trace, HasSubstr("exceptionMadeInANamedFrame"));

	// Every frame is one line: upper-case address without leading zeros, " - ", a name.
	std::istringstream lines(trace);
	std::string line;
	int count = 0;
	while (std::getline(lines, line))
	{
		++count;
		EXPECT_THAT(line, testing::MatchesRegex("0x[1-9A-F][0-9A-F]* - .+"));
	}
	EXPECT_GE(count, 2);
	EXPECT_LE(count, 62);
}

TEST_F(ExceptionTest, traceStopsAtSixtyTwoFrames)
{
	// This gives 101 frames of traceAtDepth alone, well above the limit of 62.
	std::string trace = traceAtDepth(100);
	int lines = 0;
	for (char c : trace)
	{
		lines += (c == '\n');
	}
	EXPECT_EQ(62, lines);
	// The first frame is the caller of getStackTrace, not getStackTrace itself.
	EXPECT_THAT(trace.substr(0, trace.find('\n')), HasSubstr("traceAtDepth"));
}

TEST_F(ExceptionTest, debugFlagEchoesEachExceptionOnceAsFatal)
{
	dorvik::Log::levelDebug = true;
	for (const ExceptionCase& c : exceptionCases())
	{
		SCOPED_TRACE(c.label);
		// Both captures must be running before the throw and be fetched in the same round, as
		// GoogleTest allows one active capture per stream.
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		std::string message;
		try
		{
			throwAll(c);
		}
		catch (const dorvik::_Exception& e)
		{
			message = e.getMessage();
		}
		std::string err = testing::internal::GetCapturedStderr();
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(out, err);
		// With no text nothing is echoed, although the message itself still holds the position
		// [a.cpp:7].
		bool emptyText = std::string(c.label) == "empty text";
		EXPECT_EQ(emptyText ? "" : "[FATAL] " + message + "\n", out);
	}
}

TEST_F(ExceptionTest, debugFlagOffPrintsNothing)
{
	dorvik::Log::levelDebug = false;
	testing::internal::CaptureStdout();
	for (const ExceptionCase& c : exceptionCases())
	{
		try
		{
			throwAll(c);
		}
		catch (const dorvik::_Exception&)
		{
		}
	}
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST_F(ExceptionTest, tracesTakenOnManyThreadsAtOnce)
{
	std::vector<std::thread> threads;
	// The six threads add to this at once, and 6 times 20 traces make the 120 expected after the
	// joins.
	std::atomic<int> good{0};
	for (int t = 0; t < 6; ++t)
	{
		threads.emplace_back(
		    [&good]
		    {
			    for (int i = 0; i < 20; ++i)
			    {
				    dorvik::_ContainerIndexException e(i, 1);
				    // The line end before 0x shows that at least one frame follows the message.
				    if (e.getFullMessage().find("\n0x") != std::string::npos)
				    {
					    ++good;
				    }
			    }
		    });
	}
	for (std::thread& t : threads)
	{
		t.join();
	}
	EXPECT_EQ(120, good.load());
}
