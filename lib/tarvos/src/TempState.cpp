/*
 * Keeps track of the map object under the cursor, the one pressed and the one selected. A press
 * copies hovered to pushed, and a release turns pushed into selected if the cursor is still on the
 * same object. While a tutorial is active, a miss leaves the earlier choice alone and the
 * selection data decides what may be picked. The object pointers are borrowed, so _releasing() has
 * to be told before an object or map goes away; it clears them and informs the registered
 * listeners.
 */
#include "tarvos/TempState.h"

#include <utility>

#include "dorvik/Log.h"
#include "ludra/GameState.h"
#include "ludra/Position2.h"
#include "tarvos/GameState.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"
#include "vantor/GameState.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessaui/vessaui.h"

namespace tarvos
{
	namespace
	{
		struct ReleaseListener
		{
			// Identifies the listener for replacing and removing; it is compared, never
			// dereferenced.
			const void* key;
			std::function<void(game::Map*, game::MapObject*)> call;
		};

		darray<ReleaseListener>& releaseListeners()
		{
			// Created on first use, so listeners can be added even during static initialization.
			static darray<ReleaseListener> listeners;
			return listeners;
		}

		bool tutorialActive()
		{
			return (vantor::gameState != nullptr && vantor::gameState->tutorialActive);
		}
	} // namespace

	TempState::~TempState() = default;

	void TempState::clear()
	{
		vantor::TempState::clear();
		this->hovered = nullptr;
		this->pushed = nullptr;
		this->selected = nullptr;
		this->mapLayer = nullptr;
		this->allObjectsSelectable = false;
		this->mapObjectBordersVisible = true;
		this->mapObjectShadowsVisible = true;
	}

	void TempState::update()
	{
		if (vantor::sceneManager != nullptr)
		{
			this->time += vantor::sceneManager->timeDelta;
		}
	}

	bool TempState::_checkMap(const char* operation) const
	{
		if (currentMap() != nullptr)
		{
			return true;
		}
		dlog::debugf(logTag, "TempState::%s() called without a running map.", operation);
		return false;
	}

	// Prefers the last recorded press or release position to the present cursor, so a click still
	// counts where it happened if the cursor has moved on. A press goes before a release. Without
	// a map the position is returned untransformed.
	mvec2 TempState::getCursorMapPosition()
	{
		mvec2 position = vessaui::getCursorPosition();
		vantor::Input* input = vantor::input;
		if (input != nullptr)
		{
			darray<mvec2> positions;
			if (input->isMouseTriggered())
			{
				positions = input->getMouseDownPositions();
			}
			else if (input->isMouseReleased())
			{
				positions = input->getMouseUpPositions();
			}
			if (positions.size() > 0)
			{
				position = positions[positions.size() - 1];
			}
		}
		if (!this->_checkMap("getCursorMapPosition"))
		{
			return position;
		}
		return currentMap()->transformToLocalSpace(position);
	}

	darray<game::MapObject*> TempState::getSelectableObjects()
	{
		darray<game::MapObject*> result;
		game::Map* map = currentMap();
		if (map == nullptr)
		{
			return result;
		}
		darray<game::MapObject*> candidates;
		if (this->allObjectsSelectable)
		{
			candidates = map->getMapObjects();
		}
		else
		{
			for (game::MapObject* mapObject : map->getInteractables())
			{
				auto* interactable = dynamic_cast<game::Interactable*>(mapObject);
				if (interactable != nullptr && interactable->isEnabled() && interactable->canActivate())
				{
					candidates.add(mapObject);
				}
			}
		}
		for (game::MapObject* mapObject : candidates)
		{
			// Applies to both sources: objects that have an owner are left out, and a set mapLayer
			// admits only its own objects.
			if (mapObject->owner == nullptr && (this->mapLayer == nullptr || mapObject->mapLayer == this->mapLayer))
			{
				result.add(mapObject);
			}
		}
		return result;
	}

	void TempState::selectHover()
	{
		this->hovered = nullptr;
		if (!this->_checkMap("selectHover"))
		{
			return;
		}
		const ludra::Position2 cursor(this->getCursorMapPosition());
		game::MapObject* best = nullptr;
		for (game::MapObject* candidate : this->getSelectableObjects())
		{
			const ludra::Position2 position = candidate->getMapPosition();
			const ludra::Position2 size = candidate->getMapSize();
			// 64-bit: positions near the edges of the integer range must not wrap.
			const long long left = (long long)position.x - size.x / 2;
			// The position is the middle of the bottom edge. At (100, 200) with size (40, 60) the
			// box covers x from 80 to 119 and y from 140 to 199; the far edges are excluded, so
			// boxes side by side do not share a point.
			const long long top = (long long)position.y - size.y;
			if (left <= cursor.x && cursor.x < left + size.x && top <= cursor.y && cursor.y < top + size.y)
			{
				// The highest z-order wins; on a tie the earlier candidate stays.
				if (best == nullptr || candidate->getZOrder() > best->getZOrder())
				{
					best = candidate;
				}
			}
		}
		this->hovered = best;
	}

	void TempState::updateInput()
	{
		this->selectHover();
		// An object that may not be selected is not shown as hovered either.
		if (this->hovered != nullptr && !this->_checkSelectObject(darray<dstr>{this->hovered->getId()}))
		{
			this->hovered = nullptr;
		}
	}

	bool TempState::startSelection()
	{
		if (!this->_checkMap("startSelection"))
		{
			return false;
		}
		// With hover effects off, hovered is looked up at the moment of the press.
		if (!vessaui::isHoverEffectEnabled())
		{
			this->updateInput();
		}
		if (this->hovered != nullptr && this->checkSelect(darray<dstr>{this->hovered->getId()}))
		{
			this->pushed = this->hovered;
			return true;
		}
		// During a tutorial a miss keeps the object pressed before.
		if (!tutorialActive())
		{
			this->pushed = nullptr;
		}
		return false;
	}

	bool TempState::select()
	{
		if (!this->_checkMap("select"))
		{
			return false;
		}
		const bool hoverEffect = vessaui::isHoverEffectEnabled();
		if (!hoverEffect)
		{
			this->updateInput();
		}
		bool selection = false;
		// Press and release have to hit the same object.
		if (this->hovered != nullptr && this->hovered == this->pushed)
		{
			this->selected = this->pushed;
			this->pushed = nullptr;
			selection = true;
		}
		else if (!tutorialActive())
		{
			this->selected = nullptr;
			this->pushed = nullptr;
		}
		// Here hovered was looked up just for this call, so it must not linger.
		if (!hoverEffect)
		{
			this->hovered = nullptr;
		}
		// A successful selection hands the prepared step index to the game state.
		if (selection && tutorialActive())
		{
			vantor::gameState->tutorialStepIndex = this->tutorialStepIndex;
		}
		return selection;
	}

	void TempState::deselect()
	{
		this->pushed = nullptr;
		this->selected = nullptr;
	}

	// In a tutorial an empty list blocks this kind of selection altogether; the two methods below
	// follow the same rule.
	bool TempState::canSelectGui() const
	{
		return (!tutorialActive() || this->selectGuiData.size() > 0);
	}

	bool TempState::canSelectObject() const
	{
		return (!tutorialActive() || this->selectObjectData.size() > 0);
	}

	bool TempState::canSelectCustom() const
	{
		return (!tutorialActive() || this->selectCustomData.size() > 0);
	}

	bool TempState::canDeselect() const
	{
		return !tutorialActive();
	}

	void TempState::_release(game::Map* map, game::MapObject* object)
	{
		game::MapObject** pointers[] = {&this->hovered, &this->pushed, &this->selected};
		for (game::MapObject** pointer : pointers)
		{
			// With an object given, only pointers to it are cleared. A null object stands for the
			// whole map, so pointers to any of its objects go. With both null nothing changes.
			if (*pointer != nullptr && (*pointer == object || (object == nullptr && map != nullptr && map->mapObjects.has(*pointer))))
			{
				*pointer = nullptr;
			}
		}
		if (this->mapLayer != nullptr && object == nullptr && map != nullptr && map->mapLayers.has(this->mapLayer))
		{
			this->mapLayer = nullptr;
		}
	}

	void TempState::_releasing(game::Map* map, game::MapObject* object)
	{
		// Cleared before the listeners are told, so none of them still finds the object here.
		this->_release(map, object);
		_tellReleaseListeners(map, object);
	}

	void TempState::_tellReleaseListeners(game::Map* map, game::MapObject* object)
	{
		// A copy: a listener may remove itself.
		const darray<ReleaseListener> listeners = releaseListeners();
		// Because of the copy, a listener removed during this loop is still called this once.
		for (const ReleaseListener& listener : listeners)
		{
			listener.call(map, object);
		}
	}

	void TempState::addReleaseListener(const void* key, std::function<void(game::Map*, game::MapObject*)> listener)
	{
		// A key has one listener at most; adding again replaces the earlier one.
		removeReleaseListener(key);
		releaseListeners().add(ReleaseListener{key, std::move(listener)});
	}

	void TempState::removeReleaseListener(const void* key)
	{
		darray<ReleaseListener>& listeners = releaseListeners();
		// Runs backwards so that a removal does not shift entries still to be checked.
		for (int i = listeners.size() - 1; i >= 0; --i)
		{
			if (listeners[i].key == key)
			{
				listeners.removeAt(i);
			}
		}
	}
} // namespace tarvos
