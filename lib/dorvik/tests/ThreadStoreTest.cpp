#include <gtest/gtest.h>

#include <thread>

#include "dorvik/ThreadStore.h"

namespace
{
	struct Blocks
	{
		int uses = 0;
	};

	// Made before the store on its thread, so destroyed after it: what it finds then is what a static freed at
	// exit finds.
	struct LateUser
	{
		bool* sawStore = nullptr;
		~LateUser() { *this->sawStore = (dorvik::threadStore<Blocks>() != nullptr); }
	};
} // namespace

TEST(ThreadStore, EachThreadKeepsItsOwnAndAnswersNoneOnceItIsDestroyed)
{
	Blocks* mine = dorvik::threadStore<Blocks>();
	ASSERT_NE(nullptr, mine);
	mine->uses = 3;
	EXPECT_EQ(mine, dorvik::threadStore<Blocks>());

	Blocks* theirs = nullptr;
	int theirUses = -1;
	bool lateSawStore = true;
	std::thread([&] {
		thread_local LateUser late;
		late.sawStore = &lateSawStore;
		theirs = dorvik::threadStore<Blocks>();
		theirUses = theirs->uses;
	}).join();
	EXPECT_NE(mine, theirs);
	EXPECT_EQ(0, theirUses);
	EXPECT_FALSE(lateSawStore);
	EXPECT_EQ(3, dorvik::threadStore<Blocks>()->uses);
}
