/*
 * Turns the callbacks a window makes into data that a test can compare. Input and system callbacks
 * each build one line of text and pass it to add(), which appends it to calls, so the order of the
 * lines is the order of arrival. The frame callbacks stay out of that list: onUpdate() stores its
 * time step in updates and onPresent() raises a counter. Two fields set beforehand,
 * updatesUntilFalse and quitAnswer, decide what the caller is told.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dorvik/String.h"
#include "vessa/InputDelegate.h"
#include "vessa/SystemDelegate.h"
#include "vessa/UpdateDelegate.h"

namespace support
{
	// Every delegate interface at once; each call is recorded as text, so a test compares the
	// whole sequence with the expected one.
	class RecordingDelegates : public vessa::InputDelegate, public vessa::SystemDelegate, public vessa::UpdateDelegate
	{
	public:
		std::vector<std::string> calls;
		// One time step per onUpdate() call, so its size is also the number of frames run so far.
		std::vector<float> updates;
		// What onUpdate answers after this many updates (-1: always true).
		int updatesUntilFalse = -1;
		// Returned by onQuit() whatever canCancel says; set it to false to play a delegate that
		// refuses to quit.
		bool quitAnswer = true;
		int presents = 0;

		bool onUpdate(float timeDelta) override
		{
			this->updates.push_back(timeDelta);
			// The step is stored before the comparison, so the current update counts: with
			// updatesUntilFalse at 3 the sizes 1 and 2 answer true and the third update answers
			// false. A limit of 0 acts like 1.
			return (this->updatesUntilFalse < 0 || (int)this->updates.size() < this->updatesUntilFalse);
		}
		void onPresent() override { ++this->presents; }

		void onKeyDown(const vessa::Key& keyCode) override { this->add("onKeyDown(" + keyCode.getName() + ")"); }
		void onKeyUp(const vessa::Key& keyCode) override { this->add("onKeyUp(" + keyCode.getName() + ")"); }
		void onChar(uint32_t charCode) override { this->add(dorvik::format("onChar(0x%X)", charCode)); }

		void onMouseDown(const vessa::Key& keyCode) override { this->add("onMouseDown(" + keyCode.getName() + ")" + this->at()); }
		void onMouseUp(const vessa::Key& keyCode) override { this->add("onMouseUp(" + keyCode.getName() + ")" + this->at()); }
		void onMouseCancel(const vessa::Key& keyCode) override { this->add("onMouseCancel(" + keyCode.getName() + ")" + this->at()); }
		void onMouseMove() override { this->add("onMouseMove()" + this->at()); }
		void onMouseScroll(float x, float y) override { this->add(dorvik::format("onMouseScroll(%g,%g)", x, y)); }

		void onTouch(const darray<mvec2>& touches) override
		{
			dstr text = "onTouch(";
			for (int i = 0; i < touches.size(); ++i)
			{
				// Points are separated by a space and coordinates by a comma: (1,2) and (3.5,4)
				// give "onTouch(1,2 3.5,4)", and an empty list gives "onTouch()".
				text += dorvik::format(i > 0 ? " %g,%g" : "%g,%g", touches[i].x, touches[i].y);
			}
			this->add(text + ")");
		}

		void onButtonDown(int controllerIndex, const vessa::Button& buttonCode) override
		{
			this->add(dorvik::format("onButtonDown(%d,%s)", controllerIndex, buttonCode.getName().c_str()));
		}
		void onButtonUp(int controllerIndex, const vessa::Button& buttonCode) override
		{
			this->add(dorvik::format("onButtonUp(%d,%s)", controllerIndex, buttonCode.getName().c_str()));
		}
		void onControllerAxisChange(int controllerIndex, const vessa::Button& buttonCode, float axisValue) override
		{
			this->add(dorvik::format("onControllerAxisChange(%d,%s,%g)", controllerIndex, buttonCode.getName().c_str(), axisValue));
		}
		void onControllerConnectionChanged(int controllerIndex, bool connected) override
		{
			this->add(dorvik::format("onControllerConnectionChanged(%d,%s)", controllerIndex, connected ? "true" : "false"));
		}

		bool onQuit(bool canCancel) override
		{
			this->add(dorvik::format("onQuit(%s)", canCancel ? "true" : "false"));
			return this->quitAnswer;
		}
		void onWindowSizeChanged(int width, int height, bool fullscreen) override
		{
			this->add(dorvik::format("onWindowSizeChanged(%d,%d,%s)", width, height, fullscreen ? "true" : "false"));
		}
		void onWindowFocusChanged(bool focused) override
		{
			this->add(dorvik::format("onWindowFocusChanged(%s)", focused ? "true" : "false"));
		}
		void onInputModeChanged(const vessa::InputMode& inputMode) override
		{
			this->add("onInputModeChanged(" + inputMode.getName() + ")");
		}
		void onVirtualKeyboardChanged(bool visible, float heightRatio) override
		{
			this->add(dorvik::format("onVirtualKeyboardChanged(%s,%g)", visible ? "true" : "false", heightRatio));
		}
		void onLowMemoryWarning() override { this->add("onLowMemoryWarning()"); }

	private:
		// The mouse callbacks carry no coordinates, so the inherited position is read as it stands
		// at the moment of the call. %g drops trailing zeros: 10 and 20.5 become "@10,20.5".
		std::string at() const { return std::string(dorvik::format("@%g,%g", this->position.x, this->position.y)); }
		void add(const dstr& text) { this->calls.push_back(std::string(text)); }
	};
} // namespace support
