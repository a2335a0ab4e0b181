#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

#include "dorvik/Random.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/kelda.h"
#include "ludra/GameState.h"
#include "ludra/Profile.h"
#include "support/DataDouble.h"
#include "support/KeldaStartup.h"
#include "tarvos/Interpreter.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

namespace kelda::test
{
	// A level played headless as the game scene plays it: the framework started on the test's data, the
	// level loaded, set up and started, and frames of the scene's part (update, leavers destroyed, a shown
	// message read and dismissed, arrivals and score animations noted, the finish once time is up and the
	// restaurant is empty).
	class LevelRunTest : public StartupTest
	{
	protected:
		DataDouble data;
		ludra::Profile cook{"cook"};
		std::unique_ptr<vantor::SceneManager> scenes = std::make_unique<vantor::SceneManager>(nullptr, false);
		int savedStartStock = GameState::startStockCount;
		dmap<int, int> savedMoodScores = game::Customer::defaultMoodScores;
		bool savedPreload = GameState::preloadTextureUsage;
		bool savedRecord = GameState::recordTextureUsage;
		// Every customer that came, by id; the messages shown; the score animations drained each frame.
		darray<dstr> arrivals;
		darray<dstr> messages;
		darray<TempState::ScoreAnimation> scoreAnimations;
		bool destroyLeavers = true;

		// The framework on the test's data manager, with the game's mood scores and a seeded generator.
		void startFramework(unsigned int seed)
		{
			game::Customer::defaultMoodScores = {{5, 50}, {4, 40}, {3, 30}, {2, 20}, {1, 10}};
			dataLookup = this->manager.get();
			ASSERT_TRUE(this->manager->load());
			ludra::profile = &this->cook;
			vantor::sceneManager = this->scenes.get();
			kelda::init();
			dorvik::srand(seed);
		}

		void TearDown() override
		{
			if (this->HasFailure())
			{
				// What the level said, to tell a script's fault from the model's.
				for (const bindra::test::LogLine& line : this->logLines())
				{
					std::cerr << "[" << line.tag << "] " << line.message << "\n";
				}
			}
			GameState::startStockCount = this->savedStartStock;
			GameState::preloadTextureUsage = this->savedPreload;
			GameState::recordTextureUsage = this->savedRecord;
			game::Customer::defaultMoodScores = this->savedMoodScores;
			vantor::sceneManager = nullptr;
			ludra::profile = nullptr;
			ludra::gameState = nullptr;
			this->state.reset();
			StartupTest::TearDown();
		}

		game::Map* map() const { return this->state->gameMap; }
		tarvos::game::MapObject* player() const { return this->map()->player; }

		// Loaded, set up and started as the game scene does it.
		void startLevel(const dstr& name)
		{
			this->state->prepareLevel(name);
			ASSERT_TRUE(this->state->load());
			this->state->setup();
			this->state->_runMapDefaultScript();
			this->state->_runMapInitScript();
			this->state->start();
			ASSERT_NE(this->map(), nullptr);
			ASSERT_NE(this->player(), nullptr);
		}

		void frame(float seconds = 0.05f)
		{
			this->scenes->timeDelta = seconds;
			this->state->update();
			// The map scene's part: leavers queued for destruction go at the end of the frame.
			if (this->destroyLeavers)
			{
				this->map()->destroyQueuedMapObjects();
			}
			if (this->state->hasMessageData() && this->state->interpreter != nullptr)
			{
				for (GameState::MessageData* message : this->state->getMessageQueue())
				{
					this->messages.add(message->textKey);
				}
				this->state->clearMessageData();
				this->state->interpreter->paused = false;
			}
			if (this->state->interpreter != nullptr && !this->state->levelStarted)
			{
				this->state->_releaseInterpreter();
			}
			for (game::Customer* customer : this->map()->getCustomers())
			{
				this->arrivals.unite(customer->id);
			}
			this->scoreAnimations.add(this->temp->getScoreAnimations());
			this->temp->scoreAnimations.clear();
			if (!this->state->finished && this->state->levelStarted && this->state->time >= this->state->level->timeLimit &&
			    this->map()->getCustomers().size() == 0)
			{
				this->state->finish();
			}
		}

		// Frames until the condition holds; false after that many seconds of game time without it.
		bool playUntil(const std::function<bool()>& condition, float seconds, const std::function<void()>& player = nullptr)
		{
			for (float played = 0.0f; played < seconds; played += 0.05f)
			{
				if (condition())
				{
					return true;
				}
				if (player)
				{
					player();
				}
				this->frame();
			}
			return condition();
		}

		// How many items of that name the cook carries.
		int carried(const dstr& itemName) const
		{
			int count = 0;
			for (game::Item* item : this->state->items)
			{
				count += item->dataName == itemName ? 1 : 0;
			}
			return count;
		}
		bool holds(const dstr& itemName) const { return this->carried(itemName) > 0; }
	};
} // namespace kelda::test
