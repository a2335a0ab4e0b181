/*
 * A plain colour node that plugs its painting and its opacity answer into the hooks of Object.
 */
#pragma once

#include "vessaui/Object.h"

namespace vessaui
{
	// Fills its rectangle in its derived colour.
	class FilledRect : public Object
	{
	public:
		explicit FilledRect(const dstr& name) : Object(name) {}

		FilledRect* clone() const override { return new FilledRect(*this); }
		dstr getClassName() const override { return "FilledRect"; }

		static Object* createInstance(const dstr& name);

		// Looks at its own alpha only, leaving inherited alpha to the caller; 254 already counts
		// as translucent.
		bool _isOpaque() const override { return (this->color.a == 255); }

	protected:
		void _draw() override;
	};
} // namespace vessaui
