#include <gtest/gtest.h>

#include <algorithm>

#include "support/Framework.h"

using support::Journal;

namespace
{
	class AsyncLoadingTest : public support::FrameworkTest
	{
	protected:
		void SetUp() override
		{
			FrameworkTest::SetUp();
			vantor::destroy();
			vantor::init(global, &gameState, &tempState, true);
			window->setSystemDelegate(vantor::sceneManager);
			registerScene("menu");
		}
		Journal frame()
		{
			clearJournal();
			manager()->update(0.016f);
			return journal;
		}
	};
} // namespace

TEST_F(AsyncLoadingTest, TheFirstSceneIsSetUpOnTheLoadingThreadWhileFramesShowNothing)
{
	manager()->switchScene("menu");
	frame();
	// The thread starts; nothing is updated or drawn meanwhile.
	Journal starting = frame();
	EXPECT_EQ(starting.end(), std::find(starting.begin(), starting.end(), "menu.update"));
	manager()->waitForLoadingThread();
	EXPECT_FLOAT_EQ(1.0f, tempState.loading_progress);
	EXPECT_FALSE(manager()->asyncLoadPending);
	EXPECT_TRUE(manager()->getScene()->running);
	Journal live = frame();
	EXPECT_NE(live.end(), std::find(live.begin(), live.end(), "menu.update"));
	EXPECT_NE(live.end(), std::find(live.begin(), live.end(), "menu.draw"));
}
