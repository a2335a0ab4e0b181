#pragma once

#include <functional>

#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "vessaui/Object.h"

namespace Menu
{
	// A screen's own click bindings in front of its base class's: its map is served first by the
	// context's rules (touch preselection, tutorial step), then the base class's dispatch runs as well.
	template <class B> class Bound : public B
	{
	public:
		using B::B;

	protected:
		using Action = std::function<bool(vessaui::Object*)>;
		dmap<vessaui::Object*, Action> boundButtons;

		// Binds the named object; a missing object is the UI library's lookup error.
		void _bindButton(const dstr& name, Action action) { _bindObject(this->getObject(name), std::move(action)); }
		void _bindObject(vessaui::Object* object, Action action)
		{
			if (object == nullptr)
			{
				return;
			}
			boundButtons[object] = std::move(action);
			this->_bindClick(object);
		}
		void _unbindObject(vessaui::Object* object) { boundButtons.removeKey(object); }

		bool _onButtonClick(vessaui::Object* object) override
		{
			bool consumed = false;
			bool preselected = false;
			if (boundButtons.hasKey(object) && this->_isButtonAllowed(object))
			{
				// Copied: the action may bind the object again.
				Action action = boundButtons[object];
				consumed = this->_serveButton(object, action);
				preselected = (this->getPreselectedButton() == object);
			}
			else
			{
				this->clearPreselection();
			}
			bool baseConsumed = B::_onButtonClick(object);
			// The bases do not know the object and clear the preselection: a first tap under touch keeps it.
			if (preselected && this->getPreselectedButton() != object)
			{
				this->preselectButton(object);
			}
			return (consumed || baseConsumed);
		}
	};
} // namespace Menu
