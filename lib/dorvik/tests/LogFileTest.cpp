/*
 * Drives the log's file output on real files: setFilename() creates the empty log, write() appends
 * to numbered segments in a ".dlog" folder beside it, and finalize() joins the segments into the
 * log and removes the folder. Further tests cover segments left by an earlier run, which
 * setFilename() joins into a ".previous" file, and the fallback to standard error when a file
 * cannot be written. The file name, extension and segment index are static state of the log, so
 * the fixture clears them before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dorvik/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace
{
	namespace fs = std::filesystem;
	using support::TempDir;

	// Reaches the file state so that each test can start from none and leave none behind.
	struct LogFileState : dorvik::Log
	{
		using Log::_makeSegmentFilename;
		using Log::segmentIndex;

		// Clears the three statics directly and leaves files on disk alone, so a test can call it
		// to imitate a new run that finds the files of the last one.
		static void reset()
		{
			filename = "";
			filenameExtension = "";
			segmentIndex = 0;
		}
	};

	// The expected text that stands in the joined log where a segment is missing; it has to match
	// the log's own wording byte for byte.
	const char* const SEGMENT_MISSING_BEGIN = "\n[ERROR]\n\nLog segment file '";
	const char* const SEGMENT_MISSING_END = "' not found!!\n\n[-----]\n\n";

	// Takes the segment's path with its folder, such as "log.txt.dlog/1.txt", because that is how
	// the block names it.
	std::string missingBlock(const std::string& segment)
	{
		return SEGMENT_MISSING_BEGIN + segment + SEGMENT_MISSING_END;
	}

	class LogFile : public ::testing::Test
	{
	protected:
		TempDir folder;
		support::LogCapture capture;

		void SetUp() override { LogFileState::reset(); }
		void TearDown() override { LogFileState::reset(); }
	};

	TEST_F(LogFile, LinesGoToTheFirstSegmentAndFinalizeJoinsThem)
	{
		dorvik::Log::setFilename("log.txt");
		EXPECT_TRUE(fs::is_regular_file("log.txt"));
		EXPECT_EQ(TempDir::read("log.txt"), "");
		const struct
		{
			const char* tag;
			const char* message;
		} lines[] = {{"a", "b"}, {"", "plain"}, {"dorvik", ""}, {"t", "two words"}};
		// An empty tag drops the brackets and the space after them, while an empty message keeps
		// both, which gives "[dorvik] " with a trailing space.
		for (const auto& line : lines)
		{
			EXPECT_TRUE(dorvik::Log::write(line.tag, line.message));
		}
		const std::string expected = "[a] b\nplain\n[dorvik] \n[t] two words\n";
		EXPECT_EQ(TempDir::read("log.txt.dlog/0.txt"), expected);
		// The log itself stays empty until finalize(); up to then the lines exist only in the
		// segment.
		EXPECT_EQ(TempDir::read("log.txt"), "");

		dorvik::Log::finalize();
		EXPECT_EQ(TempDir::read("log.txt"), expected);
		EXPECT_FALSE(fs::exists("log.txt.dlog"));
	}

	TEST_F(LogFile, DroppedLinesDoNotReachTheFile)
	{
		dorvik::Log::setFilename("log.txt");
		EXPECT_FALSE(dorvik::Log::debug("a", "hidden"));
		EXPECT_TRUE(dorvik::Log::warn("a", "shown"));
		EXPECT_EQ(TempDir::read("log.txt.dlog/0.txt"), "[a] WARNING: shown\n");
	}

	TEST_F(LogFile, SegmentRollsOverOnlyOncePastTheLimit)
	{
		dorvik::Log::setFilename("log.txt");
		// 128 lines of 1024 bytes make exactly 0x20000: not past the limit, so one more line still fits.
		const std::string body(1023 - 4, 'x');
		std::string all;
		for (int i = 0; i < 131; ++i)
		{
			// The numbers 1000 to 1130 all have four digits, so each line is 4 + 1019 characters
			// and a line feed, 1024 bytes in all. The number also makes a lost or swapped line
			// show up in the joined text.
			std::string message = std::to_string(1000 + i) + body;
			dorvik::Log::write("", message);
			all += message + "\n";
			if (i == 127)
			{
				EXPECT_EQ(fs::file_size("log.txt.dlog/0.txt"), 0x20000u);
			}
		}
		// The 129th line finds the segment at exactly the limit and still goes in, leaving it 1024
		// bytes over. Only the next line opens segment 1, which takes the remaining 131 - 129 = 2
		// lines.
		EXPECT_EQ(fs::file_size("log.txt.dlog/0.txt"), 0x20000u + 1024u);
		EXPECT_EQ(fs::file_size("log.txt.dlog/1.txt"), 2u * 1024u);
		EXPECT_EQ(LogFileState::segmentIndex, 1);
		EXPECT_FALSE(fs::exists("log.txt.dlog/2.txt"));

		dorvik::Log::finalize();
		EXPECT_EQ(TempDir::read("log.txt"), all);
		EXPECT_FALSE(fs::exists("log.txt.dlog"));
		// The index has to return to 0, or a line written later would start in the middle of the
		// numbering.
		EXPECT_EQ(LogFileState::segmentIndex, 0);
	}

	TEST_F(LogFile, ANewFileAfterOneThatRolledOverStartsAtItsFirstSegment)
	{
		dorvik::Log::setFilename("first.txt");
		const std::string line(1023, 'x');
		// With 1024 bytes a line, 129 lines fill the first segment and the last one goes to
		// segment 1.
		for (int i = 0; i < 130; ++i)
		{
			dorvik::Log::write("", line);
		}
		// Asserted rather than expected, since without a rollover the rest would show nothing
		// about resetting the index.
		ASSERT_EQ(LogFileState::segmentIndex, 1);
		dorvik::Log::setFilename("second.txt");
		dorvik::Log::write("", "fresh");
		EXPECT_EQ(TempDir::read("second.txt.dlog/0.txt"), "fresh\n");
		dorvik::Log::finalize();
		EXPECT_EQ(TempDir::read("second.txt"), "fresh\n");
	}

	TEST_F(LogFile, FinalizeMarksAMissingSegment)
	{
		dorvik::Log::setFilename("log.txt");
		TempDir::write("log.txt.dlog/0.txt", "zero\n");
		TempDir::write("log.txt.dlog/2.txt", "two\n");
		// Makes finalize() look for segments 0 to 2 although no line was written; the files above
		// supply only 0 and 2.
		LogFileState::segmentIndex = 2;
		dorvik::Log::finalize();
		EXPECT_EQ(TempDir::read("log.txt"), "zero\n" + missingBlock("log.txt.dlog/1.txt") + "two\n");
		EXPECT_FALSE(fs::exists("log.txt.dlog"));
	}

	TEST_F(LogFile, NamesWithoutExtensionGiveSegmentsEndingInADot)
	{
		dorvik::Log::setFilename("logs/session");
		// The dot before the extension is added even when the extension is empty.
		EXPECT_EQ(LogFileState::_makeSegmentFilename(3), "logs/session.dlog/3.");
		dorvik::Log::write("a", "b");
		EXPECT_EQ(TempDir::read("logs/session.dlog/0."), "[a] b\n");
		dorvik::Log::finalize();
		EXPECT_EQ(TempDir::read("logs/session"), "[a] b\n");
	}

	TEST_F(LogFile, SettingTheFileEmptiesItAndNormalisesThePath)
	{
		TempDir::write("out/game.log", "old text");
		// The path is reduced to "out/game.log" before use, so the segment folder lands beside
		// that file; the test creates no folder "x".
		dorvik::Log::setFilename("out/./x/../game.log");
		EXPECT_EQ(TempDir::read("out/game.log"), "");
		EXPECT_EQ(LogFileState::_makeSegmentFilename(0), "out/game.log.dlog/0.log");
		// Parent folders that do not exist yet are created along with the log file.
		dorvik::Log::setFilename("new/folder/run.log");
		EXPECT_TRUE(fs::is_regular_file("new/folder/run.log"));
	}

	TEST_F(LogFile, LinesAfterFinalizeStartANewFolder)
	{
		dorvik::Log::setFilename("log.txt");
		dorvik::Log::write("", "first");
		dorvik::Log::finalize();
		// The file name survives finalize(), so this line opens segment 0 in a new folder. The
		// second finalize() then replaces the joined text instead of adding to it, and "first" is
		// gone.
		dorvik::Log::write("", "late");
		EXPECT_EQ(TempDir::read("log.txt.dlog/0.txt"), "late\n");
		dorvik::Log::finalize();
		EXPECT_EQ(TempDir::read("log.txt"), "late\n");
	}

	TEST_F(LogFile, LeftoversOfAnEarlierRunAreJoinedBesideTheLog)
	{
		// Segments are joined by number, not by name, so 10 comes after 2, and the gaps up to the
		// highest number are marked. Names that are not taken as segments count for nothing: were
		// "1234567.txt" accepted, a block would be due for each number below it.
		const struct
		{
			const char* label;
			std::vector<std::pair<std::string, std::string>> files;
			std::string previous;
		} cases[] = {
		    {"in order",
		     {{"0.txt", "a\n"}, {"1.txt", "b\n"}, {"10.txt", "k\n"}, {"2.txt", "c\n"}},
		     "a\nb\nc\n" + missingBlock("log.txt.dlog/3.txt") + missingBlock("log.txt.dlog/4.txt") + missingBlock("log.txt.dlog/5.txt") +
		         missingBlock("log.txt.dlog/6.txt") + missingBlock("log.txt.dlog/7.txt") + missingBlock("log.txt.dlog/8.txt") +
		         missingBlock("log.txt.dlog/9.txt") + "k\n"},
		    {"gap marked, foreign files ignored",
		     {{"0.txt", "a\n"}, {"2.txt", "c\n"}, {"notes.md", "n"}, {"x.txt", "x"}, {"1234567.txt", "z"}},
		     "a\n" + missingBlock("log.txt.dlog/1.txt") + "c\n"},
		    {"first segment lost", {{"1.txt", "b\n"}}, missingBlock("log.txt.dlog/0.txt") + "b\n"},
		};
		// The cases share one folder on disk. That works because setFilename() removes the segment
		// folder and overwrites the ".previous" file of the case before.
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.label);
			TempDir::write("log.txt", "");
			for (const auto& file : c.files)
			{
				TempDir::write("log.txt.dlog/" + file.first, file.second);
			}
			dorvik::Log::setFilename("log.txt");
			EXPECT_EQ(TempDir::read("log.txt.previous"), c.previous);
			EXPECT_FALSE(fs::exists("log.txt.dlog"));
			EXPECT_EQ(TempDir::read("log.txt"), "");
			// Forgets the current log file, so the next case starts like a new run.
			LogFileState::reset();
		}
	}

	TEST_F(LogFile, ACleanStartKeepsThePreviousJoinedLeftovers)
	{
		TempDir::write("log.txt.dlog/0.txt", "crashed run\n");
		dorvik::Log::setFilename("log.txt");
		dorvik::Log::write("", "clean run");
		dorvik::Log::finalize();
		EXPECT_EQ(TempDir::read("log.txt"), "clean run\n");

		// Nothing left over this time: the earlier crash's log stays where it was put.
		LogFileState::reset();
		dorvik::Log::setFilename("log.txt");
		EXPECT_EQ(TempDir::read("log.txt.previous"), "crashed run\n");
		EXPECT_EQ(TempDir::read("log.txt"), "");
	}

	TEST_F(LogFile, AnUnwritableSegmentEndsTheFileWithOneLineAndEveryLineStillReachesStandardError)
	{
		support::LogCapture loud(false);
		// A run without console output: the lines still reach stderr once the file is gone.
		dorvik::Log::outputEnabled = false;
		dorvik::Log::setFilename("log.txt");
		// A folder where the segment should be cannot be opened for appending.
		fs::create_directories("log.txt.dlog/0.txt");
		testing::internal::CaptureStderr();
		for (const char* message : {"b", "c", "d"})
		{
			// Losing the file does not count as dropping the line: write() still returns true.
			EXPECT_TRUE(dorvik::Log::write("a", message));
		}
		std::string errors = testing::internal::GetCapturedStderr();
		EXPECT_EQ(errors.find("[FATAL]"), std::string::npos) << errors;
		size_t notice = errors.find("[dorvik] WARNING: The log file '");
		ASSERT_NE(notice, std::string::npos) << errors;
		// The search starts at the end of the notice's own line, so a second warning caused by "c"
		// or "d" would be found.
		EXPECT_EQ(errors.find("WARNING", errors.find('\n', notice)), std::string::npos) << "one line only: " << errors;
		EXPECT_NE(errors.find("'log.txt' cannot be written ("), std::string::npos) << errors;
		EXPECT_NE(errors.find("); the log goes to standard error only.\n"), std::string::npos) << errors;
		// The first line was lost for the file only; the later ones go to stderr.
		EXPECT_EQ(errors.find("[a] b\n"), std::string::npos) << errors;
		EXPECT_NE(errors.find("[a] c\n"), std::string::npos) << errors;
		EXPECT_NE(errors.find("[a] d\n"), std::string::npos) << errors;
		// The capture received all three lines, including "b", which neither the file nor standard
		// error got.
		EXPECT_EQ(loud.lines(), (std::vector<std::string>{"[a] b", "[a] c", "[a] d"}));
		// Nothing is left to join.
		dorvik::Log::finalize();
		// Once the file has been given up, finalize() leaves the folder on disk as it is.
		EXPECT_TRUE(fs::exists("log.txt.dlog/0.txt"));
	}

	TEST_F(LogFile, ALogFileThatCannotBeCreatedFallsBackToStandardErrorAtOnce)
	{
		struct Case
		{
			const char* what;
			std::function<void()> prepare;
		};
		const std::vector<Case> cases = {
		    {"its folder is a file", [] { TempDir::write("user", "a file, not a folder"); }},
		    {"the log file is a folder", [] { fs::create_directories("user/log.txt"); }},
		};
		for (const Case& each : cases)
		{
			SCOPED_TRACE(each.what);
			LogFileState::reset();
			// The first case leaves a plain file called "user", which would stop the second from
			// creating a folder of that name.
			fs::remove_all("user");
			each.prepare();
			support::LogCapture quiet;
			dorvik::Log::outputEnabled = false;
			testing::internal::CaptureStderr();
			dorvik::Log::setFilename("user/log.txt");
			dorvik::Log::write("a", "after");
			std::string errors = testing::internal::GetCapturedStderr();
			EXPECT_EQ(errors.find("[FATAL]"), std::string::npos) << errors;
			EXPECT_NE(errors.find("[dorvik] WARNING: The log file 'user/log.txt' cannot be written ("), std::string::npos) << errors;
			// Here the failure shows up in setFilename(), before any line is written, so even the
			// first line reaches standard error.
			EXPECT_NE(errors.find("[a] after\n"), std::string::npos) << errors;
			// A later log file works again.
			LogFileState::reset();
			dorvik::Log::setFilename("log.txt");
			testing::internal::CaptureStderr();
			dorvik::Log::write("a", "into the file");
			// With the console off and a working file, nothing may go to standard error; the
			// fallback must not outlast the file that caused it.
			EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
			EXPECT_EQ(TempDir::read("log.txt.dlog/0.txt"), "[a] into the file\n");
		}
	}

	TEST_F(LogFile, AnEmptyNameMeansNoLogFile)
	{
		testing::internal::CaptureStderr();
		dorvik::Log::setFilename("");
		dorvik::Log::write("a", "b");
		EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
		// ".dlog" is what the segment folder would be called if the empty name were treated like
		// any other.
		EXPECT_FALSE(fs::exists(".dlog"));
	}

	TEST_F(LogFile, LinesOfSeveralThreadsStayWhole)
	{
		// The 4 * 300 lines of 206 bytes come to 247200 bytes, more than the 0x20000 a segment
		// takes before rolling over, so the threads also compete across a change of segment.
		dorvik::Log::setFilename("log.txt");
		const int threads = 4;
		const int perThread = 300;
		const std::string body(200, '.');
		std::vector<std::thread> workers;
		for (int t = 0; t < threads; ++t)
		{
			// The loop variable t is copied because it changes while the workers run. Sharing body
			// is fine since they are joined before it goes away, and perThread needs no capture as
			// it is a compile-time constant.
			workers.emplace_back(
			    [t, &body]
			    {
				    for (int i = 0; i < perThread; ++i)
				    {
					    dorvik::Log::write("t" + std::to_string(t), body);
				    }
			    });
		}
		for (std::thread& worker : workers)
		{
			worker.join();
		}
		dorvik::Log::finalize();
		std::string joined = TempDir::read("log.txt");
		int count = 0;
		size_t start = 0;
		for (size_t end = joined.find('\n'); end != std::string::npos; end = joined.find('\n', start))
		{
			std::string line = joined.substr(start, end - start);
			// The 5 is the length of "[t0] ". Asserting the size first keeps the substr() below
			// within the line.
			ASSERT_EQ(line.size(), 5 + body.size()) << line;
			EXPECT_EQ(line.substr(4), " " + body);
			++count;
			start = end + 1;
		}
		// Equal only if the file ends with a line feed, so no partial line is left behind the last
		// one counted.
		EXPECT_EQ(start, joined.size());
		EXPECT_EQ(count, threads * perThread);
	}
} // namespace
