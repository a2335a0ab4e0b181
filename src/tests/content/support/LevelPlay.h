#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "System/DataManager.h"
#include "System/GameState.h"
#include "bindra/State.h"
#include "bindra/Utility.h"
#include "kelda/data/Item.h"
#include "kelda/data/Level.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "support/KeldaStartup.h"
#include "support/TempDir.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Variable.h"
#include "tarvos/game/Interactable.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

// The first restaurant's levels played without a window: the game's data manager and level state over
// the staged data, a fixed frame step, the level's default and init scripts as the level scene runs
// them, and the player's clicks made through the map objects' own activation (a table's through its
// seats' queue, as the level scene does), as a player clicking the stations, the guests and the
// register would.
namespace olvena::test
{
	class LevelPlay : public kelda::test::StartupTest
	{
	protected:
		using State = kelda::game::Customer::State;

		static constexpr float frameStep = 1.0f / 30.0f;

		support::TempDir folder;
		ludra::Profile cook{"cook"};
		std::unique_ptr<vantor::SceneManager> scenes = std::make_unique<vantor::SceneManager>(nullptr, false);
		kelda::game::Map* map = nullptr;
		// Guests served within the quick-serve time, each worth its bonus on top of the payment.
		int quickServes = 0;

		void SetUp() override
		{
			namespace fs = std::filesystem;
			for (const char* relative : {"database", "maps", "lib"})
			{
				fs::create_directories(fs::path("data") / relative);
				fs::copy(fs::path(OLVENA_RUN_DIR) / "data" / relative, fs::path("data") / relative, fs::copy_options::recursive);
			}
			this->manager = std::make_unique<System::DataManager>("data", "database");
			this->state = std::make_unique<System::GameState>();
			StartupTest::SetUp();
			kelda::dataLookup = this->manager.get();
			// Stock map items start the day with the game's stock.
			kelda::GameState::startStockCount = 3;
			ASSERT_TRUE(this->manager->load());
			ludra::profile = &this->cook;
			kelda::init();
			vantor::sceneManager = this->scenes.get();
			// The script library, in the order the game's script folder loads it.
			std::ifstream manifest("data/lib/manifest.cfg");
			std::string script;
			while (std::getline(manifest, script))
			{
				if (!script.empty())
				{
					bindra::executeFile(("data/lib/" + script).c_str());
				}
			}
		}

		void TearDown() override
		{
			vantor::sceneManager = nullptr;
			ludra::profile = nullptr;
			kelda::GameState::startStockCount = 0;
			this->state.reset();
			kelda::dataLookup = nullptr;
			StartupTest::TearDown();
		}

		// The level loaded and its scripts run, as the level scene does, with no complaint of the
		// game's classes (the scene manager's note of a map dataset it has none of is the test's: it
		// registers no datasets).
		void enter(const char* level)
		{
			this->state->prepareLevel(level);
			const int logged = this->logLines().size();
			ASSERT_TRUE(this->state->load());
			this->map = this->state->gameMap;
			ASSERT_NE(this->map, nullptr);
			this->state->running = true;
			this->state->_runMapDefaultScript();
			this->state->_runMapInitScript();
			const auto lines = this->logLines();
			for (int i = logged; i < lines.size(); ++i)
			{
				const bool complaint = lines[i].message.contains("ERROR") || lines[i].message.contains("WARNING");
				EXPECT_FALSE(complaint && lines[i].tag != "vantor") << lines[i].tag << ": " << lines[i].message;
			}
			ASSERT_TRUE(this->state->levelStarted) << "the level waits for a start script";
		}

		void frame()
		{
			this->scenes->timeDelta = frameStep;
			this->state->update();
			// The level's per-frame hook (its task watching the day), as the level scene calls it.
			bindra::executeString("if _onSceneUpdateLogic ~= nil then _onSceneUpdateLogic() end", this->map->getLuaName());
			// The level scene lets the objects that asked to go leave after each frame.
			this->map->destroyQueuedMapObjects();
		}

		// Frames until the condition holds; false when the time ran out first.
		bool until(const std::function<bool()>& done, float seconds)
		{
			for (float spent = 0.0f; spent < seconds; spent += frameStep)
			{
				if (done())
				{
					return true;
				}
				this->frame();
			}
			return done();
		}

		tarvos::game::Interactable* object(const char* id) const
		{
			return dynamic_cast<tarvos::game::Interactable*>(this->map->getMapObject(id));
		}

		bool playerIdle() const { return !this->map->player->interpreter->hasScripts() && !this->map->player->isMoving(); }

		kelda::game::Customer* firstCustomerIn(const State& wanted) const
		{
			for (kelda::game::Customer* customer : this->map->getCustomers())
			{
				if (customer->getCurrentState() == wanted)
				{
					return customer;
				}
			}
			return nullptr;
		}

		// The guest waiting for an order who will wait the longest: what a slow cook can still serve.
		kelda::game::Customer* mostPatientGuest() const
		{
			kelda::game::Customer* best = nullptr;
			for (kelda::game::Customer* customer : this->map->getCustomers())
			{
				if (customer->getCurrentState() == State::WaitingForServe &&
				    (best == nullptr || customer->getFullWaitTime() - customer->timeWaited > best->getFullWaitTime() - best->timeWaited))
				{
					best = customer;
				}
			}
			return best;
		}

		int count(const char* name) const
		{
			tarvos::Variable* variable = this->state->getVariable(name);
			return variable != nullptr && variable->getType() == tarvos::Variable::Type::Int ? variable->valueInt : -1;
		}

		dstr flag(const char* name) const
		{
			tarvos::Variable* variable = this->state->getVariable(name);
			bool value = false;
			return variable == nullptr ? dstr("missing") : (variable->getBool(value) && value ? "true" : "false");
		}

		// A click on the station and the cook's walk and work there done; false when the cook is still busy.
		bool click(const char* id)
		{
			tarvos::game::Interactable* station = this->object(id);
			if (station == nullptr || !station->activate())
			{
				ADD_FAILURE() << id << " takes no click";
				return false;
			}
			return this->until([&] { return this->playerIdle(); }, 15.0f);
		}

		bool carries(const dstr& item) const
		{
			for (kelda::game::Item* each : this->state->items)
			{
				if (each->dataName == item)
				{
					return true;
				}
			}
			return false;
		}

		// The station of the map that hands out the item as the level has it (a product choice may have
		// turned the pot into another soup's), or null.
		kelda::game::MapItem* stationOf(const dstr& item) const
		{
			for (kelda::game::MapItem* station : this->map->getMapItems())
			{
				if (station->visible && station->getItemName() == item)
				{
					return station;
				}
			}
			return nullptr;
		}

		// The visible processor of the map that cooks the item, and what it cooks it from.
		std::pair<kelda::game::MapItemProcessor*, dstr> processorOf(const dstr& item)
		{
			for (tarvos::game::MapObject* object : this->map->mapObjects)
			{
				auto* processor = dynamic_cast<kelda::game::MapItemProcessor*>(object);
				if (processor == nullptr || !processor->visible || processor->mapItemProcessorData == nullptr)
				{
					continue;
				}
				for (const kelda::data::MapItemProcessor::Definition* definition : processor->mapItemProcessorData->definitions)
				{
					if (definition->processedItemName == item)
					{
						return {processor, definition->name};
					}
				}
			}
			return {nullptr, dstr()};
		}

		// The clicks that put one item of the menu into the cook's hands.
		bool fetch(const dstr& item)
		{
			if (!this->take(item))
			{
				return false;
			}
			if (!this->carries(item))
			{
				ADD_FAILURE() << "the cook does not carry " << item.c_str();
				return false;
			}
			return true;
		}

		// The clicks that make one item: a combination's parts in turn (each taken, cooked or brewed as it
		// comes), a cooked dish from its raw goods, or what a station hands out.
		bool take(const dstr& item)
		{
			kelda::data::Item* definition = this->manager->findItem(item);
			if (definition == nullptr)
			{
				ADD_FAILURE() << "no item " << item.c_str();
				return false;
			}
			if (definition->recipe.size() > 0)
			{
				for (const dstr& part : definition->recipe)
				{
					if (!this->take(part))
					{
						return false;
					}
				}
			}
			else if (auto [cooker, raw] = this->processorOf(item); cooker != nullptr)
			{
				// A cooked dish: a click on the raw goods' station puts them on the processor that cooks them.
				kelda::game::MapItem* station = this->stationOf(raw);
				if (station == nullptr || !this->click(station->id.c_str()) || !this->until([&] { return cooker->isProcessed(); }, 15.0f))
				{
					ADD_FAILURE() << cooker->id.c_str() << " did not cook " << raw.c_str();
					return false;
				}
				this->click(cooker->id.c_str());
			}
			else
			{
				kelda::game::MapItem* station = this->stationOf(item);
				if (station == nullptr)
				{
					ADD_FAILURE() << "nothing hands out " << item.c_str();
					return false;
				}
				if (station->getMaxStockCount() > 0 && station->stockCount == 0)
				{
					// An empty shelf: its generator fills it while the cook stands there.
					this->click("oven");
					this->until([&] { return station->stockCount > 0; }, 10.0f);
				}
				if (station->getProcessTime() > 0.0f)
				{
					// A brewing station: one click starts it, one takes what it made.
					this->click(station->id.c_str());
					if (!this->until([&] { return station->isProcessed(); }, 15.0f))
					{
						ADD_FAILURE() << station->id.c_str() << " made nothing";
						return false;
					}
				}
				this->click(station->id.c_str());
			}
			return true;
		}

		// Where a click serves the guest: the guest, or the table of a seated group.
		bool serveClick(kelda::game::Customer* guest)
		{
			if (auto* seat = dynamic_cast<kelda::game::CustomerMultiQueue*>(guest->queue))
			{
				EXPECT_NE(seat->activationObject, nullptr);
				return seat->activate();
			}
			return guest->activate();
		}

		// One party served the way a player clicks: the stations of the order, the guest (or its table),
		// then the register once the guest has eaten (a regular at the window pays nothing and stays).
		// Returns false with the reason in the test's output when a step does not happen.
		bool serveNextGuest(float waitSeconds = 30.0f)
		{
			kelda::game::Customer* guest = nullptr;
			if (!this->until([&] { return (guest = this->firstCustomerIn(State::WaitingForServe)) != nullptr; }, waitSeconds))
			{
				ADD_FAILURE() << "no guest came to order";
				return false;
			}
			return this->serve(guest);
		}

		// One item of the guest's order fetched, the guest still waiting for it.
		bool fetchFor(kelda::game::Customer* guest, const dstr& item)
		{
			if (!this->fetch(item))
			{
				return false;
			}
			if (!this->present(guest) || guest->getCurrentState() == State::Leaving)
			{
				ADD_FAILURE() << "the guest left before being served";
				return false;
			}
			return true;
		}

		// The guest is still on the map (a guest out of patience leaves and is deleted).
		bool present(kelda::game::Customer* guest) const { return this->map->getCustomers().has(guest); }

		// The guest's order fetched and served (at its table for a seated group); false with the reason
		// when it does not happen, also when the guest ran out of patience meanwhile.
		// A group that orders more than the tray carries is served a trayful at a time.
		bool serveOrder(kelda::game::Customer* guest)
		{
			darray<dstr> wanted = guest->currentOrderNames;
			while (wanted.size() > this->state->inventoryLimit)
			{
				for (int i = 0; i < this->state->inventoryLimit; ++i)
				{
					if (!this->fetchFor(guest, wanted.removeAt(0)))
					{
						return false;
					}
				}
				EXPECT_TRUE(this->serveClick(guest));
				if (!this->until([&] { return !this->present(guest) || (this->state->items.size() == 0 && this->playerIdle()); }, 30.0f))
				{
					ADD_FAILURE() << "the cook did not hand over a trayful";
					return false;
				}
			}
			for (const dstr& item : wanted)
			{
				if (!this->fetchFor(guest, item))
				{
					return false;
				}
			}
			EXPECT_TRUE(this->serveClick(guest));
			if (!this->until([&] { return !this->present(guest) || (guest->getCurrentState() != State::WaitingForServe && this->playerIdle()); },
			                 30.0f) ||
			    !this->present(guest) || !guest->isOrderServed())
			{
				ADD_FAILURE() << "the guest was not served: " << (this->present(guest) ? guest->getCurrentState().getName().c_str() : "gone")
				              << ", the cook " << (this->playerIdle() ? "idle" : "busy");
				return false;
			}
			this->quickServes += (guest->orderServedQuick ? 1 : 0);
			return true;
		}

		// The guest served, done eating and paid at the register (a regular at the window pays nothing
		// and stays).
		bool serve(kelda::game::Customer* guest)
		{
			if (!this->serveOrder(guest))
			{
				return false;
			}
			const bool stays = guest->permanent;
			if (!this->until([&] { return stays ? guest->getCurrentState() == State::WaitingNeutral
			                                    : guest->getCurrentState() == State::WaitingForCheckout; },
			                 30.0f))
			{
				ADD_FAILURE() << "the guest did not finish the meal: "
				              << (this->present(guest) ? guest->getCurrentState().getName().c_str() : "gone") << " in "
				              << (this->present(guest) && guest->queue != nullptr ? guest->queue->dataName.c_str() : "no line") << " at "
				              << (this->present(guest) ? guest->getMapPosition().x : -1) << "," << (this->present(guest) ? guest->getMapPosition().y : -1);
				return false;
			}
			if (stays)
			{
				return true;
			}
			EXPECT_TRUE(this->object("checkout")->activate());
			if (!this->until([&] { return !this->present(guest) && this->playerIdle(); }, 30.0f))
			{
				ADD_FAILURE() << "the guest did not pay and leave";
				return false;
			}
			return true;
		}

		// Frames up to the time limit, then the level's end as the level scene makes it.
		void finish()
		{
			ASSERT_TRUE(this->until([&] { return this->state->isLevelCompleted(); }, 200.0f));
			this->state->finish();
			ASSERT_TRUE(this->state->finished);
		}

		// The log lines from the given one on that say a warning or an error.
		std::string complaintsSince(int logged)
		{
			std::string result;
			const auto lines = this->logLines();
			for (int i = logged; i < lines.size(); ++i)
			{
				if (lines[i].message.contains("rror") || lines[i].message.contains("arning"))
				{
					result += (lines[i].tag + ": " + lines[i].message + "\n").c_str();
				}
			}
			return result;
		}
	};
} // namespace olvena::test
