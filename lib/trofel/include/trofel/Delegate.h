#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace trofel
{
	// What the game tells the manager: the progress of an achievement, and the online service's
	// notifications (which do nothing unless overridden).
	class Delegate
	{
	public:
		virtual ~Delegate() = default;

		virtual float getProgress(const dstr& id) = 0;
		virtual void onConnected() {}
		virtual void onDisconnected() {}
		virtual void onConnectionFailed(const dstr& message) { (void)message; }
		virtual void onReceived() {}
		virtual void onReceiveFailed(const dstr& message) { (void)message; }
		virtual void onSent(darray<dstr> ids) { (void)ids; }
		virtual void onSendFailed(darray<dstr> ids, const dstr& message)
		{
			(void)ids;
			(void)message;
		}
	};
} // namespace trofel
