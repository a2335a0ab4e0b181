/*
 * Runs the in-game layer that changes during play: the skip button, the row of combined
 * ingredients and the pending score and item animations. _updateMenus brings the button and the
 * ingredient pictures in line with the game state, while _update moves the ingredient row along
 * with the player. The skip button depends on whether the script interpreter is busy, and a click
 * on it either restarts the scene without the start script or drops the running scripts.
 */
#include "kelda/menu/game/Dynamic.h"

#include <algorithm>
#include <cmath>

#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "observer/Images.h"
#include "tarvos/Interpreter.h"
#include "tarvos/TempState.h"
#include "tarvos/TextureUsageTracker.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"

namespace kelda::menu::game
{
	namespace
	{
		constexpr float skipFadeSpeed = 4.0f;
		// The counterpart of the speed: a fade at speed 4 takes 1 / 4 = 0.25 seconds.
		constexpr float skipFadeTime = 0.25f;
	} // namespace

	Dynamic::Dynamic(vantor::Context* owner, const dstr& name) : vantor::menu::Base(owner, name)
	{
		this->tutorialFilterEnabled = true;
	}

	Dynamic::~Dynamic() = default;

	// A missing game state counts as not busy, so code that has seen true here may use
	// tarvos::gameState without another check.
	bool Dynamic::isInterpreterBusy()
	{
		tarvos::Interpreter* interpreter = (tarvos::gameState != nullptr ? tarvos::gameState->getInterpreter() : nullptr);
		return (interpreter != nullptr && (interpreter->paused || interpreter->waitingTime > 0.0f || interpreter->scripts.size() > 0));
	}

	vessaui::Object* Dynamic::createDataset()
	{
		vessaui::Object* result = vantor::menu::Base::createDataset();
		if (this->skipButtonName != "")
		{
			// The first alpha is set directly, without a fade. It must be 0 or 255, because
			// _updateSkipButton starts a fade only from one of these two ends.
			this->dataset->getObject(this->skipButtonName)->setAlpha(isInterpreterBusy() ? 255 : 0);
		}
		return result;
	}

	void Dynamic::_registerButtons()
	{
		if (this->skipButtonName == "")
		{
			return;
		}
		vessaui::Object* button = this->dataset->getObject(this->skipButtonName);
		this->_registerMapButton(this->buttonCallbacks, button, [this](vessaui::Object* object) { return this->_onSkipClicked(object); });
	}

	bool Dynamic::_onButtonClick(vessaui::Object* object)
	{
		return this->_onMapButtonClick(this->buttonCallbacks, object);
	}

	bool Dynamic::_onSkipClicked(vessaui::Object*)
	{
		// The button can still be clicked while it fades out; such a click is consumed without
		// effect.
		if (!isInterpreterBusy())
		{
			return true;
		}
		tarvos::TextureUsageTracker::clearLogs();
		tarvos::TextureUsageTracker::setLogPath("");
		if (!tarvos::gameState->finished)
		{
			// The start script: the level starts again without it.
			TempState* tempState = currentTempState();
			if (tempState != nullptr)
			{
				tempState->skipLevelStartScript = true;
			}
			// The flag has to be set before the restart, as it is what tells the new run to leave
			// the script out.
			this->_restartScene();
		}
		else
		{
			tarvos::Interpreter* interpreter = tarvos::gameState->getInterpreter();
			interpreter->_clearScripts();
			interpreter->paused = false;
		}
		return true;
	}

	void Dynamic::_restartScene()
	{
		if (vantor::sceneManager != nullptr)
		{
			vantor::sceneManager->restartScene();
		}
	}

	void Dynamic::_updateMenus()
	{
		vantor::menu::Base::_updateMenus();
		if (this->skipButtonName != "")
		{
			this->_updateSkipButton();
		}
		this->_updateCombo();
		this->_updateScoreAnimations();
		this->_updateItemAnimations();
	}

	void Dynamic::_updateSkipButton()
	{
		vessaui::Object* button = this->dataset->getObject(this->skipButtonName);
		bool busy = isInterpreterBusy();
		unsigned char target = (busy ? 255 : 0);
		unsigned char other = (busy ? 0 : 255);
		// A change during a fade is taken up once the fade has ended.
		if (button->getAlpha() == other && !button->hasDynamicAnimation())
		{
			button->fadeAlpha(target, skipFadeSpeed);
			this->waitFor(skipFadeTime);
		}
	}

	void Dynamic::_update()
	{
		vantor::menu::Base::_update();
		this->_updateComboPosition();
	}

	void Dynamic::_updateScoreAnimations()
	{
		TempState* tempState = currentTempState();
		if (tempState != nullptr)
		{
			// The entries are dropped unread, so the list does not grow from pass to pass.
			tempState->scoreAnimations.clear();
		}
	}

	void Dynamic::_updateItemAnimations()
	{
		TempState* tempState = currentTempState();
		if (tempState != nullptr)
		{
			tempState->itemAnimations.clear();
		}
	}

	void Dynamic::_updateCombo()
	{
		GameState* state = currentGameState();
		if (state == nullptr || this->dataset == nullptr)
		{
			return;
		}
		vessaui::Object* container = this->dataset->getObject(this->comboContainerName);
		darray<kelda::game::Item*> ingredients = state->ingredients;
		int count = ingredients.size();
		if (count == 0)
		{
			// comboBoxesUsed is left alone here: after 4 ingredients, then none, then 2, the next
			// pass still knows that boxes 2 and 3 need emptying.
			container->setVisible(false);
		}
		else
		{
			container->setVisible(true);
			for (int index = 0; index < count; ++index)
			{
				auto* box = this->dataset->getObject<vessaui::ImageBox>(this->_getComboImageBoxName(index));
				detail::trySetImage(box, this->_getComboImageName(ingredients[index]));
			}
			// Every box a longer combination used before is emptied, and box 1 at least.
			int last = std::max(1, this->comboBoxesUsed - 1);
			// With 4 boxes used before and 2 ingredients now, last is max(1, 3) = 3, so boxes 2
			// and 3 are emptied. The old count must be read before it is overwritten below.
			for (int index = count; index <= last; ++index)
			{
				this->dataset->getObject<vessaui::ImageBox>(this->_getComboImageBoxName(index))->trySetImageByName("");
			}
			this->comboBoxesUsed = count;
		}
		this->lastIngredients = ingredients;
		this->lastIngredientNames.clear();
		for (kelda::game::Item* ingredient : ingredients)
		{
			this->lastIngredientNames.add(ingredient->dataName);
		}
		this->lastItems = state->items;
	}

	void Dynamic::_updateComboPosition()
	{
		GameState* state = currentGameState();
		// The cast gives null both for a missing map and for a map of another type, so one player
		// check covers all cases.
		auto* map = (state != nullptr ? dynamic_cast<kelda::game::Map*>(state->getMap()) : nullptr);
		tarvos::game::MapObject* player = (map != nullptr ? map->player : nullptr);
		if (player == nullptr || this->dataset == nullptr)
		{
			return;
		}
		const mvec2 offset = map->getMapOffset();
		vessaui::Object* combo = this->dataset->getObject(this->comboContainerName);
		float x = player->getX();
		float y = player->getY();
		float w = player->getWidth();
		float h = player->getHeight();
		// Centres the row on the player. A player 64 wide at x 200, a row 100 wide and a map
		// offset of 10 give -18 + 10 + 200 = 192, and both centres lie at 242. Truncating keeps
		// the row on whole pixels.
		combo->setX(std::trunc((w - combo->getWidth()) * 0.5f + offset.x + x));
		// The row's lower edge ends up the height of the player's map size above the player's
		// lower edge.
		combo->setY(std::trunc(h + offset.y + y - combo->getHeight() - (float)player->getMapSize().y));
	}
} // namespace kelda::menu::game
