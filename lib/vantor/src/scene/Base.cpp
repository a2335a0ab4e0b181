#include "vantor/scene/Base.h"

#include "dorvik/Log.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

namespace vantor::scene
{
	Base::Base(const dstr& name, const dstr& playlistName) : Context(name), playlist_name(playlistName) {}

	void Base::playPlaylist()
	{
		if (playlist_name != "" && sceneManager != nullptr)
		{
			sceneManager->tryPlayPlaylist(playlist_name, shuffle_playlist);
		}
	}

	void Base::setup()
	{
		dlog::debug(logTag, "Scene setup: " + getName());
		running = true;
		Context::setup();
		// The scene adapts to the input mode from its first frame, not only at the next change.
		onInputModeChanged(vessa::window != nullptr ? vessa::window->getInputMode() : vessa::InputMode::Mouse);
	}

	void Base::finish()
	{
		dlog::debug(logTag, "Scene finish: " + getName());
		Context::finish();
		finished = true;
	}
} // namespace vantor::scene
