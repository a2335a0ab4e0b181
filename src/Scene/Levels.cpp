/*
 * Shows the level map, with regions and trails opened from the profile's "LevelsUnlocked" list
 * when the dataset is created. The menu's scroll area leads: after set-up and at every update,
 * _updateDisplay copies its clamped position to the scene's own area and then culls touch areas
 * and element groups by it. On the way to a level or shop the destructor gives up the "gui"
 * dataset if memory is short.
 */
#include "Scene/Levels.h"

#include "Menu/Levels.h"
#include "System/DeviceSize.h"
#include "System/Game.h"
#include "kelda/DataLookup.h"
#include "kelda/data/Level.h"
#include "kelda/kelda.h"
#include "kelda/scene/Game.h"
#include "kelda/scene/Shop.h"
#include "ludra/Profile.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Platform.h"
#include "vessa/RenderSystem.h"
#include "vessa/SystemInfo.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ScrollArea.h"

namespace Scene
{
	bool isShortOfMemory(const vessa::SystemInfo& info, int freeTextureMegabytes)
	{
		// A texture figure of 0 says nothing, as it is also what shortOfMemory passes without a
		// render system. Only values from 1 to 399 count as short.
		return (System::isLowMemory(info) || (freeTextureMegabytes > 0 && freeTextureMegabytes < 400) || System::isTinyDisplay(info));
	}

	std::function<bool()> shortOfMemory = []()
	{ return isShortOfMemory(vessa::getSystemInfo(), vessa::renderSystem != nullptr ? vessa::renderSystem->getVRam() : 0); };

	Levels::Levels() : kelda::scene::Levels("scene/levels", "title") {}

	Levels::~Levels()
	{
		vantor::SceneManager* manager = vantor::sceneManager;
		// No next scene means there is nothing to make room for, so the dataset is left alone.
		if (manager == nullptr || manager->getNextScene() == nullptr)
		{
			return;
		}
		vantor::scene::Base* next = manager->getNextScene();
		bool toLevel = (dynamic_cast<kelda::scene::Game*>(next) != nullptr || dynamic_cast<kelda::scene::Shop*>(next) != nullptr);
		// shortOfMemory is a std::function that can be assigned anew or emptied, and calling an
		// empty one would throw, hence the first test.
		if (toLevel && shortOfMemory && shortOfMemory())
		{
			manager->deactivateDataset("gui");
			if (vessa::window != nullptr)
			{
				vessa::window->handleLowMemoryWarningEvent();
			}
		}
	}

	kelda::menu::Levels* Levels::_createLevelsMenu()
	{
		Menu::Levels* menu = new Menu::Levels(this);
		this->menus.add(menu);
		return menu;
	}

	dstr Levels::_getCheckpointName(const dstr& levelName)
	{
		// The level name "a_1" gives "region_a_1_checkpoint".
		return dorvik::format("region_%s_checkpoint", levelName.c_str());
	}

	vessaui::Object* Levels::createDataset()
	{
		vessaui::Object* result = kelda::scene::Levels::createDataset();
		if (this->dataset == nullptr)
		{
			return result;
		}
		for (int n = 0; n < 8; ++n)
		{
			dstr name = "background_levels_" + dstr(n);
			if (this->dataset->hasObject(name))
			{
				this->registerTouchArea(this->getObject(name));
			}
		}
		// Emptied before filling, so that no group keeps pointers to objects of an earlier
		// dataset.
		this->wholeElements.clear();
		vessaui::Object* area = this->getObject("scroll_area");
		for (const dstr& region : System::regionList.split(","))
		{
			dstr name = "container_paths_" + region;
			if (this->dataset->hasObject(name))
			{
				for (vessaui::Object* child : this->getObject(name)->getChildObjects())
				{
					this->registerTouchArea(child);
					// Each piece of a trail is a group of its own, while the picture, plate and
					// labels of a house below form one group and are handled together.
					this->wholeElements.add({child}, area);
				}
			}
			darray<vessaui::Object*> house;
			for (const char* prefix : {"image_region_", "plate_region_", "label_region_", "label_region_locked_"})
			{
				if (this->dataset->hasObject(prefix + region))
				{
					house.add(this->getObject(prefix + region));
				}
			}
			this->wholeElements.add(house, area);
		}
		if (ludra::profile != nullptr && kelda::dataLookup != nullptr)
		{
			darray<dstr> unlocked = ludra::profile->getArray("LevelsUnlocked");
			this->_openRegions(unlocked);
			// An unlocked level's trail opens; the first level and some bonus levels have none. The list is the
			// profile's, so it may name levels in any order or leave out the first.
			for (const dstr& id : unlocked)
			{
				// An id with no level data or no trail object is skipped, so an outdated profile
				// entry does not stop the others.
				if (kelda::dataLookup->findLevel(id) == nullptr || !this->dataset->hasObject("path_" + id))
				{
					continue;
				}
				vessaui::ImageBox* path = this->dataset->getObject<vessaui::ImageBox>("path_" + id);
				// A name such as "x_locked_1" becomes "x_unlocked_1". One without "_locked_" comes
				// back unchanged, so a trail that is already open stays so.
				path->setImageByName(path->getImageName().replace("_locked_", "_unlocked_"));
			}
		}
		return result;
	}

	void Levels::_openRegions(const darray<dstr>& unlocked)
	{
		for (const dstr& region : System::regionList.split(","))
		{
			bool open = false;
			for (const dstr& id : unlocked)
			{
				// The underscore keeps regions with a common beginning apart: "ab_1" opens "ab"
				// but not "a". One unlocked level is enough to open its region.
				open = open || id.startsWith(region + "_");
			}
			if (!open)
			{
				continue;
			}
			const dstr lock = "label_region_locked_" + region;
			if (this->dataset->hasObject(lock))
			{
				this->getObject(lock)->setVisible(false);
			}
			const dstr house = "image_region_" + region;
			if (this->dataset->hasObject(house))
			{
				auto* image = this->dataset->getObject<vessaui::ImageBox>(house);
				image->setImageByName(image->getImageName().replace("_locked", "_open"));
			}
		}
	}

	void Levels::setup()
	{
		kelda::scene::Levels::setup();
		this->_updateDisplay();
	}

	void Levels::_update()
	{
		kelda::scene::Levels::_update();
		// Follows the base update, so the positions copied are those after this update's
		// scrolling.
		this->_updateDisplay();
	}

	void Levels::_updateDisplay()
	{
		Menu::Levels* menu = dynamic_cast<Menu::Levels*>(this->levelsMenu);
		if (menu == nullptr || this->dataset == nullptr || menu->getScrollArea() == nullptr)
		{
			return;
		}
		vessaui::ScrollArea* own = this->dataset->getObject<vessaui::ScrollArea>("scroll_area");
		vessaui::ScrollArea* source = menu->getScrollArea();
		// The parent's size is the visible window that the scrolling is clamped to, so nothing can
		// be placed without one.
		if (own->getParent() == nullptr)
		{
			return;
		}
		float parentWidth = own->getParent()->getWidth();
		float parentHeight = own->getParent()->getHeight();
		// Scroll offsets are negated positions. A source at x = -300 asks for an offset of 300; if
		// the clamp allows 200, this area is placed at x = -200.
		own->setX(-Menu::clampScroll(-source->getX(), own->getWidth(), parentWidth));
		own->setY(-Menu::clampScroll(-source->getY(), own->getHeight(), parentHeight));
		// Culling uses the clamped position just set, not the source's. cullTouchAreas takes the
		// position itself, while show takes the offset, hence the opposite sign.
		this->cullTouchAreas(own->getX(), parentWidth);
		this->wholeElements.show(-own->getX(), parentWidth);
		menu->_updateDisplay();
	}
} // namespace Scene
