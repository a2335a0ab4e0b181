/*
 * Checks what Manager does in memory: registration, profiles, progress rules, lookups and the
 * handling of online results. The delegate's progress map supplies the answers when the manager
 * asks for progress, and its calls list records the callbacks in order; the test manager can
 * switch online and profile support, queue results and show the pending records. Most tests
 * register the ids, create a profile, which also selects it, and then clear the log and calls, so
 * that the exact comparisons cover the examined step alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestManager.h"
#include "trofel/Achievement.h"
#include "trofel/Manager.h"

using support::FakeDelegate;
using support::LogCapture;
using support::TempDir;
using support::TestManager;
using trofel::Achievement;
using OnlineResult = trofel::Manager::OnlineResult;
using Type = OnlineResult::Type;

namespace
{
	const darray<dstr> ids = {"mill", "kettle", "roses"};

	// A manager over a fresh folder with the ids registered; its log lines and delegate calls in reach.
	struct Fixture
	{
		TempDir temp;
		LogCapture log;
		FakeDelegate delegate;
		TestManager manager{temp.path(), &delegate};

		// False leaves the ids out, for tests that look at the unregistered state, register by
		// themselves, or must change a setting before registration.
		explicit Fixture(bool registered = true)
		{
			if (registered)
			{
				this->manager.registerAchievements(ids);
			}
		}

		// Plain strings, so that a failure prints them as text.
		std::vector<std::string> lines() const
		{
			std::vector<std::string> result;
			for (const dstr& line : this->log.lines("trofel"))
			{
				result.push_back(line);
			}
			return result;
		}
	};

	// Lists the selected profile in record order. Six decimals are enough to show the smallest
	// value used here: 0.00005 prints as 0.000050.
	std::string progressOf(trofel::Manager& manager)
	{
		std::string result;
		for (const Achievement* record : manager.getAchievements())
		{
			result += (result.empty() ? "" : " ") + std::string(record->id) + "=" + std::to_string(record->progress);
		}
		return result;
	}
} // namespace

TEST(ManagerTest, OnlineResultTypesAreNumberedInOrder)
{
	const std::vector<std::pair<Type, const char*>> expected = {
	    {Type::Connected, "Connected"},   {Type::Disconnected, "Disconnected"},   {Type::ConnectionFailed, "ConnectionFailed"},
	    {Type::Received, "Received"},     {Type::ReceiveFailed, "ReceiveFailed"}, {Type::Sent, "Sent"},
	    {Type::SendFailed, "SendFailed"},
	};
	for (size_t i = 0; i < expected.size(); ++i)
	{
		// The numeric value has to match the position in the list above, so a type inserted in the
		// middle or moved fails here.
		EXPECT_EQ(expected[i].first.value, (int)i);
		EXPECT_EQ(expected[i].first.getName(), expected[i].second);
	}
	// Catches a type appended at the end, which the loop alone would miss.
	EXPECT_EQ(Type::getValues().size(), expected.size());
}

TEST(ManagerTest, StartsAsTheDefaultSystemWithoutOnlineServiceOrGui)
{
	Fixture f(false);
	EXPECT_EQ(f.manager.getName(), "Default Achievement System");
	trofel::Manager& base = f.manager;
	TempDir plainFolder;
	// The defaults are read from a plain Manager, because the test manager has its own switches
	// for online and profile support. It gets a separate folder, declared before it so that the
	// folder outlives the manager.
	trofel::Manager plain(plainFolder.path(), &f.delegate);
	EXPECT_TRUE(plain.hasProfileSupport());
	EXPECT_FALSE(plain.hasOnlineSupport());
	EXPECT_FALSE(plain.isConnected());
	EXPECT_FALSE(plain.hasReservedCapability1());
	EXPECT_FALSE(plain.hasReservedCapability2());
	EXPECT_FALSE(plain.isLoaded());
	EXPECT_FALSE(plain.isAllowDecrease());
	// Both defaults protect local progress: values do not fall, and what the online service
	// reports does not overwrite them.
	EXPECT_TRUE(plain.isIgnoreReceivedProgress());
	f.log.clear();
	EXPECT_FALSE(base.showNativeGui());
	EXPECT_FALSE(base.connect());
	EXPECT_EQ(f.lines(), (std::vector<std::string>{
	                         "WARNING: The achievement system 'Default Achievement System' does not have a native GUI!",
	                         "WARNING: The achievement system 'Default Achievement System' does not have online support!",
	                     }));
}

TEST(ManagerTest, AchievementsAreRegisteredOnce)
{
	Fixture f(false);
	EXPECT_TRUE(f.manager.registerAchievements(ids));
	// A second registration is refused as a whole, and the first list stays. The log was not
	// cleared before, so the single error line also shows that the successful call logged nothing.
	EXPECT_FALSE(f.manager.registerAchievements({"other"}));
	EXPECT_EQ(f.manager.getRegisteredIds(), ids);
	EXPECT_EQ(f.lines(), std::vector<std::string>{"ERROR: Achievements cannot be registered twice!"});
}

TEST(ManagerTest, TranslationIdsAreReplacedAndLoggedInKeyOrder)
{
	Fixture f;
	// This entry must be gone after the second call, since a new map replaces the old one instead
	// of being merged into it.
	f.manager.setTranslationIds({{"old", "1"}});
	f.log.clear();
	// Given with roses first; the log and the map below have kettle first, because the order comes
	// from the keys.
	f.manager.setTranslationIds({{"roses", "ach_3"}, {"kettle", "ach_2"}});
	EXPECT_EQ(f.manager.getTranslationIds(), (dmap<dstr, dstr>{{"kettle", "ach_2"}, {"roses", "ach_3"}}));
	EXPECT_EQ(f.lines(), (std::vector<std::string>{"Setting translation IDs:", "kettle -> ach_2", "roses -> ach_3"}));
}

// Storing and reporting are separate decisions. A small rise is stored and logged, but
// updateAchievement() returns null for it, so callers do not treat it as a notable move.
TEST(ManagerTest, ProgressOnlyRisesAndSmallMovesAreKeptButNotReported)
{
	struct Case
	{
		const char* name;
		float before;
		float answer;
		bool allowDecrease;
		float stored;
		bool reported;
		std::vector<std::string> lines;
	};
	// NaN fails every ordered comparison, so range checks alone may let it through. Its case
	// allows decreases and still expects the old 0.5 to stay.
	const float nan = std::numeric_limits<float>::quiet_NaN();
	// Answers are first brought into 0 to 1: 1.7 is stored as 1, and -3 becomes 0, which for a
	// record at 0 is no move at all. After that a fall counts only when decreases are allowed, as
	// in 0.5 to 0.25. A rise of 0.00005 is kept without being reported, while 0.5 to 0.5001
	// reaches the reported step.
	const Case cases[] = {
	    {"above one is clamped", 0.0f, 1.7f, false, 1.0f, true, {"Achievement 'kettle': 0% -> 100%"}},
	    {"a rise", 0.25f, 0.5f, false, 0.5f, true, {"Achievement 'kettle': 25% -> 50%"}},
	    {"a lower value is ignored", 0.5f, 0.25f, false, 0.5f, false, {}},
	    {"the same value", 0.5f, 0.5f, false, 0.5f, false, {}},
	    {"below zero", 0.0f, -3.0f, false, 0.0f, false, {}},
	    {"a tiny rise is kept", 0.0f, 0.00005f, false, 0.00005f, false, {"Achievement 'kettle': 0% -> 0.005%"}},
	    {"a rise of exactly the reported step", 0.5f, 0.5001f, false, 0.5001f, true, {"Achievement 'kettle': 50% -> 50.01%"}},
	    {"not a number", 0.5f, nan, true, 0.5f, false, {}},
	    {"a fall when allowed", 0.5f, 0.25f, true, 0.25f, true, {"Achievement 'kettle': 50% -> 25%"}},
	    {"below zero when allowed", 0.5f, -1.0f, true, 0.0f, true, {"Achievement 'kettle': 50% -> 0%"}},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.name);
		Fixture f;
		ASSERT_TRUE(f.manager.createProfile("anna"));
		f.manager.setAllowDecrease(true);
		f.delegate.progress["kettle"] = each.before;
		f.manager.updateAchievement("kettle");
		// The rule under test is set only after the starting value is in place, so it applies to
		// the second update alone.
		f.manager.setAllowDecrease(each.allowDecrease);
		f.log.clear();
		f.delegate.calls.clear();

		f.delegate.progress["kettle"] = each.answer;
		Achievement* returned = f.manager.updateAchievement("kettle");
		Achievement* record = f.manager.getAchievement("kettle");
		ASSERT_NE(record, nullptr);
		EXPECT_EQ(record->progress, each.stored);
		// On a reported move the result is the stored record itself, not a copy. Null covers both
		// an ignored answer and a move too small to report, so it does not prove that the value
		// stayed the same.
		EXPECT_EQ(returned, each.reported ? record : nullptr);
		EXPECT_EQ(f.lines(), each.lines);
		// The delegate is asked exactly once per update, even when its answer ends up ignored.
		EXPECT_EQ(f.delegate.calls, std::vector<std::string>{"getProgress kettle"});
	}
}

TEST(ManagerTest, UpdatingAllAsksForEveryRecordAndReturnsThoseThatMoved)
{
	Fixture f;
	f.manager.createProfile("anna");
	// One clear rise, one below the reported step, and one that is clamped from 2 to 1. Kettle is
	// therefore missing from the returned list although its value changes.
	f.delegate.progress = {{"mill", 0.5f}, {"kettle", 0.00005f}, {"roses", 2.0f}};
	f.delegate.calls.clear();
	darray<Achievement*> moved = f.manager.updateAllAchievements();
	ASSERT_EQ(moved.size(), 2);
	EXPECT_EQ(moved[0]->id, "mill");
	EXPECT_EQ(moved[1]->id, "roses");
	EXPECT_EQ(f.delegate.calls, (std::vector<std::string>{"getProgress mill", "getProgress kettle", "getProgress roses"}));
	EXPECT_EQ(progressOf(f.manager), "mill=0.500000 kettle=0.000050 roses=1.000000");
	// The delegate answers as before and the stored values already match, so the second pass moves
	// nothing; roses is compared after clamping.
	EXPECT_EQ(f.manager.updateAllAchievements().size(), 0);
}

TEST(ManagerTest, ProfilesAreCreatedWithEveryIdAndSelected)
{
	Fixture f;
	f.log.clear();
	ASSERT_TRUE(f.manager.createProfile("anna"));
	EXPECT_EQ(f.manager.getSelectedProfile(), "anna");
	EXPECT_TRUE(f.manager.hasProfile("anna"));
	EXPECT_EQ(progressOf(f.manager), "mill=0.000000 kettle=0.000000 roses=0.000000");
	// The lines show the order inside createProfile(): create, select, log each record, save, then
	// try to send. The last two steps run without being asked for.
	EXPECT_EQ(f.lines(), (std::vector<std::string>{
	                         "Created profile: anna",
	                         "Selected profile: anna",
	                         "Achievement 'mill': 0%",
	                         "Achievement 'kettle': 0%",
	                         "Achievement 'roses': 0%",
	                         "Achievements saved successfully.",
	                         "Not sending achievements, no online support.",
	                     }));
}

TEST(ManagerTest, DeletingTheSelectedProfileSelectsASuccessor)
{
	struct Case
	{
		const char* name;
		const char* selectBefore;
		const char* deleted;
		const char* preferred;
		const char* selectedAfter;
	};
	// Three profiles exist in each case. Deleting anna without a preference leaves bert and cleo,
	// so bert follows. A preferred name counts only if that profile still exists after the
	// deletion: zoe never did and bert has just gone, so both cases fall back to anna.
	const Case cases[] = {
	    {"the preferred one", "cleo", "cleo", "anna", "anna"},
	    {"the first by name without a preference", "anna", "anna", "", "bert"},
	    {"the first by name when the preferred is missing", "cleo", "cleo", "zoe", "anna"},
	    {"the deleted one is never its own successor", "bert", "bert", "bert", "anna"},
	    {"a profile that is not selected leaves the selection", "bert", "cleo", "anna", "bert"},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.name);
		Fixture f;
		// Created out of name order.
		for (const char* name : {"cleo", "anna", "bert"})
		{
			ASSERT_TRUE(f.manager.createProfile(name));
		}
		ASSERT_TRUE(f.manager.selectProfile(each.selectBefore));
		f.log.clear();
		ASSERT_TRUE(f.manager.deleteProfile(each.deleted, each.preferred));
		EXPECT_EQ(f.manager.getSelectedProfile(), each.selectedAfter);
		EXPECT_FALSE(f.manager.hasProfile(each.deleted));
		EXPECT_EQ(f.manager.getProfileNames().size(), 2);
		// Only the first line is compared, since what follows depends on whether the selection had
		// to change.
		EXPECT_EQ(f.lines().front(), dstr("Deleted profile: ") + each.deleted);
	}
}

TEST(ManagerTest, DeletingTheLastProfileSelectsNone)
{
	Fixture f;
	f.manager.createProfile("anna");
	f.log.clear();
	// The preferred successor is the deleted profile itself, so none remains. The selection
	// becomes the empty string, and the save still takes place.
	ASSERT_TRUE(f.manager.deleteProfile("anna", "anna"));
	EXPECT_EQ(f.manager.getSelectedProfile(), "");
	EXPECT_TRUE(f.manager.getProfileNames().empty());
	EXPECT_EQ(f.lines(), (std::vector<std::string>{
	                         "Deleted profile: anna",
	                         "Selected profile: ",
	                         "Achievements saved successfully.",
	                         "Not sending achievements, no online support.",
	                     }));
}

// A refused call logs one line and has no other effect: the profiles and the selection stay, and
// the lack of a save line shows that nothing was written.
TEST(ManagerTest, ProfileOperationsRefuseEmptyAndUnknownNames)
{
	struct Case
	{
		const char* name;
		std::function<bool(trofel::Manager&)> call;
		const char* line;
	};
	const Case cases[] = {
	    {"create empty", [](trofel::Manager& m) { return m.createProfile(""); }, "ERROR: Cannot create profile with empty name!"},
	    {"create existing", [](trofel::Manager& m) { return m.createProfile("anna"); },
	     "WARNING: Cannot create profile, it already exists: anna"},
	    {"select empty", [](trofel::Manager& m) { return m.selectProfile(""); }, "ERROR: Cannot select profile with empty name!"},
	    {"select unknown", [](trofel::Manager& m) { return m.selectProfile("zoe"); },
	     "WARNING: Cannot select profile, it does not exist: zoe"},
	    {"delete empty", [](trofel::Manager& m) { return m.deleteProfile("", "anna"); }, "ERROR: Cannot delete profile with empty name!"},
	    {"delete unknown", [](trofel::Manager& m) { return m.deleteProfile("zoe", ""); },
	     "WARNING: Cannot delete profile, it does not exist: zoe"},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.name);
		Fixture f;
		f.manager.createProfile("anna");
		// Bert is created last and so is the selected one; the cases must leave it that way.
		f.manager.createProfile("bert");
		f.log.clear();
		EXPECT_FALSE(each.call(f.manager));
		EXPECT_EQ(f.lines(), std::vector<std::string>{each.line});
		EXPECT_EQ(f.manager.getProfileNames(), (darray<dstr>{"anna", "bert"}));
		EXPECT_EQ(f.manager.getSelectedProfile(), "bert");
		EXPECT_FALSE(f.manager.hasProfile(""));
	}
}

TEST(ManagerTest, LookupsExplainWhyThereIsNothingToGive)
{
	struct Case
	{
		const char* name;
		bool registered;
		bool profile;
		bool selected;
		const char* id;
		std::vector<std::string> lines;
	};
	// The rows follow the order in which the checks apply: registration, existing profiles,
	// selection, and finally the id. Just the first unmet condition is reported. With an unknown
	// id the full list can still be had, so that row has no second message.
	const Case cases[] = {
	    {"nothing registered",
	     false,
	     false,
	     false,
	     "mill",
	     {"ERROR: Cannot get achievement 'mill', no achievements registered!", "ERROR: Cannot get achievements, none registered!"}},
	    {"no profile",
	     true,
	     false,
	     false,
	     "mill",
	     {"ERROR: Cannot get achievement 'mill', no profiles exist!", "ERROR: Cannot get achievements, no profiles exist!"}},
	    {"none selected",
	     true,
	     true,
	     false,
	     "mill",
	     {"ERROR: Cannot get achievement 'mill', no profile is selected!", "ERROR: Cannot get achievements, no profile is selected!"}},
	    {"unknown id", true, true, true, "pot", {"ERROR: Cannot get achievement 'pot', there is no such achievement!"}},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.name);
		Fixture f(each.registered);
		if (each.profile)
		{
			f.manager.createProfile("anna");
			if (!each.selected)
			{
				// Loading reads anna back from the store but clears the selection, which gives a
				// profile that exists without being selected.
				f.manager.load();
			}
		}
		f.log.clear();
		EXPECT_EQ(f.manager.getAchievement(each.id), nullptr);
		EXPECT_EQ(f.manager.updateAchievement(each.id), nullptr);
		// The list comes back empty in the failing cases. In the last case the profile is usable
		// and just the id is wrong, so its three records are returned.
		EXPECT_EQ(f.manager.getAchievements().size(), each.selected ? 3 : 0);
		std::vector<std::string> expected;
		for (const std::string& line : each.lines)
		{
			// The table names each message once, but the single lookup runs twice. For "no
			// profile" two table lines therefore become three expected ones: the first one
			// doubled, then the one for the list.
			if (dstr(line).startsWith("ERROR: Cannot get achievement '"))
			{
				// getAchievement and updateAchievement each report it.
				expected.push_back(line);
				expected.push_back(line);
			}
			else
			{
				expected.push_back(line);
			}
		}
		EXPECT_EQ(f.lines(), expected);
		// A lookup that fails must stop before the delegate is asked for progress.
		EXPECT_TRUE(f.delegate.calls.empty());
	}
}

TEST(ManagerTest, ResettingClearsTheSelectedProfileAndSaves)
{
	Fixture f;
	f.manager.createProfile("anna");
	f.delegate.progress = {{"mill", 0.5f}, {"roses", 1.0f}};
	f.manager.updateAllAchievements();
	f.manager.createProfile("bert");
	// The delegate still holds the same answers, so bert ends up with the same progress as anna.
	// That makes a reset reaching beyond the selected profile visible.
	f.manager.updateAllAchievements();
	f.manager.save();
	f.manager.selectProfile("anna");
	f.log.clear();
	f.manager.resetAchievements();
	EXPECT_EQ(progressOf(f.manager), "mill=0.000000 kettle=0.000000 roses=0.000000");
	f.manager.selectProfile("bert");
	EXPECT_EQ(progressOf(f.manager), "mill=0.500000 kettle=0.000000 roses=1.000000");
	EXPECT_TRUE(f.log.contains("[trofel] Achievements saved successfully."));
}

TEST(ManagerTest, WithoutProfileSupportAGenericProfileIsMadeAndProfileCallsAreRefused)
{
	Fixture f(false);
	// Must be switched off before registration, because registerAchievements() is the call that
	// creates and selects the generic profile.
	f.manager.profileSupport = false;
	ASSERT_TRUE(f.manager.registerAchievements(ids));
	EXPECT_EQ(f.manager.getSelectedProfile(), "generic");
	EXPECT_EQ(f.manager.getProfileNames(), darray<dstr>{"generic"});
	EXPECT_EQ(progressOf(f.manager), "mill=0.000000 kettle=0.000000 roses=0.000000");
	EXPECT_FALSE(f.manager.createProfile("anna"));
	// The four profile calls are refused even for the name that exists, so callers cannot reach or
	// remove the generic profile through them.
	EXPECT_FALSE(f.manager.selectProfile("generic"));
	EXPECT_FALSE(f.manager.deleteProfile("generic", ""));
	EXPECT_FALSE(f.manager.hasProfile("generic"));

	// Loading keeps what the store holds for it and selects it again.
	f.delegate.progress["kettle"] = 0.75f;
	f.manager.updateAchievement("kettle");
	ASSERT_TRUE(f.manager.save());
	ASSERT_TRUE(f.manager.load());
	// Normally loading leaves nothing selected. Here callers have no way to select, so load() has
	// to do it.
	EXPECT_EQ(f.manager.getSelectedProfile(), "generic");
	EXPECT_EQ(progressOf(f.manager), "mill=0.000000 kettle=0.750000 roses=0.000000");
}

TEST(ManagerTest, SavingQueuesChangedRecordsOnlyWhenAServiceCouldSendThem)
{
	Fixture f;
	f.manager.onlineSupport = true;
	f.manager.createProfile("anna");
	// The new profile's three records count as changed, and the save inside createProfile() moves
	// them into the queue, where they wait for a connection.
	EXPECT_EQ(f.manager.pending().size(), 3);
	EXPECT_TRUE(f.log.contains("[trofel] Not sending achievements, online service not connected."));

	// Nothing changed since: the queue keeps each record once.
	f.delegate.progress["mill"] = 0.5f;
	f.manager.updateAchievement("mill");
	f.manager.save();
	// Mill was already waiting, so changing and saving it adds no second entry: the count stays at
	// 3 instead of going to 4.
	EXPECT_EQ(f.manager.pending().size(), 3);

	f.manager.setConnected(true);
	EXPECT_TRUE(f.manager.send());
	// A selection starts a new queue.
	f.manager.createProfile("bert");
	f.manager.save();
	EXPECT_EQ(f.manager.pending().size(), 3);
	// Entries are pointers to records. Comparing with the selected profile's mill shows that the
	// queue now refers to bert's records and none of anna's are left in front.
	EXPECT_EQ(f.manager.pending()[0], f.manager.getAchievement("mill"));
}

TEST(ManagerTest, UpdateHandsQueuedResultsToTheDelegateInOrder)
{
	Fixture f;
	f.manager.onlineSupport = true;
	f.manager.createProfile("anna");
	f.delegate.progress["kettle"] = 0.5f;
	f.manager.updateAchievement("kettle");
	f.manager.save();
	// Selecting starts an empty queue; nothing has changed since the save.
	f.manager.selectProfile("anna");
	// Selecting queues the whole profile only after a load. Here the records were saved in the
	// same run, so the queue starts out empty and what is found in it later must come from
	// update().
	ASSERT_EQ(f.manager.pending().size(), 0);
	f.log.clear();
	f.delegate.calls.clear();

	auto result = [](Type type, const char* name = "", const char* message = "")
	{
		OnlineResult made;
		made.type = type;
		made.achievementName = name;
		made.message = message;
		return made;
	};
	// Against the local values kettle 0.5 and mill 0, the service is behind on the first and ahead
	// on the second; the third id is not registered and must be reported without stopping the
	// others.
	OnlineResult received = result(Type::Received);
	received.achievements = {{"kettle", 0.25f}, {"mill", 0.75f}, {"unknown", 1.0f}};
	// Successes and failures of sending are interleaved on purpose, so that the grouping of the
	// delegate calls can be told from the order of the results.
	for (const OnlineResult& each :
	     {result(Type::Connected), result(Type::ConnectionFailed, "", "no route"), received, result(Type::ReceiveFailed, "", "timeout"),
	      result(Type::Sent, "mill"), result(Type::SendFailed, "roses", "refused"), result(Type::Sent, "kettle"),
	      result(Type::SendFailed, "pot", "gone"), result(Type::Disconnected)})
	{
		f.manager.queue(each);
	}
	// One call works through the whole queue and then tries to send what has become pending, which
	// is the last log line below.
	f.manager.update(0.016f);

	EXPECT_EQ(f.lines(), (std::vector<std::string>{
	                         "Connected to achievement service",
	                         "ERROR: Failed connecting to achievement service: no route",
	                         "Received online achievements: 3",
	                         "ERROR: Cannot get achievement 'unknown', there is no such achievement!",
	                         "ERROR: Failed receiving online achievements from achievement service: timeout",
	                         "Successfully sent achievement: mill",
	                         "ERROR: Failed sending achievement 'roses': refused",
	                         "Successfully sent achievement: kettle",
	                         "ERROR: Failed sending achievement 'pot': gone",
	                         "Disconnected from achievement service",
	                         "Not sending achievements, online service not connected.",
	                     }));
	// Log lines keep the order of the results, but sends are collected: one onSent for mill and
	// kettle and one onSendFailed for roses and pot, both after the other callbacks, even after
	// onDisconnected. The failure call carries the last message, "gone"; "refused" appears in the
	// log only.
	EXPECT_EQ(f.delegate.calls, (std::vector<std::string>{
	                                "onConnected",
	                                "onConnectionFailed no route",
	                                "onReceived",
	                                "onReceiveFailed timeout",
	                                "onDisconnected",
	                                "onSent mill,kettle",
	                                "onSendFailed roses,pot gone",
	                            }));
	// The service is behind on kettle: it goes out again. Mill's higher value is ignored by default.
	EXPECT_EQ(f.manager.getAchievement("mill")->progress, 0.0f);
	// Kettle is the single entry, so the failed sends of roses and pot do not put anything back
	// into the queue.
	ASSERT_EQ(f.manager.pending().size(), 1);
	EXPECT_EQ(f.manager.pending()[0]->id, "kettle");
	// This manager has neither loaded nor been switched to connected, so the Connected result
	// alone does not lead to the ready call.
	EXPECT_EQ(f.manager.onlineReadyCalls, 0);

	// The queue was taken whole.
	f.log.clear();
	f.manager.update(0.016f);
	// Kettle is still pending, but without new results update() logs no further attempt to send
	// it.
	EXPECT_TRUE(f.lines().empty());
}

TEST(ManagerTest, ReceivedProgressIsTakenOverWhenNotIgnored)
{
	Fixture f;
	f.manager.onlineSupport = true;
	f.manager.setIgnoreReceivedProgress(false);
	f.manager.createProfile("anna");
	// Loading clears the selection, so anna has to be selected again before received values have
	// records to go to.
	f.manager.load();
	f.manager.setConnected(true);
	f.manager.selectProfile("anna");
	OnlineResult connected;
	connected.type = Type::Connected;
	OnlineResult received;
	received.type = Type::Received;
	received.achievements = {{"mill", 0.75f}};
	f.manager.queue(connected);
	f.manager.queue(received);
	f.log.clear();
	f.manager.update(0.0f);
	// With the ignore setting off, the higher online value 0.75 replaces the local 0 and is logged
	// like any other move.
	EXPECT_EQ(f.manager.getAchievement("mill")->progress, 0.75f);
	EXPECT_TRUE(f.log.contains("[trofel] Achievement 'mill': 0% -> 75%"));
	// Loaded while connected, then connected again.
	EXPECT_EQ(f.manager.onlineReadyCalls, 1);
}

TEST(ManagerTest, UpdateWithoutAServiceOnlyEmptiesAnEmptyQueue)
{
	Fixture f;
	f.manager.createProfile("anna");
	f.log.clear();
	f.manager.update(1.0f);
	EXPECT_TRUE(f.lines().empty());
	// The calls were not cleared after the setup, so this also shows that creating a profile does
	// not ask the delegate for progress.
	EXPECT_TRUE(f.delegate.calls.empty());
}
