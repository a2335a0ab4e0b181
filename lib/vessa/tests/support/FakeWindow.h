#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dorvik/Log.h"
#include "dorvik/String.h"
#include "vessa/Cursor.h"
#include "vessa/Window.h"

namespace support
{
	// A window without a system window: a client size that follows setResolution, an optional
	// script that queues what a system would report at each pump, and the base's state and its back-end
	// side (what a system window reports: input, focus, quit requests) in the open.
	class FakeWindow : public vessa::Window
	{
	public:
		int width = 800;
		int height = 600;
		int presents = 0;
		// What getBackendId answers; the message box takes it as its owner.
		void* backendId = nullptr;
		// Recorded in the log, so the order against the render system's calls can be seen.
		int unassigns = 0;
		// createCursor makes base cursors instead of refusing.
		bool makesCursors = false;
		std::vector<std::string> resolutions;
		// Runs at the start of every checkEvents, where a back-end pumps its messages.
		std::function<void(FakeWindow& window)> pump;

		using vessa::Window::handleActivityChangeEvent;
		using vessa::Window::handleControllerEvent;
		using vessa::Window::handleFocusChangeEvent;
		using vessa::Window::handleKeyEvent;
		using vessa::Window::handleMouseEvent;
		using vessa::Window::handleQuitRequest;
		using vessa::Window::handleTouchEvent;
		using vessa::Window::handleVirtualKeyboardChangeEvent;
		using vessa::Window::queueControllerEvent;
		using vessa::Window::queueKeyEvent;
		using vessa::Window::queueMouseEvent;
		using vessa::Window::queueTouchEvent;

		using vessa::Window::controllerEvents;
		using vessa::Window::cursorPosition;
		using vessa::Window::focused;
		using vessa::Window::fpsCount;
		using vessa::Window::fpsTimer;
		using vessa::Window::fullscreen;
		using vessa::Window::keyEvents;
		using vessa::Window::lastWindowedHeight;
		using vessa::Window::lastWindowedWidth;
		using vessa::Window::mouseEvents;
		using vessa::Window::multiTouchActive;
		using vessa::Window::paused;
		using vessa::Window::running;
		using vessa::Window::setResolution;
		using vessa::Window::touches;
		using vessa::Window::touchEvents;

		explicit FakeWindow(const dstr& name = "FakeWindow") { this->name = name; }

		bool create(int width, int height, bool fullscreen, const dstr& title, Options options) override
		{
			if (!vessa::Window::create(width, height, fullscreen, title, options))
			{
				return false;
			}
			this->width = width;
			this->height = height;
			return true;
		}
		int getWidth() const override { return this->width; }
		int getHeight() const override { return this->height; }
		void* getBackendId() const override { return this->backendId; }
		void unassign() override
		{
			++this->unassigns;
			dlog::write("test", "unassign " + this->name);
		}
		void _presentFrame() override { ++this->presents; }
		void checkEvents() override
		{
			if (this->pump)
			{
				this->pump(*this);
			}
			vessa::Window::checkEvents();
		}
		vessa::Cursor* createCursor(bool fromResource) override
		{
			return (this->makesCursors ? new vessa::Cursor(fromResource) : vessa::Window::createCursor(fromResource));
		}
		void setResolution(int width, int height, bool fullscreen) override
		{
			this->resolutions.push_back(std::string(dorvik::format("%dx%d %s", width, height, fullscreen ? "fullscreen" : "windowed")));
			this->width = width;
			this->height = height;
			this->fullscreen = fullscreen;
			this->_setRenderSystemResolution(width, height, fullscreen);
		}
	};
} // namespace support
