#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "bindra/Marshal.h"
#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "dorvik/Thread.h"
#include "dorvik/Vector2.h"
#include "vessa/Key.h"
#include "vessa/SystemDelegate.h"

namespace vessa
{
	class Button;
}
namespace sonra
{
	class MultiPlaylist;
}
namespace vessaui
{
	class Dataset;
	class Texture;
} // namespace vessaui

namespace vantor
{
	class Context;
	namespace menu
	{
		class Dialog;
		class Overlay;
		class Transition;
	} // namespace menu
	namespace scene
	{
		class Base;
	}

	// Owns the scenes, menus, datasets and playlist groups and drives them frame by frame; the
	// window's system-event delegate. Scripts see it as "vantor.SceneManager".
	class SceneManager : public vessa::SystemDelegate, public bindra::Class
	{
	public:
		using Factory = std::function<scene::Base*()>;

		SceneManager(menu::Transition* transition, bool useAsyncLoading);
		~SceneManager() override;
		SceneManager(const SceneManager&) = delete;
		SceneManager& operator=(const SceneManager&) = delete;

		dstr getLuaClassName() const override;
		dstr getLuaMetatableName() const override;

		bool running = false;
		bool active = true;
		bool finished = false;
		bool useAsyncLoading = false;
		bool justSetUp = true;
		bool asyncLoadPending = true;
		bool settingUpScene = false;
		float timeDelta = 0.0f;
		float time = 0.0f;
		int frameCount = 0;
		// The configured limits a setup frame lowered, restored the frame after: -1 when none was lowered.
		int savedUploadLimit = -1;
		int savedWaitingLimit = -1;
		// When the last scene was set up (scene time); -1 once its transition is over, its textures are in and
		// what the scenes before left has gone.
		float setUpAt = -1.0f;
		// When the last scene went (scene time) and its name, until the next one is set up; -1 and "" otherwise.
		float releasedAt = -1.0f;
		dstr releasedName;
		// A scene set up on the loading thread leaves unloading textures (GL) to the main thread's next frame.
		std::atomic<bool> releaseOnMainThread{false};

		scene::Base* getScene() const { return scene; }
		scene::Base* getNextScene() const { return nextScene; }
		const dstr& getSceneName() const { return sceneName; }
		const dstr& getPreviousSceneName() const { return previousSceneName; }
		menu::Transition* getTransition() const { return transition; }
		const darray<dstr>& getActiveDatasets() const { return activeDatasets; }
		darray<vessaui::Dataset*> getDatasets() const { return datasets; }
		darray<menu::Overlay*> getOverlays() const { return overlays; }
		darray<menu::Dialog*> getDialogs() const { return dialogs; }
		const dmap<dstr, sonra::MultiPlaylist*>& getPlaylists() const { return playlists; }
		bool isLoadingThreadRunning() const { return loadingThread.isRunning(); }
		// Blocks until the loading thread has ended (tests and shut-down).
		void waitForLoadingThread() { loadingThread.join(); }

		void registerScene(const dstr& name, Factory factory);
		bool switchScene(const dstr& name);
		void switchPreviousScene();
		void restartScene();
		void finish() { finished = true; }
		bool isSceneLoading() const;

		// Takes ownership; a dataset already registered or owned by a context is refused (both
		// owners would delete it).
		void registerDataset(vessaui::Dataset* dataset);
		vessaui::Dataset* findDataset(const dstr& name) const;
		void activateDataset(const dstr& name, bool load);
		void deactivateDataset(const dstr& name);
		void registerOverlay(menu::Overlay* overlay);
		void registerDialog(menu::Dialog* dialog);
		menu::Overlay* findOverlay(const dstr& name) const;
		menu::Dialog* findDialog(const dstr& name) const;
		// Shows the named dialog for caller over owner; the input state is on top while it is open.
		menu::Dialog* showDialog(const dstr& name, Context* caller, Context* owner, const darray<dstr>& texts, const dstr& inputStateName);
		menu::Dialog* showDialog(const dstr& name, Context* caller, Context* owner, const dstr& text, const dstr& inputStateName);

		void registerPlaylist(const dstr& name, sonra::MultiPlaylist* group);
		void tryPlayPlaylist(const dstr& name, bool shuffle);
		void stopPlaylists(float fadeTime);
		void pausePlaylists(float fadeTime);
		void enablePlaylists();
		void disablePlaylists();
		void stopAudio();

		// The frame-rate and memory text of the debug display.
		static dstr makeDebugText(int fps, uint64_t ramBytes, int64_t vramBytes);

		bool trySceneRefresh();
		void blockInput();
		menu::Overlay* getActiveOverlay() const;
		// The overlays last to first, the transition menu, the scene, the dialogs last to first.
		darray<Context*> getContexts() const;

		// The event pass the global object runs before the frame.
		void _processEvents();
		void update(float timeDelta);

		// The input recorder's events: to the active always-modal overlay, else to the shown
		// overlays and the live scene.
		void onMouseDown(const vessa::Key& key);
		void onMouseUp(const vessa::Key& key);
		void onMouseCancel(const vessa::Key& key);
		void onMouseMove();
		void onMouseScroll(float x, float y);
		void onKeyDown(const vessa::Key& key);
		void onKeyUp(const vessa::Key& key);
		void onChar(unsigned int charCode);
		void onTouch(const darray<mvec2>& touches);
		void onButtonDown(const vessa::Button& button);
		void onButtonUp(const vessa::Button& button);

		bool onQuit(bool canCancel) override;
		void onWindowSizeChanged(int width, int height, bool fullscreen) override;
		void onWindowFocusChanged(bool focused) override;
		void onInputModeChanged(const vessa::InputMode& mode) override;
		void onVirtualKeyboardChanged(bool visible, float heightRatio) override;
		void onLowMemoryWarning() override;

	protected:
		class LoadingThread : public dorvik::Thread
		{
		public:
			explicit LoadingThread(SceneManager* owner);
			SceneManager* owner;
			// Waits for the routine without asking it to stop.
			void join() { _join(); }
		};

		scene::Base* scene = nullptr;
		scene::Base* nextScene = nullptr;
		dstr sceneName;
		dstr previousSceneName;
		dmap<dstr, Factory> sceneFactories;
		darray<vessaui::Dataset*> datasets;
		darray<dstr> activeDatasets;
		darray<menu::Overlay*> overlays;
		darray<menu::Dialog*> dialogs;
		menu::Transition* transition = nullptr;
		dmap<dstr, sonra::MultiPlaylist*> playlists;
		LoadingThread loadingThread;

		bool _isSceneLive() const;
		void _start();
		// False when the frame ends in the switch step.
		bool _switchStep();
		void _regularPath();
		// Off the main thread, the unloading of textures waits for the main thread (releaseOnMainThread).
		void _setupScene(bool onMainThread = true);
		void _releaseLastScenesTextures();
		// The textures the contexts and their menus show: those of their visible objects.
		static darray<vessaui::Texture*> _findShownTextures(const darray<Context*>& owners);
		// Unloads the managed textures of the shared datasets that nothing has drawn since the last scene went
		// and that the scene just set up does not show.
		void _releaseOutgoingTextures();
		void _loadSceneAsync();
		void _updatePass();
		void _drawPass();
		void _drawDebugText();
		void _serveDebugKeys(float& delta);

		static void _loadSceneAsyncRoutine(dorvik::Thread* thread);
		// rootCall gives the event to an overlay's root object, sceneCall to the scene.
		template <class R, class S> void _dispatch(R rootCall, S sceneCall);
	};
} // namespace vantor
