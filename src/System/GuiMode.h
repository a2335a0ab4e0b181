#pragma once

namespace System
{
	// The GUI mode chosen at start-up (mobile layout or desktop layout). The global frame object owns
	// the choice and hands it here; the utilities and scripts read it through this accessor only.
	bool isMobileGuiMode();
	void setMobileGuiMode(bool value);
} // namespace System
