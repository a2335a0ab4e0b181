/*
 * Filters a menu's achievements: refresh rebuilds shown_ids from achievement_ids through _isShown
 * before Context::refresh runs, so the list is current by then and holds nothing from earlier
 * refreshes.
 */
#include "vantor/menu/Achievements.h"

namespace vantor::menu
{
	Achievements::Achievements(Context* owner, const dstr& name, const darray<dstr>& identifiers)
	    : Base(owner, name), achievement_ids(identifiers)
	{
	}

	bool Achievements::refresh()
	{
		_rebuildShownIds();
		return Context::refresh();
	}

	void Achievements::_rebuildShownIds()
	{
		shown_ids.clear();
		for (const dstr& identifier : achievement_ids)
		{
			if (_isShown(identifier))
			{
				shown_ids.add(identifier);
			}
		}
	}
} // namespace vantor::menu
