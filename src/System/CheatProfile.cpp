#include "System/CheatProfile.h"

#include "ludra/CfgCategory.h"
#include "ludra/Profile.h"

namespace System
{
	const dstr defaultCheatProfileName = "pelwoxdamu";

	darray<dstr> getCheatProfileNames()
	{
		dstr name = defaultCheatProfileName;
		ludra::CfgCategory* category = ludra::findCfgCategory("System");
		if (category != nullptr && category->has("CheatProfileName"))
		{
			name = category->get("CheatProfileName");
		}
		darray<dstr> names;
		if (name != "")
		{
			// Profile names are compared lower-cased, so a configured name in capitals still matches.
			names.add(name.lowered());
		}
		return names;
	}

	bool isCheatProfile()
	{
		const darray<dstr> names = getCheatProfileNames();
		if (ludra::profile == nullptr)
		{
			return false;
		}
		return names.indexOf(ludra::profile->getName().lowered()) >= 0;
	}
} // namespace System
