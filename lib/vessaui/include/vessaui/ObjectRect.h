#pragma once

#include "vessaui/Object.h"

namespace vessaui
{
	// Outlines its rectangle in its derived colour.
	class Rect : public Object
	{
	public:
		explicit Rect(const dstr& name) : Object(name) {}

		Rect* clone() const override { return new Rect(*this); }
		dstr getClassName() const override { return "Rect"; }

		static Object* createInstance(const dstr& name);

	protected:
		void _draw() override;
	};
} // namespace vessaui
