#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "vantor/Global.h"

namespace vessa
{
	class Cursor;
}

namespace System
{
	// The music playlists the start-up registers with the scene manager: name and the one song each
	// plays. Scenes and levels name them.
	const dmap<dstr, dstr>& musicPlaylists();

	// The game's application object: the window's per-frame entry, the GUI mode, the logical viewport
	// and the cursor, the start-up loading of the first frame and the answers to the window's events.
	class Global : public vantor::Global
	{
	public:
		// The viewport's shortest and widest shapes.
		static constexpr float minAspectDesktop = 1.333333f;
		static constexpr float minAspectMobile = 1.5f;
		static constexpr float maxAspect = 1.777778f;

		explicit Global(bool mobileGui);
		~Global() override;

		bool mobileGui = false;
		// x and y stay 0.
		mrect viewport;
		// Owned; made by data loading.
		vessa::Cursor* cursor = nullptr;

		bool onUpdate(float timeDelta) override;
		vantor::Context* createPreLoading() override;
		vantor::menu::Transition* createTransition() override;
		// The player is asked (the quit overlay); a quit that cannot be cancelled (the session ends) ends the
		// game as the overlay's yes does, so the level in progress and the profiles are saved on the way out.
		void onQuit(bool canCancel) override;
		void onWindowSizeChanged(int width, int height, bool fullscreen) override;
		void onInputModeChanged(const vessa::InputMode& mode) override;
		void onLowMemoryWarning() override;

		// The view height units high, as wide as the window's shape allows within the aspect limits.
		// A window without size (minimised) keeps the viewport it had.
		void updateViewport(float height);
		dstr getSystemPath() const { return systemPath; }
		// The per-user folder of the game's maker and product names, ending in "/".
		static dstr makeUserFolderPath();
		dstr getLogFilename() const { return logFilename; }

		// The viewport for a window of that size in pixels; an empty rectangle for a window without size.
		static mrect computeViewport(int windowWidth, int windowHeight, float height, bool mobileGui);

	protected:
		void _updateFrame() override;
		void _loadResources() override;
		// The frame's steps after the keep-running flag was set; throws the libraries' errors.
		bool _runFrame(float timeDelta);
	};

	// The game's one global object, or null outside System::init and System::destroy.
	extern Global* global;
} // namespace System
