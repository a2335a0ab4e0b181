#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vantor/menu/Base.h"

namespace vantor::menu
{
	// Base of the menu that lists achievements: every refresh rebuilds the shown identifiers through
	// the concrete menu's filter, keeping the given order. Drawing the entries is the concrete menu's.
	class Achievements : public Base
	{
	public:
		Achievements(Context* owner, const dstr& name, const darray<dstr>& identifiers);

		dstr getLuaClassName() const override { return "vantor.menu.Achievements"; }
		dstr getLuaMetatableName() const override { return "vantor.menu.Achievements.__class_metatable"; }

		const darray<dstr>& getAchievementIds() const { return achievement_ids; }
		const darray<dstr>& getShownIds() const { return shown_ids; }

		bool refresh() override;

	protected:
		darray<dstr> achievement_ids;
		// Those that passed the filter at the last refresh.
		darray<dstr> shown_ids;

		virtual bool _isShown(const dstr& identifier) = 0;
		void _rebuildShownIds();
	};
} // namespace vantor::menu
