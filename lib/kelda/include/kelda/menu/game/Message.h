#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "kelda/GameState.h"
#include "vantor/menu/Base.h"

namespace tarvos::game
{
	class MapObject;
}
namespace vessaui
{
	class ImageBox;
}

namespace kelda::menu::game
{
	// Base of the in-level message menu: a fixed set of speech-bubble windows that show the game
	// state's queued messages next to their map objects (or centred), sized to their text, kept inside
	// an area, closed by expiry or by a click. The derived game menu names the objects.
	class Message : public vantor::menu::Base
	{
	public:
		// One open window's copy of its message.
		struct Window
		{
			tarvos::game::MapObject* mapObject = nullptr;
			dstr textKey;
			double startTime = 0.0;
			float duration = 0.0f;
			int offset = 0;
			// The queued record it was opened from; compared only, never read after it left the queue.
			const GameState::MessageData* record = nullptr;
			// The map object was destroyed while the window was open: it stays at its last anchor.
			bool anchorLost = false;
			mvec2 lastAnchor;

			bool isFree() const { return this->textKey == ""; }
		};

		static constexpr int windowCount = 5;

		Message(vantor::Context* owner, const dstr& name);
		~Message() override;

		// The message button: a click catcher shown while a window waits for a click.
		dstr buttonName;
		// The windows stay inside it.
		mrect area;
		float pointerDistance = 100.0f;
		float minWidth = 100.0f;
		float maxWidth = 400.0f;
		float textMargin = 4.0f;
		float pointerScale = 1.0f;
		// Pointer image names by stretch threshold (ratio x 1000); threshold 0 is the plain pointer.
		dmap<int, dstr> pointerImages;

		void setup() override;
		void onWindowSizeChanged(int width, int height, bool fullscreen) override;
		const darray<Window>& getWindows() const { return this->windows; }

	protected:
		darray<Window> windows;

		void _registerButtons() override;
		void _update() override;
		// The per-frame window pass.
		virtual void _updateDisplay();
		virtual dstr _getContainerName(int index) = 0;
		virtual dstr _getLabelName(int index) = 0;
		virtual dstr _getPointerTopName(int index) = 0;
		virtual dstr _getPointerBottomName(int index) = 0;
		// A point of the object's map layer in menu coordinates.
		virtual mvec2 _transformMapPoint(tarvos::game::MapObject* mapObject, const mvec2& point);
		bool _onMessageClicked(vessaui::Object* object);

		vessaui::Object* _getContainer(int index);
		// Opens window index on the message; a window opened at set-up is shown at once.
		void _openWindow(int index, GameState::MessageData* message);
		// The first queued record the window shows; follows a record whose object was destroyed.
		GameState::MessageData* _findQueued(Window& window, const darray<GameState::MessageData*>& queue);
		void _setMessageButtonVisible(bool visible);
		void _layoutWindow(int index, GameState::MessageData* message, float pointerHeight);
		void _setPointerImage(vessaui::ImageBox* pointer, float ratio);
	};
} // namespace kelda::menu::game
