#include "support/ModelPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Menu/Game/Finish.h"
#include "System/DataManager.h"
#include "System/ViewCoordinates.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Item.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItemBase.h"
#include "kelda/data/MapItemProcessor.h"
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
#include "support/GameDriver.h"
#include "support/RestaurantRun.h"
#include "support/RunningLevel.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Variable.h"
#include "tarvos/game/Interactable.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Object.h"

namespace driver
{
	namespace
	{
		using State = kelda::game::Customer::State;

		constexpr float never = std::numeric_limits<float>::max();
		// Seconds between two looks while nothing is worth a click, and after a refused click.
		constexpr float lookInterval = 0.1f;
		constexpr float retryInterval = 1.0f / 6.0f;
		// Seconds an object whose click was refused is passed over, so the next best work goes on.
		constexpr float restTime = 2.0f;
		// A player's reaction once the cook is free, in seconds.
		constexpr float quickestReaction = 0.1f;
		constexpr float slowestReaction = 0.3f;

		vantor::scene::Base* currentScene()
		{
			return (vantor::sceneManager != nullptr ? vantor::sceneManager->getScene() : nullptr);
		}

		std::vector<std::string> names(const darray<dstr>& values)
		{
			std::vector<std::string> result;
			for (const dstr& value : values)
			{
				result.push_back(value.c_str());
			}
			return result;
		}

		std::string itemName(const kelda::game::Item* item)
		{
			return (item->itemData != nullptr ? item->itemData->name : item->dataName).c_str();
		}

		void setPosition(kitchen::Station& station, const tarvos::game::Interactable* object)
		{
			const ludra::Position2 at = object->getActivationMapPosition();
			station.x = (float)at.x;
			station.y = (float)at.y;
		}

		// A station's timers in seconds of the day, its own speeds applied (-1 before its first update).
		void setTimers(kitchen::Station& station, const kelda::game::MapItemBase* base)
		{
			const float speed = (base->getProcessingSpeedValue() > 0.0f ? base->getProcessingSpeedValue() : 1.0f);
			const float overSpeed = (base->getOverprocessingSpeedValue() > 0.0f ? base->getOverprocessingSpeedValue() : 1.0f);
			const float process = base->getProcessTime();
			const float over = base->getOverprocessTime();
			station.processTime = process / speed;
			station.processing = base->isProcessing();
			station.processed = base->isProcessed();
			station.burnt = base->isOverprocessed();
			station.untilDone = std::max(0.0f, process - base->processingTime) / speed;
			// Until done at the processing speed, from then on at the overprocessing speed.
			const float burning = std::max(0.0f, process + over - std::max(process, base->processingTime)) / overSpeed;
			// A dish taken into the combination under way, or a station at work, stands still.
			station.untilBurnt = (over > 0.0f && base->isAvailable() ? station.untilDone + burning : never);
			station.cooldown = base->cooldownTimer;
			station.workTime = (base->mapItemBaseData != nullptr ? base->mapItemBaseData->workTime : 0.0f);
			station.check = (kitchen::Check)base->checkExecute().value;
			setPosition(station, base);
		}

		// Seconds of patience left at the guest's waiting speed.
		float patienceLeft(const kelda::game::Customer* customer)
		{
			const float speed = (customer->waitingSpeed > 0.0f ? customer->waitingSpeed : 1.0f);
			return std::max(0.0f, customer->getFullWaitTime() - customer->timeWaited) / speed;
		}

		// Seconds at the guest's waiting speed before its mood drops by a heart.
		float untilHeartLost(const kelda::game::Customer* customer)
		{
			if (customer->customerData == nullptr)
			{
				return 0.0f;
			}
			const float speed = (customer->waitingSpeed > 0.0f ? customer->waitingSpeed : 1.0f);
			float limit = 0.0f;
			for (float wait : customer->customerData->waitTimes)
			{
				limit += wait;
				if (limit > customer->timeWaited)
				{
					return (limit - customer->timeWaited) / speed;
				}
			}
			return 0.0f;
		}

		// Seconds at the guest's waiting speed before it can no longer pay in a good mood (four hearts or more):
		// a served guest gets its heart back, so the second heart lost is the one that counts.
		float untilUnhappy(const kelda::game::Customer* customer)
		{
			if (customer->customerData == nullptr)
			{
				return 0.0f;
			}
			const float speed = (customer->waitingSpeed > 0.0f ? customer->waitingSpeed : 1.0f);
			const int segments = kelda::game::Customer::moodCount - 3;
			float limit = 0.0f;
			for (int i = 0; i < segments && i < customer->customerData->waitTimes.size(); ++i)
			{
				limit += customer->customerData->waitTimes[i];
			}
			return std::max(0.0f, limit - customer->timeWaited) / speed;
		}

		// Where a click serves the guest: at the table of a group served there, else the guest.
		std::string serveClickId(const kelda::game::Customer* customer)
		{
			auto* seats = dynamic_cast<kelda::game::CustomerMultiQueue*>(customer->queue);
			if (seats != nullptr && seats->servesAtActivationObject() && seats->activationObject != nullptr)
			{
				return seats->activationObject->id.c_str();
			}
			return customer->id.c_str();
		}

		// A guest who will order and has not yet: walking in, waiting its turn, thinking.
		bool arriving(const kelda::game::Customer* customer)
		{
			if (customer->isFollower() || customer->isOrderServed() || customer->checkedOut)
			{
				return false;
			}
			const State state = customer->getCurrentState();
			return (state == State::Processing || state == State::WaitingNeutral || state == State::WaitingThinking);
		}

		bool isStationOrGuest(tarvos::game::MapObject* object, const kelda::game::Map* map)
		{
			if (dynamic_cast<kelda::game::Customer*>(object) != nullptr || dynamic_cast<kelda::game::MapItemBase*>(object) != nullptr ||
			    dynamic_cast<kelda::game::Checkout*>(object) != nullptr || dynamic_cast<kelda::game::Upgradable*>(object) != nullptr ||
			    object == map->player)
			{
				return true;
			}
			for (kelda::game::CustomerMultiQueue* seats : map->getCustomerMultiQueues())
			{
				if (seats->activationObject == object)
				{
					return true;
				}
			}
			return false;
		}

		// What a click on a station or a guest can change: the tray, the ingredients, the stations' states and
		// the guest's order (empty for another object: the till's line moves on by itself). Timers are left
		// out: equal before and after a click, the click did nothing.
		std::string kitchenPrint(const kitchen::View& view, const std::string& id)
		{
			bool known = false;
			std::string print;
			for (const std::string& name : view.inventory)
			{
				print += name + ",";
			}
			print += "|";
			for (const std::string& name : view.ingredients)
			{
				print += name + ",";
			}
			print += "|";
			for (const kitchen::Station& station : view.stations)
			{
				known = known || station.id == id;
				print += station.id + ":" + station.item + ":" + std::to_string(station.stock) + (station.processing ? "p" : "") +
				         (station.processed ? "d" : "") + (station.burnt ? "b" : "") + (station.held ? "h" : "") + ",";
			}
			for (const kitchen::Guest& guest : view.guests)
			{
				if (guest.clickId == id)
				{
					known = true;
					print += "|" + guest.id + ":";
					for (const std::string& want : guest.wants)
					{
						print += want + ",";
					}
				}
			}
			return (known ? print : "");
		}

		// Points of a box, as fractions of its width and height: the middle first.
		const float aims[][2] = {{0.5f, 0.5f},  {0.5f, 0.3f},  {0.5f, 0.75f}, {0.3f, 0.5f}, {0.7f, 0.5f},
		                         {0.3f, 0.25f}, {0.7f, 0.25f}, {0.3f, 0.8f},  {0.7f, 0.8f}, {0.5f, 0.1f}};
	} // namespace

	ModelPlayer::ModelPlayer(GameDriver& game, Pace pace, unsigned int seed) : game(game), pace(pace)
	{
		std::seed_seq mixed{seed, 0x6b697463u};
		this->reactions.seed(mixed);
	}

	bool ModelPlayer::resultsShown()
	{
		vantor::scene::Base* scene = currentScene();
		auto* finish = (scene != nullptr ? dynamic_cast<Menu::Game::Finish*>(scene->getMenu("menu/game/finish")) : nullptr);
		return (finish != nullptr && finish->isVisible() && !finish->isWaitingAnimation());
	}

	bool ModelPlayer::playLevel(int frameLimit)
	{
		const int end = this->game.frameCount() + frameLimit;
		while (!resultsShown())
		{
			if (!this->game.isRunning())
			{
				ADD_FAILURE() << "the game ended during the level";
				return false;
			}
			if (this->game.frameCount() >= end)
			{
				ADD_FAILURE() << "the level did not end within " << frameLimit << " frames (scene: \"" << this->game.sceneName() << "\")";
				return false;
			}
			this->tick();
		}
		return true;
	}

	void ModelPlayer::_startLevel()
	{
		kelda::GameState* state = kelda::currentGameState();
		this->levelName = (state != nullptr ? state->levelName.c_str() : "");
		this->dayLength = (state != nullptr && state->level != nullptr ? (float)state->level->timeLimit : 0.0f);
		this->bonusDay = isBonusDay(state != nullptr ? state->level : nullptr);
		this->lastBusy = 0.0f;
		this->looked.clear();
		this->seenGuests.clear();
		this->gone.clear();
		this->moods.clear();
		this->taskFailed = false;
		this->ordered.clear();
		this->idleSince = -1;
		this->lastActionFrames = 0;
		this->actionStarted = -1;
		this->retryAt = 0;
		this->resting.clear();
		this->clickedBefore.clear();
	}

	bool ModelPlayer::_cookIdle() const
	{
		kelda::game::Map* map = runningMap();
		return (map != nullptr && map->player != nullptr && !map->player->interpreter->hasScripts() && !map->player->isMoving());
	}

	void ModelPlayer::_noteOrders()
	{
		kelda::game::Map* map = runningMap();
		for (kelda::game::Customer* customer : map->getCustomers())
		{
			if (customer->getCurrentState() == State::WaitingForServe && this->seenGuests.insert(customer).second)
			{
				for (const dstr& name : customer->getOrderNames())
				{
					++this->ordered[name.c_str()];
				}
			}
		}
	}

	namespace
	{
		tarvos::Variable* taskVariable(const char* name)
		{
			kelda::GameState* state = kelda::currentGameState();
			return (state != nullptr ? state->getVariable(name) : nullptr);
		}

		std::string taskText(const char* name)
		{
			tarvos::Variable* variable = taskVariable(name);
			dstr value;
			return (variable != nullptr && variable->getString(value) ? value.c_str() : "");
		}

		bool taskFlag(const char* name)
		{
			tarvos::Variable* variable = taskVariable(name);
			bool value = false;
			return (variable != nullptr && variable->getBool(value, true) && value);
		}

		int intOf(const tarvos::Variable* variable, int fallback)
		{
			return (variable != nullptr && variable->getType() == tarvos::Variable::Type::Int ? variable->valueInt : fallback);
		}

		// A whole number of the task, or fallback when the task has none.
		int taskNumber(const char* name, int fallback)
		{
			return intOf(taskVariable(name), fallback);
		}

		// The dishes of a task of each dish a number of times still short of it: the list in the task's item
		// ("a,b,c"), the number in its limit, each dish's servings in the game state.
		std::vector<std::string> shortDishes(const std::string& list)
		{
			std::vector<std::string> result;
			const int wanted = taskNumber("task_limit", 0);
			size_t from = 0;
			while (from < list.size())
			{
				const size_t comma = std::min(list.find(',', from), list.size());
				const std::string dish = list.substr(from, comma - from);
				if (!dish.empty() && taskNumber(("task_dish_" + dish).c_str(), 0) < wanted)
				{
					result.push_back(dish);
				}
				from = comma + 1;
			}
			return result;
		}

		// When the guest ordered, as the task marks it on the guest (tenths of the day's seconds), or now
		// before the mark is set.
		float orderedAt(const kelda::game::Customer* customer, float now)
		{
			const int mark = intOf(customer->getVariable("task_since"), -1);
			return (mark >= 0 ? (float)mark / 10.0f : now);
		}

		// Something of the order of the guest's group (the guest alone: its own) has been brought.
		bool orderBegun(const kelda::game::Customer* customer)
		{
			int ordered = customer->getOrderNames().size();
			int left = customer->getCurrentOrderNames().size();
			for (const kelda::game::Customer* follower : customer->followers)
			{
				if (follower != nullptr)
				{
					ordered += follower->getOrderNames().size();
					left += follower->getCurrentOrderNames().size();
				}
			}
			return left < ordered;
		}
	} // namespace

	bool isBonusDay(const kelda::data::Level* level)
	{
		return (level != nullptr && System::DataManager::getSpecialLevels().has(const_cast<kelda::data::Level*>(level)));
	}

	namespace
	{
		// A bonus day's kind played as the kind of a regular day it asks the same care of: its dish first, a
		// visitor first like the regular, the quick window, hearts kept, payments held for others; or as a
		// kind of its own (a wait bounded, guests in turn, each dish of a list).
		kitchen::Task bonusTask(const std::string& kind)
		{
			static const std::map<std::string, kitchen::Task> kinds = {
			    {"servedWithin", kitchen::Task::Served}, {"servedClean", kitchen::Task::Served}, {"whole", kitchen::Task::Tables},
			    {"streak", kitchen::Task::Quick},        {"calm", kitchen::Task::Happy},         {"together", kitchen::Task::Combos},
			    {"visitor", kitchen::Task::ServedTo},    {"wait", kitchen::Task::WaitUnder},     {"turn", kitchen::Task::InTurn},
			    {"eachDish", kitchen::Task::EachDish},   {"lineFirst", kitchen::Task::ServedAt}};
			auto found = kinds.find(kind);
			return (found != kinds.end() ? found->second : kitchen::Task::None);
		}

		// The guest a bonus day's task looks at: its visitor by kind, a table's leader for whole orders.
		bool countsForBonus(const std::string& kind, const std::string& target, const kelda::game::Customer* customer)
		{
			return (kind == "visitor" ? customer->dataName.c_str() == target : kind == "whole" && customer->isLeader());
		}
	} // namespace

	// The task as the game state holds it (data/lib/tasks.lua): settled, it asks nothing more, but payments
	// taken together still pay their bonus.
	kitchen::Task ModelPlayer::_task(const std::string& kind) const
	{
		const kitchen::Task bonus = bonusTask(kind);
		if (kind != "combos" && bonus != kitchen::Task::Combos && (taskFlag("task_completed") || taskFlag("task_failed")))
		{
			return kitchen::Task::None;
		}
		if (bonus != kitchen::Task::None)
		{
			return bonus;
		}
		static const std::map<std::string, kitchen::Task> kinds = {
		    {"served", kitchen::Task::Served}, {"servedTo", kitchen::Task::ServedTo}, {"quick", kitchen::Task::Quick},
		    {"happy", kitchen::Task::Happy},   {"combos", kitchen::Task::Combos},     {"tables", kitchen::Task::Tables},
		    {"servedAt", kitchen::Task::ServedAt}, {"keep", kitchen::Task::KeepEveryGuest}, {"burn", kitchen::Task::BurnNothing}};
		auto found = kinds.find(kind);
		return (found != kinds.end() ? found->second : kitchen::Task::None);
	}

	bool ModelPlayer::_counts(kitchen::Task task, const std::string& kind, const std::string& target,
	                          const kelda::game::Customer* customer) const
	{
		if (bonusTask(kind) != kitchen::Task::None && kind != "servedWithin" && kind != "servedClean" && kind != "lineFirst")
		{
			return countsForBonus(kind, target, customer);
		}
		switch (task)
		{
		case kitchen::Task::Served:
			// The dish itself, or a dish of the category.
			for (const dstr& name : customer->getCurrentOrderNames())
			{
				const kelda::data::Item* item = (kelda::dataManager != nullptr ? kelda::dataManager->findItem(name) : nullptr);
				if (name.c_str() == target || (item != nullptr && item->categories.has(target.c_str())))
				{
					return true;
				}
			}
			return false;
		case kitchen::Task::ServedTo:
			return customer->id.c_str() == target;
		case kitchen::Task::Tables:
			return customer->isLeader();
		case kitchen::Task::ServedAt:
			return customer->queue != nullptr && customer->queue->dataName.c_str() == target;
		default:
			return false;
		}
	}

	void ModelPlayer::_noteBusy()
	{
		kelda::GameState* state = kelda::currentGameState();
		kelda::game::Map* map = runningMap();
		if (state->level == nullptr)
		{
			return;
		}
		bool busy = false;
		for (const kelda::data::Level::CustomerSpawn* spawn : state->level->customerSpawns)
		{
			busy = busy || (spawn != nullptr && spawn->time > (float)state->time);
		}
		for (kelda::game::Customer* customer : map->getCustomers())
		{
			// The regular sits all day: waiting only while it wants its order.
			const State now = customer->getCurrentState();
			busy = busy || (customer->permanent ? now == State::WaitingForServe : now != State::Leaving && !customer->checkedOut);
			// How each party ends its visit, for tuning a day by what its guests felt: its mood as it last
			// waited, before paying.
			if (now != State::Leaving && !customer->checkedOut)
			{
				this->moods[customer->id.c_str()] = customer->getMood();
			}
			if (now == State::Leaving && !customer->isFollower() && this->gone.insert(customer->id.c_str()).second)
			{
				char line[160];
				std::snprintf(line, sizeof(line), "%6.1f s  %s (%s)  leaves %s, mood %d", state->time, customer->id.c_str(),
				              customer->dataName.c_str(), customer->checkedOut ? "paid" : "unpaid", this->moods[customer->id.c_str()]);
				this->_note(line);
			}
		}
		if (busy)
		{
			this->lastBusy = (float)state->time;
		}
		const bool failed = taskFlag("task_failed");
		if (failed && !this->taskFailed)
		{
			std::string leaving;
			for (kelda::game::Customer* customer : map->getCustomers())
			{
				if (customer->getCurrentState() == State::Leaving && !customer->checkedOut)
				{
					leaving += std::string(" ") + customer->id.c_str() + (customer->isFollower() ? " (follower)" : "");
				}
			}
			char line[256];
			std::snprintf(line, sizeof(line), "%6.1f s  task failed; leaving unpaid:%s", state->time, leaving.c_str());
			this->_note(line);
		}
		this->taskFailed = failed;
	}

	void traceBot(const std::string& line)
	{
		if (std::getenv("OLVENA_BOT_TRACE") != nullptr)
		{
			std::printf("bot %s\n", line.c_str());
		}
	}

	void ModelPlayer::_note(const std::string& line)
	{
		this->decisions.push_back(line);
		traceBot(line);
	}

	kitchen::View ModelPlayer::look() const
	{
		kitchen::View view;
		kelda::GameState* state = kelda::currentGameState();
		kelda::TempState* temp = kelda::currentTempState();
		kelda::game::Map* map = runningMap();
		if (state == nullptr || temp == nullptr || map == nullptr || map->player == nullptr)
		{
			return view;
		}
		view.time = (float)state->time;
		const std::string kind = taskText("task_kind");
		const std::string target = taskText("task_item");
		view.task = this->_task(kind);
		// The slow player plays for payments together and for a bonus day's one rule (its only star asks
		// for it, and the start panel says it), never for a regular day's task.
		if (this->pace == Pace::Slow && view.task != kitchen::Task::Combos && !this->bonusDay)
		{
			view.task = kitchen::Task::None;
		}
		if (kind == "together")
		{
			view.together = std::max(2, taskNumber("task_limit", 2));
		}
		view.careful = (view.task != kitchen::Task::None && kind == "servedClean");
		if (view.task == kitchen::Task::WaitUnder)
		{
			view.waitLimit = (float)taskNumber("task_limit", 0);
		}
		if (view.task == kitchen::Task::EachDish)
		{
			view.shortDishes = shortDishes(target);
		}
		view.timeLimit = (state->level != nullptr ? (float)state->level->timeLimit : 0.0f);
		for (const kelda::game::Item* item : state->items)
		{
			view.inventory.push_back(itemName(item));
		}
		view.inventoryLimit = state->inventoryLimit;
		// A bonus day's line that goes first, and one that bounds how long a dish is held: nothing is made
		// for a guest still to come.
		view.lineFirst = (kind == "lineFirst" && this->bonusDay);
		view.makeAhead = !(kind == "fresh" && this->bonusDay);
		view.crowdLimit = (kind == "crowd" && this->bonusDay ? std::max(1, taskNumber("task_limit", 1)) : 0);
		if (kind == "tray" && this->bonusDay)
		{
			// A day that bounds the dishes in hand: the cook carries no more.
			view.inventoryLimit = std::min(view.inventoryLimit, std::max(1, taskNumber("task_limit", view.inventoryLimit)));
		}
		for (const kelda::game::Item* item : state->ingredients)
		{
			view.ingredients.push_back(itemName(item));
		}
		for (kelda::data::Item* item : state->finalItems)
		{
			view.finals.push_back(item->name.c_str());
		}
		if (kelda::dataManager != nullptr)
		{
			for (kelda::data::Item* item : kelda::dataManager->items)
			{
				if (item->recipe.size() > 0)
				{
					view.recipes[item->name.c_str()] = names(item->recipe);
				}
			}
		}
		for (kelda::game::Customer* customer : map->getCustomers())
		{
			if (customer->getCurrentState() == State::WaitingForServe && !customer->isFollower())
			{
				const float speed = (customer->waitingSpeed > 0.0f ? customer->waitingSpeed : 1.0f);
				const float quick = std::max(0.0f, kelda::game::Customer::quickServeTime - customer->timeWaited) / speed;
				// The regular never pays at the till, so it never counts as a happy payer: served by its patience.
				const float calm = (kind != "happy" ? untilHeartLost(customer) : customer->permanent ? 0.0f : untilUnhappy(customer));
				kitchen::Guest guest{customer->id.c_str(), serveClickId(customer), names(customer->getCurrentOrderNames()),
				                     patienceLeft(customer), calm, quick,
				                     this->_counts(view.task, kind, target, customer)};
				tarvos::game::MapObject* served = map->getMapObject(guest.clickId.c_str());
				auto* spot = dynamic_cast<tarvos::game::Interactable*>(served != nullptr ? served : customer);
				const ludra::Position2 at = (spot != nullptr ? spot->getActivationMapPosition() : customer->getActivationMapPosition());
				guest.x = (float)at.x;
				guest.y = (float)at.y;
				guest.ordered = orderedAt(customer, view.time);
				guest.begun = orderBegun(customer);
				view.guests.push_back(guest);
			}
			else if (arriving(customer))
			{
				++view.arriving;
				// One walking up the line that goes first orders before a dish carried elsewhere lands.
				view.lineComing += (view.lineFirst && customer->queue != nullptr && customer->queue->dataName.c_str() == target ? 1 : 0);
			}
		}
		std::vector<std::pair<int, std::string>> popular;
		for (const auto& [name, count] : this->ordered)
		{
			popular.emplace_back(-count, name);
		}
		std::sort(popular.begin(), popular.end());
		for (const auto& entry : popular)
		{
			view.popular.push_back(entry.second);
		}
		for (kelda::game::MapItem* mapItem : map->getMapItems())
		{
			if (!mapItem->isVisible() || !mapItem->canActivate())
			{
				continue;
			}
			kitchen::Station station;
			station.id = mapItem->id.c_str();
			station.kind = kitchen::Station::Kind::MapItem;
			station.item = mapItem->getItemName().c_str();
			station.stock = mapItem->stockCount;
			station.maxStock = mapItem->getMaxStockCount();
			station.held = state->capturedMapItems.has(mapItem);
			setTimers(station, mapItem);
			view.stations.push_back(station);
		}
		for (kelda::game::MapItemProcessor* processor : map->getMapItemProcessors())
		{
			if (!processor->isVisible())
			{
				continue;
			}
			kitchen::Station station;
			station.id = processor->id.c_str();
			station.kind = kitchen::Station::Kind::Processor;
			if (processor->processedItem != nullptr)
			{
				station.item = itemName(processor->processedItem);
			}
			for (kelda::data::MapItemProcessor::Definition* entry : processor->getDefinitions())
			{
				station.recipes[entry->name.c_str()] = entry->processedItemName.c_str();
			}
			station.canProcess = processor->canProcess();
			station.held = state->capturedMapItemProcessors.has(processor);
			setTimers(station, processor);
			view.stations.push_back(station);
		}
		for (kelda::game::MapItemGenerator* generator : map->getMapItemGenerators())
		{
			if (!generator->isVisible() || !generator->canActivate())
			{
				continue;
			}
			kitchen::Station station;
			station.id = generator->id.c_str();
			station.kind = kitchen::Station::Kind::Generator;
			station.generates = names(generator->getUsedItemNames());
			setTimers(station, generator);
			view.stations.push_back(station);
		}
		if (kelda::game::Checkout* checkout = map->getCheckout())
		{
			view.checkoutId = checkout->id.c_str();
			const ludra::Position2 till = checkout->getActivationMapPosition();
			view.checkoutX = (float)till.x;
			view.checkoutY = (float)till.y;
			view.checkoutWork = checkout->getServeTime();
			if (checkout->customerSingleQueue != nullptr)
			{
				view.payable = checkout->customerSingleQueue->getProcessableCustomers().size();
				view.payerCalm = std::numeric_limits<float>::max();
				view.payerPatience = std::numeric_limits<float>::max();
				for (kelda::game::Customer* customer : checkout->customerSingleQueue->getFrontCustomers())
				{
					const State state = customer->getCurrentState();
					if (state == State::Consuming)
					{
						++view.eating;
						const float left = customer->timeConsumed;
						view.nextPayer = (view.nextPayer < 0.0f ? left : std::min(view.nextPayer, left));
					}
					else if (state == State::WaitingForServe || arriving(customer))
					{
						++view.toServe;
					}
					else if (state == State::WaitingForCheckout)
					{
						// On a day counting happy guests only the heart that makes a payer unhappy matters.
						const float calm = (kind == "happy" ? untilUnhappy(customer) : untilHeartLost(customer));
						view.payerCalm = (kind == "happy" && calm <= 0.0f ? view.payerCalm : std::min(view.payerCalm, calm));
						view.payerPatience = std::min(view.payerPatience, patienceLeft(customer));
					}
				}
			}
		}
		for (tarvos::game::MapObject* object : map->getInteractables())
		{
			auto* interactable = dynamic_cast<tarvos::game::Interactable*>(object);
			if (interactable != nullptr && !isStationOrGuest(object, map) && interactable->isVisible() && interactable->canActivate() &&
			    this->looked.count(object->id.c_str()) == 0)
			{
				view.curiosities.push_back(object->id.c_str());
			}
		}
		for (const auto& [id, until] : this->resting)
		{
			if (until > this->game.frameCount())
			{
				view.blocked.push_back(id);
			}
		}
		view.tutorial = state->tutorialActive;
		view.allowed = names(temp->selectObjectData);
		const ludra::Position2 cook = map->player->getMapPosition();
		view.cookX = (float)cook.x;
		view.cookY = (float)cook.y;
		view.cookSpeed = map->player->getCurrentSpeed(ludra::Direction::Right);
		view.rest = (this->pace == Pace::Slow ? 1.0f : 0.0f);
		return view;
	}

	void ModelPlayer::_clickButton(vessaui::Object* button)
	{
		const darray<mvec2> corners = button->getDerivedCorners();
		mvec2 centre;
		for (const mvec2& corner : corners)
		{
			centre += corner;
		}
		this->game.clickAt(centre / (float)std::max(1, corners.size()));
	}

	bool ModelPlayer::_clickBubble()
	{
		vessaui::Object* button = this->game.findObject("menu/game/message", "button_message");
		if (button == nullptr || !button->isDerivedVisible())
		{
			return false;
		}
		this->_clickButton(button);
		++this->numbers.bubbles;
		return true;
	}

	bool ModelPlayer::_discard(int slot)
	{
		kelda::GameState* state = kelda::currentGameState();
		vessaui::Object* button = this->game.findObject("menu/game/gui", "bottom_button_item_" + std::to_string(slot));
		if (state == nullptr || button == nullptr || !button->isDerivedVisible())
		{
			return false;
		}
		const int before = state->items.size();
		this->_clickButton(button);
		return state->items.size() < before;
	}

	bool clickMapObjectOnTop(GameDriver& game, tarvos::game::MapObject* object)
	{
		kelda::TempState* temp = kelda::currentTempState();
		if (temp == nullptr || object == nullptr)
		{
			return false;
		}
		const ludra::Position2 topLeft = object->getMapPositionTopLeft();
		const ludra::Position2 size = object->getMapSize();
		const mrect box =
		    System::convertScreenRectToView(object->mapLayer, mrect((float)topLeft.x, (float)topLeft.y, (float)size.x, (float)size.y));
		for (const auto& aim : aims)
		{
			const mvec2 pixel = game.viewToWindow(mvec2(box.x + box.w * aim[0], box.y + box.h * aim[1]));
			game.queueMouse(vessa::Window::MouseInputEvent::Type::Move, pixel, vessa::Key::None);
			game.step(1);
			if (temp->hovered == object)
			{
				game.queueMouse(vessa::Window::MouseInputEvent::Type::Down, pixel, vessa::Key::MouseL);
				game.step(1);
				game.queueMouse(vessa::Window::MouseInputEvent::Type::Up, pixel, vessa::Key::MouseL);
				game.step(1);
				return true;
			}
		}
		return false;
	}

	bool ModelPlayer::_clickMapObject(tarvos::game::MapObject* object)
	{
		kelda::TempState* temp = kelda::currentTempState();
		kelda::game::Map* map = runningMap();
		auto* interactable = dynamic_cast<tarvos::game::Interactable*>(object);
		if (temp == nullptr || map == nullptr || interactable == nullptr)
		{
			return false;
		}
		const int locks = interactable->activationLocks;
		if (!clickMapObjectOnTop(this->game, object))
		{
			return false;
		}
		const bool cookBusy = (map->player != nullptr && (map->player->interpreter->hasScripts() || map->player->isMoving()));
		return (temp->selected == object && (interactable->activationLocks > locks || cookBusy));
	}

	void ModelPlayer::tick()
	{
		kelda::GameState* state = kelda::currentGameState();
		vantor::scene::Base* scene = currentScene();
		kelda::game::Map* map = runningMap();
		if (state == nullptr || map == nullptr || scene == nullptr || this->game.sceneName() != "Scene::Game" || !scene->running ||
		    state->finished)
		{
			// A won day's closing words wait for their click before the results.
			if (state != nullptr && state->finished && this->_clickBubble())
			{
				return;
			}
			this->game.step(1);
			return;
		}
		// A new level, or the same one again (its clock starts over).
		if (state->levelName.c_str() != this->levelName || (float)state->time < this->lastTime)
		{
			this->_startLevel();
		}
		this->lastTime = (float)state->time;
		this->_noteOrders();
		this->_noteBusy();
		if (this->_clickBubble())
		{
			return;
		}
		const int frame = this->game.frameCount();
		if (!this->_cookIdle())
		{
			this->idleSince = -1;
			this->game.step(1);
			return;
		}
		if (this->idleSince < 0)
		{
			this->idleSince = frame;
			if (this->actionStarted >= 0)
			{
				this->lastActionFrames = frame - this->actionStarted;
			}
			// A click the game took that changed nothing (a dish already taken, waiting in its station for its
			// combination) rests like a refused one, so the plan moves on.
			if (!this->clickedBefore.empty() && kitchenPrint(this->look(), this->clickedId) == this->clickedBefore)
			{
				this->resting[this->clickedId] = frame + this->game.framesIn(restTime);
				char line[160];
				std::snprintf(line, sizeof(line), "%6.1f s  %s  changed nothing", state->time, this->clickedId.c_str());
				this->_note(line);
			}
			this->clickedBefore.clear();
			const float seconds = std::uniform_real_distribution<float>(quickestReaction, slowestReaction)(this->reactions);
			this->reaction = this->game.framesIn(seconds);
		}
		const int rest = (this->pace == Pace::Slow ? this->lastActionFrames : 0) + this->reaction;
		const bool pausing = (frame - this->idleSince < rest);
		if (pausing || frame < this->retryAt || !scene->inputAllowed)
		{
			this->game.step(1);
			return;
		}
		const kitchen::View view = this->look();
		const kitchen::Decision decision = kitchen::decide(view);
		tarvos::game::MapObject* target = (decision.id.empty() ? nullptr : map->getMapObject(decision.id.c_str()));
		if (target == nullptr && decision.discard < 0)
		{
			this->retryAt = frame + this->game.framesIn(lookInterval);
			this->game.step(1);
			return;
		}
		char line[256];
		std::snprintf(line, sizeof(line), "%6.1f s  %s  %s", state->time,
		              decision.discard >= 0 ? ("tray " + std::to_string(decision.discard)).c_str() : decision.id.c_str(),
		              decision.why.c_str());
		this->_note(line);
		if (decision.discard >= 0)
		{
			const bool gone = this->_discard(decision.discard);
			this->numbers.discarded += (gone ? 1 : 0);
			this->retryAt = this->game.frameCount() + (gone ? 0 : this->game.framesIn(retryInterval));
			return;
		}
		const std::string id = decision.id;
		if (this->_clickMapObject(target))
		{
			++this->numbers.clicks;
			this->actionStarted = frame;
			this->idleSince = -1;
			this->looked.insert(id);
			this->clickedId = id;
			this->clickedBefore = kitchenPrint(view, id);
		}
		else
		{
			++this->numbers.refused;
			this->decisions.back() += "  (refused)";
			this->retryAt = this->game.frameCount() + this->game.framesIn(retryInterval);
			this->resting[id] = this->game.frameCount() + this->game.framesIn(restTime);
		}
	}
} // namespace driver
