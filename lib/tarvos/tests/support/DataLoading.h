#pragma once

#include "dorvik/String.h"
#include "ludra/DataManager.h"

namespace tarvos::test
{
	// One member element of the XML data form: <v name=".." type=".." value=".."/>.
	inline dstr xmlMember(const dstr& name, const dstr& typeCode, const dstr& value)
	{
		return "<v name=\"" + name + "\" type=\"" + typeCode + "\" value=\"" + value + "\"/>";
	}

	// The game-system base's array loader, opened for the tests; data path "data".
	class OpenDataManager : public ludra::DataManager
	{
	public:
		OpenDataManager() : DataManager("data", "database") {}
		using DataManager::_loadArrayOrFolder;
	};
} // namespace tarvos::test
