#pragma once

#include <gtest/gtest.h>

#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"
#include "support/TempDir.h"

namespace ludra::test
{
	// A profile manager of its own in a scratch per-user folder, with game version 1.4.0.78 and no
	// declared keys; everything process-wide is put back afterwards.
	class ProfileFixture : public ::testing::Test
	{
	protected:
		support::TempDir folder;
		dstr savedSystemPath;
		dversion savedGameVersion;

		void SetUp() override
		{
			this->savedSystemPath = ludra::systemPath;
			this->savedGameVersion = ludra::gameVersion;
			ludra::systemPath = this->folder.path() + "/";
			ludra::gameVersion = dversion(1, 4, 0, 78);
			ludra::Profile::defaults.clear();
			ludra::profile = nullptr;
			ludra::profileManager = new ludra::ProfileManager();
		}
		void TearDown() override
		{
			delete ludra::profileManager;
			ludra::profileManager = nullptr;
			ludra::profile = nullptr;
			ludra::Profile::defaults.clear();
			ludra::systemPath = this->savedSystemPath;
			ludra::gameVersion = this->savedGameVersion;
		}

		static ludra::ProfileManager& manager() { return *ludra::profileManager; }
		// A fresh manager reading the same folder, as at the next start.
		static void restart()
		{
			delete ludra::profileManager;
			ludra::profileManager = new ludra::ProfileManager();
			ludra::ProfileManager::load();
		}
	};
} // namespace ludra::test
