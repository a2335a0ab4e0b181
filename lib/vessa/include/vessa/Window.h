#pragma once

#include <cstdint>

#include "dorvik/Array.h"
#include "dorvik/Enumeration.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vessa/InputMode.h"
#include "vessa/Key.h"
#include "vessa/Timer.h"

namespace vessa
{
	class ControllerDelegate;
	class Cursor;
	class GlContext;
	class KeyboardDelegate;
	class MouseDelegate;
	class SystemDelegate;
	class TouchDelegate;
	class UpdateDelegate;
	namespace detail
	{
		class WindowBackend;
	}

	// The one program window: the main loop, the frame timing, the pause and focus state, the input
	// queues and their dispatch to the delegates. Back-ends add the system window; the base knows
	// no platform. Main thread only.
	class Window
	{
		friend class detail::WindowBackend;

	public:
		// How the window is created; kept by value.
		struct Options
		{
			bool resizable = false;
			// The back-end shows the frame rate in the title.
			bool fpsCounter = false;
			// toggleFullscreen is allowed.
			bool hotkeyFullscreen = false;
			// A key-down of this key flips the pause state.
			Key pauseKey;
			// The windowed size as a share of the display resolution in setFullscreen.
			float windowSizeFactor = 0.8f;
			// Kept and copied with the record; nothing reads it.
			bool reserved = false;

			// The names of the set flags joined with ","; only resizable is named; "none" otherwise.
			dstr toString() const;
		};

		struct MouseInputEvent
		{
			class Type : public dorvik::Enumeration
			{
				DORVIK_ENUMERATION_CLASS(Type);

			public:
				static const Type Down;
				static const Type Up;
				static const Type Cancel;
				static const Type Move;
				static const Type Scroll;
			};

			Type type;
			// The pointer in client pixels; for Scroll the amounts (x, y).
			mvec2 position;
			// The button of Down, Up and Cancel; None otherwise.
			Key keyCode;

			MouseInputEvent() = default;
			MouseInputEvent(const Type& type, const mvec2& position, const Key& keyCode);
		};

		struct KeyInputEvent
		{
			class Type : public dorvik::Enumeration
			{
				DORVIK_ENUMERATION_CLASS(Type);

			public:
				static const Type Down;
				static const Type Up;
			};

			Type type;
			Key keyCode;
			// A typed character, 0 when the event carries none.
			uint32_t charCode = 0;

			KeyInputEvent() = default;
			KeyInputEvent(const Type& type, const Key& keyCode, uint32_t charCode);
		};

		struct ControllerInputEvent
		{
			class Type : public dorvik::Enumeration
			{
				DORVIK_ENUMERATION_CLASS(Type);

			public:
				static const Type Down;
				static const Type Up;
				static const Type Axis;
				static const Type Connected;
				static const Type Disconnected;
			};

			Type type;
			int controllerIndex = 0;
			Button buttonCode;
			float axisValue = 0.0f;

			ControllerInputEvent() = default;
			ControllerInputEvent(const Type& type, int controllerIndex, const Button& buttonCode, float axisValue);
		};

		// An on-screen keyboard provider; none exists on this platform.
		class VirtualKeyboard
		{
		public:
			bool visible = false;
			// The share of the window height it covers.
			float heightRatio = 0.0f;

			virtual ~VirtualKeyboard();
			// The height ratio it now covers; 0 when it did not show.
			virtual float show(bool flag) = 0;
			virtual bool hide(bool forced) = 0;
			virtual void update() = 0;
		};

		Window();
		virtual ~Window();

		dstr getName() const { return this->name; }
		bool isCreated() const { return this->created; }
		dstr getTitle() const { return this->title; }
		bool isFullscreen() const { return this->fullscreen; }
		Options getOptions() const { return this->options; }
		bool isFocused() const { return this->focused; }
		bool isRunning() const { return this->running; }
		bool isPaused() const { return this->paused; }
		int getFps() const { return this->fps; }
		float getFpsResolution() const { return this->fpsResolution; }
		void setFpsResolution(float value) { this->fpsResolution = value; }
		float getTimeDeltaMaxLimit() const { return this->timeDeltaMaxLimit; }
		// 0 or less: no clamp.
		void setTimeDeltaMaxLimit(float value) { this->timeDeltaMaxLimit = value; }
		// Frames per second the main loop holds itself to when the swap does not wait for the
		// display: 0 none (the default), followDisplay the display's refresh rate.
		static constexpr int followDisplay = -1;
		int getFrameRateLimit() const { return this->frameRateLimit; }
		void setFrameRateLimit(int value) { this->frameRateLimit = value; }
		// The frames per second the loop holds itself to now: the limit, or the display's refresh
		// rate (60 when the display does not tell); 0 none.
		int getFrameRate() const;
		mvec2 getCursorPosition() const { return this->cursorPosition; }
		Cursor* getCursor() const { return this->cursor; }
		darray<dstr> getCursorExtensions() const { return this->cursorExtensions; }
		void setCursorExtensions(const darray<dstr>& value) { this->cursorExtensions = value; }
		bool isVirtualKeyboardVisible() const { return this->virtualKeyboardVisible; }
		float getVirtualKeyboardHeightRatio() const { return this->virtualKeyboardHeightRatio; }
		// Not owned.
		void setVirtualKeyboard(VirtualKeyboard* value) { this->virtualKeyboard = value; }

		InputMode getInputMode() const { return this->inputMode; }
		void setInputMode(const InputMode& value);
		dmap<InputMode, InputMode> getInputModeTranslations() const { return this->inputModeTranslations; }
		// A mode with an entry becomes its value whenever it is set; the current mode is translated at once.
		void setInputModeTranslations(const dmap<InputMode, InputMode>& value);

		// Keys that act as controller buttons, that push an axis or trigger to +1, and that push a
		// stick axis to -1; all empty unless the application fills them.
		dmap<Key, Button> getControllerEmulationKeys() const { return this->controllerEmulationKeys; }
		void setControllerEmulationKeys(const dmap<Key, Button>& value) { this->controllerEmulationKeys = value; }
		dmap<Key, Button> getControllerEmulationPositiveAxisKeys() const { return this->controllerEmulationPositiveAxisKeys; }
		void setControllerEmulationPositiveAxisKeys(const dmap<Key, Button>& value) { this->controllerEmulationPositiveAxisKeys = value; }
		dmap<Key, Button> getControllerEmulationNegativeAxisKeys() const { return this->controllerEmulationNegativeAxisKeys; }
		void setControllerEmulationNegativeAxisKeys(const dmap<Key, Button>& value) { this->controllerEmulationNegativeAxisKeys = value; }

		// Not owned; the application sets them after the window is created and destroy clears them.
		UpdateDelegate* getUpdateDelegate() const { return this->updateDelegate; }
		void setUpdateDelegate(UpdateDelegate* value) { this->updateDelegate = value; }
		MouseDelegate* getMouseDelegate() const { return this->mouseDelegate; }
		void setMouseDelegate(MouseDelegate* value) { this->mouseDelegate = value; }
		KeyboardDelegate* getKeyboardDelegate() const { return this->keyboardDelegate; }
		void setKeyboardDelegate(KeyboardDelegate* value) { this->keyboardDelegate = value; }
		TouchDelegate* getTouchDelegate() const { return this->touchDelegate; }
		void setTouchDelegate(TouchDelegate* value) { this->touchDelegate = value; }
		ControllerDelegate* getControllerDelegate() const { return this->controllerDelegate; }
		void setControllerDelegate(ControllerDelegate* value) { this->controllerDelegate = value; }
		SystemDelegate* getSystemDelegate() const { return this->systemDelegate; }
		void setSystemDelegate(SystemDelegate* value) { this->systemDelegate = value; }

		// False, changing nothing, when already created. The back-end opens its window afterwards.
		virtual bool create(int width, int height, bool fullscreen, const dstr& title, Options options);
		// False when not created. Empties the queues and clears every delegate pointer.
		virtual bool destroy();
		// Called by the library's shut-down before the render system goes.
		virtual void unassign();
		virtual void setTitle(const dstr& title);
		virtual bool isCursorVisible() const;
		virtual void setCursorVisible(bool value);
		// Not owned.
		virtual void setCursor(Cursor* value);
		virtual bool isCursorInside() const;
		// The base only warns.
		virtual void setResolution(int width, int height, bool fullscreen);
		void setResolution(int width, int height);
		// Nothing unless the options allow it.
		virtual void toggleFullscreen();
		// Windowed: the display resolution times the options' windowSizeFactor.
		void setFullscreen(bool fullscreen);

		// The client size in pixels.
		virtual int getWidth() const = 0;
		virtual int getHeight() const = 0;
		// The system's handle of the window.
		virtual void* getBackendId() const = 0;
		// The OpenGL context this window layer owns; null when it offers none.
		virtual GlContext* getGlContext() { return nullptr; }
		// The refresh rate of the display the window is on, in Hz; 0 when unknown.
		virtual int getDisplayRefreshRate() const { return 0; }

		// The main loop: frames until one fails or terminateMainLoop; every frame is presented.
		virtual void enterMainLoop();
		virtual bool updateOneFrame();
		// Hands the queued events to the delegates; back-ends pump their messages first.
		virtual void checkEvents();
		virtual void terminateMainLoop();
		virtual bool performUpdate(float timeDelta);

		virtual void showVirtualKeyboard();
		virtual void hideVirtualKeyboard();

		// The first name + extension that exists as a resource (or a file), as that candidate; "" when none does.
		virtual dstr findCursorResource(const dstr& name);
		virtual dstr findCursorFile(const dstr& name);
		// A cursor loaded from a resource, owned by the caller; null when none could be made.
		Cursor* createCursorFromResource(const dstr& name);
		// The base warns and answers null.
		virtual Cursor* createCursor(bool fromResource);

		// Back-end parameters; none exist on this platform.
		virtual dstr getParam(const dstr& param);
		virtual void setParam(const dstr& param, const dstr& value);

		// Hands a low-memory warning to the system delegate, logging the memory in use before and after.
		// The game raises it itself on a machine it knows to be short of memory.
		virtual void handleLowMemoryWarningEvent();

	protected:
		// The back-end side: what the system window reports and the render system's present. Back-ends
		// and the render system reach it through detail::WindowBackend (lib/vessa/src/WindowBackend.h).

		// Runs at the end of the render system's presentFrame.
		virtual void _presentFrame() = 0;

		virtual void handleMouseEvent(const MouseInputEvent::Type& type, const mvec2& position, const Key& keyCode);
		virtual void handleKeyEvent(const KeyInputEvent::Type& type, const Key& keyCode, uint32_t charCode);
		virtual void handleTouchEvent(const darray<mvec2>& touches);
		virtual void handleControllerEvent(const ControllerInputEvent::Type& type, int controllerIndex, const Button& buttonCode,
		                                   float axisValue);
		// The system delegate's answer; true without one.
		virtual bool handleQuitRequest(bool canCancel);
		virtual void handleFocusChangeEvent(bool focused);
		virtual void handleVirtualKeyboardChangeEvent(bool visible, float heightRatio);
		virtual void handleActivityChangeEvent(bool active);

		virtual void queueMouseEvent(const MouseInputEvent::Type& type, const mvec2& position, const Key& keyCode);
		virtual void queueKeyEvent(const KeyInputEvent::Type& type, const Key& keyCode, uint32_t charCode);
		// For back-ends that report single touch points: one finger acts as the left mouse button,
		// a second one cancels that press and switches to touch snapshots until all are lifted.
		virtual void queueTouchEvent(const MouseInputEvent::Type& type, const mvec2& position, int index);
		virtual void queueControllerEvent(const ControllerInputEvent::Type& type, int controllerIndex, const Button& buttonCode,
		                                  float axisValue);

		dstr name;
		bool created;
		dstr title;
		bool fullscreen;
		Options options;
		bool focused;
		bool running;
		bool paused;
		int lastWindowedWidth;
		int lastWindowedHeight;
		int fps;
		int fpsCount;
		float fpsTimer;
		float fpsResolution;
		float timeDeltaMaxLimit;
		int frameRateLimit;
		mvec2 cursorPosition;
		Cursor* cursor;
		bool cursorVisible;
		bool virtualKeyboardVisible;
		float virtualKeyboardHeightRatio;
		VirtualKeyboard* virtualKeyboard;
		InputMode inputMode;
		dmap<InputMode, InputMode> inputModeTranslations;
		darray<dstr> cursorExtensions;
		darray<mvec2> touches;
		bool multiTouchActive;
		darray<MouseInputEvent> mouseEvents;
		darray<KeyInputEvent> keyEvents;
		darray<darray<mvec2>> touchEvents;
		darray<ControllerInputEvent> controllerEvents;
		dmap<Key, Button> controllerEmulationKeys;
		dmap<Key, Button> controllerEmulationPositiveAxisKeys;
		dmap<Key, Button> controllerEmulationNegativeAxisKeys;
		Timer timer;
		UpdateDelegate* updateDelegate;
		MouseDelegate* mouseDelegate;
		KeyboardDelegate* keyboardDelegate;
		TouchDelegate* touchDelegate;
		ControllerDelegate* controllerDelegate;
		SystemDelegate* systemDelegate;

		// The time step of this frame: the timer's difference while focused, else 0.
		virtual float _calcTimeSinceLastFrame();
		// After a frame's present: sleeps out the rest of the frame's share of a second at the frame
		// rate, counted from the clock reading at the frame's start.
		void _waitForNextFrame(int64_t frameStart);
		// Tells the render system and the system delegate about a new client size.
		virtual void _setRenderSystemResolution(int width, int height, bool fullscreen);
		virtual void _refreshCursor();
		// Stores the mode, logs logPrefix + its name, moves the cursor out for Controller and tells the system delegate.
		void _applyInputMode(const InputMode& mode, const dstr& logPrefix);
	};
} // namespace vessa
