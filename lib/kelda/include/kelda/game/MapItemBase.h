#pragma once

#include "dorvik/Enumeration.h"
#include "kelda/data/MapItemBase.h"
#include "tarvos/game/Interactable.h"

namespace kelda::game
{
	// A station the cook works at: the work action with its generated script, the process, overprocess
	// and cooldown timers, continuous execution while the player stands at it, and the speed factors.
	class MapItemBase : public tarvos::game::Interactable
	{
	public:
		// What executing now would give.
		class ExecuteResult : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(ExecuteResult);

		public:
			static const ExecuteResult Ok;
			static const ExecuteResult Failed;
			static const ExecuteResult InventoryFull;
			static const ExecuteResult Cooldown;
			static const ExecuteResult StockEmpty;
			static const ExecuteResult StockFull;
		};

		// The cooldown length is writable from Lua: a tiny one must not hold the frame for ever.
		static constexpr int maxContinuousExecutions = 100;

		// Not owned, not saved: the same definition as data.
		data::MapItemBase* mapItemBaseData = nullptr;
		bool executing = false;
		float processingTime = 0.0f;
		float cooldownTimer = 0.0f;
		float currentCooldownTime = 0.0f;
		bool displayItemAnimation = true;
		// Not saved.
		float displayDelayTime = 0.0f;
		// Below 0: not computed yet. Not saved.
		float processingSpeed = -1.0f;
		float overprocessingSpeed = -1.0f;
		// Not saved: the per-frame execution cap has been logged for this object.
		bool continuousCapReported = false;

		MapItemBase() = default;
		~MapItemBase() override;

		dstr getClassName() const override { return "kelda::game::MapItemBase"; }
		dstr getTypeName() const override { return "kelda::game::MapItemBase"; }
		darray<strova::Variable*> getVariables() override;
		void update(float timeDelta) override;
		// The idle animations, then the cooldown length from the definition.
		void _resetFromData() override;
		// The activation script when there is one, else the player's work script.
		bool _activate() override;

		dstr getLuaClassName() const override { return "kelda.game.MapItemBase"; }
		dstr getLuaMetatableName() const override { return "kelda.game.MapItemBase.__class_metatable"; }
		// The cooldown image while the cooldown runs, else the map object's.
		dstr getImageName() const override;

		virtual bool isProcessing() const = 0;
		// Whether the process timers may advance now.
		virtual bool isAvailable() const = 0;
		virtual bool isContinuous() const { return false; }
		virtual bool isProcessed() const;
		virtual bool isOverprocessed() const;
		virtual bool canProcess() const { return !this->isProcessing(); }
		virtual float getProcessTime() const { return 0.0f; }
		virtual float getOverprocessTime() const { return 0.0f; }
		virtual ExecuteResult checkExecute() const { return ExecuteResult::Failed; }
		// Sets executing on Ok only.
		virtual ExecuteResult prepareExecute();
		// False without a preceding Ok; plays the execute sound.
		virtual bool execute();
		// Starts the cooldown and clears the processing time.
		virtual void reset();
		// The item names handed out or worked on; the item-set boosts follow them.
		virtual darray<dstr> getUsedItemNames() const = 0;
		virtual void getProcessingSpeed();
		virtual void getOverprocessingSpeed();

		float getProcessingSpeedValue() const { return this->processingSpeed; }
		float getOverprocessingSpeedValue() const { return this->overprocessingSpeed; }
		// The player's work script as _activate appends it.
		dstr makeWorkScript() const;
		// Stores the definition in every typed pointer and dataName, then the defaults.
		void _setDataObject(data::MapItemBase* definition);
		static void _registerLuaMethods();

	protected:
		void _setDefinition(tarvos::data::MapObject* definition) override;
		// Plays through the audio hook when the name is not empty.
		// Through the level map's owner.
		void _playSound(const dstr& name) const;
		// The continuous loop of a cooldown that ended in this frame; overshoot > 0.
		void _executeContinuously(float overshoot);
		// The processing and overprocessing phases of one frame.
		void _advanceTimers(float timeDelta);
		float _computeSpeed(bool overprocessing) const;
	};
} // namespace kelda::game
