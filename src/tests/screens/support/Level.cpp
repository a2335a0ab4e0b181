#include "support/Level.h"

#include <gtest/gtest.h>

#include "System/Utilities.h"
#include "kelda/GameState.h"
#include "kelda/game/Map.h"
#include "kelda/kelda.h"
#include "ludra/Position2.h"
#include "tarvos/Interpreter.h"
#include "tarvos/game/MapObject.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

namespace look::level
{
	namespace
	{
		// One guest takes about 14 s from the door to the register.
		constexpr int guestFrames = 30 * 60;

		mvec2 viewCentre(tarvos::game::MapObject* object)
		{
			const ludra::Position2 topLeft = object->getMapPositionTopLeft();
			const ludra::Position2 size = object->getMapSize();
			const mrect rect = System::convertScreenRectToView(object->mapLayer,
			                                                   mrect((float)topLeft.x, (float)topLeft.y, (float)size.x, (float)size.y));
			return mvec2(rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f);
		}
	} // namespace

	kelda::game::Map* runningMap()
	{
		kelda::GameState* state = kelda::currentGameState();
		return (state != nullptr ? dynamic_cast<kelda::game::Map*>(state->map) : nullptr);
	}

	bool clickMapObject(driver::GameDriver& game, tarvos::game::MapObject* object)
	{
		if (object == nullptr)
		{
			ADD_FAILURE() << "no such map object";
			return false;
		}
		const mvec2 pixel = game.viewToWindow(viewCentre(object));
		vessa::window->queueMouseEvent(vessa::Window::MouseInputEvent::Type::Move, pixel, vessa::Key::None);
		vessa::window->queueMouseEvent(vessa::Window::MouseInputEvent::Type::Down, pixel, vessa::Key::MouseL);
		game.step(1);
		vessa::window->queueMouseEvent(vessa::Window::MouseInputEvent::Type::Up, pixel, vessa::Key::MouseL);
		game.step(2);
		return true;
	}

	bool clickMapObject(driver::GameDriver& game, const char* id)
	{
		kelda::game::Map* map = runningMap();
		return clickMapObject(game, map != nullptr ? map->getMapObject(id) : nullptr);
	}

	kelda::game::Customer* guestIn(const kelda::game::Customer::State& wanted)
	{
		kelda::game::Map* map = runningMap();
		if (map == nullptr)
		{
			return nullptr;
		}
		for (kelda::game::Customer* customer : map->getCustomers())
		{
			if (customer->getCurrentState() == wanted)
			{
				return customer;
			}
		}
		return nullptr;
	}

	bool cookIdle()
	{
		kelda::game::Map* map = runningMap();
		return (map != nullptr && map->player != nullptr && !map->player->interpreter->hasScripts() && !map->player->isMoving());
	}

	kelda::game::Customer* serveSoup(driver::GameDriver& game)
	{
		using State = kelda::game::Customer::State;
		kelda::game::Customer* guest = nullptr;
		if (!game.waitUntil([&] { return (guest = guestIn(State::WaitingForServe)) != nullptr; }, "a guest showing an order", guestFrames))
		{
			return nullptr;
		}
		if (!clickMapObject(game, "pot") || !clickMapObject(game, guest))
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
		return clickMapObject(game, "checkout") &&
		       game.waitUntil([&] { return !runningMap()->getCustomers().has(guest) && cookIdle(); }, "the guest paid", guestFrames);
	}
} // namespace look::level
