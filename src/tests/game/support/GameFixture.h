#pragma once

#include <memory>

#include "System/DataManager.h"
#include "ludra/Profile.h"
#include "support/TarvosLua.h"
#include "support/TempDir.h"

namespace olvena::test
{
	// A fresh Lua state with the game framework's and the restaurant's classes, a scratch working folder
	// for data trees the tests write (or copy from the fixtures) and one player profile, active.
	class GameTest : public tarvos::test::TarvosLuaTest
	{
	protected:
		support::TempDir folder;
		ludra::Profile profile{"Tester"};
		std::unique_ptr<System::DataManager> manager;

		void SetUp() override;
		void TearDown() override;

		// A file of the scratch folder (folders made as needed).
		void write(const dstr& path, const dstr& text);
		// The named fixture tree of the test data folder copied into the scratch folder.
		void copyFixture(const dstr& name);
		// The game's data manager over "data", made the framework's, then loaded.
		bool loadData();
		// Sets a profile value; arrays and maps are tab-joined.
		void setProfile(const dstr& key, const dstr& value);
		void setProfileArray(const dstr& key, const darray<dstr>& values);
	};

	// One member of the XML data form.
	dstr xmlMember(const dstr& name, const dstr& typeCode, const dstr& value);
	// A string list member.
	dstr xmlStrings(const dstr& name, const darray<dstr>& values);
	// An int list member.
	dstr xmlInts(const dstr& name, const darray<int>& values);
	// An object element of that class with those members.
	dstr xmlObject(const dstr& className, const dstr& members);
	// A whole file holding one object.
	dstr xmlFile(const dstr& object);
	// A level of that map folder with those score thresholds.
	dstr xmlLevel(const dstr& name, const darray<int>& scores);
} // namespace olvena::test
