/*
 * Configures the inherited speech bubbles in the constructor, then answers the base class's
 * lookups with index-based object names and with a map point's place in the view.
 */
#include "Menu/Game/Message.h"

#include "System/GuiMode.h"
#include "System/ViewCoordinates.h"
#include "tarvos/game/MapObject.h"

namespace Menu::Game
{
	Message::Message(vantor::Context* owner) : kelda::menu::game::Message(owner, "menu/game/message")
	{
		this->buttonName = "button_message";
		// Moves the left and top edges in by 50 and takes 100 off both dimensions, so the right
		// and bottom edges move in by 50 too: an area at x 0 with width 800 ends up at x 50 with
		// width 700.
		this->area = mrect(this->area.x + 50.0f, this->area.y + 50.0f, this->area.w - 100.0f, this->area.h - 100.0f);
		this->minWidth = 80.0f;
		this->maxWidth = 620.0f;
		this->pointerScale = (System::isMobileGuiMode() ? 0.84375f : 1.0f);
		this->pointerImages[0] = "gui.gui/speech_bubble_tooth";
		this->pointerImages[1250] = "gui.gui/speech_bubble_tooth_2x";
		this->pointerImages[2500] = "gui.gui/speech_bubble_tooth_4x";
		this->pointerImages[5000] = "gui.gui/speech_bubble_tooth_8x";
		this->pointerImages[10000] = "gui.gui/speech_bubble_tooth_16x";
	}

	Message::~Message() = default;

	dstr Message::_getContainerName(int index)
	{
		return "container_message_" + dstr(index);
	}

	dstr Message::_getLabelName(int index)
	{
		return "label_message_" + dstr(index);
	}

	dstr Message::_getPointerTopName(int index)
	{
		return "image_pointer_top_" + dstr(index);
	}

	dstr Message::_getPointerBottomName(int index)
	{
		return "image_pointer_bottom_" + dstr(index);
	}

	mvec2 Message::_transformMapPoint(tarvos::game::MapObject* mapObject, const mvec2& point)
	{
		return System::convertScreenToView(mapObject->mapLayer, point);
	}
} // namespace Menu::Game
