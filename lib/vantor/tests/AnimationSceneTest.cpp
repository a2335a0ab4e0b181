/*
 * Tests cues, skipping and ending of an animation scene by stepping its frames by hand. SetUp()
 * copies the test data, starts silent audio and then the framework, and switches to a Credits
 * scene that writes each ending to `ends`. frame() handles events, runs one update with a chosen
 * step and appends the newly started sounds to `played`. The tests set scene fields, press keys or
 * click, run frames and compare the results.
 */
#include "vantor/scene/Animation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sonra/Player.h"
#include "support/Framework.h"
#include "support/Sounds.h"
#include "support/TempDir.h"
#include "vessa/Key.h"
#include "vessaui/Event.h"
#include "vessaui/Object.h"

namespace
{
	// Credits over the panel dataset: cues at 0, 0.25, 0.3 and 0.5 s; "quit" skips.
	class Credits : public vantor::scene::Animation
	{
	public:
		explicit Credits(std::vector<std::string>& ends) : Animation("panel"), ends(ends)
		{
			sound_cues[0.0f] = "zero";
			sound_cues[0.25f] = "drum";
			sound_cues[0.3f] = "bell";
			sound_cues[0.5f] = "gong";
			skip_button_name = "quit";
		}
		// Belongs to the fixture. recreate() passes it on, so a replacement scene writes to the
		// same list.
		std::vector<std::string>& ends;
		Base* recreate() override { return new Credits(ends); }
		void click(const char* name) { getObject(name)->triggerEvent(vessaui::Event::Click, vessa::Key::MouseL); }
		using Animation::animationButtons;
		using Animation::soundButtons;

	protected:
		void _onAnimationEnd(bool skipped) override
		{
			ends.push_back(skipped ? "skipped" : "elapsed");
			// The base sets `done`. Without this call a scene past its duration would report its
			// end in each frame.
			Animation::_onAnimationEnd(skipped);
		}
	};

	class AnimationSceneTest : public support::FrameworkTest
	{
	protected:
		support::TempDir folder;
		std::unique_ptr<support::SilentAudio> audio;
		std::vector<std::string> ends;
		Credits* credits = nullptr;

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			// The environment variable takes precedence over the path built into the test.
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			audio = std::make_unique<support::SilentAudio>(true);
			for (const char* sound : {"click", "boing", "zero", "drum", "bell", "gong"})
			{
				audio->addSound(sound);
			}
			FrameworkTest::SetUp();
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			global->clickSound = "click";
			vantor::input->registerKey(vessa::Key::Return);
			vantor::input->registerKey(vessa::Key::Escape);
			std::vector<std::string>& ends = this->ends;
			manager()->registerScene("credits", [&ends]() { return new Credits(ends); });
			manager()->switchScene("credits");
			credits = static_cast<Credits*>(manager()->getScene());
			// Frames of zero length let the scene switch complete without moving the scene's
			// clock, so the tests start at time 0. Sounds from this phase are then dropped from
			// `played`.
			frame(0.0f);
			frame(0.0f);
			frame(0.0f);
			played.clear();
		}
		void TearDown() override
		{
			FrameworkTest::TearDown();
			// The audio was created before the framework and goes after it.
			audio.reset();
		}
		std::vector<std::string> played;
		// One frame the way the global object runs it; the sounds it started go to played.
		void frame(float delta)
		{
			// New sounds are found by position: everything beyond the old count started in this
			// frame. This relies on the list only growing at its end during a frame.
			size_t before = players().size();
			manager()->_processEvents();
			manager()->update(delta);
			std::vector<std::string> now = players();
			played.insert(played.end(), now.begin() + (long)before, now.end());
		}
		std::vector<std::string> players()
		{
			std::vector<std::string> names;
			// Keeps the list of players locked while it is walked.
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			for (sonra::Player* player : sonra::manager->getManagedPlayers())
			{
				names.push_back(player->getName().c_str());
			}
			return names;
		}
		void press(const vessa::Key& key)
		{
			// Both events arrive before the next frame, so the trigger must still be noticed after
			// the key is up again.
			vantor::input->onKeyDown(key);
			vantor::input->onKeyUp(key);
		}
	};
} // namespace

TEST_F(AnimationSceneTest, CuesPlayInTheFrameWhoseStepPassesThemAndACueAtZeroNever)
{
	ASSERT_TRUE(credits->running);
	EXPECT_EQ(0.0f, credits->time);
	struct Step
	{
		// Steps of 0.125 are exact in binary, so the sums reach 0.25 and 0.5 without rounding and
		// test the closed end of the cue window.
		float delta;
		std::vector<std::string> sounds;
	};
	// Scene time after each step: 0.125, 0.25 (exactly the cue), 0.375 (passes 0.3), 0.5, 0.625.
	const Step steps[] = {
	    {0.125f, {}}, {0.125f, {"drum"}}, {0.125f, {"bell"}}, {0.125f, {"gong"}}, {0.125f, {}},
	};
	int index = 0;
	for (const Step& step : steps)
	{
		SCOPED_TRACE(index++);
		played.clear();
		frame(step.delta);
		EXPECT_EQ(step.sounds, played);
	}
	// Several cues inside one long step play in time order.
	credits->time = 0.0f;
	played.clear();
	// The clock reaches about 0.2, 0.4 and 0.6: the first step passes no cue, the second passes
	// 0.25 and 0.3, the third 0.5.
	frame(0.2f);
	frame(0.2f);
	frame(0.2f);
	EXPECT_EQ((std::vector<std::string>{"drum", "bell", "gong"}), played);
}

TEST_F(AnimationSceneTest, ReturnOrEscapeSkipsWithTheClickSoundAndOnlyOnce)
{
	struct Case
	{
		vessa::Key key;
		// Entered under the skip button's name, since a key press uses that button's sound.
		const char* buttonSound; // nullptr: none registered
		std::vector<std::string> sounds;
	};
	for (const Case& c :
	     {Case{vessa::Key::Return, nullptr, {"click"}}, Case{vessa::Key::Escape, "boing", {"boing"}}, Case{vessa::Key::Space, nullptr, {}}})
	{
		SCOPED_TRACE(c.key.getName().c_str());
		// Each case needs a new scene, because `done` from the case before would refuse the key.
		manager()->restartScene();
		frame(0.0f);
		frame(0.0f);
		frame(0.0f);
		// The restart replaces the scene, so the pointer has to be fetched again.
		credits = static_cast<Credits*>(manager()->getScene());
		if (c.buttonSound != nullptr)
		{
			credits->buttonSounds["quit"] = c.buttonSound;
		}
		ends.clear();
		played.clear();
		press(c.key);
		// A step this short stays well before the cue at 0.25, so only a button sound can appear
		// in `played`.
		frame(0.01f);
		EXPECT_EQ(c.sounds, played);
		// An expected sound doubles as the sign that the key skips; Space expects neither.
		bool skips = !c.sounds.empty();
		EXPECT_EQ(skips, credits->done);
		EXPECT_EQ(skips ? std::vector<std::string>{"skipped"} : std::vector<std::string>{}, ends);
		// Once done, input is refused: a second press does nothing.
		press(c.key);
		frame(0.01f);
		EXPECT_EQ(skips ? 1u : 0u, ends.size());
	}
}

TEST_F(AnimationSceneTest, AnUnskippableAnimationEndsOnlyByItsButtonOrItsDuration)
{
	credits->skippable = false;
	// The key is registered and pressed as in the skipping test, so only `skippable` can stop it.
	press(vessa::Key::Return);
	frame(0.01f);
	EXPECT_FALSE(credits->done);
	// The skip button is the scene's own: registered with its sound, served in the next update.
	vessaui::Object* quit = credits->getObject("quit");
	EXPECT_TRUE(credits->animationButtons.hasKey(quit));
	EXPECT_TRUE(credits->soundButtons.has(quit));
	played.clear();
	credits->click("quit");
	EXPECT_TRUE(ends.empty());
	frame(0.01f);
	EXPECT_EQ((std::vector<std::string>{"skipped"}), ends);
	EXPECT_EQ((std::vector<std::string>{"click"}), played);
	EXPECT_TRUE(credits->done);
}

TEST_F(AnimationSceneTest, TheDurationEndsTheAnimationOnceAndZeroNever)
{
	credits->duration = 0.0f;
	// Far beyond any plausible end, yet a duration of 0 must not end the scene.
	credits->time = 100.0f;
	frame(0.1f);
	EXPECT_TRUE(ends.empty());
	credits->duration = 1.0f;
	// The next two frames reach 0.875 and then exactly 1.0. The first is too early, and the second
	// ends the scene because reaching the duration is enough.
	credits->time = 0.75f;
	frame(0.125f);
	EXPECT_TRUE(ends.empty());
	frame(0.125f);
	EXPECT_EQ((std::vector<std::string>{"elapsed"}), ends);
	// At 1.125 the time condition still holds, so only `done` prevents a second entry.
	frame(0.125f);
	EXPECT_EQ(1u, ends.size());
}
