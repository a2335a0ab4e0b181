#pragma once

#include <atomic>

#include "dorvik/Exception.h"
#include "dorvik/String.h"
#include "dorvik/Thread.h"
#include "vessa/InputMode.h"
#include "vessa/UpdateDelegate.h"

namespace vantor
{
	class Context;
	namespace menu
	{
		class Transition;
	}

	// Base of the application's global object: the window's per-frame entry, the start-up loading
	// and the fatal-error display.
	class Global : public vessa::UpdateDelegate
	{
	public:
		Global(const dstr& guiPath, const dstr& companyName, const dstr& appName);
		~Global() override;
		Global(const Global&) = delete;
		Global& operator=(const Global&) = delete;

		// Set by the loading thread once the asynchronous part is done, read by frames on the main thread.
		std::atomic<bool> started{false};
		bool loading = false;
		Context* preLoading = nullptr;
		dstr systemPath;
		dstr logFilename;
		bool debugLogging = true;
		dstr guiPath;
		dstr companyName;
		dstr appName;
		dstr clickSound;
		bool showFps = false;
		bool debugKeys = false;
		bool showErrorBox = false;
		bool exitOnError = true;

		bool onUpdate(float timeDelta) override;
		virtual Context* createPreLoading() = 0;
		virtual menu::Transition* createTransition() = 0;
		virtual void finish();
		virtual void onQuit(bool /*canCancel*/) {}
		virtual void onWindowSizeChanged(int /*width*/, int /*height*/, bool /*fullscreen*/) {}
		virtual void onWindowFocusChanged(bool /*focused*/) {}
		virtual void onInputModeChanged(const vessa::InputMode& /*mode*/) {}
		virtual void onVirtualKeyboardChanged(bool /*visible*/, float /*heightRatio*/) {}
		virtual void onLowMemoryWarning() {}

		// An empty name plays clickSound.
		void playSound(const dstr& name);
		void renderPreLoadingFrame();
		// Logs, detaches the input delegates, optionally shows a box and ends the process.
		void showError(dorvik::_Exception exception);
		bool isLoadingThreadRunning() const { return loadingThread.isRunning(); }
		// Blocks until the loading thread has ended. The thread runs the subclass's hook, so this must happen before
		// the subclass part is destroyed (vantor::destroy does it); ~Global comes too late for that.
		void waitForLoadingThread();

	protected:
		// Holds its owner, so the plain thread function reaches the hook.
		class LoadingThread : public dorvik::Thread
		{
		public:
			LoadingThread(Global* owner);
			Global* owner;
		};

		LoadingThread loadingThread;

		virtual void _updateFrame() {}
		virtual void _loadResources() {}
		virtual void _loadResourcesAsync() {}
		void _drawPreLoading();
		// The end of showError; a seam so that tests see the exit without the process ending.
		virtual void _exitProcess(int code);

		static void _loadingThreadRoutine(dorvik::Thread* thread);
	};
} // namespace vantor
