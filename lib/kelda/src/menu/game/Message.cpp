/*
 * Shows queued game messages in a fixed set of windows, placed over a map object or centred. The
 * queue in the game state is the source: setup opens the first windows, and _updateDisplay then
 * compares queue and windows in each pass, frees faded windows, opens new ones, lays them out and
 * starts fades. Each window keeps its own copy of the message values, because the queued record
 * may be deleted while the window is still fading. A click empties the queue and lets the
 * interpreter go on; the windows are released later, once their alpha is 0.
 */
#include "kelda/menu/game/Message.h"

#include <algorithm>
#include <cmath>

#include "dorvik/Log.h"
#include "kelda/kelda.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "tarvos/Interpreter.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapObject.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace kelda::menu::game
{
	namespace
	{
		using MessageData = GameState::MessageData;

		// Compares values, not addresses, so a record that was created anew with the same contents
		// still belongs to its open window. Exact float comparison works because the window's
		// values were copied from a record.
		bool sameMessage(const Message::Window& window, const MessageData* message)
		{
			return (window.mapObject == message->mapObject && window.textKey == message->textKey &&
			        window.startTime == message->startTime && window.duration == message->duration && window.offset == message->offset);
		}

		// The queued record of an open window lost its object (the object was destroyed): still the same message.
		bool lostItsObject(const Message::Window& window, const MessageData* message)
		{
			// The address alone would not do, since a new record can be allocated where a deleted
			// one was. The other values must agree as well.
			return (window.record == message && message->mapObject == nullptr && window.mapObject != nullptr &&
			        window.textKey == message->textKey && window.startTime == message->startTime && window.duration == message->duration &&
			        window.offset == message->offset);
		}

		bool matches(const Message::Window& window, const MessageData* message)
		{
			// A free window is ruled out first, so that its default values cannot match a message.
			return (!window.isFree() && (sameMessage(window, message) || lostItsObject(window, message)));
		}
	} // namespace

	Message::Message(vantor::Context* owner, const dstr& name) : vantor::menu::Base(owner, name)
	{
		for (int i = 0; i < windowCount; ++i)
		{
			this->windows.add(Window());
		}
		this->area = vessaui::getViewport();
		this->tutorialFilterEnabled = true;
	}

	Message::~Message() = default;

	void Message::setup()
	{
		// Confirm and cancel both lead to the message button, so either input closes the messages.
		this->confirmButtonName = this->buttonName;
		this->cancelButtonName = this->buttonName;
		vantor::menu::Base::setup();
		this->_setMessageButtonVisible(false);
		GameState* state = currentGameState();
		if (state == nullptr || !state->hasMessageData())
		{
			return;
		}
		// More queued messages than windows (a restored save, a script) wait in the queue for the
		// per-frame pass, which warns about them.
		const darray<MessageData*> queue = state->getMessageQueue();
		const int count = std::min(queue.size(), windowCount);
		for (int i = 0; i < count; ++i)
		{
			this->_openWindow(i, queue[i]);
			// These windows appear without a fade. They also need an alpha above 0 here, because
			// _updateDisplay, called right after, frees any window at 0.
			this->_getContainer(i)->setAlpha(255);
		}
		this->_updateDisplay();
	}

	void Message::onWindowSizeChanged(int width, int height, bool fullscreen)
	{
		const mvec2 before = (this->root != nullptr ? this->root->getSize() : mvec2());
		vantor::menu::Base::onWindowSizeChanged(width, height, fullscreen);
		if (this->root != nullptr)
		{
			// The area grows by the same amount as the root, so its margins stay as they were: a
			// root going from 1280 to 1600 wide adds 320 to the area.
			this->area.w += this->root->getWidth() - before.x;
			this->area.h += this->root->getHeight() - before.y;
		}
	}

	void Message::_registerButtons()
	{
		vantor::menu::Base::_registerButtons();
		this->_registerButton(this->dataset->getObject(this->buttonName),
		                      [this](vessaui::Object* object) { return this->_onMessageClicked(object); });
	}

	void Message::_update()
	{
		vantor::menu::Base::_update();
		this->_updateDisplay();
	}

	vessaui::Object* Message::_getContainer(int index)
	{
		return this->dataset->getObject(this->_getContainerName(index));
	}

	void Message::_setMessageButtonVisible(bool visible)
	{
		this->dataset->getObject(this->buttonName)->setVisible(visible);
	}

	void Message::_openWindow(int index, MessageData* message)
	{
		Window& window = this->windows[index];
		// Starting from an empty window keeps the lost-anchor mark and the last anchor of the
		// previous message from carrying over.
		window = Window();
		window.mapObject = message->mapObject;
		window.textKey = message->textKey;
		window.startTime = message->startTime;
		window.duration = message->duration;
		window.offset = message->offset;
		window.record = message;
	}

	MessageData* Message::_findQueued(Window& window, const darray<MessageData*>& queue)
	{
		// Exact matches are looked for through the whole queue first, so a message that lost its
		// object cannot take the window of one that fits fully.
		for (MessageData* message : queue)
		{
			if (sameMessage(window, message))
			{
				return message;
			}
		}
		for (MessageData* message : queue)
		{
			if (lostItsObject(window, message))
			{
				// The object is gone: the window must never read it again.
				window.mapObject = nullptr;
				// Tells this window apart from one that never had an object, which would be
				// centred. From now on both object pointers are null, so the first loop finds the
				// message.
				window.anchorLost = true;
				return message;
			}
		}
		return nullptr;
	}

	bool Message::_onMessageClicked(vessaui::Object* /*object*/)
	{
		this->_setMessageButtonVisible(false);
		for (int i = 0; i < windowCount; ++i)
		{
			vessaui::Object* container = this->_getContainer(i);
			// The alpha check also keeps the division below from having a zero divisor.
			if (container->isVisible() && container->getAlpha() > 0)
			{
				// A half-faded window closes sooner: every window reaches 0 within 0.25 s.
				container->animateStopAlpha();
				// Speed rises as alpha falls: 255 gives 4, 102 gives 10.
				container->fadeAlpha(0, 1020.0f / container->getAlpha());
			}
		}
		GameState* state = currentGameState();
		if (state != nullptr)
		{
			// The windows are not reset here. They still hold their copied values and are freed by
			// _updateDisplay after the fade.
			state->clearMessageData();
			if (state->interpreter != nullptr)
			{
				state->interpreter->paused = false;
			}
		}
		return true;
	}

	mvec2 Message::_transformMapPoint(tarvos::game::MapObject* mapObject, const mvec2& point)
	{
		mvec2 result = (mapObject->mapLayer != nullptr ? mapObject->mapLayer->getDerivedPoint(point) : point);
		GameState* state = currentGameState();
		tarvos::game::Map* map = (state != nullptr ? state->map : nullptr);
		if (map != nullptr && map->scale != 1.0f)
		{
			// Scales the distance from the pivot: with the pivot at 100, a point at 150 and a
			// scale of 2, the result is 200.
			result = map->pivot + (result - map->pivot) * map->scale;
		}
		return result;
	}

	void Message::_updateDisplay()
	{
		GameState* state = currentGameState();
		if (state == nullptr || this->dataset == nullptr)
		{
			return;
		}
		darray<int> active;
		for (int i = 0; i < windowCount; ++i)
		{
			if (!this->windows[i].isFree())
			{
				active.add(i);
			}
		}
		if (active.size() == 0 && !state->hasMessageData())
		{
			this->_setMessageButtonVisible(false);
			return;
		}
		darray<int> kept;
		for (int i : active)
		{
			// Alpha 0 means the fade-out is over. This check must come before new windows are
			// opened below, since those may still have alpha 0 from their previous use.
			if (this->_getContainer(i)->getAlpha() == 0)
			{
				this->windows[i] = Window();
			}
			else
			{
				kept.add(i);
			}
		}
		active = kept;
		// Asked again because the loop above may have freed the last window.
		if (active.size() == 0 && !state->hasMessageData())
		{
			this->_setMessageButtonVisible(false);
			return;
		}
		const darray<MessageData*> queue = state->getMessageQueue();
		darray<MessageData*> pending;
		for (MessageData* message : queue)
		{
			bool shown = false;
			for (const Window& window : this->windows)
			{
				shown = (shown || matches(window, message));
			}
			if (!shown)
			{
				pending.add(message);
			}
		}
		darray<int> freeIndices;
		for (int i = 0; i < windowCount; ++i)
		{
			if (!active.has(i))
			{
				freeIndices.add(i);
			}
		}
		darray<int> added;
		while (freeIndices.size() > 0 && pending.size() > 0)
		{
			// Both lists are taken from the front, so the oldest waiting message gets the lowest
			// free window.
			const int index = freeIndices.removeFirst();
			this->_openWindow(index, pending.removeFirst());
			active.add(index);
			added.add(index);
		}
		// Messages are left over only when no window is free, so all windows plus the rest is the
		// number requested. The rest stays queued and is tried again in the next pass.
		if (pending.size() > 0)
		{
			dorvik::Log::warnf(logTag, "Requested more message windows simultaneously (%d) than allowed (%d)!",
			                   windowCount + pending.size(), windowCount);
		}
		// Only a window whose message is still queued waits: one fading out after the click or its expiry
		// must not bring the button back over the level.
		bool waitsForClick = false;
		for (const Window& window : this->windows)
		{
			// A duration above 0 ends by itself; 0 or less means the message waits for a click.
			if (window.isFree() || window.duration > 0.0f)
			{
				continue;
			}
			for (const MessageData* message : state->getMessageQueue())
			{
				waitsForClick = (waitsForClick || matches(window, message));
			}
		}
		this->_setMessageButtonVisible(waitsForClick);
		vessaui::BaseImage* pointerImage = this->dataset->getImage(this->pointerImages[0]);
		const float pointerHeight = (pointerImage != nullptr ? pointerImage->getSrcHeight() * this->pointerScale : 0.0f);
		for (int index : active)
		{
			// The live queue: an expiry earlier in this pass has deleted its record.
			MessageData* message = this->_findQueued(this->windows[index], state->getMessageQueue());
			if (message != nullptr)
			{
				this->_layoutWindow(index, message, pointerHeight);
				continue;
			}
			// Taken off the queue by a script (a step of a tutorial done): no click would close a window
			// that waits for none, so it fades as an expired one does. The click and the expiry have
			// started their fades already.
			vessaui::Object* container = this->_getContainer(index);
			// Starts the fade once. A window still fading in is left alone and caught in a later
			// pass, when it has reached 255.
			if (!container->isAnimated() && container->getAlpha() == 255)
			{
				container->fadeAlpha(0, 4.0f);
			}
		}
		// The fade-in comes after the layout, so a new window already has its text, size and place
		// when it becomes visible.
		for (int index : added)
		{
			this->_getContainer(index)->fadeAlpha(255, 4.0f);
			if (this->windows[index].duration <= 0.0f)
			{
				// A click already under way must not close the new window.
				this->waitFor(0.25f);
			}
		}
	}

	void Message::_layoutWindow(int index, MessageData* message, float pointerHeight)
	{
		GameState* state = currentGameState();
		Window& window = this->windows[index];
		vessaui::Object* container = this->_getContainer(index);
		// With a start time of 10 and a duration of 3, the message expires at 13. The return below
		// leaves the window's layout as it was while it fades.
		if (window.duration > 0.0f && state->time >= window.startTime + window.duration)
		{
			if (!container->isAnimated() && container->getAlpha() == 255)
			{
				// This deletes the record, so message must not be used afterwards.
				state->removeMessageData(message);
				container->fadeAlpha(0, 4.0f);
			}
			return;
		}
		auto* label = this->dataset->getObject<vessaui::Label>(this->_getLabelName(index));
		auto* top = this->dataset->getObject<vessaui::ImageBox>(this->_getPointerTopName(index));
		auto* bottom = this->dataset->getObject<vessaui::ImageBox>(this->_getPointerBottomName(index));
		// Both pointers start hidden; a branch at the end shows one of them, and a centred window
		// keeps neither.
		top->setVisible(false);
		bottom->setVisible(false);
		label->trySetTextKey(window.textKey);
		container->setVisible(true);
		// The text is first laid out at the largest width allowed, and the window is then narrowed
		// to the longest line that results.
		container->setWidth(this->maxWidth);
		float textWidth = 0.0f;
		if (lettra::renderer != nullptr)
		{
			const darray<lettra::RenderLine> lines =
			    lettra::renderer->createRenderLines(label->getFont(), label->getRect(), label->getText(), label->getTextColor(), mvec2(),
			                                        label->getHorzFormatting(), label->getVertFormatting());
			for (const lettra::RenderLine& line : lines)
			{
				textWidth = std::max(textWidth, std::max(line.rect.w, line.advanceX));
			}
		}
		// A little extra width, so that rounding does not break the longest line again when the
		// height is measured.
		textWidth += 0.01f;
		const float textHeight =
		    (lettra::renderer != nullptr ? lettra::renderer->getTextHeight(label->getFont(), label->getText(), textWidth) : 0.0f);
		// The difference between container and label is the frame around the text. Container 400,
		// label 360, text 200.01 and margin 4 give 244.01, rounded up to 245.
		float width = std::ceil(container->getWidth() - label->getWidth() + textWidth + this->textMargin);
		width = (width < this->minWidth ? this->minWidth : std::min(width, this->maxWidth));
		container->setWidth(width);
		const float height = std::ceil(container->getHeight() - label->getHeight() + textHeight + this->textMargin);
		container->setHeight(height);
		if (window.mapObject == nullptr && !window.anchorLost)
		{
			vessaui::Object* parent = container->getParent();
			const mvec2 space = (parent != nullptr ? parent->getSize() : this->area.getSize());
			container->setPosition(std::trunc((space.x - width) * 0.5f), std::trunc((space.y - height) * 0.5f) + window.offset);
			container->setPivot(width * 0.5f, height * 0.5f);
			return;
		}
		// If the object is gone, the window stays at the point stored by its last layout.
		mvec2 point = window.lastAnchor;
		if (window.mapObject != nullptr)
		{
			point = window.mapObject->positionCenter;
			// Moves the anchor from the object's centre up by the height of its map size.
			point.y -= window.mapObject->getMapSize().y;
			point = this->_transformMapPoint(window.mapObject, point);
			window.lastAnchor = point;
		}
		top->setX(std::trunc((width - top->getWidth()) * 0.5f));
		bottom->setX(std::trunc((width - bottom->getWidth()) * 0.5f));
		float x = point.x - std::trunc(width * 0.5f);
		float y = point.y + window.offset - height;
		float shift = 0.0f;
		// With the area from 0 to 800 and a window 200 wide, x = -30 gives a shift of 30, and x =
		// 650 gives 600 - 650 = -50.
		if (x < this->area.x)
		{
			shift = this->area.x - x;
		}
		else if (x > this->area.x + this->area.w - width)
		{
			shift = this->area.x + this->area.w - width - x;
		}
		if (shift != 0.0f)
		{
			// The pointers keep pointing at the object.
			x += shift;
			top->setX(top->getX() - shift);
			bottom->setX(bottom->getX() - shift);
		}
		container->setPivotY(height + this->pointerDistance);
		// There is no room above the object, so the window goes below it and the top pointer is
		// used. With the area starting at 0, an anchor at 80, a height of 120 and no offset, y
		// would be -40.
		if (y < this->area.y)
		{
			container->setPivotY(-this->pointerDistance);
			y = point.y + this->pointerDistance;
			this->_setPointerImage(top, 1.0f);
			top->setHeight(pointerHeight);
			top->setVisible(true);
		}
		else
		{
			// A window raised by a negative offset gets a longer, more stretched pointer.
			this->_setPointerImage(bottom, pointerHeight != 0.0f ? (pointerHeight - window.offset) / pointerHeight : 1.0f);
			// A pointer height of 20 and an offset of -30 give a ratio of 2.5 and a height of 50.
			// A positive offset leaves the height at 20.
			bottom->setHeight(std::max(pointerHeight, pointerHeight - window.offset));
			bottom->setVisible(true);
		}
		y = std::min(y, this->area.y + this->area.h - height);
		container->setPosition(x, y);
		container->setPivotX(width * 0.5f);
	}

	void Message::_setPointerImage(vessaui::ImageBox* pointer, float ratio)
	{
		// Thresholds are in thousandths, so a ratio of 2.5 becomes 2500. The last entry not above
		// it wins, which relies on the entries being visited in ascending order.
		const int stretch = (int)std::trunc(ratio * 1000.0f);
		dstr name = this->pointerImages[0];
		for (const auto& [threshold, imageName] : this->pointerImages)
		{
			if (stretch < threshold)
			{
				break;
			}
			name = imageName;
		}
		pointer->trySetImageByName(name);
	}
} // namespace kelda::menu::game
