#pragma once

#include <functional>

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vantor/TempState.h"

namespace tarvos
{
	namespace game
	{
		class Map;
		class MapLayer;
		class MapObject;
	} // namespace game

	// The unsaved per-run state of the framework: where the map is shown, what the pointer hovers, where
	// the current press started, what is selected, the layer selection is limited to, and the display
	// switches of borders and shadows. Abstract: the game derives the single instance.
	class TempState : public vantor::TempState
	{
	public:
		// Whole numbers: the map scene copies them from its main object.
		mvec2 mapOffset;
		// Not owned; cleared before the object they point to is deleted.
		game::MapObject* hovered = nullptr;
		game::MapObject* pushed = nullptr;
		game::MapObject* selected = nullptr;
		game::MapLayer* mapLayer = nullptr;
		bool allObjectsSelectable = false;
		bool mapObjectBordersVisible = true;
		bool mapObjectShadowsVisible = true;

		TempState() = default;
		~TempState() override;

		dstr getLuaClassName() const override { return "tarvos.TempState"; }
		dstr getLuaMetatableName() const override { return "tarvos.TempState.__class_metatable"; }

		// Also forgets the pointers and restores the switches; the map offset stays.
		void clear() override;
		void update() override;

		// The pointer in map space: this frame's last press (else release) position, else the cursor.
		// Without a running map the point is not transformed.
		virtual mvec2 getCursorMapPosition();
		// The candidates for hover, in map order; empty without a running map.
		virtual darray<game::MapObject*> getSelectableObjects();

		// The topmost candidate under the pointer, no tutorial filter.
		void selectHover();
		// selectHover, then the tutorial's object filter.
		void updateInput();
		// On a pointer press: true when the press starts on an allowed hovered object.
		bool startSelection();
		// On a pointer release: completes the click started on the same object; true when it did. A
		// tutorial keeps the last selection over a refused click, so only this answer tells a new one.
		bool select();
		void deselect();
		bool canSelectGui() const;
		bool canSelectObject() const;
		bool canSelectCustom() const;
		bool canDeselect() const;

		// Forgets every pointer into the object, or with a null object every pointer into the map.
		void _release(game::Map* map, game::MapObject* object);

		// What the game state holding the running map passes on when the map's objects go: the pointers
		// are forgotten, then the listeners below are told.
		void _releasing(game::Map* map, game::MapObject* object);
		// Told by _releasing after the temporary state forgot the object, and by a game state without a
		// temporary state for its map (the views let go all the same); the key removes it again.
		static void addReleaseListener(const void* key, std::function<void(game::Map*, game::MapObject*)> listener);
		static void removeReleaseListener(const void* key);
		static void _tellReleaseListeners(game::Map* map, game::MapObject* object);
		// Opens the Lua class "tarvos.TempState".
		static void _registerLuaMethods();

	protected:
		// True when the framework's game state runs a map; otherwise one debug line naming the operation.
		bool _checkMap(const char* operation) const;
	};
} // namespace tarvos
