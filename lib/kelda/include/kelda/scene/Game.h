#pragma once

#include "dorvik/Array.h"
#include "tarvos/scene/Map.h"

namespace vantor::menu
{
	class Base;
}

namespace vessaui
{
	class CallbackObject;
}

namespace kelda
{
	namespace game
	{
		class Customer;
		class MapItem;
		class MapItemProcessor;
	} // namespace game

	namespace scene
	{
		// The scene a level is played in: it drives the game state every frame, turns the player's click
		// into an activation, keeps a view for every customer, station and processor, saves every 15 s of
		// scene time and writes the level's result into the profile. The game derives it and supplies
		// the five in-level menus.
		class Game : public tarvos::scene::Map
		{
		public:
			// Seconds of scene time between two autosaves.
			static constexpr float autosaveInterval = 15.0f;

			// Not owned: children of the scene, which deletes them.
			vantor::menu::Base* messageMenu = nullptr;
			vantor::menu::Base* dynamicMenu = nullptr;
			vantor::menu::Base* guiMenu = nullptr;
			vantor::menu::Base* finishMenu = nullptr;
			vantor::Context* pauseMenu = nullptr;
			// Not owned: the objects that have a view.
			darray<game::Customer*> customers;
			darray<game::MapItem*> mapItems;
			darray<game::MapItemProcessor*> mapItemProcessors;
			// This scene saves the game and the profiles and lets serving save.
			bool savingEnabled = true;
			// Over the objects view: the customers' patience and the processors' progress; destroyed with it.
			vessaui::CallbackObject* timersDebugView = nullptr;
			// Over the graph view: where customers stand in the queues and where they are served from;
			// destroyed with it.
			vessaui::CallbackObject* queuesDebugView = nullptr;

			explicit Game(const dstr& name = "", const dstr& playlistName = "");
			~Game() override;

			dstr getLuaClassName() const override { return "kelda.scene.Game"; }
			dstr getLuaMetatableName() const override { return "kelda.scene.Game.__class_metatable"; }

			void setup() override;
			void finish() override;
			void onFocusChanged(bool focused) override;
			void createObserverset() override;
			void _createObjectsDebugView() override;
			void _destroyObjectsDebugView() override;
			void _createGraphDebugView() override;
			void _destroyGraphDebugView() override;

			// A script of the game state's interpreter is running or waiting.
			static bool isInterpreterBusy();
			// Declares the script class "kelda.scene.Game" (after "tarvos.scene.Map"); it adds no members.
			static void _registerLuaMethods();

		protected:
			// Owned by the scene's menu list.
			void _createMenus() override;
			void _startUpdate() override;
			void _updateInput() override;
			// The game step, the child contexts, the autosave and the message windows.
			void _updateMenus() override;
			// The views, then views for the objects that are new.
			void _update() override;

			virtual vantor::menu::Base* _createMessageMenu() = 0;
			virtual vantor::menu::Base* _createDynamicMenu() = 0;
			virtual vantor::menu::Base* _createGuiMenu() = 0;
			virtual vantor::menu::Base* _createFinishMenu() = 0;
			virtual vantor::Context* _createPauseMenu() = 0;
			virtual void _updateGame();
			virtual void _onLevelStarted(bool atSetup);
			virtual void _onTimeUp();
			// Writes the result into the profile.
			virtual void _onLevelFinished();
			virtual bool _canFinishLevel();
			virtual void _showFinishMenu();

			// The game and the profiles, when this scene saves.
			void _save();
			// Through the save manager and the profile manager; a test scene counts or skips them.
			virtual void _saveGame();
			virtual void _saveProfiles();
			// The views of the customers, stations and processors the scene has not seen yet.
			void _addViews();
			void _recordUsedItems();
			void _drawTimersDebugView(vessaui::CallbackObject* view);
			static void _drawTimers(vessaui::CallbackObject* view);
			// A square where a place is served from where the customer stands, else an arrow from the
			// serving point to the place.
			void _drawQueuesDebugView(vessaui::CallbackObject* view);
			static void _drawQueues(vessaui::CallbackObject* view);
			// Made over the parent view, filling it, drawn by draw; the scene is the owner of record.
			vessaui::CallbackObject* _createOverDebugView(vessaui::CallbackObject* parent, void (*draw)(vessaui::CallbackObject*));
		};
	} // namespace scene
} // namespace kelda
