#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dorvik/Exception.h"
#include "support/Observables.h"
#include "support/TempDir.h"
#include "support/UiFixture.h"
#include "vantor/Observer.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace support
{
	// A UI object that counts the notifications it receives, by event type.
	class EventCounter : public vessaui::Object
	{
	public:
		std::map<std::string, int> counts;

		explicit EventCounter(const dstr& name) : vessaui::Object(name) {}
		EventCounter* clone() const override { return new EventCounter(*this); }
		dstr getClassName() const override { return "EventCounter"; }
		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override
		{
			++this->counts[std::string(type)];
			vessaui::Object::notifyEvent(type, args);
		}
		int count(const char* type) const
		{
			auto it = this->counts.find(type);
			return (it != this->counts.end() ? it->second : 0);
		}

		static vessaui::Object* create(const dstr& name) { return new EventCounter(name); }
	};

	// Mirrors a crate into a UI object of the yard dataset found by name. With a badge it also
	// looks up, every frame, the UI object named by the crate's image, as the games' observers do.
	class CrateObserver : public vantor::Observer
	{
	public:
		vessaui::Dataset* dataset;
		bool withBadge = false;
		// Clears alive during this many-th update (counting from 1); 0: never.
		int dieAtUpdate = 0;
		// Fails with an exception of the stack that is not about a missing object.
		bool throwPlain = false;
		int updates = 0;
		std::vector<std::string>* journal = nullptr;

		CrateObserver(vantor::IObservable* observed, vessaui::Dataset* dataset, const dstr& objectName)
		    : vantor::Observer(observed), dataset(dataset)
		{
			this->object = dataset->getObject(objectName);
		}
		~CrateObserver() override
		{
			if (this->journal != nullptr)
			{
				this->journal->push_back("deleted " + std::string(this->observed->getId()));
			}
		}
		void update() override
		{
			++this->updates;
			if (this->journal != nullptr)
			{
				this->journal->push_back("update " + std::string(this->observed->getId()));
			}
			if (this->throwPlain)
			{
				throw dorvik::_Exception("the crate fell apart", "CrateObserver", 12);
			}
			if (this->withBadge)
			{
				this->dataset->getObject(this->observed->getImageName());
			}
			vantor::Observer::update();
			if (this->updates == this->dieAtUpdate)
			{
				this->alive = false;
			}
		}
	};

	// Makes its own UI object (with a child) below the dataset's root, named by the generator.
	class SpawningObserver : public vantor::Observer
	{
	public:
		SpawningObserver(vantor::IObservable* observed, vessaui::Object* parent) : vantor::Observer(observed)
		{
			vessaui::Object* made = new vessaui::Object(this->_generateName());
			made->addChild(new vessaui::Object(this->_generateName()));
			parent->registerChild(made);
			this->createdObjects.add(made);
			this->object = made;
			this->useObjectSize = false;
		}
	};

	// The UI library on a fake window and the yard dataset read from its .gui file, with the
	// counting object class the file uses.
	class YardTest : public UiTest
	{
	protected:
		// Datasets are read by resource path: the fixtures are copied into the working folder.
		TempDir folder;
		vessaui::Dataset* yard = nullptr;

		void SetUp() override
		{
			UiTest::SetUp();
			vessaui::registerObjectFactory("EventCounter", &EventCounter::create);
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".",
			                      std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
			this->yard = new vessaui::Dataset("gui/yard.gui");
			this->yard->load();
		}
		void TearDown() override
		{
			delete this->yard;
			UiTest::TearDown();
		}

		EventCounter* counter(const char* name) { return this->yard->getObject<EventCounter>(name); }
		vessaui::Object* object(const char* name) { return this->yard->getObject(name); }
	};
} // namespace support
