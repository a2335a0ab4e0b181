#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "dorvik/Util.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"
#include "support/Framework.h"
#include "support/TempDir.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace support
{
	// A scene whose one child is the menu under test; its refreshes go into the journal.
	class MenuHost : public vantor::scene::Base
	{
	public:
		using Make = std::function<vantor::Context*(vantor::Context* owner)>;

		MenuHost(Make make, Journal& journal) : vantor::scene::Base(""), make(std::move(make)), journal(journal) { setCustomName("host"); }

		Make make;
		Journal& journal;
		vantor::Context* menu = nullptr;

		Base* recreate() override { return new MenuHost(make, journal); }
		bool refresh() override
		{
			journal.push_back("host.refresh");
			return vantor::scene::Base::refresh();
		}

	protected:
		void _createMenus() override
		{
			menu = make(this);
			menus.add(menu);
		}
	};

	// The framework over a scratch working folder holding the test datasets, with a profile manager
	// whose "profile.cfg" lies in that folder; the viewport is the window's 800 x 600, as the datasets' roots.
	class StockMenuTest : public FrameworkTest
	{
	protected:
		TempDir folder;
		dstr savedSystemPath;

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			savedSystemPath = ludra::systemPath;
			ludra::systemPath = folder.path() + "/";
			ludra::Profile::defaults.clear();
			ludra::profile = nullptr;
			ludra::profileManager = new ludra::ProfileManager();
			FrameworkTest::SetUp();
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
		}
		void TearDown() override
		{
			FrameworkTest::TearDown();
			delete ludra::profileManager;
			ludra::profileManager = nullptr;
			ludra::profile = nullptr;
			ludra::Profile::defaults.clear();
			ludra::systemPath = savedSystemPath;
		}

		// Makes the host scene current with the menu made by make, runs it live and returns the menu.
		template <class M> M* host(std::function<M*(vantor::Context*)> make)
		{
			Journal& journal = this->journal;
			manager()->registerScene("host", [make, &journal]() { return new MenuHost(make, journal); });
			manager()->switchScene("host");
			for (int i = 0; i < 3; ++i)
			{
				frame();
			}
			clearJournal();
			return static_cast<M*>(static_cast<MenuHost*>(manager()->getScene())->menu);
		}
		void frame()
		{
			manager()->_processEvents();
			manager()->update(0.016f);
		}
		// A mouse click in the middle of the object through the window (the pointer moved there a
		// frame before), then the frames that serve it.
		void click(vessaui::Object* object)
		{
			mvec2 point = object->getDerivedPosition() + object->getSize() * 0.5f;
			queueMouse(vessa::Window::MouseInputEvent::Type::Move, point);
			deliver();
			frame();
			queueMouse(vessa::Window::MouseInputEvent::Type::Down, point);
			queueMouse(vessa::Window::MouseInputEvent::Type::Up, point);
			deliver();
			frame();
			frame();
		}
		// The journal without the transition menu's frame calls.
		Journal notes() const
		{
			Journal result;
			for (const std::string& entry : journal)
			{
				if (entry.compare(0, 11, "transition.") != 0 || entry == "transition.refresh")
				{
					result.push_back(entry);
				}
			}
			return result;
		}
		// The profiles as a fresh manager reads them back from "profile.cfg": the names, then the selected one.
		static std::string storedProfiles()
		{
			ludra::ProfileManager* live = ludra::profileManager;
			ludra::Profile* active = ludra::profile;
			ludra::profileManager = new ludra::ProfileManager();
			ludra::ProfileManager::load();
			std::string result = std::string(dorvik::joined(ludra::ProfileManager::getProfileNames(), ",").c_str()) + " | " +
			                     (ludra::profile != nullptr ? ludra::profile->getName().c_str() : "<none>");
			delete ludra::profileManager;
			ludra::profileManager = live;
			ludra::profile = active;
			return result;
		}
	};
} // namespace support
