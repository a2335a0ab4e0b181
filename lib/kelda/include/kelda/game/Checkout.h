#pragma once

#include "tarvos/game/Interactable.h"

namespace kelda::data
{
	class Checkout;
}

namespace kelda::game
{
	class CustomerSingleQueue;

	// The counter where the player takes the payment of every front customer of its line at once.
	class Checkout : public tarvos::game::Interactable
	{
	public:
		// Played when a visit takes payment; empty: none. The game sets it at start-up.
		static dstr checkoutSoundName;

		// Not owned, not saved: the same definition as data.
		data::Checkout* checkoutData = nullptr;
		dstr customerSingleQueueName;
		// Not owned, not saved; bound by the level map after loading.
		CustomerSingleQueue* customerSingleQueue = nullptr;

		Checkout() = default;
		~Checkout() override;

		dstr getClassName() const override { return "kelda::game::Checkout"; }
		darray<strova::Variable*> getVariables() override;
		dstr getTypeName() const override { return "kelda::game::Checkout"; }
		dstr getLuaClassName() const override { return "kelda.game.Checkout"; }
		dstr getLuaMetatableName() const override { return "kelda.game.Checkout.__class_metatable"; }

		// The name follows the queue: empty for none.
		void setCustomerSingleQueue(CustomerSingleQueue* queue);
		dstr getCustomerSingleQueueName() const { return this->customerSingleQueueName; }
		float getServeTime() const;
		void _resolveDataObject() override;
		// The activation script, else the player's visit; false without a bound queue or a player.
		bool _activate() override;
		// The player's visit: walk here, process the line, animate and play the sound.
		dstr makeActivationScript() const;

		static strova::Serializable* _create();
		// Declares "kelda.game.Checkout" and its class fields.
		static void _registerLuaMethods();
		// Publishes the checkout sound name to the Lua class again.
		static void _publishCheckoutSoundName();

	protected:
		void _setDefinition(tarvos::data::MapObject* definition) override;
	};
} // namespace kelda::game
