/*
 * Runs one node of a tree of screens: a context owns its child menus and a dataset of UI objects,
 * and hands setup, update, drawing and input down the tree. The scene manager's state feeds each
 * frame: _startUpdate turns it into permission flags, and the later steps of update obey them. A
 * modal menu anywhere below takes over both the frame and the input, found level by level through
 * getModalMenu. Setup has to come first, because the dataset and its root are null until then and
 * the accessors answer with empty results.
 */
#include "vantor/Context.h"

#include "vessaui/Event.h"

#include <cmath>

#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "vantor/Global.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/menu/Base.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace vantor
{
	namespace
	{
		// Up to the next whole number: a value with a fraction gets 1 added, then the fraction is cut.
		float roundUp(float value)
		{
			// Negative values take the plain floor, so -1.5 gives -2 while 1.5 gives 2.
			return (value >= 0.0f && value != std::floor(value) ? std::floor(value + 1.0f) : std::floor(value));
		}
	} // namespace

	Context::Context(const dstr& name) : name(name) {}

	Context::~Context()
	{
		// The menus are owned, so deleting a context deletes the whole tree below it.
		for (Context* menu : menus)
		{
			delete menu;
		}
		delete dataset;
		for (auto& pair : luaButtonEvents)
		{
			delete pair.second;
		}
		for (vessaui::Event* event : retiredLuaButtonEvents)
		{
			delete event;
		}
	}

	dstr Context::getDatasetPath() const
	{
		return dorvik::Dir::joinPath(global != nullptr ? global->guiPath : dstr(""), name + ".gui");
	}

	darray<Context*> Context::getAllMenus() const
	{
		// Depth first: each menu is followed by its own descendants before its next sibling.
		darray<Context*> result;
		for (Context* menu : menus)
		{
			result.add(menu);
			result.add(menu->getAllMenus());
		}
		return result;
	}

	Context* Context::getMenu(const dstr& name) const
	{
		// Searches direct children only; the first of several equal names wins.
		for (Context* menu : menus)
		{
			if (menu->getName() == name)
			{
				return menu;
			}
		}
		return nullptr;
	}

	Context* Context::getModalMenu() const
	{
		// The result is the next step towards the modal menu, not always the menu itself. If A
		// holds B and B's modal menu is C, A returns B, B returns C and C returns null, so C
		// handles the call itself. Callers rely on this by calling the same method on the result.
		if (modalMenu != nullptr)
		{
			return modalMenu;
		}
		for (Context* menu : menus)
		{
			if (menu->getModalMenu() != nullptr)
			{
				return menu;
			}
		}
		return nullptr;
	}

	dstr Context::getText(const dstr& key) const
	{
		return (dataset != nullptr ? dataset->getText(key) : dstr(""));
	}

	vessaui::Object* Context::getObject(const dstr& name) const
	{
		return (dataset != nullptr ? dataset->getObject(name) : nullptr);
	}

	void Context::blockInput()
	{
		// The flag lasts only until the next _startUpdate sets it again; clearing the queue is
		// what drops clicks already made but not yet served.
		inputAllowed = false;
		callbackQueue.clear();
		if (dataset != nullptr)
		{
			dataset->onMouseCancel(vessa::Key::None);
		}
		for (Context* menu : menus)
		{
			menu->blockInput();
		}
	}

	void Context::waitFor(float seconds)
	{
		// A new wait replaces the remaining one instead of adding to it, and a negative value ends
		// it. The wait holds back input only; updates and animations go on.
		waitTime = (seconds > 0.0f ? seconds : 0.0f);
		for (Context* menu : menus)
		{
			menu->waitFor(seconds);
		}
	}

	void Context::registerTouchArea(vessaui::Object* object)
	{
		// The area is the object's rectangle at this moment, grown by 10 on each side: x 100 and
		// width 50 become x 90 and width 70. Later moves of the object are not followed.
		mrect rect = object->getBoundingRect();
		touchAreas[object] = mrect(rect.x - 10.0f, rect.y - 10.0f, rect.w + 20.0f, rect.h + 20.0f);
	}

	void Context::cullTouchAreas(float offset, float limit)
	{
		for (auto& pair : touchAreas)
		{
			const mrect& rect = pair.second;
			// The offset shifts the areas horizontally only, and touching an edge still counts as
			// inside. With x 90 and width 70, an offset of -160 puts the right edge at 0 and keeps
			// the object; -161 hides it.
			bool inside = (rect.x + rect.w + offset >= 0.0f && rect.x + offset <= limit);
			pair.first->setVisible(inside);
			// The event is sent only when the awake state really changes, so this can be called
			// repeatedly while scrolling.
			if (pair.first->isAwake() != inside)
			{
				pair.first->setAwake(inside);
				pair.first->notifyEvent("AwakeChanged", nullptr);
			}
		}
	}

	bool Context::isVisible() const
	{
		return (root != nullptr && root->isVisible() && root->getAlpha() > 0);
	}

	void Context::setVisible(bool value)
	{
		if (root != nullptr)
		{
			root->setVisible(value);
		}
	}

	bool Context::isEnabled() const
	{
		return (root != nullptr && root->isEnabled());
	}

	void Context::setEnabled(bool value)
	{
		if (root != nullptr && root->isEnabled() != value)
		{
			root->setEnabled(value);
			root->notifyEvent("EnabledChanged", nullptr);
		}
	}

	bool Context::isAnimated() const
	{
		return (dataset != nullptr && dataset->isAnimated());
	}

	bool Context::isWaitingAnimation() const
	{
		return (dataset != nullptr && dataset->isWaitingAnimation());
	}

	void Context::processEvents()
	{
		// Last menu first, the reverse of the drawing order, so menus drawn on top are served
		// before those beneath.
		for (int i = menus.size() - 1; i >= 0; --i)
		{
			menus[i]->processEvents();
		}
		if (dataset != nullptr)
		{
			dataset->processEvents();
		}
	}

	void Context::setup()
	{
		// The order matters: the menus must exist before they can be set up, and the buttons are
		// registered once the dataset's objects are there to be found.
		_createMenus();
		// A context without a name gets no dataset and serves only as a holder of menus.
		if (name != "")
		{
			createDataset();
			fitRoot();
		}
		for (Context* menu : menus)
		{
			menu->setup();
		}
		_registerButtons();
		inputAllowed = false;
		callbackQueue.clear();
		refresh();
	}

	void Context::finish()
	{
		for (Context* menu : menus)
		{
			menu->finish();
		}
	}

	void Context::update()
	{
		float delta = (sceneManager != nullptr ? sceneManager->timeDelta : 0.0f);
		time += delta;
		if (waitTime > 0.0f)
		{
			waitTime -= delta;
			if (waitTime < 0.0f)
			{
				waitTime = 0.0f;
			}
		}
		++frameCount;
		// Under a modal menu this context's own input, queued callbacks and dataset stand still,
		// as do its other menus; only its clock, wait time and _update go on.
		Context* modal = getModalMenu();
		if (modal != nullptr)
		{
			modal->update();
			_update();
			return;
		}
		// Must precede the steps below, since it resets the flags they test.
		_startUpdate();
		// A callback already waiting takes precedence over polled input in this frame.
		if (!isCallbackQueued() && inputAllowed)
		{
			_updateInput();
		}
		// While a switch to another scene is pending, callbacks are not served.
		if (sceneManager == nullptr || sceneManager->getNextScene() == nullptr)
		{
			_updateCallbacks();
		}
		if (updateAllowed)
		{
			_updateMenus();
		}
		if (displayUpdateAllowed)
		{
			if (dataset != nullptr)
			{
				dataset->update(delta);
			}
			_update();
		}
		_finishUpdate();
	}

	void Context::updateInactive()
	{
		_updateInactive();
	}

	void Context::_startUpdate()
	{
		// Everything is allowed afresh each frame and then withdrawn, so a block lasts only while
		// its cause does or until the next call.
		inputAllowed = true;
		updateAllowed = true;
		displayUpdateAllowed = true;
		SceneManager* manager = sceneManager;
		if (manager == nullptr)
		{
			return;
		}
		scene::Base* scene = manager->getScene();
		bool loading = (manager->settingUpScene || manager->isLoadingThreadRunning());
		// A running transition blocks input unless it is set to wait for the player's
		// confirmation.
		if (scene == nullptr || !scene->running || scene->finished || loading || waitTime > 0.0f ||
		    (transitionManager != nullptr && transitionManager->running && !transitionManager->waitForInput))
		{
			inputAllowed = false;
		}
		// Loading stops the menus' updates but leaves displayUpdateAllowed set, so this context's
		// dataset keeps being updated.
		if (loading)
		{
			updateAllowed = false;
		}
	}

	void Context::_updateMenus()
	{
		for (int i = menus.size() - 1; i >= 0; --i)
		{
			menus[i]->update();
		}
	}

	void Context::draw()
	{
		if (root != nullptr)
		{
			root->draw();
		}
		// Menus come after the root and in list order, so later ones cover earlier ones.
		for (Context* menu : menus)
		{
			menu->draw();
		}
	}

	bool Context::refresh()
	{
		return clearPreselection();
	}

	void Context::show()
	{
		setVisible(true);
		refresh();
		// Input stays off until the next _startUpdate, so the context does not react in the frame
		// that shows it.
		inputAllowed = false;
	}

	void Context::hide()
	{
		setVisible(false);
	}

	void Context::enable()
	{
		setEnabled(true);
		refresh();
		inputAllowed = false;
	}

	void Context::disable()
	{
		setEnabled(false);
		refresh();
	}

	void Context::onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext)
	{
		dlog::debugf(logTag, "Dialog: '%s'; Button: '%d'; Context: '%s'", dialogName.c_str(), buttonIndex, inputContext.c_str());
	}

	bool Context::onMouseDown(const vessa::Key& key)
	{
		// The pattern of all input handlers below: a modal menu gets the event exclusively;
		// otherwise every menu receives it, whatever the others return, and then this context.
		// Without a modal menu, the result tells only whether this context's own objects took the
		// event.
		Context* modal = getModalMenu();
		if (modal != nullptr)
		{
			return modal->onMouseDown(key);
		}
		for (Context* menu : menus)
		{
			menu->onMouseDown(key);
		}
		return (_takesInput() && dataset->onMouseDown(key));
	}

	bool Context::onMouseUp(const vessa::Key& key)
	{
		Context* modal = getModalMenu();
		if (modal != nullptr)
		{
			return modal->onMouseUp(key);
		}
		for (Context* menu : menus)
		{
			menu->onMouseUp(key);
		}
		return (_takesInput() && dataset->onMouseUp(key));
	}

	bool Context::onMouseCancel(const vessa::Key& key)
	{
		Context* modal = getModalMenu();
		if (modal != nullptr)
		{
			return modal->onMouseCancel(key);
		}
		for (Context* menu : menus)
		{
			menu->onMouseCancel(key);
		}
		return (_takesInput() && dataset->onMouseCancel(key));
	}

	bool Context::onMouseMove()
	{
		Context* modal = getModalMenu();
		if (modal != nullptr)
		{
			return modal->onMouseMove();
		}
		for (Context* menu : menus)
		{
			menu->onMouseMove();
		}
		return (_takesInput() && root != nullptr && root->onMouseMove());
	}

	bool Context::onMouseScroll(float x, float y)
	{
		Context* modal = getModalMenu();
		if (modal != nullptr)
		{
			return modal->onMouseScroll(x, y);
		}
		for (Context* menu : menus)
		{
			menu->onMouseScroll(x, y);
		}
		return (_takesInput() && root != nullptr && root->onMouseScroll(x, y));
	}

	bool Context::onKeyDown(const vessa::Key& key)
	{
		Context* modal = getModalMenu();
		if (modal != nullptr)
		{
			return modal->onKeyDown(key);
		}
		for (Context* menu : menus)
		{
			menu->onKeyDown(key);
		}
		return (_takesInput() && dataset->onKeyDown(key));
	}

	bool Context::onKeyUp(const vessa::Key& key)
	{
		Context* modal = getModalMenu();
		if (modal != nullptr)
		{
			return modal->onKeyUp(key);
		}
		for (Context* menu : menus)
		{
			menu->onKeyUp(key);
		}
		return (_takesInput() && dataset->onKeyUp(key));
	}

	bool Context::onChar(unsigned int charCode)
	{
		Context* modal = getModalMenu();
		if (modal != nullptr)
		{
			return modal->onChar(charCode);
		}
		for (Context* menu : menus)
		{
			menu->onChar(charCode);
		}
		return (_takesInput() && root != nullptr && root->onChar(charCode));
	}

	bool Context::onTouch(const darray<mvec2>& touches)
	{
		Context* modal = getModalMenu();
		if (modal != nullptr)
		{
			return modal->onTouch(touches);
		}
		for (Context* menu : menus)
		{
			menu->onTouch(touches);
		}
		return (_takesInput() && root != nullptr && root->onTouch(touches));
	}

	bool Context::onButtonDown(const vessa::Button& button)
	{
		Context* modal = getModalMenu();
		if (modal != nullptr)
		{
			return modal->onButtonDown(button);
		}
		for (Context* menu : menus)
		{
			menu->onButtonDown(button);
		}
		return (_takesInput() && dataset->onButtonDown(button));
	}

	bool Context::onButtonUp(const vessa::Button& button)
	{
		Context* modal = getModalMenu();
		if (modal != nullptr)
		{
			return modal->onButtonUp(button);
		}
		for (Context* menu : menus)
		{
			menu->onButtonUp(button);
		}
		return (_takesInput() && dataset->onButtonUp(button));
	}

	void Context::onWindowSizeChanged(int width, int height, bool fullscreen)
	{
		if (dataset != nullptr)
		{
			fitRoot();
		}
		for (Context* menu : menus)
		{
			menu->onWindowSizeChanged(width, height, fullscreen);
		}
	}

	void Context::onFocusChanged(bool focused)
	{
		// The scene manager's active flag decides here, not the argument, so it must be up to date
		// before this call. An open modal menu keeps the focus menu from being shown over it.
		if (sceneManager != nullptr && !sceneManager->active && focusMenu != nullptr && getModalMenu() == nullptr)
		{
			focusMenu->show();
		}
		for (Context* menu : menus)
		{
			menu->onFocusChanged(focused);
		}
	}

	void Context::onInputModeChanged(const vessa::InputMode& mode)
	{
		for (Context* menu : menus)
		{
			menu->onInputModeChanged(mode);
		}
	}

	vessaui::Object* Context::createDataset()
	{
		dataset = new vessaui::Dataset(getDatasetPath(), getName(), true);
		// The texts path has to be set before load.
		if (textsPath != "")
		{
			dataset->setTextsPaths(darray<dstr>{textsPath});
		}
		dataset->load();
		root = dataset->getRoot();
		return root;
	}

	void Context::fitRoot()
	{
		if (!fitRootEnabled || root == nullptr)
		{
			return;
		}
		mrect viewport = vessaui::getViewport();
		// A viewport without height would make the division below fail, so the root keeps its
		// size.
		if (viewport.h <= 0.0f)
		{
			return;
		}
		float aspect = viewport.w / viewport.h;
		// setWidth and setHeight move the children by their anchors and send "Resized".
		if (root->getWidth() > root->getHeight())
		{
			// A landscape root keeps its height and adapts its width. With a height of 1080 and a
			// viewport of 1000 by 700, the width is 1542.86, rounded up to 1543 so that no gap is
			// left at the edge.
			root->setWidth(roundUp(aspect * root->getHeight()));
		}
		else
		{
			// A portrait or square root keeps its width instead: 1080 wide in a viewport of 700 by
			// 1000 gives a height of 1543.
			root->setHeight(roundUp(root->getWidth() / aspect));
		}
		// The pivot is set from the new size to stay in the centre.
		root->setPivot(root->getWidth() * 0.5f, root->getHeight() * 0.5f);
	}
} // namespace vantor
