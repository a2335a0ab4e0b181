/*
 * Drives the work cycle shared by items, generators and processors on the map: cooldown,
 * processing and overprocessing timers, and the two-step execution. Activation queues a script on
 * the player that walks to the object, calls prepareExecute, may wait, and then calls execute. The
 * executing flag links the two steps, so execute does nothing unless an earlier check gave Ok.
 * Each update counts the cooldown down first, repeats the work for continuous objects, and then
 * advances processingTime, from which isProcessed and isOverprocessed derive the state. Subclasses
 * supply checkExecute and extend execute and reset.
 */
#include "kelda/game/MapItemBase.h"

#include "game/CookScript.h"
#include <cmath>

#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/GameState.h"
#include "kelda/LuaText.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/Map.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "strova/Variable.h"
#include "tarvos/Interpreter.h"
#include "tarvos/ScriptBuilder.h"
#include "tarvos/SequenceScript.h"

namespace kelda::game
{
	// makeWorkScript refers to Ok and InventoryFull by name inside Lua text, where the compiler
	// cannot check them against these constants.
	const MapItemBase::ExecuteResult MapItemBase::ExecuteResult::Ok("Ok");
	const MapItemBase::ExecuteResult MapItemBase::ExecuteResult::Failed("Failed");
	const MapItemBase::ExecuteResult MapItemBase::ExecuteResult::InventoryFull("InventoryFull");
	const MapItemBase::ExecuteResult MapItemBase::ExecuteResult::Cooldown("Cooldown");
	const MapItemBase::ExecuteResult MapItemBase::ExecuteResult::StockEmpty("StockEmpty");
	const MapItemBase::ExecuteResult MapItemBase::ExecuteResult::StockFull("StockFull");

	namespace
	{
		const char* const executeResultTable = "kelda.game.MapItemBase.ExecuteResult";
	} // namespace

	MapItemBase::~MapItemBase() = default;

	darray<strova::Variable*> MapItemBase::getVariables()
	{
		darray<strova::Variable*> variables = Interactable::getVariables();
		variables.add(STROVA_VARIABLE(executing));
		variables.add(STROVA_VARIABLE(processingTime));
		variables.add(STROVA_VARIABLE(cooldownTimer));
		variables.add(STROVA_VARIABLE(currentCooldownTime));
		variables.add(STROVA_VARIABLE(displayItemAnimation));
		return variables;
	}

	void MapItemBase::_setDefinition(tarvos::data::MapObject* definition)
	{
		// Each class level keeps its own typed pointer and then hands the definition on to its
		// parent; a failed cast leaves null here.
		this->mapItemBaseData = dynamic_cast<data::MapItemBase*>(definition);
		Interactable::_setDefinition(definition);
	}

	void MapItemBase::_setDataObject(data::MapItemBase* definition)
	{
		// dataName and every typed pointer (through _applyDataDefaults), then _resetFromData.
		tarvos::game::Base::setDataObject(definition);
	}

	void MapItemBase::_resetFromData()
	{
		Interactable::_resetFromData();
		// Without a definition the cooldown is 0, so reset then starts no waiting time.
		this->currentCooldownTime = this->mapItemBaseData != nullptr ? this->mapItemBaseData->cooldownTime : 0.0f;
	}

	void MapItemBase::_playSound(const dstr& name) const
	{
		// Silent for an empty name and for an object that is on no level map.
		Map* map = levelMapOf(this);
		if (name != "" && map != nullptr)
		{
			map->playSound(name);
		}
	}

	// True from pt up to, but not including, pt + ot. With pt 4 and ot 3 that is 4 to just under
	// 7, and from 7 on isOverprocessed takes over. With ot at 0 or less the state has no upper
	// end, and with pt at 0 or less it does not occur.
	bool MapItemBase::isProcessed() const
	{
		const float pt = this->getProcessTime();
		const float ot = this->getOverprocessTime();
		return pt > 0.0f && this->processingTime >= pt && (ot <= 0.0f || this->processingTime < pt + ot);
	}

	bool MapItemBase::isOverprocessed() const
	{
		const float pt = this->getProcessTime();
		const float ot = this->getOverprocessTime();
		return pt > 0.0f && ot > 0.0f && this->processingTime >= pt + ot;
	}

	// First half of an execution. Only an Ok sets the flag that execute needs; MapItem and
	// MapItemProcessor also read the flag in isAvailable, which can hold their timers.
	MapItemBase::ExecuteResult MapItemBase::prepareExecute()
	{
		const ExecuteResult result = this->checkExecute();
		if (result == ExecuteResult::Ok)
		{
			this->executing = true;
		}
		return result;
	}

	bool MapItemBase::execute()
	{
		if (!this->executing)
		{
			return false;
		}
		// Cleared at once, so one successful prepareExecute pays for one execution.
		this->executing = false;
		// The sound belongs to taking something, so it is left out when the execution merely
		// starts the processing of a raw item.
		if (this->mapItemBaseData != nullptr && (this->getProcessTime() <= 0.0f || this->isProcessed()))
		{
			_playSound(this->mapItemBaseData->executeSoundName);
		}
		return true;
	}

	// Starts the cooldown and clears the progress. Subclasses call this from their own reset and
	// add what they have to give up.
	void MapItemBase::reset()
	{
		this->cooldownTimer = this->currentCooldownTime;
		this->processingTime = 0.0f;
		this->displayDelayTime = 0.0f;
	}

	dstr MapItemBase::getImageName() const
	{
		if (this->cooldownTimer > 0.0f)
		{
			return this->mapItemBaseData != nullptr ? this->mapItemBaseData->cooldownImageName : dstr();
		}
		return Interactable::getImageName();
	}

	void MapItemBase::update(float timeDelta)
	{
		// A negative speed means not computed yet. Both getters return nothing and store their
		// result in the field, so this has to come before _advanceTimers uses it.
		if (this->processingSpeed < 0.0f)
		{
			this->getProcessingSpeed();
		}
		if (this->overprocessingSpeed < 0.0f)
		{
			this->getOverprocessingSpeed();
		}
		Interactable::update(timeDelta);
		if (this->displayDelayTime > 0.0f)
		{
			this->displayDelayTime = std::max(this->displayDelayTime - timeDelta, 0.0f);
		}
		if (this->cooldownTimer > 0.0f)
		{
			this->cooldownTimer -= timeDelta;
			// Below 0 the timer holds the time by which the frame ran past the end: 0.1 left and a
			// frame of 0.25 give -0.15, handed on as 0.15.
			if (this->cooldownTimer <= 0.0f && this->isContinuous())
			{
				this->_executeContinuously(-this->cooldownTimer);
			}
			// Reached with a negative value when nothing was repeated, for example because the
			// player stands elsewhere.
			if (this->cooldownTimer < 0.0f)
			{
				this->cooldownTimer = 0.0f;
			}
		}
		this->_advanceTimers(timeDelta);
	}

	// Repeats the work as often as the elapsed time allows. With a cooldown of 0.1 and an
	// overshoot of 0.25, the rest shrinks to 0.15 and 0.05, and the third execution leaves the
	// timer at 0.05.
	void MapItemBase::_executeContinuously(float overshoot)
	{
		Map* map = levelMapOf(this);
		tarvos::game::MapObject* player = map != nullptr ? map->player : nullptr;
		if (player == nullptr)
		{
			return;
		}
		const ludra::Position2 activation = this->getActivationMapPosition();
		// The player must stand in the activation cell. floor, unlike a plain cast, also puts
		// negative coordinates in the right cell: -0.5 belongs to cell -1, not 0.
		if ((int)std::floor(player->positionCenter.x) != activation.x || (int)std::floor(player->positionCenter.y) != activation.y)
		{
			return;
		}
		const dstr work = map->workFrameAnimationName;
		const dstr idle = player->getCurrentIdleFrameAnimationName();
		// Starts the work animation from the idle one, or when no idle name is set, so that a
		// different running animation is not cut off.
		if (work != "" && !player->isFrameAnimationRunning(work) && (idle == "" || player->isFrameAnimationRunning(idle)))
		{
			player->startFrameAnimation(work);
		}
		int executions = 0;
		while (overshoot > 0.0f)
		{
			// A tiny cooldown against a long frame could repeat very often. The cap drops the
			// remaining time, and the flag limits the warning to one per object.
			if (executions >= maxContinuousExecutions)
			{
				if (!this->continuousCapReported)
				{
					this->continuousCapReported = true;
					dlog::warnf(logTag, "MapItem '%s' executed %d times in one frame, the rest of the frame is dropped!", this->id.c_str(),
					            maxContinuousExecutions);
				}
				this->cooldownTimer = 0.0f;
				break;
			}
			++executions;
			this->prepareExecute();
			this->execute();
			// execute may have started the cooldown, and MapItemGenerator::checkExecute would then
			// answer Cooldown. At 0, the check tells whether another round is possible at all, and
			// if not the work animation ends.
			this->cooldownTimer = 0.0f;
			const ExecuteResult result = this->checkExecute();
			if (result != ExecuteResult::Ok && work != "" && player->isFrameAnimationRunning(work))
			{
				player->stopFrameAnimation();
			}
			this->cooldownTimer = this->currentCooldownTime - overshoot;
			if (this->cooldownTimer > 0.0f)
			{
				break;
			}
			overshoot = -this->cooldownTimer;
		}
	}

	void MapItemBase::_advanceTimers(float timeDelta)
	{
		const float pt = this->getProcessTime();
		const float ot = this->getOverprocessTime();
		// An object that is not available keeps its progress: the timers stand still and do not
		// catch up later.
		if (timeDelta <= 0.0f || !(this->isProcessing() || this->isProcessed() || this->isOverprocessed()) || !this->isAvailable())
		{
			return;
		}
		float timeLeft = timeDelta;
		if (!this->isProcessed() && !this->isOverprocessed())
		{
			// A factor of 0 or less stands the timer still: nothing to divide the rest by.
			if (this->processingSpeed <= 0.0f)
			{
				return;
			}
			// Progress is in units of process time, not seconds. With pt 4, progress 3.5, speed 2
			// and a frame of 0.5, it would reach 4.5. It stops at 4, and the rest of 0.5 becomes
			// 0.25 seconds for the overprocessing below.
			this->processingTime += this->processingSpeed * timeDelta;
			if (this->processingTime >= pt)
			{
				const float rest = this->processingTime - pt;
				this->processingTime = pt;
				if (this->mapItemBaseData != nullptr)
				{
					_playSound(this->mapItemBaseData->processedSoundName);
				}
				timeLeft = rest / this->processingSpeed;
			}
		}
		if (timeLeft <= 0.0f)
		{
			return;
		}
		// Remembered so that the cooldown and the sound come once, on the step into the burnt
		// state. Progress keeps growing afterwards, and MapItem::getImageName picks its burnt
		// images by it.
		const bool was = this->isOverprocessed();
		if (!this->isProcessed() && !was)
		{
			return;
		}
		if (this->overprocessingSpeed <= 0.0f)
		{
			return;
		}
		this->processingTime += this->overprocessingSpeed * timeLeft;
		if (was)
		{
			return;
		}
		if (this->isOverprocessed())
		{
			// The part beyond the burning point already counts as cooldown: with a cooldown of 5,
			// pt 4 and ot 3, a progress of 7.2 leaves 4.8.
			this->cooldownTimer = this->currentCooldownTime - (this->processingTime - pt - ot);
			if (this->mapItemBaseData != nullptr)
			{
				_playSound(this->mapItemBaseData->overprocessedSoundName);
			}
		}
	}

	// Multiplies the game state's base speed by the boost of each valid upgrade level and each
	// matching item set. A base of 1 with boosts of 1.5 and 2 gives 3, and a single factor of 0
	// stops the timer.
	float MapItemBase::_computeSpeed(bool overprocessing) const
	{
		const GameState* state = currentGameState();
		float speed = 1.0f;
		if (state != nullptr)
		{
			speed = overprocessing ? state->itemOverprocessingSpeed : state->itemProcessingSpeed;
		}
		if (const Map* map = levelMapOf(this))
		{
			for (const Upgradable* upgradable : map->upgradables)
			{
				const data::Upgradable* definition = upgradable != nullptr ? upgradable->upgradableData : nullptr;
				// A level outside the definition's (or an empty record) grants nothing.
				if (definition == nullptr || upgradable->level < 0 || upgradable->level >= definition->levels.size() ||
				    definition->levels[upgradable->level] == nullptr)
				{
					continue;
				}
				const data::Upgradable::Level* level = definition->levels[upgradable->level];
				speed *= overprocessing ? level->boostItemOverprocessingSpeed : level->boostItemProcessingSpeed;
			}
		}
		if (dataLookup == nullptr)
		{
			return speed;
		}
		const darray<dstr> names = this->getUsedItemNames();
		for (const data::ItemSet* itemSet : dataLookup->findItemSetsByItemNames(names))
		{
			const data::ItemSet::UpgradeBoostBase* boost = nullptr;
			// A match among the groups decides that the boost comes from the group at the stored
			// index, not from the matching group itself. Interchangeables are tried only if no
			// group matches, even when the index is out of range.
			if (itemSet->findGroupsByItemNames(names).size() > 0)
			{
				const int index = Map::loadItemSetGroupIndex(itemSet);
				if (index >= 0 && index < itemSet->groups.size())
				{
					boost = itemSet->groups[index];
				}
			}
			else
			{
				const darray<data::ItemSet::Interchangeable*> interchangeables = itemSet->findInterchangeablesByNames(names);
				if (interchangeables.size() > 0)
				{
					boost = interchangeables[0];
				}
			}
			if (boost != nullptr)
			{
				speed *= overprocessing ? boost->boostItemOverprocessingSpeed : boost->boostItemProcessingSpeed;
			}
		}
		return speed;
	}

	void MapItemBase::getProcessingSpeed()
	{
		this->processingSpeed = this->_computeSpeed(false);
	}

	void MapItemBase::getOverprocessingSpeed()
	{
		this->overprocessingSpeed = this->_computeSpeed(true);
	}

	// Writes the Lua text for the player: walk to the object, prepare and possibly wait in one
	// action, execute in the next. Each action looks the object up again by id, so one that has
	// vanished in between gives nil and is skipped.
	dstr MapItemBase::makeWorkScript() const
	{
		const ludra::Position2 position = this->getActivationMapPosition();
		// The id ends up inside a quoted Lua string, hence the escaping. The line uses the local
		// map, so that has to be defined before it in each action.
		const dstr lookup = dorvik::format("local map_item_object = map:getMapObject('%s')", escapeLuaString(this->id).c_str());
		tarvos::ScriptBuilder builder;
		cookScript::walkTo(builder, position);
		builder.lines.add("local map = kelda.gameState.map");
		builder.lines.add(lookup);
		builder.lines.add("if map_item_object ~= nil then");
		builder.lines.add("\tself:turnToward(map_item_object)");
		// The lock is released just before prepareExecute, whose executing flag then takes over in
		// keeping a finished MapItem from burning.
		builder.lines.add("\tmap_item_object:releaseActivationLock()");
		builder.lines.add("\tlocal result = map_item_object:prepareExecute()");
		builder.lines.add(dorvik::format("\tif result == %s.Ok then", executeResultTable));
		builder.lines.add("\t\tlocal work_time = map_item_object.work_time");
		builder.lines.add("\t\tif work_time > 0.0 then");
		builder.lines.add("\t\t\tself:startFrameAnimation(map.work_frame_animation_name)");
		builder.lines.add("\t\t\ttarvos.actions.startWaiting(work_time)");
		builder.lines.add("\t\tend");
		builder.lines.add("\t\treturn");
		builder.lines.add("\tend");
		builder.lines.add(dorvik::format("\tif result == %s.InventoryFull then", executeResultTable));
		builder.lines.add("\t\tself:startFrameAnimation(map.inventory_full_frame_animation_name)");
		builder.lines.add("\t\treturn");
		builder.lines.add("\tend");
		builder.lines.add("end");
		// Reached when the object is missing or the result is neither Ok nor InventoryFull, as
		// those two return earlier.
		builder.lines.add("self:startFrameAnimation(map.fail_frame_animation_name)");
		builder.newAction();
		builder.lines.add("local map = kelda.gameState.map");
		builder.lines.add(lookup);
		builder.lines.add("if map_item_object ~= nil then");
		// A continuous object keeps the animation, because _executeContinuously carries on with
		// the work.
		builder.lines.add("\tif not map_item_object:isContinuous() and self:isFrameAnimationRunning(map.work_frame_animation_name) then");
		builder.lines.add("\t\tself:stopFrameAnimation()");
		builder.lines.add("\tend");
		// Also runs after a refused preparation; without the executing flag it returns false and
		// changes nothing.
		builder.lines.add("\tmap_item_object:execute()");
		builder.lines.add("end");
		builder.newAction();
		return builder.getText();
	}

	bool MapItemBase::_activate()
	{
		// If the parent has handled the activation, no work script is queued.
		if (Interactable::_activate())
		{
			return true;
		}
		Map* map = levelMapOf(this);
		tarvos::game::MapObject* player = map != nullptr ? map->player : nullptr;
		if (player == nullptr || player->interpreter == nullptr)
		{
			dlog::errorf(logTag, "MapItem '%s' cannot be worked at, the map has no player!", this->id.c_str());
			return false;
		}
		auto* script = new tarvos::SequenceScript();
		script->setRawScript(this->makeWorkScript());
		player->interpreter->addScript(script);
		return true;
	}
} // namespace kelda::game
