/*
 * Works out which buttons and map objects on the current screen a mouse press would really reach,
 * and clicks one of them on request. The contexts that receive a press are collected first; their
 * datasets then give the buttons, and the running map gives its objects when its scene is among
 * those contexts. A target holds only names, no pointers, so a click looks its object up anew and
 * repeats the tests that found it. Nothing is cached here: each call reads the scene manager and
 * the running map as they are at that moment.
 */
#include "crawl/Targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "kelda/GameState.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItemBase.h"
#include "kelda/game/Upgradable.h"
#include "support/GameDriver.h"
#include "support/RunningLevel.h"
#include "support/Screens.h"
#include "tarvos/scene/Map.h"
#include "vantor/Context.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Overlay.h"
#include "vantor/vantor.h"
#include "vessaui/ButtonBase.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace crawl
{
	namespace
	{
		const char* const mapContext = "map";
		const char* const guestPrefix = "guest#";

		// The mean of the derived corners: (0,0), (10,0), (10,4) and (0,4) give (5,2). An object
		// without corners yields the initial value, which avoids a division by zero.
		mvec2 centreOf(const vessaui::Object* object)
		{
			darray<mvec2> corners = object->getDerivedCorners();
			mvec2 centre;
			for (const mvec2& corner : corners)
			{
				centre += corner;
			}
			return (corners.size() > 0 ? centre / (float)corners.size() : centre);
		}

		// The far edges are exclusive: in a view 320 wide, x = 319.5 is inside and x = 320 is not.
		bool inWindow(const mvec2& point)
		{
			mrect view = vessaui::getViewport();
			return point.x >= 0.0f && point.y >= 0.0f && point.x < view.w && point.y < view.h;
		}

		// Tests the same point that clickTarget later presses, so a button whose centre is outside
		// the window does not count even if part of it shows.
		bool clickable(vessaui::Object* root, vessaui::Object* object)
		{
			if (dynamic_cast<vessaui::ButtonBase*>(object) == nullptr || !object->isDerivedVisible() || !object->isDerivedEnabled() ||
			    object->getDerivedAlpha() == 0)
			{
				return false;
			}
			const mvec2 centre = centreOf(object);
			if (!inWindow(centre))
			{
				return false;
			}
			// Visible and enabled is not enough: something else may lie over the centre and take
			// the press. No hit at all also rules the button out.
			vessaui::Object* hit = root->getChildUnderPoint(centre);
			return (hit == object || (hit != nullptr && object->isAncestor(hit)));
		}

		using driver::runningMap;

		bool onScreen(tarvos::game::MapObject* object)
		{
			return object != nullptr && object->isVisible() && inWindow(driver::GameDriver::mapObjectCentre(object));
		}

		// The map's clickable objects by their names in Target.
		std::vector<std::pair<std::string, tarvos::game::MapObject*>> mapObjects()
		{
			std::vector<std::pair<std::string, tarvos::game::MapObject*>> result;
			kelda::game::Map* map = runningMap();
			if (map == nullptr)
			{
				return result;
			}
			darray<tarvos::game::MapObject*> named;
			for (kelda::game::MapItemBase* each : map->getMapItemBases())
			{
				named.add(each);
			}
			for (kelda::game::Checkout* each : map->getCheckouts())
			{
				named.add(each);
			}
			for (kelda::game::Upgradable* each : map->getUpgradables())
			{
				named.add(each);
			}
			// An object with an empty id is left out, since a target could not name it.
			for (tarvos::game::MapObject* each : named)
			{
				if (each->getId() != "")
				{
					result.emplace_back(each->getId().c_str(), each);
				}
			}
			// Guests are named by their place in the list, such as "guest#0", so a name is good
			// only while that list keeps its order. The crawl clicks in a copy of the same game
			// state, where it does.
			darray<kelda::game::Customer*> guests = map->getCustomers();
			for (int i = 0; i < guests.size(); ++i)
			{
				result.emplace_back(guestPrefix + std::to_string(i), guests[i]);
			}
			return result;
		}

		// The contexts a mouse press reaches, as the scene manager routes it: an always-modal overlay alone;
		// else the shown overlays and the scene, where a context with a modal menu hands the press to it alone
		// and any other to each of its menus and its own objects.
		void reachedBelow(vantor::Context* context, std::vector<vantor::Context*>& result)
		{
			// A modal menu replaces its parent entirely: the parent's other menus and its own
			// objects are not visited. The recursion then applies the same rule inside that menu.
			vantor::Context* modal = context->getModalMenu();
			if (modal != nullptr)
			{
				reachedBelow(modal, result);
				return;
			}
			for (vantor::Context* menu : context->getMenus())
			{
				reachedBelow(menu, result);
			}
			// Contexts without a dataset are dropped here, as they are for overlays, because the
			// callers use getDataset() without a null test.
			if (context->inputAllowed && context->displayUpdateAllowed && context->getDataset() != nullptr && context->isVisible())
			{
				result.push_back(context);
			}
		}

		std::vector<vantor::Context*> reachedContexts()
		{
			std::vector<vantor::Context*> result;
			vantor::SceneManager* scenes = vantor::sceneManager;
			if (scenes == nullptr)
			{
				return result;
			}
			// An active overlay ends the search even when it takes no input itself; the result is
			// then empty rather than falling through to the scene.
			vantor::menu::Overlay* active = scenes->getActiveOverlay();
			if (active != nullptr)
			{
				if (active->inputAllowed && active->getDataset() != nullptr)
				{
					result.push_back(active);
				}
				return result;
			}
			for (vantor::menu::Overlay* overlay : scenes->getOverlays())
			{
				if (!overlay->always_modal && overlay->isShownForInput() && overlay->inputAllowed && overlay->getDataset() != nullptr)
				{
					result.push_back(overlay);
				}
			}
			if (scenes->getScene() != nullptr)
			{
				reachedBelow(scenes->getScene(), result);
			}
			return result;
		}

		// The level's or the shop's map takes clicks: its scene is reached and shows no modal menu.
		bool mapTakesClicks()
		{
			vantor::SceneManager* scenes = vantor::sceneManager;
			auto* map = (scenes != nullptr ? dynamic_cast<tarvos::scene::Map*>(scenes->getScene()) : nullptr);
			if (map == nullptr || map->getModalMenu() != nullptr || scenes->getActiveOverlay() != nullptr)
			{
				return false;
			}
			// Being in this list also means that the map's scene allows input and display updates,
			// has a dataset and is visible.
			std::vector<vantor::Context*> reached = reachedContexts();
			return std::find(reached.begin(), reached.end(), map) != reached.end();
		}

		// The first reached context that has both the name and the object wins. The root is set
		// only when a button is returned, and whether it can be clicked is left to the caller.
		vessaui::Object* findButton(const Target& target, vessaui::Object*& root)
		{
			for (vantor::Context* context : reachedContexts())
			{
				if (context->getName() == target.context.c_str() && context->getDataset()->hasObject(target.name.c_str()))
				{
					root = context->getRoot();
					return context->getDataset()->getObject(target.name.c_str());
				}
			}
			return nullptr;
		}
	} // namespace

	std::string Target::label() const
	{
		return (this->kind == Kind::MapObject ? "map:" + this->name : this->name);
	}

	// Three fields separated by tabs: kind, context, name. decode relies on the first two tabs
	// being the separators.
	std::string Target::encode() const
	{
		return std::string(this->kind == Kind::MapObject ? "map" : "button") + "\t" + this->context + "\t" + this->name;
	}

	// With fewer than two tabs the target stays untouched. An unknown kind still fills it, as a
	// button, so the fields count only when the result is true.
	bool Target::decode(const std::string& text, Target& target)
	{
		size_t first = text.find('\t');
		size_t second = (first == std::string::npos ? first : text.find('\t', first + 1));
		if (second == std::string::npos)
		{
			return false;
		}
		std::string kind = text.substr(0, first);
		target.kind = (kind == "map" ? Kind::MapObject : Kind::Button);
		// For the kind "button" and the context "menu/title" the tabs are at 6 and 17, so the
		// length is 17 - 6 - 1 = 10.
		target.context = text.substr(first + 1, second - first - 1);
		target.name = text.substr(second + 1);
		return kind == "map" || kind == "button";
	}

	std::vector<Target> findTargets()
	{
		std::vector<Target> result;
		for (vantor::Context* context : reachedContexts())
		{
			for (const auto& [name, object] : context->getDataset()->getObjects())
			{
				if (clickable(context->getRoot(), object))
				{
					result.push_back({Target::Kind::Button, context->getName().c_str(), name.c_str()});
				}
			}
		}
		if (mapTakesClicks())
		{
			for (const auto& [name, object] : mapObjects())
			{
				if (onScreen(object))
				{
					result.push_back({Target::Kind::MapObject, mapContext, name});
				}
			}
		}
		return result;
	}

	// A target that can no longer be clicked is recorded as a test failure here, so the caller can
	// just stop on false.
	bool clickTarget(driver::GameDriver& game, const Target& target)
	{
		if (target.kind == Target::Kind::MapObject)
		{
			for (const auto& [name, object] : mapObjects())
			{
				// Where several objects share an id, the first one on the screen is clicked.
				if (name == target.name && onScreen(object) && mapTakesClicks())
				{
					return game.clickMapObject(object);
				}
			}
			ADD_FAILURE() << "the map object " << target.name << " is not on the screen again";
			return false;
		}
		vessaui::Object* root = nullptr;
		vessaui::Object* button = findButton(target, root);
		if (button == nullptr || !clickable(root, button))
		{
			ADD_FAILURE() << "the button " << target.context << ":" << target.name << " is not clickable again";
			return false;
		}
		game.clickAt(centreOf(button));
		return true;
	}
} // namespace crawl
