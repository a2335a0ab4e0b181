/*
 * Test doubles for driving a manager without a real platform or game. FakeDelegate answers
 * progress queries from a map and logs each callback as a line of text, so a test can compare the
 * whole sequence in order. TestManager opens protected state of the base manager and replaces its
 * capability checks with plain flags.
 */
#pragma once

#include <string>
#include <vector>

#include "trofel/Delegate.h"
#include "trofel/Manager.h"

namespace support
{
	inline std::string joined(const darray<dstr>& ids)
	{
		std::string result;
		for (const dstr& id : ids)
		{
			// The comma goes before each id except the first, so an empty list gives "" and the
			// line "onSent " keeps its trailing space.
			result += (result.empty() ? "" : ",") + std::string(id);
		}
		return result;
	}

	// Progress answers set by the test; the notifications it receives, as text.
	class FakeDelegate : public trofel::Delegate
	{
	public:
		dmap<dstr, float> progress;
		std::vector<std::string> calls;

		float getProgress(const dstr& id) override
		{
			this->calls.push_back("getProgress " + std::string(id));
			// An id the test has not set reports 0, and the query is logged either way.
			return this->progress.tryGet(id, 0.0f);
		}
		void onConnected() override { this->calls.push_back("onConnected"); }
		void onDisconnected() override { this->calls.push_back("onDisconnected"); }
		void onConnectionFailed(const dstr& message) override { this->calls.push_back("onConnectionFailed " + std::string(message)); }
		void onReceived() override { this->calls.push_back("onReceived"); }
		void onReceiveFailed(const dstr& message) override { this->calls.push_back("onReceiveFailed " + std::string(message)); }
		void onSent(darray<dstr> ids) override { this->calls.push_back("onSent " + joined(ids)); }
		void onSendFailed(darray<dstr> ids, const dstr& message) override
		{
			this->calls.push_back("onSendFailed " + joined(ids) + " " + std::string(message));
		}
	};

	// The base manager with its protected state in reach, and the switches a platform manager would turn.
	class TestManager : public trofel::Manager
	{
	public:
		using trofel::Manager::Manager;

		bool onlineSupport = false;
		bool profileSupport = true;
		int onlineReadyCalls = 0;

		bool hasOnlineSupport() const override { return this->onlineSupport; }
		bool hasProfileSupport() const override { return this->profileSupport; }

		// Changes the flag alone; no delegate callback is made from here.
		void setConnected(bool value) { this->connected = value; }
		// Returns the array by value, but its pointers still refer to the manager's own records.
		darray<trofel::Achievement*> pending() const { return this->pendingSend; }
		void queue(const OnlineResult& result) { this->_addOnlineResult(result); }

	protected:
		void _onOnlineReady() override { ++this->onlineReadyCalls; }
	};
} // namespace support
