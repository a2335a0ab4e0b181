// The scene manager's input dispatch.
#include "vantor/SceneManager.h"
#include "vantor/menu/Overlay.h"
#include "vantor/scene/Base.h"
#include "vessa/Key.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace vantor
{
	// Both receivers come in as callables, so the choice of who gets an event is written once and
	// each handler below supplies only its pair of lambdas. They capture the arguments by
	// reference, which holds because they are called before this returns and are not stored.
	template <class R, class S> void SceneManager::_dispatch(R rootCall, S sceneCall)
	{
		if (!running)
		{
			return;
		}
		// An active overlay takes the event alone. The scene and the other overlays get nothing,
		// even when its root is null and so nothing is delivered.
		menu::Overlay* active = getActiveOverlay();
		if (active != nullptr)
		{
			if (active->getRoot() != nullptr)
			{
				rootCall(active->getRoot());
			}
			vessaui::processEvents();
			return;
		}
		// Without a live scene the shown overlays are skipped too. This check must stay ahead of
		// the scene call below, which passes the scene on without a null test.
		if (!_isSceneLive())
		{
			return;
		}
		// Every shown overlay sees the event together with the scene: nothing is consumed here.
		for (int i = overlays.size() - 1; i >= 0; --i)
		{
			// Runs from the last overlay to the first: three overlays are visited as 2, 1, 0. An
			// empty list starts at -1 and skips the loop.
			menu::Overlay* overlay = overlays[i];
			// An always_modal overlay is passed over here, so this dispatch reaches it only
			// through the active branch above.
			if (!overlay->always_modal && overlay->getRoot() != nullptr && overlay->isShownForInput())
			{
				rootCall(overlay->getRoot());
			}
		}
		sceneCall(scene);
		vessaui::processEvents();
	}

	void SceneManager::onMouseDown(const vessa::Key& key)
	{
		_dispatch([&](vessaui::Object* root) { root->onMouseDown(key); }, [&](Context* context) { context->onMouseDown(key); });
	}

	void SceneManager::onMouseUp(const vessa::Key& key)
	{
		_dispatch([&](vessaui::Object* root) { root->onMouseUp(key); }, [&](Context* context) { context->onMouseUp(key); });
	}

	void SceneManager::onMouseCancel(const vessa::Key& key)
	{
		_dispatch([&](vessaui::Object* root) { root->onMouseCancel(key); }, [&](Context* context) { context->onMouseCancel(key); });
	}

	void SceneManager::onMouseMove()
	{
		_dispatch([&](vessaui::Object* root) { root->onMouseMove(); }, [&](Context* context) { context->onMouseMove(); });
	}

	void SceneManager::onMouseScroll(float x, float y)
	{
		_dispatch([&](vessaui::Object* root) { root->onMouseScroll(x, y); }, [&](Context* context) { context->onMouseScroll(x, y); });
	}

	void SceneManager::onKeyDown(const vessa::Key& key)
	{
		_dispatch([&](vessaui::Object* root) { root->onKeyDown(key); }, [&](Context* context) { context->onKeyDown(key); });
	}

	void SceneManager::onKeyUp(const vessa::Key& key)
	{
		_dispatch([&](vessaui::Object* root) { root->onKeyUp(key); }, [&](Context* context) { context->onKeyUp(key); });
	}

	void SceneManager::onChar(unsigned int charCode)
	{
		_dispatch([&](vessaui::Object* root) { root->onChar(charCode); }, [&](Context* context) { context->onChar(charCode); });
	}

	void SceneManager::onTouch(const darray<mvec2>& touches)
	{
		_dispatch([&](vessaui::Object* root) { root->onTouch(touches); }, [&](Context* context) { context->onTouch(touches); });
	}

	void SceneManager::onButtonDown(const vessa::Button& button)
	{
		_dispatch([&](vessaui::Object* root) { root->onButtonDown(button); }, [&](Context* context) { context->onButtonDown(button); });
	}

	void SceneManager::onButtonUp(const vessa::Button& button)
	{
		_dispatch([&](vessaui::Object* root) { root->onButtonUp(button); }, [&](Context* context) { context->onButtonUp(button); });
	}
} // namespace vantor
