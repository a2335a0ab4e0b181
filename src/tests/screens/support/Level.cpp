/*
 * Plays stretches of a running level through clicks and polled waits, giving up with null or false
 * at the first step that fails. The guest serveSoup hands back is the one takePayment expects,
 * already in the state of waiting for checkout. winWithCheats needs neither and goes through the
 * pause menu alone.
 */
#include "support/Level.h"

#include <gtest/gtest.h>

#include "kelda/GameState.h"
#include "kelda/game/Map.h"
#include "kelda/kelda.h"
#include "tarvos/Interpreter.h"

namespace look::level
{
	namespace
	{
		// One guest takes about 14 s from the door to the register.
		constexpr int guestFrames = 30 * 60;
	} // namespace

	kelda::game::Customer* serveSoup(driver::GameDriver& game)
	{
		using State = kelda::game::Customer::State;
		kelda::game::Customer* guest = nullptr;
		// The condition stores the guest it finds, so the pointer is set once the wait succeeds.
		if (!game.waitUntil([&] { return (guest = guestIn(State::WaitingForServe)) != nullptr; }, "a guest showing an order", guestFrames))
		{
			return nullptr;
		}
		if (!game.clickMapObject("pot") || !game.clickMapObject(guest))
		{
			return nullptr;
		}
		if (!game.waitUntil([&] { return guest->getCurrentState() == State::WaitingForCheckout && cookIdle(); },
		                    "the guest served and done eating", guestFrames))
		{
			return nullptr;
		}
		return guest;
	}

	bool takePayment(driver::GameDriver& game, kelda::game::Customer* guest)
	{
		// The guest's absence from the map's customers is what counts as paid.
		return game.clickMapObject("checkout") &&
		       game.waitUntil([&] { return !runningMap()->getCustomers().has(guest) && cookIdle(); }, "the guest paid", guestFrames);
	}

	bool winWithCheats(driver::GameDriver& game, int scorePluses, bool findMouse)
	{
		if (!game.click("menu/game/gui", "bottom_button_pause"))
		{
			return false;
		}
		for (int i = 0; i < scorePluses; ++i)
		{
			if (!game.click("menu/game/pause", "button_cheat_score_plus"))
			{
				return false;
			}
		}
		// The win is clicked last, once the task and mouse are settled.
		return game.click("menu/game/pause", "button_cheat_complete_task") &&
		       (!findMouse || game.click("menu/game/pause", "button_cheat_find_mouse")) &&
		       game.click("menu/game/pause", "button_cheat_win");
	}
} // namespace look::level
