#pragma once

#include "kelda/menu/game/Message.h"

namespace Menu::Game
{
	// The level's speech bubbles next to their map objects, with the game's sizes and pointer images.
	class Message : public kelda::menu::game::Message
	{
	public:
		explicit Message(vantor::Context* owner);
		~Message() override;

	protected:
		dstr _getContainerName(int index) override;
		dstr _getLabelName(int index) override;
		dstr _getPointerTopName(int index) override;
		dstr _getPointerBottomName(int index) override;
		// Through the view conversion, so the mobile GUI's zoom applies.
		mvec2 _transformMapPoint(tarvos::game::MapObject* mapObject, const mvec2& point) override;
	};
} // namespace Menu::Game
