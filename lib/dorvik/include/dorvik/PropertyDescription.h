#pragma once

#include "dorvik/Enumeration.h"
#include "dorvik/String.h"

namespace dorvik
{
	// The name of a property that a class reads and writes as text, and the kind of value the text
	// stands for. The UI objects and the particle objects both publish their properties as lists of these.
	class PropertyDescription
	{
	public:
		// Numbered in this order, from 0. The UI objects use Int to Color; the ranges and key frames
		// are the particle objects' own.
		class Type : public Enumeration
		{
			DORVIK_ENUMERATION_CLASS(Type);

		public:
			static const Type Int;
			static const Type Float;
			static const Type Char;
			static const Type UChar;
			static const Type Bool;
			static const Type String;
			static const Type Enum;
			static const Type Mrect;
			static const Type Mvec2;
			static const Type Mvec3;
			static const Type Color;
			static const Type RangeFloat;
			static const Type RangeMvec2;
			static const Type RangeMvec3;
			static const Type TimingColor;
			static const Type TimingFloat;
			static const Type TimingMvec2;
		};

		dstr name;
		Type type;

		PropertyDescription(const dstr& name, const Type& type) : name(name), type(type) {}

		dstr getName() const { return this->name; }
		Type getType() const { return this->type; }
	};
} // namespace dorvik
