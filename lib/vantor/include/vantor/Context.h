#pragma once

#include <functional>

#include "bindra/Marshal.h"
#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vessa/InputMode.h"
#include "vessa/Key.h"

namespace vessa
{
	class Button;
}
namespace vessaui
{
	class Dataset;
	class Event;
	class EventArgs;
	class Object;
} // namespace vessaui

namespace vantor
{
	namespace menu
	{
		class Base;
	}

	// Base of every scene, menu, dialog and overlay: one UI dataset named after the context, child
	// contexts that follow it through every call, and the per-frame rules for input. Scripts see it as
	// "vantor.Context" or a class derived from it; deleting it makes their references stale.
	class Context : public bindra::Class
	{
	public:
		explicit Context(const dstr& name = "");
		~Context() override;
		Context(const Context&) = delete;
		Context& operator=(const Context&) = delete;

		dstr getLuaClassName() const override { return "vantor.Context"; }
		dstr getLuaMetatableName() const override { return "vantor.Context.__class_metatable"; }

		// Recomputed at the start of every update.
		bool inputAllowed = false;
		bool updateAllowed = true;
		bool displayUpdateAllowed = true;
		dstr textsPath;
		Context* modalMenu = nullptr;
		menu::Base* focusMenu = nullptr;
		Context* owner = nullptr;
		float time = 0.0f;
		// Input stays blocked while it is above 0; a pending scene switch waits for the scene's.
		float waitTime = 0.0f;
		int frameCount = 0;
		bool fitRootEnabled = true;
		// Object name to sound name for the objects of soundButtons; "" is silent.
		dmap<dstr, dstr> buttonSounds;
		bool tutorialFilterEnabled = false;
		darray<vessaui::Object*> tutorialExemptButtons;
		darray<vessaui::Object*> preselectableButtons;
		dstr confirmButtonName;
		dstr cancelButtonName;

		// Receives the clicked object; true when the click was consumed.
		using ButtonCallback = std::function<bool(vessaui::Object*)>;

		// The custom name, else the name.
		dstr getName() const { return customName != "" ? customName : name; }
		// The name given at construction.
		const dstr& getRootName() const { return name; }
		const dstr& getCustomName() const { return customName; }
		void setCustomName(const dstr& value) { customName = value; }
		vessaui::Dataset* getDataset() const { return dataset; }
		vessaui::Object* getRoot() const { return root; }
		const darray<Context*>& getMenus() const { return menus; }
		const dmap<vessaui::Object*, mrect>& getTouchAreas() const { return touchAreas; }
		dstr getDatasetPath() const;
		// Every descendant, depth first, each child before its own children.
		darray<Context*> getAllMenus() const;
		Context* getMenu(const dstr& name) const;
		// The modal menu, else the first child that leads to one.
		Context* getModalMenu() const;
		// "" and null without a dataset.
		dstr getText(const dstr& key) const;
		vessaui::Object* getObject(const dstr& name) const;
		virtual void blockInput();
		void waitFor(float seconds);
		void registerTouchArea(vessaui::Object* object);
		void cullTouchAreas(float offset, float limit);

		virtual bool isVisible() const;
		virtual void setVisible(bool value);
		virtual bool isEnabled() const;
		virtual void setEnabled(bool value);
		virtual bool isAnimated() const;
		virtual bool isWaitingAnimation() const;
		virtual void processEvents();
		virtual void setup();
		virtual void finish();
		virtual void update();
		virtual void updateInactive();
		virtual void draw();
		virtual bool refresh();
		virtual void show();
		virtual void hide();
		virtual void enable();
		virtual void disable();
		virtual void onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext);
		virtual bool onMouseDown(const vessa::Key& key);
		virtual bool onMouseUp(const vessa::Key& key);
		virtual bool onMouseCancel(const vessa::Key& key);
		virtual bool onMouseMove();
		virtual bool onMouseScroll(float x, float y);
		virtual bool onKeyDown(const vessa::Key& key);
		virtual bool onKeyUp(const vessa::Key& key);
		virtual bool onChar(unsigned int charCode);
		virtual bool onTouch(const darray<mvec2>& touches);
		virtual bool onButtonDown(const vessa::Button& button);
		virtual bool onButtonUp(const vessa::Button& button);
		virtual void onWindowSizeChanged(int width, int height, bool fullscreen);
		virtual void onFocusChanged(bool focused);
		virtual void onInputModeChanged(const vessa::InputMode& mode);
		virtual vessaui::Object* createDataset();
		virtual void fitRoot();

	protected:
		dstr name;
		dstr customName;
		vessaui::Dataset* dataset = nullptr;
		vessaui::Object* root = nullptr;
		darray<Context*> menus;
		dmap<vessaui::Object*, mrect> touchAreas;

		virtual void _createMenus() {}
		virtual void _registerButtons() {}
		virtual void _startUpdate();
		virtual void _finishUpdate() {}
		virtual void _updateInput();
		virtual void _updateMenus();
		virtual void _update() {}
		virtual void _updateInactive() {}
		// Runs at most one consumed queued click, then drops the rest.
		void _updateCallbacks();

		// Input reaches this context's own dataset.
		bool _takesInput() const { return (inputAllowed && displayUpdateAllowed && dataset != nullptr); }

		darray<vessaui::Object*> callbackQueue;
		dmap<vessaui::Object*, ButtonCallback> buttonCallbacks;
		darray<vessaui::Object*> soundButtons;
		vessaui::Object* preselectedButton = nullptr;
		// The Lua callback of each Lua button, owned; buttonCallbacks holds _callLuaButton for them.
		dmap<vessaui::Object*, vessaui::Event*> luaButtonEvents;
		// The Lua callback running now, and the ones replaced while it ran: deleted once it returns.
		vessaui::Event* runningLuaButtonEvent = nullptr;
		darray<vessaui::Event*> retiredLuaButtonEvents;

		// Binds a callback to the object's "Click"; a second binding replaces the first.
		void _registerButton(vessaui::Object* object, ButtonCallback callback);
		virtual void _queueCallback(vessaui::EventArgs* args);
		virtual bool _onButtonClick(vessaui::Object* object);
		// The click sound and the queued "Click" of a bound object.
		void _bindClick(vessaui::Object* object);
		// Preselection in touch mode, the tutorial step, then the callback; true when the callback ran.
		bool _serveButton(vessaui::Object* object, const ButtonCallback& callback);
		void _playClickSound(vessaui::Object* object);
		virtual bool _isButtonAllowed(vessaui::Object* object);
		void _clickNamed(const dstr& name, const darray<vessa::Key>& keys, bool& found);
		void _registerLuaButtonCallback(vessaui::Object* object);
		// Runs the object's Lua callback; always consumed (a Lua error is logged by the event).
		bool _callLuaButton(vessaui::Object* object);
		// Takes over event, replacing (and deleting) an earlier one of the object.
		void _setLuaButtonEvent(vessaui::Object* object, vessaui::Event* event, bool preselectable);

	public:
		bool isCallbackQueued() const;
		bool preselectButton(vessaui::Object* object);
		bool clearPreselection();
		vessaui::Object* getPreselectedButton() const { return preselectedButton; }
		// Bind a Lua callback to the object's clicks: a script run in the named environment ("" = the
		// globals), or a function with its arguments (registry references, taken over). A second
		// binding replaces the first. The preselectable forms also make the object preselectable in
		// touch input mode.
		void registerLuaButton(vessaui::Object* object, const dstr& script, const dstr& environment);
		void registerLuaButton(vessaui::Object* object, int functionReference, const darray<int>& argumentReferences);
		void registerLuaButtonPreselectable(vessaui::Object* object, const dstr& script, const dstr& environment);
		void registerLuaButtonPreselectable(vessaui::Object* object, int functionReference, const darray<int>& argumentReferences);
	};
} // namespace vantor
