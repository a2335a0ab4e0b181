// A customer from hostile bytes (a save game's share of one), in the binary and the XML form: the reader
// may refuse it, but a customer it accepts must answer every question of its state, mood, place and
// scripts, run its timers, survive a copy and be deleted without crash.
#include <cstddef>
#include <cstdint>

#include "dorvik/Exception.h"
#include "dorvik/Stream.h"
#include "kelda/DataManager.h"
#include "kelda/data/Customer.h"
#include "kelda/game/Customer.h"
#include "kelda/kelda.h"
#include "strova/strova.h"
#include "support/FuzzSupport.h"
#include "support/SerialFuzz.h"

namespace
{
	// "regular" with five wait times and a thinking time, "short" with four (a mood error on every query).
	kelda::DataManager* definitions()
	{
		static kelda::DataManager* manager = []()
		{
			auto* made = new kelda::DataManager("data", "database");
			auto* regular = new kelda::data::Customer();
			regular->name = "regular";
			regular->thinkTime = 2.0f;
			regular->waitTimes = {10.0f, 8.0f, 6.0f, 4.0f, 2.0f};
			regular->moodPoses = {{2, "sulk"}, {4, "smile"}};
			regular->orderStateDisplays.add(new kelda::data::Customer::StateDisplay());
			made->customers.add(regular);
			auto* shorter = new kelda::data::Customer();
			shorter->name = "short";
			shorter->waitTimes = {1.0f, 1.0f, 1.0f, 1.0f};
			made->customers.add(shorter);
			return made;
		}();
		return manager;
	}

	void exercise(kelda::game::Customer* customer)
	{
		customer->_resolveDataObject();
		(void)customer->getCurrentState();
		(void)customer->getMood();
		(void)customer->getFullWaitTime();
		(void)customer->isOrderServed();
		(void)customer->getCurrentStateDisplay();
		(void)customer->getCurrentPose();
		(void)customer->getCurrentExpression();
		(void)customer->getCurrentMoodScore();
		(void)customer->isWaitingInQueue();
		(void)customer->getQueuePositionDirection();
		(void)customer->getActivationMapPosition();
		(void)customer->canActivate();
		(void)customer->makeServeScript();
		(void)customer->makePermanentOrderScript();
		customer->increaseMood();
		customer->decreaseMood();
		for (int i = 0; i < 4; ++i)
		{
			customer->update(0.75f);
		}
		(void)customer->tryCompleteCheckout();
		delete customer->clone();
	}

	void read(const uint8_t* data, size_t size, bool xml)
	{
		fuzz::readSerialized<kelda::game::Customer>(data, size, xml, [](kelda::game::Customer* customer) { exercise(customer); });
	}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = (fuzz::silenceLog(), kelda::dataLookup = definitions(), true);
	(void)ready;
	read(data, size, false);
	read(data, size, true);
	return 0;
}
